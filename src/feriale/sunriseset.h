// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef FERIALE_SUNRISESET_H
#define FERIALE_SUNRISESET_H

#include <QDate>
#include <QTime>

/// UTC times of the sun events within one UTC calendar day, to the second: the earlier one when the day
/// holds two, an invalid time when it holds none (polar day or night, or bad input).
namespace Feriale::SunRiseSet {

QTime utcDawn(const QDate &date, double latitude, double longitude);
QTime utcSunrise(const QDate &date, double latitude, double longitude);
QTime utcSunset(const QDate &date, double latitude, double longitude);
QTime utcDusk(const QDate &date, double latitude, double longitude);

}

#endif
