// SPDX-License-Identifier: LGPL-2.1-or-later
#include "evaluation_p.h"
#include "logging_p.h"
#include "openinghours_p.h"

#include <algorithm>
#include <memory>

using namespace Vantor;

namespace {

/// Ends compared so that an open end is later than every time.
WallTime earlierEnd(WallTime a, WallTime b)
{
    if (a == OpenTime) {
        return b;
    }
    if (b == OpenTime) {
        return a;
    }
    return std::min(a, b);
}

WallTime laterEnd(WallTime a, WallTime b)
{
    if (a == OpenTime || b == OpenTime) {
        return OpenTime;
    }
    return std::max(a, b);
}

Span closedUntil(WallTime begin, WallTime end)
{
    Span span;
    span.state = Interval::Closed;
    span.begin = begin;
    span.end = end;
    return span;
}

/// Whether one of the normal rules in [first, last) applied on the day of `yesterday`.
template<typename Iterator>
bool replacedYesterday(Iterator first, Iterator last, WallTime yesterday, EvaluationContext &context)
{
    return std::any_of(first, last, [&](const std::unique_ptr<Rule> &later) {
        return later->ruleType == Rule::NormalRule && later->effectiveState() != Interval::Closed
            && ruleNextInterval(*later, yesterday, context, MaximumDepth).mode == RuleResult::Override;
    });
}

/// Whether a rule closes the whole day on which a span past midnight began at @p yesterday: then
/// that span was never open ("Mo-Su 08:00-01:04; Th off" on a Friday night). A closed rule with
/// times closes only those and leaves the rest of the span.
bool closedYesterday(const std::vector<std::unique_ptr<Rule>> &rules, WallTime yesterday, EvaluationContext &context)
{
    return std::any_of(rules.begin(), rules.end(), [&](const std::unique_ptr<Rule> &rule) {
        return rule->ruleType != Rule::FallbackRule && rule->effectiveState() == Interval::Closed && !rule->timeSelector
            && [&] {
                   const Span closed = ruleNextInterval(*rule, yesterday, context, MaximumDepth).interval;
                   return closed.isValid() && closed.contains(yesterday);
               }();
    });
}

void reportRecursionLimit(OpeningHoursPrivate *d)
{
    d->error = OpeningHours::EvaluationError;
    qCWarning(Log) << "Recursion limited reached!";
}

/// The recursion limit is reported for the call that met it; a later call for another time starts afresh.
void forgetRecursionLimit(OpeningHoursPrivate *d)
{
    if (d->error == OpeningHours::EvaluationError) {
        d->error = OpeningHours::NoError;
    }
}

}

EvaluationContext::EvaluationContext(OpeningHoursPrivate *record)
    : d(record)
{
}

/*
    The recursion of forward jumps is unrolled: each jump starts the rule over at a later point
    with one level less. Every level below the top reports Merge, so the result keeps the top
    level's mode unless the top level jumped out of one of its date selectors.
*/
RuleResult Vantor::ruleNextInterval(const Rule &rule, WallTime dt, EvaluationContext &context, int depth)
{
    RuleResult::Mode mode = RuleResult::Merge;
    if (depth == MaximumDepth && rule.ruleType == Rule::NormalRule) {
        mode = rule.effectiveState() == Interval::Closed ? RuleResult::Merge : RuleResult::Override;
    }
    Span start;
    start.state = rule.effectiveState();
    start.comment = rule.comment;
    if (rule.selectorCount() == 0) {
        return {start, mode};
    }

    enum Outcome { Matched, Jumped, Never };
    for (bool top = true;; top = false, --depth) {
        if (depth <= 0) {
            reportRecursionLimit(context.d);
            return {Span(), mode};
        }
        Span current = start;
        // Narrows `current` to a matching chain's interval, or moves dt to where the chain may match.
        // A date selector's match is cut to what the selectors before it left ("Jun Sa-Su" ends
        // no Saturday-Sunday block outside June); a time span keeps its own end, since a span
        // past midnight belongs to the day it starts on.
        const auto apply = [&](SelectorResult &&result, bool withinCurrent = true) {
            if (!result.valid) {
                return Never;
            }
            if (result.secondsToNext >= 1) {
                dt += result.secondsToNext;
                return Jumped;
            }
            if (withinCurrent) {
                result.interval.begin = std::max(result.interval.begin, current.begin);
                result.interval.end = earlierEnd(result.interval.end, current.end);
            }
            current = std::move(result.interval);
            return Matched;
        };

        Outcome outcome = Matched;
        if (rule.yearSelector) {
            outcome = apply(chainResult(rule.yearSelector.get(), [&](const YearRange &e) { return nextInterval(e, current, dt); }));
        }
        if (outcome == Matched && rule.monthdaySelector) {
            outcome = apply(chainResult(rule.monthdaySelector.get(), [&](const MonthdayRange &e) { return nextInterval(e, current, dt); }));
        }
        if (outcome == Matched && rule.weekSelector) {
            outcome = apply(chainResult(rule.weekSelector.get(), [&](const Week &e) { return nextInterval(e, current, dt); }));
        }
        if (outcome == Matched && rule.weekdaySelector) {
            outcome = apply(
                chainResult(rule.weekdaySelector.get(), [&](const WeekdayRange &e) { return nextInterval(e, current, dt, context); }));
        }
        if (outcome == Never) {
            return {Span(), mode};
        }
        if (outcome == Jumped) {
            if (top) {
                mode = RuleResult::Merge;
            }
            continue;
        }
        if (!rule.timeSelector) {
            return {std::move(current), mode};
        }
        // A jump out of the time selector keeps this level's mode for whatever the levels below find.
        outcome = apply(chainResult(rule.timeSelector.get(), [&](const Timespan &e) { return nextInterval(e, current, dt, context); }),
                        false);
        if (outcome == Never) {
            return {Span(), mode};
        }
        if (outcome == Matched) {
            return {std::move(current), mode};
        }
    }
}

