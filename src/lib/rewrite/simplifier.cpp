// SPDX-License-Identifier: LGPL-2.1-or-later
#include "simplifier_p.h"
#include "rule_p.h"
#include "serializer_p.h"

#include <QDate>

#include <algorithm>
#include <array>

using namespace Vantor;

// Chain equality leaves out `pointInTime`, but "10:00" is a point and "10:00-10:00" a whole day.
static bool sameTimes(const Timespan *lhs, const Timespan *rhs)
{
    if (!timespanChainsEqual(lhs, rhs)) {
        return false;
    }
    for (; lhs && rhs; lhs = lhs->next.get(), rhs = rhs->next.get()) {
        if (lhs->pointInTime != rhs->pointInTime) {
            return false;
        }
    }
    return true;
}

// A merged rule keeps only one state and one comment, so both rules must agree on them.
static bool sameStateAndNotes(const Rule &lhs, const Rule &rhs)
{
    return lhs.state == rhs.state && lhs.writtenAsOff == rhs.writtenAsOff && lhs.comment == rhs.comment
        && lhs.wideRangeSelectorComment == rhs.wideRangeSelectorComment;
}

static bool hasOnlyWeekdaysAndTimes(const Rule &rule)
{
    return rule.selectorCount() == 2 && rule.timeSelector && rule.weekdaySelector;
}

// Holidays anywhere in the chain keep rules apart: where a holiday falls on a day of the other rule,
// the rule written later decides whether the interval carries the holiday's name.
static bool hasOnlyPlainWeekdays(const Rule &rule)
{
    for (const WeekdayRange *range = rule.weekdaySelector.get(); range; range = range->next.get()) {
        if (range->holiday != WeekdayRange::NoHoliday || range->lhsAndSelector || range->rhsAndSelector) {
            return false;
        }
    }
    return true;
}

// Fixed clock times that begin and end on the same day, before or at midnight; the whole chain,
// or with @p wholeChain false the one span.
static bool staysWithinDay(const Timespan *span, bool wholeChain = true)
{
    for (; span; span = wholeChain ? span->next.get() : nullptr) {
        const Time end = span->adjustedEnd();
        if (span->begin.event != Time::NoEvent || end.event != Time::NoEvent || span->openEnd) {
            return false;
        }
        const int begin = span->begin.hour * 60 + span->begin.minute;
        const int finish = end.hour * 60 + end.minute;
        if (finish <= begin || finish > 24 * 60) {
            return false;
        }
    }
    return true;
}

// For a chain of fixed times within one day, each beginning at or after the end of the one before,
// the end of its last span in minutes after midnight; -1 for any other chain. One rule takes one of
// its overlapping spans at a time, while separate rules join them, so only such chains may merge.
static int orderedEnd(const Timespan *span, int after)
{
    int end = after;
    for (; span; span = span->next.get()) {
        if (!staysWithinDay(span, false)) {
            return -1;
        }
        const int begin = span->begin.hour * 60 + span->begin.minute;
        if (begin < end) {
            return -1;
        }
        const Time finish = span->adjustedEnd();
        end = finish.hour * 60 + finish.minute;
    }
    return end;
}

// The rule types must match too: a normal rule replaces what earlier rules give for its days,
// an additional one adds to it, and a fallback rule only fills gaps, so moving days from a rule
// of one type into a rule of another changes which rules they override. Two normal rules also
// need times that stay within the day: in "Mo 20:00-02:00; Tu 20:00-02:00" the Tuesday rule
// replaces the night from Monday, which one rule for both days would keep.
// @p previousPlain caches hasOnlyPlainWeekdays() of the previous rule, whose chain grows with each merge.
static bool canMergeWeekdays(const Rule &previous, const Rule &current, int &previousPlain)
{
    if (previous.ruleType != current.ruleType || !hasOnlyWeekdaysAndTimes(previous) || !hasOnlyWeekdaysAndTimes(current)) {
        return false;
    }
    if (previousPlain < 0) {
        previousPlain = hasOnlyPlainWeekdays(previous) ? 1 : 0;
    }
    return previousPlain == 1 && hasOnlyPlainWeekdays(current) && sameStateAndNotes(previous, current)
        && sameTimes(previous.timeSelector.get(), current.timeSelector.get())
        && (current.ruleType != Rule::NormalRule || staysWithinDay(current.timeSelector.get()));
}

