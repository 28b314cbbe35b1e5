// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef FERIALE_SUNRISESET_H
#define FERIALE_SUNRISESET_H

#include <QDate>
#include <QDateTime>
#include <QTime>

class QTimeZone;

/// UTC times of the sun events within one UTC calendar day, to the second: the earlier one when the day
/// holds two, an invalid time when it holds none (polar day or night, or bad input).
namespace Feriale::SunRiseSet {

QTime utcDawn(const QDate &date, double latitude, double longitude);
QTime utcSunrise(const QDate &date, double latitude, double longitude);
QTime utcSunset(const QDate &date, double latitude, double longitude);
QTime utcDusk(const QDate &date, double latitude, double longitude);

enum class Event { Dawn, Sunrise, Sunset, Dusk };

/// An event of one local day: its moment, or how the sun stands to the event's altitude all day.
struct LocalEvent {
    enum Kind {
        Invalid, ///< bad input, or a local date the zone skips
        Crossing, ///< the event happens, at `utc`
        SunAbove, ///< no crossing: the sun stays above the altitude (polar day, white nights)
        SunBelow, ///< no crossing: the sun stays below it (polar night)
    };
    Kind kind = Invalid;
    QDateTime utc;
};

LocalEvent localDayEvent(Event event, const QDate &date, double latitude, double longitude, const QTimeZone &zone);

}

#endif
