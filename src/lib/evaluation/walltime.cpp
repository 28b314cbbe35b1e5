// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

using namespace Vantor;

namespace {
constexpr int64_t EpochJulianDay = 2440588; // 1970-01-01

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

QDateTime Vantor::localDateTime(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    const QDate date = wallDate(time);
    const QTime clock = QTime::fromMSecsSinceStartOfDay(wallSecondsOfDay(time) * 1000);
    QDateTime result(date, clock);
    if (result.isValid() || !date.isValid()) {
        return result;
    }
    // Qt 6.4 has no value for a reading the clock skips. Apply the offset in force before the
    // change, as the clock on the wall would: 02:30 in a one-hour gap becomes 03:30. Changes are
    // never on consecutive days, so the same reading a day or two earlier tells that offset.
    for (int back = 1; back <= 3; ++back) {
        const QDateTime before(date.addDays(-back), clock);
        if (before.isValid()) {
            return QDateTime::fromSecsSinceEpoch(time - before.offsetFromUtc(), Qt::LocalTime);
        }
    }
    return result;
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

Interval Span::toInterval() const
{
    Interval result;
    result.setState(state);
    result.setBegin(localDateTime(begin));
    result.setEnd(localDateTime(end));
    result.setOpenEndTime(openEndTime);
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