/*
    A span that crosses into dt's day began on the day before. The rule's first interval from a
    day earlier is the earliest span of that day, not necessarily the one that reaches into
    today ("Fr 10:00-12:00,22:00-02:00" at Saturday 01:00), so the rule's intervals that begin
    before today are walked until one holds dt.
*/
RuleResult Vantor::evaluateRule(const Rule &rule, WallTime dt, EvaluationContext &context)
{
    if (rule.timeSelector && spansMidnight(rule.timeSelector.get(), wallDate(dt), context)) {
        const WallTime today = wallTime(wallDate(dt));
        for (WallTime from = dt - SecondsPerDay; from < dt;) {
            RuleResult previous = ruleNextInterval(rule, from, context, MaximumDepth);
            const Span &found = previous.interval;
            if (!found.isValid() || found.begin >= today) {
                break;
            }
            if (found.contains(dt)) {
                previous.fromPreviousDay = true;
                return previous;
            }
            if (found.hasOpenEnd()) {
                break;
            }
            // Each step leaves the interval just found behind (a point interval by a minute).
            from = std::max(found.end, from + 60);
        }
    }
    return ruleNextInterval(rule, dt, context, MaximumDepth);
}

namespace {

bool containsCaller(const Span &span, WallTime callerTime, bool callerHasFraction)
{
    // The caller's point may carry milliseconds; only a point interval can tell them apart.
    if (callerHasFraction && span.openEndTime && span.begin != OpenTime && span.begin == span.end) {
        return false;
    }
    return span.contains(callerTime);
}

/// What the rules that are not closed give at @p t.
Span firstPass(EvaluationContext &context, WallTime t, WallTime callerTime, bool callerHasFraction)
{
    const auto containsCaller = [&](const Span &span) { return ::containsCaller(span, callerTime, callerHasFraction); };
    const WallTime nextMidnight = wallTime(wallDate(t).addDays(1));

    /*
        A normal rule that applies today but opens only on a later day has decided the rest of
        today: nothing is open from t on by that rule, and a fallback stays out. After other
        results a closed stretch to midnight replaces them, which what other rules open later
        today cuts short. As the first result its own interval stands for that stretch, so that
        one rule gives one closed interval up to its next opening, unless a fallback follows,
        which may apply again from tomorrow on.
    */
    Span best;
    int fallbackChecks = 0;
    constexpr int MaximumFallbackChecks = 8;
    bool todayDecided = false;
    bool closedStretch = false;
    // Yesterday's span past midnight that holds t, from a rule that still held yesterday.
    Span carried;
    const auto &rules = context.d->rules;
    for (auto it = rules.begin(); it != rules.end(); ++it) {
        const auto &rule = *it;
        if (rule->effectiveState() == Interval::Closed) {
            continue;
        }
        if (best.isValid() && rule->ruleType == Rule::FallbackRule && (todayDecided || containsCaller(best))) {
            if (todayDecided && !closedStretch && best.begin >= nextMidnight) {
                best = closedUntil(t, nextMidnight);
                closedStretch = true;
            }
            continue;
        }
        RuleResult r = evaluateRule(*rule, t, context);
        if (r.fromPreviousDay
            && (replacedYesterday(it + 1, rules.end(), r.interval.begin, context) || closedYesterday(rules, r.interval.begin, context))) {
            // The span past midnight was never open: a later rule took yesterday over, whether
            // or not it applies today ("Mo-Su 08:00-01:04; Th 09:30-19:00" on a Friday night),
            // or yesterday was closed.
            r = ruleNextInterval(*rule, t, context, MaximumDepth);
        }
        if (r.fromPreviousDay && rule->ruleType == Rule::FallbackRule && !context.checkingFallback && r.interval.isValid()
            && fallbackChecks++ < MaximumFallbackChecks) {
            // A fallback's span past midnight counts only if the fallback applied where it
            // began: the rules before it may have decided yesterday evening. Each look back
            // walks the rules again, so a long chain of fallbacks gets a few of them.
            context.checkingFallback = true;
            const Span then = firstPass(context, r.interval.begin, r.interval.begin, false);
            context.checkingFallback = false;
            if (then.begin != r.interval.begin || then.state != r.interval.state || then.comment != r.interval.comment) {
                r = ruleNextInterval(*rule, t, context, MaximumDepth);
            }
        }
        if (!r.interval.isValid()) {
            continue;
        }
        if (r.fromPreviousDay && rule->ruleType != Rule::FallbackRule && (!carried.isValid() || r.interval < carried)) {
            carried = r.interval;
        }
        const bool opensLater =
            r.mode == RuleResult::Override && !r.interval.hasOpenBegin() && wallDate(r.interval.begin) > wallDate(t);
        if (!best.isValid()) {
            best = std::move(r.interval);
            todayDecided = opensLater;
        } else if (r.mode == RuleResult::Override) {
            // Yesterday's span past midnight belongs to yesterday: a rule for today takes over
            // when it ends, unless that rule held yesterday too and so replaced it there. What
            // other rules give today is replaced, also where it covered that span.
            if (carried.isValid() && !r.interval.contains(t)
                && ruleNextInterval(*rule, carried.begin, context, MaximumDepth).mode != RuleResult::Override) {
                best = carried;
                continue;
            }
            todayDecided = opensLater;
            closedStretch = opensLater;
            if (!opensLater) {
                best = std::move(r.interval);
            } else {
                best = closedUntil(t, nextMidnight);
            }
        } else if (closedStretch) {
            if (r.interval.begin <= t) {
                best = std::move(r.interval);
                closedStretch = false;
            } else if (r.interval.begin < best.end) {
                // An opening later today: today is not closed to its end after all, as with one
                // rule that has both spans, so a fallback may fill the time until then.
                best = std::move(r.interval);
                closedStretch = false;
                todayDecided = false;
            }
        } else {
            if (rule->ruleType == Rule::FallbackRule) {
                // OpenTime is the least value, so min() is the earlier under the date-time order.
                r.interval.end = r.interval.hasOpenEnd() ? best.begin : std::min(r.interval.end, best.begin);
            } else if (rule->ruleType == Rule::NormalRule && !r.interval.hasOpenBegin()) {
                // The rule applies again from the day it opens on and then takes that day over:
                // what the earlier rules give ends there ("24/7; Sa 10:00-12:00" on a Friday).
                const WallTime takesOver = wallTime(wallDate(r.interval.begin));
                if (takesOver > t && best.begin < takesOver && (best.hasOpenEnd() || takesOver < best.end)) {
                    best.end = takesOver;
                }
            }
            if (r.interval < best) {
                if (rule->ruleType != Rule::FallbackRule && wallDate(r.interval.begin) <= wallDate(t)) {
                    todayDecided = false; // as above: something opens later today
                }
                best = std::move(r.interval);
            }
        }
    }
    return best;
}

}

