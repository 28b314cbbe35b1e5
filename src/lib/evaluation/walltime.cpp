// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

#include <cstdlib>
#include <string>

using namespace Vantor;

namespace {
constexpr int64_t EpochJulianDay = Feriale::UnixEpochJulianDay;

int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
}

WallTime Vantor::wallTime(const QDate &date, int secondsOfDay)
{
    if (!date.isValid()) {
        return OpenTime;
    }
    return (date.toJulianDay() - EpochJulianDay) * SecondsPerDay + secondsOfDay;
}

QDate Vantor::wallDate(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    return QDate::fromJulianDay(floorDiv(time, SecondsPerDay) + EpochJulianDay);
}

int Vantor::wallSecondsOfDay(WallTime time)
{
    return static_cast<int>(time - floorDiv(time, SecondsPerDay) * SecondsPerDay);
}

WallTime Vantor::wallTime(const QDateTime &dt)
{
    if (!dt.isValid()) {
        return OpenTime;
    }
    return wallTime(dt.date(), dt.time().msecsSinceStartOfDay() / 1000);
}

namespace {

/// UTC offsets around one local day, to tell the days on which the clock changes.
struct DayOffsets {
    int64_t julianDay = std::numeric_limits<int64_t>::min();
    int before = 0;
    int after = 0;
};

int localOffsetAt(int64_t utcSeconds)
{
    return QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::LocalTime).offsetFromUtc();
}

/*
    Offsets are looked up once per day and thread. The C library reads its zone from TZ, which a
    process may change (the tests do), so the memo is keyed by it as well.
*/
DayOffsets dayOffsets(WallTime midnight, int64_t julianDay)
{
    thread_local struct {
        std::string zone;
        bool hasZone = false;
        DayOffsets days[16];
        unsigned next = 0;
    } memo;
    const char *zone = std::getenv("TZ");
    if (bool(zone) != memo.hasZone || (zone && memo.zone != zone)) {
        memo.hasZone = zone;
        memo.zone = zone ? zone : "";
        for (auto &day : memo.days) {
            day = DayOffsets();
        }
    }
    for (const auto &day : memo.days) {
        if (day.julianDay == julianDay) {
            return day;
        }
    }
    // Half a day outside the local day on either side covers every zone offset of up to 14 hours.
    DayOffsets day;
    day.julianDay = julianDay;
    day.before = localOffsetAt(midnight - SecondsPerDay / 2 - 14 * 3600);
    day.after = localOffsetAt(midnight + SecondsPerDay + SecondsPerDay / 2);
    memo.days[memo.next++ % 16] = day;
    return day;
}

}

QDateTime Vantor::localDateTime(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    const QDate date = wallDate(time);
    if (!date.isValid()) {
        return {};
    }
    const DayOffsets offsets = dayOffsets(wallTime(date), date.toJulianDay());
    if (offsets.before == offsets.after) {
        return QDateTime::fromSecsSinceEpoch(time - offsets.before, Qt::LocalTime);
    }
    // The clock changes around this day. A reading it shows twice gets its later moment, one it
    // skips the offset in force before the change (02:30 in a one-hour gap becomes 03:30); Qt 6.4
    // leaves the first to the C library's mood and has no value at all for the second.
    const int64_t first = time - offsets.before;
    const int64_t second = time - offsets.after;
    const auto shows = [time](int64_t utc) { return wallTime(QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime)) == time; };
    const bool firstShows = shows(first);
    const bool secondShows = shows(second);
    if (firstShows && secondShows) {
        return QDateTime::fromSecsSinceEpoch(std::max(first, second), Qt::LocalTime);
    }
    if (secondShows) {
        return QDateTime::fromSecsSinceEpoch(second, Qt::LocalTime);
    }
    return QDateTime::fromSecsSinceEpoch(first, Qt::LocalTime);
}