// Time spans of an additional rule may join the rule before it, unless that is a fallback rule:
// the spans would then only fill gaps instead of always applying. @p previousWeekdays is the
// weekday text of the previous rule.
static bool canMergeTimes(const Rule &previous, const Rule &current, const QByteArray &previousWeekdays)
{
    return current.ruleType == Rule::AdditionalRule && previous.ruleType != Rule::FallbackRule
        && hasOnlyWeekdaysAndTimes(previous) && hasOnlyWeekdaysAndTimes(current) && !previous.hasComment()
        && !current.hasComment() && sameStateAndNotes(previous, current)
        && previousWeekdays == toExpression(*current.weekdaySelector);
}

// Appends @p chain behind the chain at @p head whose last element is @p tail (null: not known yet)
// and returns the new last element, so that repeated appends do not walk the whole chain again.
template<typename T>
static T *appendKnowingTail(std::unique_ptr<T> &head, T *tail, std::unique_ptr<T> &&chain)
{
    if (!head) {
        head = std::move(chain);
        return chainTail(head.get());
    }
    if (!tail) {
        tail = chainTail(head.get());
    }
    tail->next = std::move(chain);
    return chainTail(tail);
}

// Rules merged away are dropped in one compaction at the end, and the previous rule's chain tails
// and weekday text are remembered, so that a long list merges in linear time.
static void mergeRules(std::vector<std::unique_ptr<Rule>> &rules, SimplifyScope scope)
{
    std::size_t kept = 0; // the previous rule: the last one that stays
    Timespan *timeTail = nullptr;
    WeekdayRange *weekdayTail = nullptr;
    QByteArray weekdayText;
    int previousEnd = -1; // orderedEnd() of the previous rule's times, known with the weekday text
    bool weekdayTextKnown = false;
    int previousPlain = -1; // whether the previous rule has only plain weekdays; -1 not known yet
    for (std::size_t cursor = 1; cursor < rules.size(); ++cursor) {
        Rule &previous = *rules[kept];
        Rule &current = *rules[cursor];
        bool merged = false;
        if (current.ruleType != Rule::FallbackRule) {
            if (scope == SimplifyScope::All && canMergeWeekdays(previous, current, previousPlain)) {
                weekdayTail = appendKnowingTail(previous.weekdaySelector, weekdayTail, std::move(current.weekdaySelector));
                weekdayTextKnown = false;
                merged = true;
            } else if (hasOnlyWeekdaysAndTimes(previous)) {
                if (!weekdayTextKnown) {
                    weekdayText = toExpression(*previous.weekdaySelector);
                    previousEnd = orderedEnd(previous.timeSelector.get(), 0);
                    weekdayTextKnown = true;
                }
                const int mergedEnd = previousEnd < 0 ? -1 : orderedEnd(current.timeSelector.get(), previousEnd);
                if (mergedEnd >= 0 && canMergeTimes(previous, current, weekdayText)) {
                    timeTail = appendKnowingTail(previous.timeSelector, timeTail, std::move(current.timeSelector));
                    previousEnd = mergedEnd;
                    merged = true;
                }
            }
        }
        if (merged) {
            rules[cursor].reset();
            continue;
        }
        ++kept;
        if (kept != cursor) {
            rules[kept] = std::move(rules[cursor]);
        }
        timeTail = nullptr;
        weekdayTail = nullptr;
        weekdayTextKnown = false;
        previousPlain = -1;
    }
    rules.resize(kept + 1);
}

static int nextWeekday(int day)
{
    return day % 7 + 1;
}

