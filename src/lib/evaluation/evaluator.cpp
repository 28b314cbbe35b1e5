// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"

using namespace Vantor;

// Interim: evaluation and region resolution land with the evaluation subsystem.
Interval OpeningHours::interval(const QDateTime &) const
{
    return {};
}

Interval OpeningHours::nextInterval(const Interval &interval) const
{
    if (interval.hasOpenEnd()) {
        return {};
    }
    return this->interval(interval.end());
}

void OpeningHours::setRegion(QStringView region)
{
    d->region = Feriale::HolidayRegion(region.toString());
    d->validate();
}