WallTime Vantor::wallPosition(const QDateTime &dt)
{
    const WallTime reading = wallTime(dt);
    if (reading == OpenTime || dt.timeSpec() != Qt::LocalTime) {
        return reading;
    }
    const QDate date = wallDate(reading);
    const DayOffsets offsets = dayOffsets(wallTime(date), date.toJulianDay());
    if (offsets.before <= offsets.after) {
        return reading;
    }
    // The clock goes back on this day. Sides of intervals put a repeated reading at its later moment,
    // so the first pass through the repeated readings lies after every reading before them and before
    // the first of them: one second before they begin.
    const int64_t moment = dt.toSecsSinceEpoch();
    int64_t later = reading - offsets.after;
    if (moment >= later || localOffsetAt(later) != offsets.after) {
        return reading;
    }
    int64_t earlier = moment;
    while (later - earlier > 1) {
        const int64_t middle = earlier + (later - earlier) / 2;
        (localOffsetAt(middle) == offsets.after ? later : earlier) = middle;
    }
    return later + offsets.after - 1;
}

bool Span::contains(WallTime time) const
{
    if (openEndTime && begin != OpenTime && begin == end) {
        return time == begin;
    }
    if (begin != OpenTime && begin > time) {
        return false;
    }
    return end != OpenTime ? time < end : true;
}

bool Span::intersects(const Span &other) const
{
    if (end != OpenTime && other.begin != OpenTime && end <= other.begin) {
        return false;
    }
    if (other.end != OpenTime && begin != OpenTime && other.end <= begin) {
        return false;
    }
    return true;
}

bool Span::operator<(const Span &other) const
{
    // OpenTime is the least value, which is exactly the order of open sides required here.
    if (begin != other.begin) {
        return begin < other.begin;
    }
    return end < other.end;
}

namespace {

/// A side of an interval: a reading the clock skips stands for the moment the clock resumes, so that
/// "02:30-03:30" on a spring-forward day opens at 03:00 and what ends there ends then too.
QDateTime boundary(WallTime time)
{
    QDateTime dt = localDateTime(time);
    if (!dt.isValid() || wallTime(dt) == time) {
        return dt;
    }
    const DayOffsets offsets = dayOffsets(wallTime(wallDate(time)), wallDate(time).toJulianDay());
    if (offsets.after <= offsets.before) {
        return dt;
    }
    // The change lies between the two readings' moments: the first moment that shows a later reading.
    int64_t before = time - offsets.after;
    int64_t after = time - offsets.before;
    while (after - before > 1) {
        const int64_t middle = before + (after - before) / 2;
        (wallTime(QDateTime::fromSecsSinceEpoch(middle, Qt::LocalTime)) > time ? after : before) = middle;
    }
    return QDateTime::fromSecsSinceEpoch(after, Qt::LocalTime);
}

}

Interval Span::toInterval(const QDateTime *knownBegin) const
{
    Interval result;
    result.setState(state);
    result.setBegin(knownBegin ? *knownBegin : boundary(begin));
    result.setEnd(boundary(end));
    result.setOpenEndTime(openEndTime);
    if (openEndTime) {
        // The end of a stretch after an open end time is the guess itself.
        result.setEstimatedEnd(result.end());
    }
    result.setComment(comment);
    return result;
}

SelectorResult SelectorResult::match(Span span)
{
    SelectorResult result;
    result.interval = std::move(span);
    result.valid = true;
    return result;
}

SelectorResult SelectorResult::jump(WallTime from, WallTime to)
{
    SelectorResult result;
    if (from == OpenTime || to == OpenTime) {
        return result;
    }
    result.secondsToNext = to - from;
    result.valid = result.secondsToNext >= 0;
    return result;
}

bool SelectorResult::operator<(const SelectorResult &other) const
{
    if (valid != other.valid) {
        return valid;
    }
    if (secondsToNext != other.secondsToNext) {
        return secondsToNext < other.secondsToNext;
    }
    return interval < other.interval;
}
