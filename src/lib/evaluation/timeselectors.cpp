// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

#include <algorithm>

using namespace Vantor;

namespace {

WallTime midnight(const QDate &date)
{
    return wallTime(date);
}

}

WallTime Vantor::resolveTime(const Time &time, const QDate &date, EvaluationContext &context)
{
    switch (time.event) {
    case Time::NoEvent: {
        const int hour = time.hour % 24;
        if (hour < 0 || time.minute < 0 || time.minute > 59) {
            return OpenTime;
        }
        return wallTime(date, hour * 3600 + time.minute * 60);
    }
    case Time::Dawn:
    case Time::Sunrise:
    case Time::Sunset:
    case Time::Dusk: {
        const WallTime event = context.sunEvent(time.event, date);
        if (event == OpenTime) {
            return OpenTime;
        }
        return event + int64_t(time.hour) * 3600 + int64_t(time.minute) * 60;
    }
    }
    return OpenTime;
}

namespace {

/// Minutes from the start of the day for which a time is written, sun events at their usual hours.
int64_t nominalMinutes(const Time &time)
{
    int64_t event = 0;
    switch (time.event) {
    case Time::NoEvent:
        return int64_t(time.hour) * 60 + time.minute;
    case Time::Dawn:
        event = 5 * 60 + 30;
        break;
    case Time::Sunrise:
        event = 6 * 60;
        break;
    case Time::Sunset:
        event = 18 * 60;
        break;
    case Time::Dusk:
        event = 18 * 60 + 30;
        break;
    }
    return event + int64_t(time.hour) * 60 + time.minute;
}

}

/*
    Whether a span runs into the next day is read from the times as written: "22:00-02:00" and
    "sunset-sunrise" do, "sunrise-07:00" does not, even on a winter day when sunrise comes after
    07:00 (the span is then empty rather than a day long). An end hour of 24 or more lasts that
    many whole days past the begin's day.
*/
int Vantor::writtenDays(const Timespan &span)
{
    const Time endTime = span.adjustedEnd();
    const int64_t begin = nominalMinutes(span.begin);
    const int64_t end = nominalMinutes(endTime);
    // An end written before its begin is on a later day ("22:00-02:00", "36:30-24:00").
    int64_t days = end < begin ? (begin - end + 1439) / 1440 : 0;
    // Placing a fixed time keeps only its time of day: the whole days it names count here, the
    // begin's against the end's, since a begin is placed on the day itself.
    if (endTime.event == Time::NoEvent) {
        days += std::max(0, endTime.hour) / 24;
    }
    if (span.begin.event == Time::NoEvent) {
        days -= std::max(0, span.begin.hour) / 24;
    }
    return int(std::clamp<int64_t>(days, 0, 1000));
}

bool Vantor::placeSpan(const Timespan &span, const QDate &date, EvaluationContext &context, WallTime *begin, WallTime *end)
{
    return placeSpan(span, spanTimes(span), date, context, begin, end);
}

bool Vantor::placeSpan(const Timespan &span, const SpanTimes &times, const QDate &date, EvaluationContext &context, WallTime *begin,
                       WallTime *end)
{
    const WallTime b = resolveTime(span.begin, date, context);
    const WallTime e = resolveTime(times.end, date, context);
    if (b == OpenTime || e == OpenTime) {
        return false;
    }
    *begin = b;
    *end = e + int64_t(times.days) * SecondsPerDay;
    return true;
}

namespace {

/*
    A span with a sun event can be empty for weeks: no sunrise in the polar night, or "sunset-sunrise"
    in the midnight sun. The next day it holds anything is found here, so that the rule jumps over
    those days at once rather than one level of jumps per day; a span of fixed times is the same
    every day, so it has no later day either.
*/
SelectorResult nextDayWithSpan(const Timespan &span, const QDate &date, WallTime dt, EvaluationContext &context)
{
    const Time end = span.adjustedEnd();
    if (!date.isValid() || (span.begin.event == Time::NoEvent && end.event == Time::NoEvent) || !context.timeZone().isValid()) {
        return SelectorResult::never();
    }
    if (!span.openEnd && span.begin.event == end.event && span.begin.hour == end.hour && span.begin.minute == end.minute) {
        // "sunrise-sunrise": of no length on every day.
        return SelectorResult::never();
    }
    WallTime b = OpenTime;
    WallTime e = OpenTime;
    for (int days = 1; days <= 366; ++days) {
        const QDate day = date.addDays(days);
        if (placeSpan(span, day, context, &b, &e) && b < e) {
            return SelectorResult::jump(dt, wallTime(day));
        }
    }
    return SelectorResult::never();
}

}

SelectorResult Vantor::nextInterval(const Timespan &span, const Span &input, WallTime dt, EvaluationContext &context)
{
    const QDate date = wallDate(dt);
    WallTime b = OpenTime;
    WallTime e = OpenTime;
    // A span that is empty or cannot be placed today may be there tomorrow.
    if (placeSpan(span, date, context, &b, &e) && b < e) {
        if (b <= dt && dt < e) {
            Span matched = matchedSpan(input, b, e);
            matched.openEndTime = span.openEnd;
            return SelectorResult::match(std::move(matched));
        }
        if (dt < b) {
            return SelectorResult::jump(dt, b);
        }
    }
    return b != OpenTime && b < e ? SelectorResult::jump(dt, (wallDay(dt) + 1) * SecondsPerDay) : nextDayWithSpan(span, date, dt, context);
}

