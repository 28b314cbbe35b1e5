// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sunriseset.h"

#include "calendar.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double SecondsPerDay = 86400.0;

// Apparent altitudes of the sun's centre at the events: refraction and the solar radius for
// sunrise and sunset, civil twilight for dawn and dusk.
constexpr double SunriseAltitude = -0.833;
constexpr double CivilTwilightAltitude = -6.0;

constexpr double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

constexpr double degrees(double radians)
{
    return radians * 180.0 / Pi;
}

enum class Direction { Rising, Setting };

struct SolarPosition {
    double declination; // radians
    double equationOfTime; // minutes, apparent minus mean solar time
};

// Low-order Meeus expressions (as in the NOAA solar calculator): good to a few arc seconds
// in declination and a second or so in the equation of time within a few centuries of J2000.
SolarPosition solarPosition(double julianDay)
{
    const double t = (julianDay - 2451545.0) / 36525.0; // Julian centuries since J2000.0

    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = radians(357.52911 + t * (35999.05029 - t * 0.0001537));
    const double eccentricity = 0.016708634 - t * (0.000042037 + t * 0.0000001267);

    const double centre = std::sin(meanAnomaly) * (1.914602 - t * (0.004817 + t * 0.000014))
        + std::sin(2 * meanAnomaly) * (0.019993 - t * 0.000101) + std::sin(3 * meanAnomaly) * 0.000289;
    const double node = radians(125.04 - 1934.136 * t);
    const double apparentLongitude = radians(meanLongitude + centre - 0.00569 - 0.00478 * std::sin(node));

    const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = radians(meanObliquity + 0.00256 * std::cos(node));

    const double l0 = radians(meanLongitude);
    const double y = std::pow(std::tan(obliquity / 2), 2);
    const double eot = y * std::sin(2 * l0) - 2 * eccentricity * std::sin(meanAnomaly)
        + 4 * eccentricity * y * std::sin(meanAnomaly) * std::cos(2 * l0) - 0.5 * y * y * std::sin(4 * l0)
        - 1.25 * eccentricity * eccentricity * std::sin(2 * meanAnomaly);

    return {std::asin(std::sin(obliquity) * std::sin(apparentLongitude)), 4.0 * degrees(eot)};
}

/*
 * The event of the solar day whose mean noon falls on the UTC date with Julian day number
 * `dayNumber`, as seconds after midnight UTC of that date (it may lie on the day before or after).
 * The hour angle and noon depend on the sun's position at the event itself, so the estimate is
 * refined from there; the correction shrinks by orders of magnitude per step away from the poles.
 * A rising event lies in the half day before that solar day's noon, a setting one in the half day
 * after it. Without a crossing, `above` tells whether the sun stays above the altitude.
 */
struct SolarDayEvent {
    std::optional<double> seconds;
    bool above = false;
};

SolarDayEvent solarDayEvent(qint64 dayNumber, double latitude, double longitude, double altitude, Direction direction)
{
    const double midnight = double(dayNumber) - 0.5;
    const double sinAltitude = std::sin(radians(altitude));
    const double sinLatitude = std::sin(radians(latitude));
    const double cosLatitude = std::cos(radians(latitude));
    const double meanNoon = SecondsPerDay * (0.5 - longitude / 360.0);

    const auto aboveAtNoon = [&] {
        // At the meridian the sun stands 90° minus its distance from the zenith in declination.
        const SolarPosition sun = solarPosition(midnight + meanNoon / SecondsPerDay);
        return 90.0 - std::fabs(latitude - degrees(sun.declination)) > altitude;
    };

    double seconds = meanNoon;
    bool reached = false;
    for (int step = 0; step < 12; ++step) {
        const SolarPosition sun = solarPosition(midnight + seconds / SecondsPerDay);
        const double cosHourAngle = (sinAltitude - sinLatitude * std::sin(sun.declination)) / (cosLatitude * std::cos(sun.declination));
        if (std::isnan(cosHourAngle)) {
            return {std::nullopt, aboveAtNoon()};
        }
        // Beyond ±1 the sun stays below or above the altitude all day at this declination. Near
        // the start or end of a polar day the declination at the event may still let it cross,
        // so move to the sun's closest approach (noon or midnight) and look again from there.
        reached = std::fabs(cosHourAngle) <= 1.0;
        const double hourAngle = degrees(std::acos(std::clamp(cosHourAngle, -1.0, 1.0)));
        const double noon = meanNoon - 60.0 * sun.equationOfTime;
        const double next = noon + (direction == Direction::Rising ? -hourAngle : hourAngle) * (SecondsPerDay / 360.0);
        const bool converged = std::fabs(next - seconds) < 0.01;
        seconds = next;
        if (converged) {
            break;
        }
    }
    if (!reached || !std::isfinite(seconds)) {
        return {std::nullopt, aboveAtNoon()};
    }
    return {seconds, false};
}

