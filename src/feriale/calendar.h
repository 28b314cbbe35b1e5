// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef FERIALE_CALENDAR_H
#define FERIALE_CALENDAR_H

#include <QDate>

#include <cstdint>

namespace Feriale {

/// The Julian day number of 1970-01-01, where day numbers counted from the Unix epoch begin.
constexpr std::int64_t UnixEpochJulianDay = 2440588;

struct MonthDay {
    int month = 0;
    int day = 0;
};

/// Month and day of Easter Sunday in the proleptic Gregorian calendar, for any year.
MonthDay gregorianEaster(std::int64_t year);
/// Easter Sunday of the Gregorian calendar in @p year; invalid for the year 0, which QDate lacks.
QDate easterSunday(int year);

}

#endif
