// SPDX-License-Identifier: LGPL-2.1-or-later
#include "calendar.h"

// Finds Easter Sunday with integer arithmetic alone: gregorianEaster turns the year into a month
// and day, and easterSunday puts that pair into a QDate. Nothing is looked up or kept between
// calls.
Feriale::MonthDay Feriale::gregorianEaster(std::int64_t year)
{
    // The anonymous algorithm of 1876, with floored division so that negative years hold too.
    const std::int64_t y = year;
    const std::int64_t a = ((y % 19) + 19) % 19;
    const std::int64_t b = y >= 0 ? y / 100 : -((-y + 99) / 100);
    const std::int64_t c = y - b * 100;
    const std::int64_t d = b >= 0 ? b / 4 : -((-b + 3) / 4);
    const std::int64_t e = b - d * 4;
    const std::int64_t f = (b + 8) >= 0 ? (b + 8) / 25 : -((-(b + 8) + 24) / 25);
    const std::int64_t g0 = b - f + 1;
    const std::int64_t g = g0 >= 0 ? g0 / 3 : -((-g0 + 2) / 3);
    const std::int64_t h = (((19 * a + b - d - g + 15) % 30) + 30) % 30;
    const std::int64_t i = c / 4;
    const std::int64_t k = c % 4;
    const std::int64_t l = (((32 + 2 * e + 2 * i - h - k) % 7) + 7) % 7;
    // For 2024 the steps give a = 10, h = 4, l = 5 and m = 0, so the sum below is 123: month 3,
    // day 31.
    const std::int64_t m = (a + 11 * h + 22 * l) / 451;
    const std::int64_t month = (h + l - 7 * m + 114) / 31;
    const std::int64_t day = ((h + l - 7 * m + 114) % 31) + 1;
    return {static_cast<int>(month), static_cast<int>(day)};
}

QDate Feriale::easterSunday(int year)
{
    const MonthDay easter = gregorianEaster(year);
    return QDate(year, easter.month, easter.day);
}