/*
 * An event within the UTC day belongs to the solar day of that date or of a neighbour: solar noon
 * of a longitude in [-180, 180) lies on the date itself and the events are at most half a day
 * (plus the equation of time) away from it. Of two crossings in one UTC day, possible near the
 * date line and at high latitudes, the earlier is taken.
 */
QTime utcEvent(const QDate &date, double latitude, double longitude, double altitude, Direction direction)
{
    if (!date.isValid() || !(std::fabs(latitude) <= 90.0) || !std::isfinite(longitude)) {
        return {};
    }
    longitude = std::remainder(longitude, 360.0);

    const qint64 dayNumber = date.toJulianDay();
    for (qint64 offset = -1; offset <= 1; ++offset) {
        const auto event = solarDayEvent(dayNumber + offset, latitude, longitude, altitude, direction).seconds;
        if (!event) {
            continue;
        }
        // Whole seconds decide the day, so a time at the very end of the day never rounds to 24:00.
        const double second = std::round(*event + double(offset) * SecondsPerDay);
        if (second >= 0.0 && second < SecondsPerDay) {
            return QTime::fromMSecsSinceStartOfDay(int(second) * 1000);
        }
    }
    return {};
}

}

namespace Feriale::SunRiseSet {

/// The start of morning civil twilight (sun 6° below the horizon) within the UTC day of @p date, in UTC.
QTime utcDawn(const QDate &date, double latitude, double longitude)
{
    return utcEvent(date, latitude, longitude, CivilTwilightAltitude, Direction::Rising);
}

/// The moment the upper limb of the sun rises within the UTC day of @p date, in UTC.
QTime utcSunrise(const QDate &date, double latitude, double longitude)
{
    return utcEvent(date, latitude, longitude, SunriseAltitude, Direction::Rising);
}

/// The moment the upper limb of the sun sets within the UTC day of @p date, in UTC.
QTime utcSunset(const QDate &date, double latitude, double longitude)
{
    return utcEvent(date, latitude, longitude, SunriseAltitude, Direction::Setting);
}

/// The end of evening civil twilight (sun 6° below the horizon) within the UTC day of @p date, in UTC.
QTime utcDusk(const QDate &date, double latitude, double longitude)
{
    return utcEvent(date, latitude, longitude, CivilTwilightAltitude, Direction::Setting);
}

/*!
    The @p event of the local day @p date in @p zone at the place: the day's solar noon falls on
    that local date, a rising event is the crossing in the half day before that noon and a setting
    event the one in the half day after it. So a sunset after local midnight still belongs to the
    evening it ends, and a UTC day holding two events, or none, does not matter.
*/
LocalEvent localDayEvent(Event event, const QDate &date, double latitude, double longitude, const QTimeZone &zone)
{
    if (!date.isValid() || !zone.isValid() || !(std::fabs(latitude) <= 90.0) || !std::isfinite(longitude)) {
        return {};
    }
    longitude = std::remainder(longitude, 360.0);
    const bool twilight = event == Event::Dawn || event == Event::Dusk;
    const double altitude = twilight ? CivilTwilightAltitude : SunriseAltitude;
    const Direction direction = event == Event::Dawn || event == Event::Sunrise ? Direction::Rising : Direction::Setting;

    const qint64 dayNumber = date.toJulianDay();
    for (qint64 offset : {0, -1, 1}) {
        const qint64 solarDay = dayNumber + offset;
        const qint64 utcMidnight = (solarDay - UnixEpochJulianDay) * qint64(SecondsPerDay);
        const double noon = SecondsPerDay * (0.5 - longitude / 360.0) - 60.0 * solarPosition(double(solarDay)).equationOfTime;
        const QDateTime localNoon = QDateTime::fromSecsSinceEpoch(utcMidnight + qint64(noon), zone);
        if (!localNoon.isValid() || localNoon.date() != date) {
            continue;
        }
        const SolarDayEvent found = solarDayEvent(solarDay, latitude, longitude, altitude, direction);
        if (!found.seconds) {
            return {found.above ? LocalEvent::SunAbove : LocalEvent::SunBelow, {}};
        }
        return {LocalEvent::Crossing, QDateTime::fromSecsSinceEpoch(utcMidnight + qint64(std::round(*found.seconds)), Qt::UTC)};
    }
    // A local date the zone skipped, or one out of QDateTime's range.
    return {};
}

}
