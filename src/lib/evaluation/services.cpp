// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

#include <feriale/sunriseset.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <map>

using namespace Vantor;

namespace {

// Both caches are process-wide; one lock guards them so that distinct values can be evaluated
// in parallel threads. Feriale is called with the lock held, so each miss is fetched once.
struct Caches {
    QMutex mutex;
    QHash<QString, QString> regionCodes;
    // Per region code, the chunks by their index (first year / HolidayChunkYears).
    QHash<QString, std::map<int, HolidayChunk>> holidays;
    std::size_t chunkCount = 0;
};

// Enough for every year a process walks through in practice; past it the chunks are dropped and
// computed again where needed, so that far-flung years cannot grow the cache without bound.
constexpr std::size_t MaximumChunks = 4096;
// Region texts come from the data a caller reads; past this many distinct ones the memo starts over,
// and a text far longer than any region code is resolved without being kept.
constexpr qsizetype MaximumRegionTexts = 4096;
constexpr qsizetype MaximumRegionTextLength = 32;

int chunkIndex(int year)
{
    return year >= 0 ? year / HolidayChunkYears : -((-year + HolidayChunkYears - 1) / HolidayChunkYears);
}

HolidayChunk computeChunk(const Feriale::HolidayRegion &region, int index)
{
    // Years before 1 have no holidays; QDate has no year 0.
    const int firstYear = std::max(1, index * HolidayChunkYears);
    const int lastYear = index * HolidayChunkYears + HolidayChunkYears - 1;
    HolidayChunk chunk;
    if (lastYear < 1) {
        return chunk;
    }
    const QDate first(firstYear, 1, 1);
    const QDate last(lastYear, 12, 31);
    for (const Feriale::Holiday &holiday : region.rawHolidays(first, last)) {
        const QDate start = holiday.observedStartDate();
        if (holiday.dayType() == Feriale::Holiday::NonWorkday && start >= first && start <= last) {
            chunk.holidays.push_back(holiday);
        }
    }
    std::stable_sort(chunk.holidays.begin(), chunk.holidays.end(), [](const Feriale::Holiday &a, const Feriale::Holiday &b) {
        return a.observedStartDate() < b.observedStartDate();
    });
    chunk.latestEnds.reserve(chunk.holidays.size());
    for (const Feriale::Holiday &holiday : std::as_const(chunk.holidays)) {
        const QDate end = holiday.observedEndDate();
        chunk.latestEnds.push_back(chunk.latestEnds.isEmpty() ? end : std::max(chunk.latestEnds.constLast(), end));
    }
    return chunk;
}

Caches &caches()
{
    static Caches instance;
    return instance;
}

}

Feriale::HolidayRegion Vantor::resolveRegion(QStringView region)
{
    const qsizetype underscore = region.indexOf(QLatin1Char('_'));
    const QString text = (underscore > 0 ? region.left(underscore) : region).toString();
    if (text.size() > MaximumRegionTextLength) {
        return Feriale::HolidayRegion(Feriale::HolidayRegion::defaultRegionCode(text, QString()));
    }
    QString code;
    {
        Caches &c = caches();
        QMutexLocker lock(&c.mutex);
        const auto it = c.regionCodes.constFind(text);
        if (it != c.regionCodes.constEnd()) {
            code = it.value();
        } else {
            code = Feriale::HolidayRegion::defaultRegionCode(text, QString());
            if (c.regionCodes.size() >= MaximumRegionTexts) {
                c.regionCodes.clear();
            }
            c.regionCodes.insert(text, code);
        }
    }
    return Feriale::HolidayRegion(code);
}

/*!
    The first day-off holiday of @p region that is still observed on or after @p date, a holiday
    in progress included, so that every day of a multi-day holiday is found. Looks into the chunk
    before the date's (for a holiday begun there), the date's and the next one: four to eight years
    ahead.
*/
Feriale::Holiday Vantor::nextHoliday(const Feriale::HolidayRegion &region, const QDate &date)
{
    if (!region.isValid() || !date.isValid()) {
        return {};
    }
    const QString code = region.regionCode();
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    if (c.chunkCount >= MaximumChunks) {
        c.holidays.clear();
        c.chunkCount = 0;
    }
    std::map<int, HolidayChunk> &chunks = c.holidays[code];
    const int index = chunkIndex(date.year());
    for (int k = index - 1; k <= index + 1; ++k) {
        auto it = chunks.find(k);
        if (it == chunks.end()) {
            it = chunks.emplace(k, computeChunk(region, k)).first;
            ++c.chunkCount;
        }
        const HolidayChunk &chunk = it->second;
        // The first index whose running latest end reaches the day holds that end itself.
        const auto ends = std::lower_bound(chunk.latestEnds.cbegin(), chunk.latestEnds.cend(), date);
        if (ends != chunk.latestEnds.cend()) {
            return chunk.holidays.at(ends - chunk.latestEnds.cbegin());
        }
    }
    return {};
}

