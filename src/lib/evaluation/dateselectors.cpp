// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"

using namespace Vantor;

namespace {

/// Midnight of 1 January of @p year, or OpenTime for a year no date can hold.
WallTime startOfYear(int64_t year)
{
    if (year < -1000000000 || year > 1000000000 || year == 0) {
        return OpenTime;
    }
    return wallTime(QDate(static_cast<int>(year), 1, 1));
}

/// The Monday that starts ISO week 1 of @p weekYear.
QDate firstMonday(int weekYear)
{
    const QDate fourth(weekYear, 1, 4); // always in week 1
    return fourth.addDays(1 - fourth.dayOfWeek());
}

// How far ahead to look for a year in which a date exists (29 February, a fifth weekday):
// the weekday pattern of a month repeats within 28 years, or 40 across a century without leap day.
constexpr int YearSearchLimit = 40;

/// Whether a fixed date names a day that no year has ("Dec 101", "Apr 31", month 13), so that no
/// search of the years ahead can find it.
bool existsInNoYear(const Date &date)
{
    static constexpr int longestMonth[] = {31, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return date.variableDate == Date::FixedDate && (date.month > 12 || date.day > longestMonth[std::max(0, date.month)]);
}

}

SelectorResult Vantor::nextInterval(const Week &week, const Span &input, WallTime dt)
{
    const QDate date = wallDate(dt);
    int weekYear = 0;
    const int w = date.weekNumber(&weekYear);
    const int dow = date.dayOfWeek();
    const int b = week.beginWeek;
    const int e = week.endWeek;
    const int step = week.interval;
    if (w < b) {
        return SelectorResult::jump(dt, wallTime(date.addDays(7 * (b - w) - (dow - 1))));
    }
    if (w > e) {
        // The Monday that starts week 1 of the next week-based year: it can fall in late
        // December, so it is found from 4 January rather than counted from 1 January.
        return SelectorResult::jump(dt, wallTime(firstMonday(weekYear + 1)));
    }
    // Week numbers start over with each week-based year: neither a step nor a range's end runs on
    // into the next one ("week 02-53/10" holds in week 53 and again in week 2, "week 50-53" ends
    // with week 52 where a year has no week 53).
    const QDate nextYear = firstMonday(weekYear + 1);
    if (step >= 2) {
        const int r = (w - b) % step;
        if (r != 0) {
            const QDate next = date.addDays(7 * (step - r) - (dow - 1));
            return SelectorResult::jump(dt, wallTime(std::min(next, nextYear)));
        }
        const QDate monday = date.addDays(-(dow - 1));
        return SelectorResult::match(matchedSpan(input, wallTime(monday), wallTime(monday.addDays(7))));
    }
    const QDate first = date.addDays(-7 * (w - b) - (dow - 1));
    return SelectorResult::match(matchedSpan(input, wallTime(first), wallTime(std::min(first.addDays(7 * (e - b) + 7), nextYear))));
}

QDate Vantor::resolveDate(const Date &date, int defaultYear)
{
    const int year = date.year != 0 ? date.year : defaultYear;
    QDate result;
    switch (date.variableDate) {
    case Date::Easter:
        result = easterSunday(year);
        break;
    case Date::FixedDate:
        result = QDate(year, date.month <= 1 ? 1 : date.month, date.day <= 1 ? 1 : date.day);
        break;
    }
    if (!result.isValid()) {
        return {};
    }
    const int w = date.offset.weekday;
    const int n = date.offset.nthWeekday;
    if (w != 0 && n != 0) {
        if (date.variableDate == Date::Easter) {
            const int dow = result.dayOfWeek();
            if (n >= 1) {
                const int ahead = mod7(w - dow);
                result = result.addDays((ahead == 0 ? 7 : ahead) + 7 * (n - 1));
            } else {
                const int back = mod7(dow - w);
                result = result.addDays(-(back == 0 ? 7 : back) + 7 * (n + 1));
            }
        } else {
            result = nthWeekdayOfMonth(result, w, n);
        }
    }
    return result.addDays(date.offset.dayOffset);
}

QDate Vantor::resolveDateEnd(const Date &date, int defaultYear)
{
    const QDate first = resolveDate(date, defaultYear);
    if (!first.isValid()) {
        return {};
    }
    if (date.variableDate == Date::FixedDate && date.month == 0 && date.day == 0) {
        return first.addYears(1);
    }
    if (date.variableDate == Date::FixedDate && date.day == 0 && (date.offset.weekday == 0 || date.offset.nthWeekday == 0)) {
        return first.addDays(first.daysInMonth());
    }
    return first.addDays(1);
}

namespace {

/// The day after a range's last day in @p year. An end day the month lacks that year ("Oct 01-Feb 29"
/// in a common year) ends the range on the month's last day rather than dropping the whole winter.
QDate rangeEnd(const MonthdayRange &range, int year)
{
    const QDate end = resolveDateEnd(range.end, year);
    const Date &last = range.end;
    if (end.isValid() || range.begin == range.end || last.variableDate != Date::FixedDate || last.month < 1 || last.month > 12
        || last.day < 1 || (last.offset.weekday != 0 && last.offset.nthWeekday != 0)) {
        return end;
    }
    const QDate first(last.year != 0 ? last.year : year, last.month, 1);
    if (!first.isValid() || last.day <= first.daysInMonth()) {
        return end;
    }
    Date clamped = last;
    clamped.day = first.daysInMonth();
    return resolveDateEnd(clamped, year);
}

/// The occurrence of a month-day range that belongs to @p year: its first day and the day after its last.
void occurrence(const MonthdayRange &range, int year, QDate *begin, QDate *end)
{
    *begin = resolveDate(range.begin, year);
    *end = rangeEnd(range, year);
    if (begin->isValid() && end->isValid() && (*end < *begin || (*end == *begin && range.begin != range.end))) {
        // The range runs over the turn of the year.
        *end = rangeEnd(range, year + 1);
    }
}

}

SelectorResult Vantor::nextInterval(const MonthdayRange &range, const Span &input, WallTime dt)
{
    // The first day must exist; a last day the month lacks ends the range on its last day.
    if (existsInNoYear(range.begin) || (range.end.variableDate == Date::FixedDate && range.end.month > 12)) {
        return SelectorResult::never();
    }
    const QDate date = wallDate(dt);
    const int year = date.year();
    QDate b;
    QDate e;
    occurrence(range, year, &b, &e);
    if (range.end.year != 0 && e.isValid() && date >= e) {
        return SelectorResult::never();
    }
    if (b.isValid() && date < b) {
        // The occurrence that started last year may still be running ("Nov 01-easter", "Dec 24-Jan 06").
        const QDate lastBegin = resolveDate(range.begin, year - 1);
        QDate lastEnd = rangeEnd(range, year - 1);
        if (lastBegin.isValid() && lastEnd.isValid() && !(lastBegin < lastEnd) && range.begin != range.end) {
            lastEnd = rangeEnd(range, year);
        }
        // The end is exclusive: a range that ended yesterday is over, and this year's occurrence is next.
        if (lastBegin.isValid() && lastEnd.isValid() && lastEnd > date) {
            b = lastBegin;
            e = lastEnd;
        }
    }
    if (e.isValid() && date >= e) {
        occurrence(range, year + 1, &b, &e);
    }
    if (!b.isValid() || !e.isValid()) {
        // The date does not exist this time (29 February, a fifth weekday, 30 February): look
        // for the next year in which it does. An explicit year gives the same dates every time.
        if (range.begin.year != 0 && range.end.year != 0) {
            return SelectorResult::never();
        }
        for (int ahead = 1; ahead <= YearSearchLimit && (!b.isValid() || !e.isValid() || date >= e); ++ahead) {
            occurrence(range, year + ahead, &b, &e);
        }
        if (!b.isValid() || !e.isValid() || date >= e) {
            return SelectorResult::never();
        }
    }
    if (date < b) {
        return SelectorResult::jump(dt, wallTime(b));
    }
    if (!(date < e)) {
        // Offsets that move every occurrence behind the evaluated day.
        return SelectorResult::never();
    }
    return SelectorResult::match(matchedSpan(input, wallTime(b), wallTime(e)));
}

SelectorResult Vantor::nextInterval(const YearRange &range, const Span &input, WallTime dt)
{
    const int64_t year = wallDate(dt).year();
    const int64_t b = range.begin;
    const int64_t e = range.end;
    const int64_t step = range.interval;
    if (year < b) {
        return SelectorResult::jump(dt, startOfYear(b));
    }
    if (e >= 1 && e < year) {
        return SelectorResult::never();
    }
    if (step >= 2) {
        const int64_t r = (year - b) % step;
        if (r != 0) {
            return SelectorResult::jump(dt, startOfYear(year + step - r));
        }
        return SelectorResult::match(matchedSpan(input, startOfYear(year), startOfYear(year + 1)));
    }
    return SelectorResult::match(matchedSpan(input, startOfYear(b), e >= 1 ? startOfYear(e + 1) : OpenTime));
}
