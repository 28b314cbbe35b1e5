// SPDX-License-Identifier: LGPL-2.1-or-later
#include "serializer_p.h"
#include "openinghours_p.h"
#include "parser/lexer_p.h"

#include <cstdlib>

using namespace Vantor;

// Chains are written with loops: a chain's length is the input's business, not the stack's.
namespace {
const char *weekdayName(int day)
{
    static const char *const names[] = {"ERROR", "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    return day >= 1 && day <= 7 ? names[day] : names[0];
}

const char *monthName(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? names[month - 1] : "ERROR";
}

// Numbers are formatted into a local buffer: a temporary array per number was the writer's main cost.
void appendNumber(QByteArray &out, int value, int minimumDigits)
{
    char digits[12];
    char *end = digits + sizeof(digits);
    char *p = end;
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (end - p < minimumDigits) {
        *--p = '0';
    }
    if (value < 0) {
        *--p = '-';
    }
    out.append(p, end - p);
}

void appendPlain(QByteArray &out, int value)
{
    appendNumber(out, value, 1);
}

/// A count the lexer must read as a plain number: four digits alone may read as a year or a time
/// of day ("2013", "1200"), so those that would get one more "0" in front.
void appendCount(QByteArray &out, int value)
{
    const bool yearOrTime = value >= 1000 && value <= 9999 && classifyFourDigits(value) != FourDigits::Integer;
    appendNumber(out, value, yearOrTime ? 5 : 1);
}

/// A single character gets a "0" in front; a negative one-digit number has two characters already.
void appendTwoDigit(QByteArray &out, int value)
{
    appendNumber(out, value, value < 0 ? 1 : 2);
}

void appendDayOffset(QByteArray &out, int offset)
{
    if (offset == 0) {
        return;
    }
    out += offset > 0 ? " +" : " -";
    appendCount(out, std::abs(offset));
    out += std::abs(offset) == 1 ? " day" : " days";
}

void appendTime(QByteArray &out, const Time &time, bool isEnd)
{
    static const char *const events[] = {"", "dawn", "sunrise", "sunset", "dusk"};
    if (time.event == Time::NoEvent) {
        if (isEnd && time.minute == 0 && (time.hour == 0 || time.hour == 24 || time.hour == 48)) {
            out += "24:00";
            return;
        }
        appendTwoDigit(out, time.hour);
        out += ':';
        appendTwoDigit(out, time.minute);
        return;
    }
    const char *name = time.event >= Time::Dawn && time.event <= Time::Dusk ? events[time.event] : "ERROR";
    const int offset = time.hour * 60 + time.minute;
    if (offset == 0) {
        out += name;
        return;
    }
    out += '(';
    out += name;
    out += offset < 0 ? '-' : '+';
    appendTwoDigit(out, std::abs(time.hour));
    out += ':';
    appendTwoDigit(out, std::abs(time.minute));
    out += ')';
}

void appendTimespans(QByteArray &out, const Timespan *span)
{
    for (bool first = true; span; span = span->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendTime(out, span->begin, false);
        if (!span->pointInTime) {
            out += '-';
            appendTime(out, span->end, true);
        }
        if (span->openEnd) {
            out += '+';
        }
        if (span->interval != 0) {
            out += '/';
            if (span->interval > 48 * 60 + 59) {
                // No clock time holds more than 48 hours; minutes written with five digits or
                // more read back as minutes, never as a year or a time of day.
                appendNumber(out, span->interval, 5);
            } else if (span->interval > 59) {
                appendTwoDigit(out, span->interval / 60);
                out += ':';
                appendTwoDigit(out, span->interval % 60);
            } else {
                appendTwoDigit(out, span->interval);
            }
        }
    }
}

void appendWeekdays(QByteArray &out, const WeekdayRange *range)
{
    for (bool first = true; range; range = range->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        if (range->lhsAndSelector && range->rhsAndSelector) {
            // The operands are plain holiday and weekday chains; this recursion is one level deep.
            appendWeekdays(out, range->lhsAndSelector.get());
            out += ' ';
            appendWeekdays(out, range->rhsAndSelector.get());
            continue;
        }
        switch (range->holiday) {
        case WeekdayRange::SchoolHoliday:
            out += "SH";
            break;
        case WeekdayRange::PublicHoliday:
            out += "PH";
            break;
        case WeekdayRange::NoHoliday:
            out += weekdayName(range->beginDay);
            if (range->endDay != range->beginDay) {
                out += '-';
                out += weekdayName(range->endDay);
            }
            break;
        }
        if (range->nthSequence) {
            out += '[';
            bool firstEntry = true;
            for (const auto &entry : range->nthSequence->sequence) {
                if (!firstEntry) {
                    out += ',';
                }
                firstEntry = false;
                appendPlain(out, entry.begin);
                if (entry.begin != entry.end) {
                    out += '-';
                    appendPlain(out, entry.end);
                }
            }
            out += ']';
        }
        appendDayOffset(out, range->offset);
    }
}

void appendWeeks(QByteArray &out, const Week *week)
{
    for (bool first = true; week; week = week->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendTwoDigit(out, week->beginWeek);
        if (week->endWeek != week->beginWeek) {
            out += '-';
            appendTwoDigit(out, week->endWeek);
        }
        if (week->interval >= 2) {
            out += '/';
            appendPlain(out, week->interval);
        }
    }
}

void appendDate(QByteArray &out, const Date &date, const Date &reference, const MonthdayRange &previous)
{
    if (date.variableDate == Date::Easter) {
        if (date.year != 0) {
            appendPlain(out, date.year);
            out += ' ';
        }
        out += "easter";
    } else {
        bool empty = true;
        auto part = [&]() {
            if (!empty) {
                out += ' ';
            }
            empty = false;
        };
        const bool writeYear = date.year != 0
            && (date.year != reference.year || (date.day != 0 && date.month != 0 && date.month != reference.month));
        if (writeYear) {
            part();
            appendPlain(out, date.year);
        }
        if (date.month != 0) {
            const bool monthFromContext = date.month == reference.month
                || (reference.month == 0 && previous.begin.month == date.month && previous.end.month == date.month);
            // A whole month (day 0) has nothing but its month to write: leaving it out would drop the element.
            const bool skipMonth = !writeYear && monthFromContext && date.offset.dayOffset == 0 && date.offset.weekday == 0 && date.day != 0;
            if (!skipMonth) {
                part();
                out += monthName(date.month);
            }
        }
        if (date.day != 0 && !(date == reference)) {
            part();
            appendTwoDigit(out, date.day);
        }
    }
    if (date.offset.nthWeekday != 0) {
        out += ' ';
        out += weekdayName(date.offset.weekday);
        out += '[';
        appendPlain(out, date.offset.nthWeekday);
        out += ']';
    }
    appendDayOffset(out, date.offset.dayOffset);
}

void appendMonthdays(QByteArray &out, const MonthdayRange *range)
{
    const MonthdayRange none;
    const MonthdayRange *previous = &none;
    for (; range; previous = range, range = range->next.get()) {
        if (previous != &none) {
            out += ',';
        }
        appendDate(out, range->begin, none.begin, *previous);
        if (range->end != range->begin) {
            out += '-';
            appendDate(out, range->end, range->begin, *previous);
        }
    }
}

void appendYears(QByteArray &out, const YearRange *range)
{
    for (bool first = true; range; range = range->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendPlain(out, range->begin);
        // A step below 2 means every year, so an open range with the step 0 ("2013/0") is "2013+" too;
        // without the "+" it would read back as the one year.
        if (range->end == 0 && range->interval < 2) {
            out += '+';
        } else if (range->end != 0 && range->end != range->begin) {
            out += '-';
            appendPlain(out, range->end);
        }
        // A step over a single year says nothing, and without its end "2013/2" would mean every
        // other year from 2013 on.
        if (range->interval >= 2 && !(range->end != 0 && range->end == range->begin)) {
            out += '/';
            appendCount(out, range->interval);
        }
    }
}
}

QByteArray Vantor::toExpression(const Rule &rule)
{
    QByteArray out;
    auto space = [&out]() {
        if (!out.isEmpty()) {
            out += ' ';
        }
    };
    if (rule.selectorCount() == 0 && rule.seen24_7) {
        out += "24/7";
    }
    if (rule.yearSelector) {
        out.clear();
        appendYears(out, rule.yearSelector.get());
    }
    if (rule.monthdaySelector) {
        space();
        appendMonthdays(out, rule.monthdaySelector.get());
    }
    if (rule.weekSelector) {
        space();
        out += "week ";
        appendWeeks(out, rule.weekSelector.get());
    }
    if (!rule.wideRangeSelectorComment.isEmpty()) {
        out += '"';
        out += rule.wideRangeSelectorComment.toUtf8();
        out += '"';
    }
    if (rule.colonAfterWideRangeSelector) {
        out += ':';
    }
    if (rule.weekdaySelector) {
        space();
        appendWeekdays(out, rule.weekdaySelector.get());
    }
    if (rule.timeSelector) {
        space();
        appendTimespans(out, rule.timeSelector.get());
    }
    switch (rule.state) {
    case Interval::Unknown:
        space();
        out += "unknown";
        break;
    case Interval::Closed:
        space();
        out += rule.writtenAsOff ? "off" : "closed";
        break;
    case Interval::Open:
        space();
        out += "open";
        break;
    case Interval::Invalid:
        break;
    }
    if (rule.hasComment()) {
        space();
        out += '"';
        out += rule.comment.toUtf8();
        out += '"';
    }
    return out;
}

QByteArray Vantor::toExpression(const WeekdayRange &range)
{
    QByteArray out;
    appendWeekdays(out, &range);
    return out;
}

QByteArray OpeningHours::normalizedExpression() const
{
    if (d->error == SyntaxError) {
        return {};
    }
    QByteArray out;
    for (const auto &rule : d->rules) {
        if (!out.isEmpty()) {
            switch (rule->ruleType) {
            case Rule::NormalRule:
                out += "; ";
                break;
            case Rule::AdditionalRule:
                out += ", ";
                break;
            case Rule::FallbackRule:
                out += " || ";
                break;
            }
        }
        out += toExpression(*rule);
    }
    return out;
}