Span Vantor::intervalAt(EvaluationContext &context, WallTime t, WallTime callerTime, bool callerHasFraction, bool *beginsAtCaller)
{
    *beginsAtCaller = false;
    Span best = firstPass(context, t, callerTime, callerHasFraction);

    WallTime begin = best.begin;
    WallTime end = best.end;
    Span covering;
    const auto apply = [&](const Span &r) {
        if (!r.isValid() || !r.intersects(best)) {
            return;
        }
        if (r.contains(t)) {
            if (covering.isValid()) {
                covering.begin = std::min(covering.begin, r.begin);
                covering.end = laterEnd(covering.end, r.end);
            } else {
                covering = r;
            }
        } else if (t < r.begin) {
            end = earlierEnd(end, r.begin);
        } else if (r.end != OpenTime && r.end <= t) {
            begin = std::max(begin, r.end);
        }
    };
    for (const auto &rule : context.d->rules) {
        if (rule->effectiveState() != Interval::Closed) {
            continue;
        }
        apply(evaluateRule(*rule, best.hasOpenBegin() ? t : best.begin, context).interval);
        // A result that began before t ("2019+") is also checked at t itself: from its begin
        // alone only the closed rule's first occurrence would be seen, never the ones now due.
        if (!best.hasOpenBegin() && best.begin < t) {
            apply(evaluateRule(*rule, t, context).interval);
        }
    }
    if (covering.isValid()) {
        best = std::move(covering);
    } else {
        best.begin = begin;
        best.end = end;
    }

    if (!best.isValid() || containsCaller(best, callerTime, callerHasFraction)) {
        return best;
    }
    if (best.begin != OpenTime && best.begin <= callerTime) {
        // Only a point interval at t itself gets here (the caller is a fraction past it); a
        // closing interval from the caller's point to that begin would run backwards.
        return best;
    }
    Span closing;
    closing.state = Interval::Closed;
    closing.begin = callerTime;
    closing.end = best.begin;
    *beginsAtCaller = true;
    return closing;
}