bool Vantor::cachedHolidayChunk(const QString &regionCode, int year, HolidayChunk *chunk)
{
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    const auto it = c.holidays.constFind(regionCode);
    if (it == c.holidays.constEnd()) {
        return false;
    }
    const auto found = it->find(chunkIndex(year));
    if (found == it->end()) {
        return false;
    }
    *chunk = found->second;
    return true;
}

int Vantor::cachedHolidayChunkCount(const QString &regionCode)
{
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    const auto it = c.holidays.constFind(regionCode);
    return it == c.holidays.constEnd() ? 0 : int(it->size());
}

int Vantor::cachedRegionCodeCount()
{
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    return static_cast<int>(c.regionCodes.size());
}

bool Vantor::cachedRegionCode(const QString &text, QString *code)
{
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    const auto it = c.regionCodes.constFind(text);
    if (it == c.regionCodes.constEnd()) {
        return false;
    }
    *code = it.value();
    return true;
}

/*
    The event of the local day, by the day's solar noon (see Feriale::SunRiseSet::localDayEvent):
    asking for a UTC day instead loses one of two events in one UTC day and puts the previous local
    evening's event on days without one. Without a crossing the sun is up or down all day: while it
    stays up a rising event is the start of the day and a setting one its end, so "sunrise-sunset"
    is open around the clock; while it stays down the day has no such event.
*/
WallTime Vantor::sunEventWallTime(Time::Event event, const QDate &date, float latitude, float longitude, const QTimeZone &zone)
{
    using Feriale::SunRiseSet::LocalEvent;
    if (!date.isValid() || !zone.isValid()) {
        return OpenTime;
    }
    Feriale::SunRiseSet::Event which;
    switch (event) {
    case Time::Dawn:
        which = Feriale::SunRiseSet::Event::Dawn;
        break;
    case Time::Sunrise:
        which = Feriale::SunRiseSet::Event::Sunrise;
        break;
    case Time::Sunset:
        which = Feriale::SunRiseSet::Event::Sunset;
        break;
    case Time::Dusk:
        which = Feriale::SunRiseSet::Event::Dusk;
        break;
    default:
        return OpenTime;
    }
    const bool rising = event == Time::Dawn || event == Time::Sunrise;
    const LocalEvent found = Feriale::SunRiseSet::localDayEvent(which, date, double(latitude), double(longitude), zone);
    switch (found.kind) {
    case LocalEvent::Crossing: {
        // Far from the zone's meridian a rising event may fall on the evening before, a setting one
        // after the next midnight; evaluation looks that far around a day (reachDays()).
        return wallTime(found.utc.toTimeZone(zone));
    }
    case LocalEvent::SunAbove:
        return rising ? wallTime(date) : wallTime(date.addDays(1));
    case LocalEvent::Invalid:
        if (zone.isValid() && !QDateTime(date, QTime(12, 0), zone).isValid() && QDateTime(date.addDays(1), QTime(12, 0), zone).isValid()) {
            // A local day the zone skipped (Samoa's 30 December 2011) has the next day's events a day
            // earlier on the wall clock, so that a span over the night across it stays whole.
            const WallTime next = sunEventWallTime(event, date.addDays(1), latitude, longitude, zone);
            return next == OpenTime ? OpenTime : next - SecondsPerDay;
        }
        break;
    case LocalEvent::SunBelow:
        break;
    }
    return OpenTime;
}

QDateTime Vantor::sunEventTime(Time::Event event, const QDate &date, float latitude, float longitude, const QTimeZone &zone)
{
    return localDateTime(sunEventWallTime(event, date, latitude, longitude, zone));
}

const QTimeZone &EvaluationContext::timeZone()
{
    if (!m_timeZone) {
        m_timeZone = m_givenZone ? *m_givenZone : systemTimeZone();
    }
    return *m_timeZone;
}

WallTime EvaluationContext::sunEvent(Time::Event event, const QDate &date)
{
    const int64_t day = date.toJulianDay();
    for (const SunEntry &entry : m_sun) {
        if (entry.event == event && entry.julianDay == day) {
            return entry.time;
        }
    }
    WallTime time = sunEventWallTime(event, date, latitude, longitude, timeZone());
    if (time != OpenTime) {
        // Every boundary is a whole minute, as the evaluated time points are.
        time -= wallSecondsOfDay(time) % 60;
    }
    SunEntry &slot = m_sun[m_nextSun++ % (sizeof(m_sun) / sizeof(m_sun[0]))];
    slot = {day, event, time};
    return time;
}
