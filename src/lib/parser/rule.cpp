// SPDX-License-Identifier: LGPL-2.1-or-later
#include "rule_p.h"

using namespace Vantor;

Time Timespan::adjustedEnd() const
{
    // With equal ends, 10:00-10:00 ends at 34:00, so the hour can pass 24. A point in time keeps
    // its end and stays without length.
    if (begin == end && !pointInTime) {
        auto e = begin;
        e.hour += 24;
        return e;
    }
    return end;
}

bool Vantor::timespanChainsEqual(const Timespan *lhs, const Timespan *rhs)
{
    for (; lhs && rhs; lhs = lhs->next.get(), rhs = rhs->next.get()) {
        if (lhs->begin != rhs->begin || lhs->end != rhs->end || lhs->openEnd != rhs->openEnd || lhs->interval != rhs->interval) {
            return false;
        }
    }
    // Both chains must run out together; a chain that is only a prefix of the other is not equal.
    return !lhs && !rhs;
}

namespace {
template<typename T>
bool equalNodes(const std::unique_ptr<T> &lhs, const std::unique_ptr<T> &rhs)
{
    // Compares the nodes, not the pointers: two nulls are equal, a null and a node are not.
    return lhs ? rhs && *lhs == *rhs : !rhs;
}
}

bool WeekdayRange::operator==(const WeekdayRange &other) const
{
    // Along `next` in a loop, as chains are released; operands nest only as deep as the text does.
    const WeekdayRange *lhs = this;
    const WeekdayRange *rhs = &other;
    for (; lhs && rhs; lhs = lhs->next.get(), rhs = rhs->next.get()) {
        // The AND operands come back into this operator through equalNodes, so only their nesting
        // uses stack.
        if (lhs->beginDay != rhs->beginDay || lhs->endDay != rhs->endDay || lhs->offset != rhs->offset || lhs->holiday != rhs->holiday
            || !equalNodes(lhs->nthSequence, rhs->nthSequence) || !equalNodes(lhs->lhsAndSelector, rhs->lhsAndSelector)
            || !equalNodes(lhs->rhsAndSelector, rhs->rhsAndSelector)) {
            return false;
        }
    }
    return !lhs && !rhs;
}

DateOffset &DateOffset::operator+=(const DateOffset &other)
{
    // The order of operands matters: adding day offset 2 without a weekday to day offset 1 with
    // weekday 3 gives day offset 3 and weekday 0.
    weekday = other.weekday;
    nthWeekday = other.nthWeekday;
    dayOffset = static_cast<int16_t>(dayOffset + other.dayOffset);
    return *this;
}

bool Date::operator==(const Date &other) const
{
    if (variableDate != other.variableDate) {
        return false;
    }
    if (variableDate == FixedDate && (year != other.year || month != other.month || day != other.day)) {
        return false;
    }
    return offset == other.offset;
}

Interval::State Rule::effectiveState() const
{
    // A written state wins over the comment; a rule with only a comment is Unknown.
    if (state != Interval::Invalid) {
        return state;
    }
    return hasComment() ? Interval::Unknown : Interval::Open;
}

void Rule::setState(int value)
{
    // WrittenOff must be mapped before the cast below, which takes the number as an interval
    // state.
    if (value == WrittenOff) {
        state = Interval::Closed;
        writtenAsOff = true;
    } else {
        state = static_cast<Interval::State>(value);
    }
}

void Rule::copyStateFrom(const Rule &other)
{
    state = other.state;
    writtenAsOff = other.writtenAsOff;
}

int Rule::selectorCount() const
{
    // Counts kinds of selector, not chain elements: three time spans add 1.
    return int(bool(timeSelector)) + int(bool(weekdaySelector)) + int(bool(weekSelector)) + int(bool(monthdaySelector))
        + int(bool(yearSelector));
}

bool Rule::hasWideRangeSelector() const
{
    // The comment alone is enough, even with no selector set.
    return !wideRangeSelectorComment.isEmpty() || weekSelector || monthdaySelector || yearSelector;
}

bool Rule::isEmpty() const
{
    return !hasComment() && state == Interval::Invalid && selectorCount() == 0 && !seen24_7 && wideRangeSelectorComment.isEmpty();
}
