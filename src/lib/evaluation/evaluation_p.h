// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: evaluation of the rule tree against the calendar.
#ifndef VANTOR_EVALUATION_P_H
#define VANTOR_EVALUATION_P_H

#include <Vantor/interval.h>
#include "rule_p.h"

#include <feriale/calendar.h>
#include <feriale/holiday.h>
#include <feriale/holidayregion.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Vantor {

/*
    Evaluation works on wall-clock readings of the local clock, held as seconds since
    1970-01-01T00:00 with no time zone attached. Every comparison, day step and jump is then
    plain integer arithmetic: it needs no C-library call, it cannot land an hour off across a
    daylight-saving change, and midnight or 02:30 on a day the clock skips them is still an
    ordinary value. Local-time QDateTime values are built only for the intervals handed out.
*/
using WallTime = int64_t;
/// An open side of a span, and the result of a time that cannot be placed. Orders before every time.
constexpr WallTime OpenTime = std::numeric_limits<int64_t>::min();
constexpr int64_t SecondsPerDay = 86400;

/// The Julian day of 1970-01-01, day 0 of wall times.
constexpr int64_t EpochJulianDay = Feriale::UnixEpochJulianDay;

// Inline: these run in every selector step.
inline WallTime wallTime(const QDate &date, int secondsOfDay = 0)
{
    if (!date.isValid()) {
        return OpenTime;
    }
    return (date.toJulianDay() - EpochJulianDay) * SecondsPerDay + secondsOfDay;
}
/// The day of a wall time, counted from 1970-01-01 (day 0); rounds down.
inline int64_t wallDay(WallTime time)
{
    const int64_t q = time / SecondsPerDay;
    return time % SecondsPerDay < 0 ? q - 1 : q;
}
/// 1 for Monday to 7 for Sunday, as QDate::dayOfWeek(); day 0 was a Thursday.
inline int dayOfWeek(int64_t day)
{
    return int(((day + 3) % 7 + 7) % 7) + 1;
}
/// The date of a wall time; null for OpenTime.
inline QDate wallDate(WallTime time)
{
    if (time == OpenTime) {
        return {};
    }
    return QDate::fromJulianDay(wallDay(time) + EpochJulianDay);
}
inline int wallSecondsOfDay(WallTime time)
{
    return static_cast<int>(time - wallDay(time) * SecondsPerDay);
}
/// The wall-clock reading of @p dt in its own time representation, seconds kept, milliseconds dropped.
WallTime wallTime(const QDateTime &dt);
/// Where @p dt lies on the wall clock: its reading, except inside the first pass through readings the clock
/// shows twice, seconds kept.
WallTime wallPosition(const QDateTime &dt);
/// The local-time QDateTime for a wall-clock reading; invalid for OpenTime.
QDateTime localDateTime(WallTime time);
/// QTimeZone::systemTimeZone(), kept per thread while TZ and its zone file stay the same, looked at once a second.
QTimeZone systemTimeZone();
/// Within its lifetime the thread's memo of local-clock conversions is taken as it is, without looking
/// at TZ or the time again: one evaluation call sees one local clock, and pays for the look once.
class LocalClockCall
{
public:
    LocalClockCall();
    ~LocalClockCall();
    LocalClockCall(const LocalClockCall &) = delete;
    LocalClockCall &operator=(const LocalClockCall &) = delete;
};

/// @p a modulo 7 in 0..6, for day-of-week arithmetic on negative differences too.
inline int mod7(int a)
{
    return ((a % 7) + 7) % 7;
}

/// The working form of an Interval: same fields and comparisons, on wall-clock times.
struct Span {
    WallTime begin = OpenTime;
    WallTime end = OpenTime;
    Interval::State state = Interval::Invalid;
    bool openEndTime = false;
    QString comment;

    bool isValid() const { return state != Interval::Invalid; }
    bool hasOpenBegin() const { return begin == OpenTime; }
    bool hasOpenEnd() const { return end == OpenTime; }
    bool contains(WallTime time) const;
    bool intersects(const Span &other) const;
    /// Open begins first, then by begin, then by end, an open end before a known one.
    bool operator<(const Span &other) const;