void Vantor::simplifyWeekdays(WeekdayRange &head)
{
    std::array<bool, 8> present{};
    for (const WeekdayRange *range = &head; range; range = range->next.get()) {
        if (range->nthSequence || range->lhsAndSelector || range->rhsAndSelector || range->holiday != WeekdayRange::NoHoliday
            || range->offset != 0) {
            return;
        }
        if (range->beginDay < 1 || range->beginDay > 7 || range->endDay < 1 || range->endDay > 7) {
            return;
        }
        for (int day = range->beginDay;; day = nextWeekday(day)) {
            present[static_cast<std::size_t>(day)] = true;
            if (day == range->endDay) {
                break;
            }
        }
    }

    // Start right after the last gap before the week's end, so a run through Sunday stays whole.
    int start = 0;
    if (present[1]) {
        for (int day = 7; day >= 1 && start == 0; --day) {
            if (!present[static_cast<std::size_t>(day)]) {
                start = nextWeekday(day);
            }
        }
    }
    for (int day = 1; day <= 7 && start == 0; ++day) {
        if (present[static_cast<std::size_t>(day)]) {
            start = day;
        }
    }

    struct Run {
        int first;
        int last;
        int length;
    };
    std::vector<Run> runs;
    bool inRun = false;
    for (int step = 0, day = start; step < 7; ++step, day = nextWeekday(day)) {
        if (!present[static_cast<std::size_t>(day)]) {
            inRun = false;
        } else if (inRun) {
            runs.back().last = day;
            ++runs.back().length;
        } else {
            runs.push_back({day, day, 1});
            inRun = true;
        }
    }

    releaseChain(head.next);
    WeekdayRange *tail = nullptr;
    auto add = [&head, &tail](int first, int last) {
        WeekdayRange *range = &head;
        if (tail) {
            tail->next = std::make_unique<WeekdayRange>();
            range = tail->next.get();
        }
        range->beginDay = static_cast<uint8_t>(first);
        range->endDay = static_cast<uint8_t>(last);
        tail = range;
    };
    for (const Run &run : runs) {
        if (run.length == 2) {
            // Two days read better as a list than as a range.
            add(run.first, run.first);
            add(run.last, run.last);
        } else {
            add(run.first, run.last);
        }
    }
}

void Vantor::foldMonth(MonthdayRange &range)
{
    const Date &begin = range.begin;
    const Date &end = range.end;
    if (begin.variableDate != Date::FixedDate || end.variableDate != Date::FixedDate) {
        return;
    }
    // An offset moves the first or last day away from the month's edges.
    if (!(begin.offset == DateOffset()) || !(end.offset == DateOffset())) {
        return;
    }
    if (begin.year != end.year || begin.month == 0 || begin.month != end.month || begin.day != 1) {
        return;
    }
    // A leap year, so that "Feb 01-29" is the whole of February.
    if (end.day == 0 || end.day != QDate(2004, begin.month, 1).daysInMonth()) {
        return;
    }
    range.begin.day = 0;
    range.end.day = 0;
}

void Vantor::simplifyRules(std::vector<std::unique_ptr<Rule>> &rules, SimplifyScope scope)
{
    if (rules.empty()) {
        return;
    }
    mergeRules(rules, scope);
    // A rule without times yields its weekday ranges as its intervals ("Mo-Fr,Sa-Su" two a week,
    // "Mo-Su" one), and between overlapping results of several rules the earlier interval wins:
    // with another rule that may overlap, rewriting those ranges could change what holds.
    const auto notClosed = std::count_if(rules.begin(), rules.end(),
                                         [](const std::unique_ptr<Rule> &rule) { return rule->effectiveState() != Interval::Closed; });
    for (const auto &rule : rules) {
        const bool rangesAreIntervals = !rule->timeSelector && notClosed > 1;
        if (rule->weekdaySelector && scope == SimplifyScope::All && !rangesAreIntervals) {
            simplifyWeekdays(*rule->weekdaySelector);
        }
        if (rule->monthdaySelector) {
            foldMonth(*rule->monthdaySelector);
        }
    }
}