namespace {

/// The wall-clock reading of a caller's point in time.
struct CallerPoint {
    WallTime wall = OpenTime;
    bool hasFraction = false;

    explicit CallerPoint(const QDateTime &given)
    {
        const QTime time = given.time();
        wall = wallTime(given.date(), time.msecsSinceStartOfDay() / 1000);
        hasFraction = time.msec() != 0;
    }
};

/// The begin of a closing interval at the caller's point: that value itself when it is local time,
/// else the same reading on the local clock, so that the interval cannot run backwards.
QDateTime closingBegin(const QDateTime &given, const CallerPoint &caller)
{
    if (given.timeSpec() == Qt::LocalTime) {
        return given;
    }
    return localDateTime(caller.wall).addMSecs(given.time().msec());
}

WallTime wholeMinute(WallTime wall)
{
    return wall - wallSecondsOfDay(wall) % 60;
}

}

/*!
    The interval that contains @p dt; invalid when the expression cannot be evaluated.
    Only the wall-clock reading of @p dt counts, cut to the minute.
*/
Interval OpeningHours::interval(const QDateTime &dt) const
{
    forgetRecursionLimit(d.data());
    if (d->error != NoError || !dt.isValid()) {
        return {};
    }
    const CallerPoint caller(dt);
    EvaluationContext context(d.data());
    bool beginsAtCaller = false;
    const Span span = intervalAt(context, wholeMinute(caller.wall), caller.wall, caller.hasFraction, &beginsAtCaller);
    Interval result = span.toInterval();
    if (beginsAtCaller) {
        result.setBegin(closingBegin(dt, caller));
    }
    return result;
}

/*!
    The interval that follows @p interval; invalid after an open end.
*/
Interval OpeningHours::nextInterval(const Interval &interval) const
{
    if (interval.hasOpenEnd()) {
        return {};
    }
    forgetRecursionLimit(d.data());
    if (d->error != NoError) {
        return {};
    }
    QDateTime u = interval.end();
    if (interval.hasOpenEndTime() && interval.begin() == interval.end()) {
        u = u.addSecs(3600);
    }
    const CallerPoint caller(u);
    EvaluationContext context(d.data());
    bool beginsAtCaller = false;
    Span span = intervalAt(context, wholeMinute(caller.wall), caller.wall, caller.hasFraction, &beginsAtCaller);
    const QDateTime previous = interval.end();
    const WallTime previousEnd = wallTime(previous);
    // An open end counts as later than the previous end here too, so that what follows never
    // begins before it.
    const bool clipped = !beginsAtCaller && span.begin < previousEnd && (span.end == OpenTime || span.end > previousEnd);
    // Most intervals begin where the previous one ended: reuse that value rather than build it again.
    const bool continues = clipped || (!beginsAtCaller && span.begin == previousEnd && previous.timeSpec() == Qt::LocalTime);
    Interval result = span.toInterval(continues ? &previous : nullptr);
    if (beginsAtCaller) {
        result.setBegin(closingBegin(u, caller));
    }
    return result;
}