    /// The Interval for this span; @p begin, when given, is the local-time value of `begin` already at hand.
    Interval toInterval(const QDateTime *begin = nullptr) const;
};

/// @p input moved to [@p begin, @p end), keeping its state and comment.
inline Span matchedSpan(const Span &input, WallTime begin, WallTime end)
{
    Span span = input;
    span.begin = begin;
    span.end = end;
    return span;
}

struct SelectorResult {
    Span interval;
    int64_t secondsToNext = 0;
    bool valid = false;

    static SelectorResult match(Span span)
    {
        SelectorResult result;
        result.interval = std::move(span);
        result.valid = true;
        return result;
    }
    static SelectorResult jump(WallTime from, WallTime to)
    {
        SelectorResult result;
        if (from == OpenTime || to == OpenTime) {
            return result;
        }
        result.secondsToNext = to - from;
        result.valid = result.secondsToNext >= 0;
        return result;
    }
    static SelectorResult never() { return {}; }
    bool matches() const { return valid && secondsToNext <= 0; }
    bool operator<(const SelectorResult &other) const;
};

/// The least result of matching every element of a chain at the same point with the same input.
template<typename Element, typename Match>
SelectorResult chainResult(const Element *first, Match &&match)
{
    SelectorResult best; // not valid, no jump: every result with `valid` set beats it
    for (const Element *element = first; element; element = element->next.get()) {
        SelectorResult result = match(*element);
        if (result < best) {
            best = std::move(result);
        }
    }
    return best;
}

/// Evaluation context: the value's rules, location, region and zone, plus a small memo of sun events.
class EvaluationContext
{
public:
    /// An empty @p zone stands for the system zone. All arguments must outlive the context.
    EvaluationContext(const std::vector<std::unique_ptr<Rule>> &rules, const Feriale::HolidayRegion &region, float latitude,
                      float longitude, const std::optional<QTimeZone> &zone);

    const std::vector<std::unique_ptr<Rule>> &rules;
    const Feriale::HolidayRegion &region;
    const float latitude;
    const float longitude;
    /// Set once the recursion limit has been met during this call, so that it is reported once.
    bool limitReported = false;
    /// Names the record and its state for the per-thread reuse of a day's combination across calls; 0 reuses nothing.
    uint64_t serial = 0;
    /// Sun event on @p date on the wall clock of the record's zone, cut to the minute; OpenTime if it has none.
    WallTime sunEvent(Time::Event event, const QDate &date);
    /// The record's zone, or the system zone when none is set, looked up once per evaluation.
    const QTimeZone &timeZone();
    /// Whether this evaluation has looked up the system zone, which no serial covers.
    bool usedSystemZone() const { return !m_givenZone && m_timeZone; }

private:
    struct SunEntry {
        int64_t julianDay = 0;
        Time::Event event = Time::NoEvent;
        WallTime time = OpenTime;
    };
    SunEntry m_sun[8];
    unsigned m_nextSun = 0;
    const std::optional<QTimeZone> &m_givenZone;
    std::optional<QTimeZone> m_timeZone;
};

/// The jumps one search of a rule's dates may take: a week at a time, DateSearchDays take 1,464.
constexpr int MaximumJumps = 4096;
/// The jump limit in force: MaximumJumps, unless a test lowered it with setJumpLimit() to meet the
/// limit, which no value meets at MaximumJumps. A limit of 0 or less restores MaximumJumps.
int jumpLimit();
void setJumpLimit(int jumps);
/// How far dates are searched ahead: within 28 years the calendar's dates fall on every weekday,
/// and it lies far past the horizon of any answer. What is not found in it is taken as never.
constexpr int64_t DateSearchDays = 28 * 366;
/// The far jumps after which a search's reach counts again: years with a step ("2030/100") jump far
/// again and again, and would otherwise go on to the recursion limit.
constexpr int MaximumFarJumps = 8;

/// A serial no record has had before, for EvaluationContext::serial; taken again on every change of a record.
uint64_t newEvaluationSerial();

