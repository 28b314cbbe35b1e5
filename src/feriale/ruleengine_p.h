// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the dates the holiday rules of a region give in one year.
#ifndef FERIALE_RULEENGINE_P_H
#define FERIALE_RULEENGINE_P_H

#include "calendardata_p.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Feriale::Engine {

/// One holiday of a year as the data lists it.
struct Occurrence {
    std::int64_t start = 0; // minutes on the local clock since 1970-01-01
    std::int64_t end = 0; // exclusive
    Data::Kind kind = Data::Kind::Public;
    QString name;
};

/// Years the engine computes; outside them there are no holidays.
constexpr int FirstYear = 1;
constexpr int LastYear = 9999;

/// The holidays of @p region starting in @p year, duplicates removed, sorted by start.
std::vector<Occurrence> holidaysInYear(const Data::Calendar &calendar, const Data::Region &region, int year);

}

#endif