QDate Vantor::nthWeekdayOfMonth(const QDate &date, int weekday, int n)
{
    if (!date.isValid()) {
        return {};
    }
    QDate result;
    if (n >= 1) {
        const QDate first(date.year(), date.month(), 1);
        result = first.addDays(mod7(weekday - first.dayOfWeek()) + 7 * (n - 1));
    } else {
        const QDate last(date.year(), date.month(), date.daysInMonth());
        result = last.addDays(-mod7(last.dayOfWeek() - weekday) + 7 * (n + 1));
    }
    if (result.year() != date.year() || result.month() != date.month()) {
        return {};
    }
    return result;
}

SelectorResult Vantor::nextInterval(const WeekdayRange &range, const Span &input, WallTime dt, EvaluationContext &context)
{
    if (range.lhsAndSelector && range.rhsAndSelector) {
        // "PH We" holds on few days, years apart: its two sides answer with alternate jumps, which
        // the date search follows within its reach.
        SelectorResult lhs =
            chainResult(range.lhsAndSelector.get(), [&](const WeekdayRange &e) { return nextInterval(e, input, dt, context); });
        if (!lhs.matches()) {
            return lhs;
        }
        const SelectorResult rhs =
            chainResult(range.rhsAndSelector.get(), [&](const WeekdayRange &e) { return nextInterval(e, input, dt, context); });
        if (!rhs.matches()) {
            return rhs;
        }
        // Under the date-time order an open side is the earlier one, for ends as for begins.
        lhs.interval.begin = std::max(lhs.interval.begin, rhs.interval.begin);
        lhs.interval.end = std::min(lhs.interval.end, rhs.interval.end);
        return lhs;
    }

    if (range.holiday == WeekdayRange::PublicHoliday) {
        const QDate date = wallDate(dt);
        const Feriale::Holiday holiday = nextHoliday(context.region, date.addDays(-range.offset));
        if (holiday.name().isEmpty()) {
            return SelectorResult::never();
        }
        const QDate start = holiday.observedStartDate().addDays(range.offset);
        if (date >= start) {
            Span matched = matchedSpan(input, midnight(start), midnight(holiday.observedEndDate().addDays(1 + range.offset)));
            if (matched.comment.isEmpty() && range.offset == 0) {
                matched.comment = holiday.name();
            }
            return SelectorResult::match(std::move(matched));
        }
        return SelectorResult::jump(dt, midnight(start));
    }
    if (range.holiday != WeekdayRange::NoHoliday) {
        return SelectorResult::never();
    }

    if (range.nthSequence) {
        const QDate date = wallDate(dt);
        const QDate shifted = date.addDays(-range.offset);
        int64_t best = std::numeric_limits<int32_t>::max();
        for (const NthEntry &entry : range.nthSequence->sequence) {
            for (int n = entry.begin; n <= entry.end; ++n) {
                const QDate nth = nthWeekdayOfMonth(shifted, range.beginDay, n);
                if (!nth.isValid()) {
                    continue;
                }
                const QDate candidate = nth.addDays(range.offset);
                if (candidate < date) {
                    continue;
                }
                if (candidate == date) {
                    return SelectorResult::match(matchedSpan(input, midnight(candidate), midnight(candidate.addDays(1))));
                }
                best = std::min(best, midnight(candidate) - dt);
            }
        }
        if (best <= 2147483646) {
            SelectorResult result;
            result.secondsToNext = best;
            result.valid = best >= 0;
            return result;
        }
        // Nothing ahead in the month the occurrences were taken from: start over with the next
        // one, shifted by the offset. (Counting from the evaluated day's own month would skip a
        // month whenever the offset moves the lookup into the month before.)
        if (!shifted.isValid()) {
            return SelectorResult::never();
        }
        const QDate nextMonth = QDate(shifted.year(), shifted.month(), 1).addMonths(1);
        return SelectorResult::jump(dt, midnight(nextMonth.addDays(range.offset)));
    }

    if (range.beginDay < 1 || range.beginDay > 7 || range.endDay < 1 || range.endDay > 7) {
        // Day names the import could not read.
        return SelectorResult::never();
    }
    // Plain day ranges are the most common selector of all: whole days in integers, no QDate.
    if (dt == OpenTime) {
        return SelectorResult::never();
    }
    const int64_t day = wallDay(dt);
    const int dow = dayOfWeek(day);
    const int b = range.beginDay;
    const int e = range.endDay;
    const bool inRange = b <= e ? (b <= dow && dow <= e) : (dow >= b || dow <= e);
    if (inRange) {
        const int64_t first = day - mod7(dow - b);
        return SelectorResult::match(matchedSpan(input, first * SecondsPerDay, (first + mod7(e - b) + 1) * SecondsPerDay));
    }
    return SelectorResult::jump(dt, (day + (dow < b ? b - dow : b - dow + 7)) * SecondsPerDay);
}
