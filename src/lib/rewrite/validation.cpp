// SPDX-License-Identifier: LGPL-2.1-or-later
#include "capability_p.h"
#include "openinghours_p.h"

#include <cmath>

using namespace Vantor;

static int timeCapabilities(const Timespan *span)
{
    int caps = Capability::None;
    for (; span; span = span->next.get()) {
        const int stepKind = span->openEnd ? Capability::Interval : Capability::PointInTime;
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
        if (week->endWeek < week->beginWeek) {
            return Capability::NotImplemented;
        }
    }
    return Capability::None;
}

int Rule::requiredCapabilities() const
{
    int caps = wideRangeSelectorComment.isEmpty() ? Capability::None : Capability::NotImplemented;
    caps |= timeCapabilities(timeSelector.get());
    caps |= weekdayCapabilities(weekdaySelector.get());
    caps |= weekCapabilities(weekSelector.get());
    return caps;
}

void OpeningHoursPrivate::validate()
{
    if (error == OpeningHours::SyntaxError) {
        return;
    }
    if (rules.empty()) {
        error = OpeningHours::Null;
        return;
    }

    int caps = Capability::None;
    for (const auto &rule : rules) {
        caps |= rule->requiredCapabilities();
    }

    if ((caps & Capability::Location) && (std::isnan(latitude) || std::isnan(longitude))) {
        error = OpeningHours::MissingLocation;
    } else if ((caps & Capability::PublicHoliday) && !region.isValid()) {
        error = OpeningHours::MissingRegion;
    } else if (((caps & Capability::PointInTime) && !modes.testFlag(OpeningHours::PointInTimeMode))
               || ((caps & Capability::Interval) && !modes.testFlag(OpeningHours::IntervalMode))) {
        error = OpeningHours::IncompatibleMode;
    } else if (caps & (Capability::SchoolHoliday | Capability::NotImplemented | Capability::PointInTime)) {
        error = OpeningHours::UnsupportedFeature;
    } else {
        error = OpeningHours::NoError;
    }
}
