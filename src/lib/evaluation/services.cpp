// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

#include <feriale/sunriseset.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

using namespace Vantor;

namespace {

// Both caches are process-wide; one lock guards them so that distinct values can be evaluated
// in parallel threads. Feriale is called with the lock held, so each miss is fetched once.
struct Caches {
    QMutex mutex;
    QHash<QString, QString> regionCodes;
    QHash<QString, HolidayWindow> holidays;
};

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
    QString code;
    {
        Caches &c = caches();
        QMutexLocker lock(&c.mutex);
        const auto it = c.regionCodes.constFind(text);
        if (it != c.regionCodes.constEnd()) {
            code = it.value();
        } else {
            code = Feriale::HolidayRegion::defaultRegionCode(text, QString());
            c.regionCodes.insert(text, code);
        }
    }
    return Feriale::HolidayRegion(code);
}

/*!
    The first day-off holiday of @p region that is still observed on or after @p date, a holiday
    in progress included, so that every day of a multi-day holiday is found.
*/
Feriale::Holiday Vantor::nextHoliday(const Feriale::HolidayRegion &region, const QDate &date)
{
    if (!region.isValid() || !date.isValid()) {
        return {};
    }
    const QString code = region.regionCode();
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    // Found without detaching the hash, and a year ahead in day numbers: this runs once per jump of a holiday rule.
    auto it = c.holidays.constFind(code);
    if (it == c.holidays.constEnd() || date < it->begin || date.toJulianDay() + 366 >= it->end.toJulianDay()) {
        HolidayWindow window;
        window.begin = date.addDays(-7);
        window.end = date.addYears(2).addDays(7);
        if (it != c.holidays.constEnd()) {
            window.begin = std::min(window.begin, it->begin);
            window.end = std::max(window.end, it->end);
        }
        const QList<Feriale::Holiday> raw = region.rawHolidays(window.begin, window.end);
        window.holidays.reserve(raw.size());
        for (const Feriale::Holiday &holiday : raw) {
            if (holiday.dayType() == Feriale::Holiday::NonWorkday) {
                window.holidays.push_back(holiday);
            }
        }
        std::sort(window.holidays.begin(), window.holidays.end(), [](const Feriale::Holiday &a, const Feriale::Holiday &b) {
            return a.observedStartDate() < b.observedStartDate();
        });
        window.latestEnds.reserve(window.holidays.size());
        for (const Feriale::Holiday &holiday : std::as_const(window.holidays)) {
            const QDate end = holiday.observedEndDate();
            window.latestEnds.push_back(window.latestEnds.isEmpty() ? end : std::max(window.latestEnds.constLast(), end));
        }
        it = c.holidays.insert(code, std::move(window));
    }
    // The first index whose running latest end reaches the day holds that end itself.
    const auto ends = std::lower_bound(it->latestEnds.cbegin(), it->latestEnds.cend(), date);
    if (ends == it->latestEnds.cend()) {
        return {};
    }
    return it->holidays.at(ends - it->latestEnds.cbegin());
}

bool Vantor::cachedHolidayWindow(const QString &regionCode, HolidayWindow *window)
{
    Caches &c = caches();
    QMutexLocker lock(&c.mutex);
    const auto it = c.holidays.constFind(regionCode);
    if (it == c.holidays.constEnd()) {
        return false;
    }
    *window = it.value();
    return true;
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
