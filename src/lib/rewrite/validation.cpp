// SPDX-License-Identifier: LGPL-2.1-or-later
#include "capability_p.h"
#include "rule_p.h"

using namespace Vantor;

// Works out which capability bits a rule needs by walking its time, weekday and week chains and
// joining what each element asks for with bitwise OR. requiredCapabilities() combines the three
// results; a null chain adds None, and the rule itself is left unchanged.
static int timeCapabilities(const Timespan *span)
{
    int caps = Capability::None;
    for (; span; span = span->next.get()) {
        const int stepKind = span->openEnd ? Capability::Interval : Capability::PointInTime;
        // A point or a stepped span needs PointInTime, unless its open end turns it into Interval;
        // a plain span needs Interval.
        caps |= (span->interval > 0 || span->pointInTime) ? stepKind : Capability::Interval;
        if (span->begin.event != Time::NoEvent || span->end.event != Time::NoEvent) {
            caps |= Capability::Location;
        }
    }
    return caps;
}

static int weekdayCapabilities(const WeekdayRange *range)
{
    int caps = Capability::None;
    for (; range; range = range->next.get()) {
        switch (range->holiday) {
        case WeekdayRange::SchoolHoliday:
            caps |= Capability::SchoolHoliday;
            break;
        case WeekdayRange::PublicHoliday:
            caps |= Capability::PublicHoliday;
            break;
        case WeekdayRange::NoHoliday:
            // Only a positive offset without an nth sequence is flagged here; a negative one adds
            // nothing.
            if (range->offset > 0 && !range->nthSequence) {
                caps |= Capability::NotImplemented;
            }
            break;
        }
        // AND operands are two short chains of their own; no deeper nesting exists.
        caps |= weekdayCapabilities(range->lhsAndSelector.get());
        caps |= weekdayCapabilities(range->rhsAndSelector.get());
    }
    return caps;
}

static int weekCapabilities(const Week *week)
{
    for (; week; week = week->next.get()) {
        // A range running backwards, such as 50 to 2, is flagged; equal weeks pass.
        if (week->endWeek < week->beginWeek) {
            return Capability::NotImplemented;
        }
    }
    return Capability::None;
}

int Vantor::requiredCapabilities(const Rule &rule)
{
    int caps = rule.wideRangeSelectorComment.isEmpty() ? Capability::None : Capability::NotImplemented;
    caps |= timeCapabilities(rule.timeSelector.get());
    caps |= weekdayCapabilities(rule.weekdaySelector.get());
    caps |= weekCapabilities(rule.weekSelector.get());
    return caps;
}