// Driver.
/// One step of a rule's date selectors at @p dt: the days around it on which all of them hold, or how far to jump.
SelectorResult matchDates(const Rule &rule, WallTime dt, EvaluationContext &context);
/// The days on which a rule's date selectors hold, from the first such day at or after @p dt; invalid if
/// none, or if the search passes @p limit first.
Span dateRun(const Rule &rule, WallTime dt, EvaluationContext &context, WallTime limit = std::numeric_limits<WallTime>::max());
/// The interval at @p dt (whole minutes); @p gap is set when no rule covers it and the result is a closed stretch from dt.
Span intervalAt(EvaluationContext &context, WallTime dt, bool *gap);
/// The interval that contains the valid @p dt, by its wall-clock reading cut to the minute.
Interval intervalContaining(EvaluationContext &context, const QDateTime &dt);
/// The interval that follows @p interval, which has an end.
Interval intervalAfter(EvaluationContext &context, const Interval &interval);

// Times and weekdays.
WallTime resolveTime(const Time &time, const QDate &date, EvaluationContext &context);
/// How many days past the day it is written for a span ends: 1 for "22:00-02:00", 2 for "23:59-48:00".
int writtenDays(const Timespan &span);
/// Where the span lies when written for @p date: [*begin, *end), which may be empty; false when it cannot be placed.
bool placeSpan(const Timespan &span, const QDate &date, EvaluationContext &context, WallTime *begin, WallTime *end);
/// What placing a written span needs besides its day, which stays the same for every day.
struct SpanTimes {
    Time end;
    int days = 0;
};
inline SpanTimes spanTimes(const Timespan &span)
{
    return {span.adjustedEnd(), writtenDays(span)};
}
/// placeSpan() with @p times of the span at hand.
bool placeSpan(const Timespan &span, const SpanTimes &times, const QDate &date, EvaluationContext &context, WallTime *begin, WallTime *end);
SelectorResult nextInterval(const Timespan &span, const Span &input, WallTime dt, EvaluationContext &context);
SelectorResult nextInterval(const WeekdayRange &range, const Span &input, WallTime dt, EvaluationContext &context);
QDate nthWeekdayOfMonth(const QDate &date, int weekday, int n);

// Weeks, dates and years.
SelectorResult nextInterval(const Week &week, const Span &input, WallTime dt);
SelectorResult nextInterval(const MonthdayRange &range, const Span &input, WallTime dt);
SelectorResult nextInterval(const YearRange &range, const Span &input, WallTime dt);
QDate resolveDate(const Date &date, int defaultYear);
QDate resolveDateEnd(const Date &date, int defaultYear);
using Feriale::easterSunday;

// Holiday and sun-event services; the caches behind them are process-wide and locked.
Feriale::HolidayRegion resolveRegion(QStringView region);
Feriale::Holiday nextHoliday(const Feriale::HolidayRegion &region, const QDate &date);
QDateTime sunEventTime(Time::Event event, const QDate &date, float latitude, float longitude, const QTimeZone &zone);
/// The same moment as sunEventTime on the wall clock of @p zone, seconds kept; OpenTime when none.
WallTime sunEventWallTime(Time::Event event, const QDate &date, float latitude, float longitude, const QTimeZone &zone);

/// The day-off holidays of a region whose observed start lies in HolidayChunkYears years from a year
/// divisible by it, ordered by that start. Chunks are cached and computed where they are asked for,
/// so that the cost of a lookup never depends on the years asked before.
constexpr int HolidayChunkYears = 4;
struct HolidayChunk {
    QList<Feriale::Holiday> holidays;
    // The latest observed end among holidays[0..i]: non-decreasing, so the first holiday still
    // observed on a day is found by binary search although long holidays overlap later ones.
    QList<QDate> latestEnds;
};
/// Inspection of the caches for tests: the cached chunk of a region code that holds @p year, the
/// number of chunks cached for it, whether a text was resolved, and how many texts are remembered.
bool cachedHolidayChunk(const QString &regionCode, int year, HolidayChunk *chunk);
int cachedHolidayChunkCount(const QString &regionCode);
bool cachedRegionCode(const QString &text, QString *code);
int cachedRegionCodeCount();

}

#endif
