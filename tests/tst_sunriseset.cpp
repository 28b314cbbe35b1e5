// SPDX-License-Identifier: LGPL-2.1-or-later
#include "feriale/sunriseset.h"

#include <QFile>
#include <QList>
#include <QMetaEnum>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Feriale;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int SecondsPerDay = 86400;

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

/*
 * An independent check of the library's answers: the sun's altitude from the low-precision
 * formulae of the Astronomical Almanac (right ascension and sidereal time, about 0.01° in this
 * century), not from the equation of time the library uses.
 */
double sunAltitude(const QDate &date, double secondsUtc, double latitude, double longitude)
{
    const double n = double(date.toJulianDay()) - 0.5 + secondsUtc / SecondsPerDay - 2451545.0;
    const double meanLongitude = 280.460 + 0.9856474 * n;
    const double anomaly = radians(357.528 + 0.9856003 * n);
    const double eclipticLongitude = radians(meanLongitude + 1.915 * std::sin(anomaly) + 0.020 * std::sin(2 * anomaly));
    const double obliquity = radians(23.439 - 0.0000004 * n);
    const double rightAscension = std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude));
    const double declination = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude));
    const double siderealTime = radians(15.0 * (18.697374558 + 24.06570982441908 * n) + longitude);
    const double hourAngle = siderealTime - rightAscension;
    const double lat = radians(latitude);
    const double sinAltitude = std::sin(lat) * std::sin(declination) + std::cos(lat) * std::cos(declination) * std::cos(hourAngle);
    return std::asin(sinAltitude) * 180.0 / Pi;
}

struct Crossing {
    double seconds;
    bool grazing; // the sun barely passes the altitude; the two models may disagree whether it does
};

// Crossings of `altitude` within the UTC day of `date`, rising (upward) or setting.
QList<Crossing> oracleCrossings(const QDate &date, double latitude, double longitude, double altitude, bool upward)
{
    // Positive once the sun is past the altitude in the direction of the event.
    const auto past = [&](double s) {
        const double above = sunAltitude(date, s, latitude, longitude) - altitude;
        return upward ? above : -above;
    };
    QList<Crossing> crossings;
    constexpr int Step = 60;
    for (int s = 0; s < SecondsPerDay; s += Step) {
        if (!(past(s) < 0 && past(s + Step) >= 0)) {
            continue;
        }
        double lo = s;
        double hi = s + Step;
        for (int i = 0; i < 30; ++i) {
            const double mid = (lo + hi) / 2;
            (past(mid) >= 0 ? hi : lo) = mid;
        }
        // How far the sun gets from the altitude on either side within three hours.
        double before = 0;
        double after = 0;
        for (int d = Step; d <= 3 * 3600; d += Step) {
            before = std::max(before, -past(lo - d));
            after = std::max(after, past(lo + d));
        }
        crossings.append({lo, before < 0.05 || after < 0.05});
    }
    return crossings;
}

struct EventFunction {
    QTime (*compute)(const QDate &, double, double);
    double altitude;
    bool upward;
};

}

class SunRiseSetTest : public QObject
{
    Q_OBJECT
public:
    enum Event { Dawn, Sunrise, Sunset, Dusk };
    Q_ENUM(Event)

private:
    static EventFunction function(Event event)
    {
        switch (event) {
        case Dawn:
            return {SunRiseSet::utcDawn, -6.0, true};
        case Sunrise:
            return {SunRiseSet::utcSunrise, -0.833, true};
        case Sunset:
            return {SunRiseSet::utcSunset, -0.833, false};
        case Dusk:
            return {SunRiseSet::utcDusk, -6.0, false};
        }
        Q_UNREACHABLE();
    }

private Q_SLOTS:
    void almanac_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<Event>("event");
        QTest::addColumn<QTime>("expected"); // invalid: no such event
        QTest::addColumn<int>("tolerance"); // seconds

        const QDate summer(2024, 6, 21);
        const QDate winter(2024, 12, 21);
        const auto t = [](int h, int m, int s = 0) {
            return QTime(h, m, s);
        };
        QTest::newRow("Berlin summer: dawn") << summer << 52.52 << 13.405 << Dawn << t(1, 52, 56) << 5;
        QTest::newRow("Berlin summer: sunrise") << summer << 52.52 << 13.405 << Sunrise << t(2, 43, 11) << 5;
        QTest::newRow("Berlin summer: sunset") << summer << 52.52 << 13.405 << Sunset << t(19, 33, 23) << 5;
        QTest::newRow("Berlin summer: dusk") << summer << 52.52 << 13.405 << Dusk << t(20, 23, 37) << 5;
        QTest::newRow("Berlin winter: sunrise") << winter << 52.52 << 13.405 << Sunrise << t(7, 15, 9) << 5;
        QTest::newRow("Berlin winter: sunset") << winter << 52.52 << 13.405 << Sunset << t(14, 54, 11) << 5;
        QTest::newRow("Quito equinox: sunrise") << QDate(2024, 3, 20) << -0.1807 << -78.4678 << Sunrise << t(11, 17, 51) << 5;
        QTest::newRow("Quito equinox: sunset") << QDate(2024, 3, 20) << -0.1807 << -78.4678 << Sunset << t(23, 24, 22) << 5;
        QTest::newRow("Tromsø midnight sun: no dawn") << summer << 69.6492 << 18.9553 << Dawn << QTime() << 0;
        QTest::newRow("Tromsø midnight sun: no sunrise") << summer << 69.6492 << 18.9553 << Sunrise << QTime() << 0;
        QTest::newRow("Tromsø midnight sun: no sunset") << summer << 69.6492 << 18.9553 << Sunset << QTime() << 0;
        QTest::newRow("Tromsø midnight sun: no dusk") << summer << 69.6492 << 18.9553 << Dusk << QTime() << 0;
        QTest::newRow("Tromsø polar night: dawn") << winter << 69.6492 << 18.9553 << Dawn << t(8, 31, 29) << 5;
        QTest::newRow("Tromsø polar night: no sunrise") << winter << 69.6492 << 18.9553 << Sunrise << QTime() << 0;
        QTest::newRow("Tromsø polar night: no sunset") << winter << 69.6492 << 18.9553 << Sunset << QTime() << 0;
        QTest::newRow("Tromsø polar night: dusk") << winter << 69.6492 << 18.9553 << Dusk << t(12, 53, 26) << 5;
        QTest::newRow("McMurdo polar night: no dawn") << summer << -77.85 << 166.67 << Dawn << QTime() << 0;
        QTest::newRow("McMurdo midnight sun: no sunset") << winter << -77.85 << 166.67 << Sunset << QTime() << 0;
        // Local 21 June: sunrise the UTC evening before, sunset the UTC morning of.
        QTest::newRow("Sydney: sunset") << summer << -33.8688 << 151.2093 << Sunset << t(6, 53, 56) << 5;
        QTest::newRow("Sydney: sunrise on the UTC day before") << QDate(2024, 6, 20) << -33.8688 << 151.2093 << Sunrise << t(21, 0, 3) << 5;
        // Local sunset 20:08 PDT falls on the next UTC day; the UTC day of 21 June holds the one of local 20 June.
        QTest::newRow("Los Angeles: sunset of local 21 June") << QDate(2024, 6, 22) << 34.05 << -118.24 << Sunset << t(3, 8) << 60;
        QTest::newRow("Los Angeles: sunset of local 20 June") << summer << 34.05 << -118.24 << Sunset << t(3, 7, 30) << 60;
        QTest::newRow("Los Angeles: sunrise") << summer << 34.05 << -118.24 << Sunrise << t(12, 42) << 60;
        QTest::newRow("London summer: sunrise") << summer << 51.5074 << -0.1278 << Sunrise << t(3, 43) << 60;
        QTest::newRow("London summer: sunset") << summer << 51.5074 << -0.1278 << Sunset << t(20, 21) << 60;
        QTest::newRow("New York winter: sunrise") << winter << 40.7128 << -74.0060 << Sunrise << t(12, 16) << 60;
        QTest::newRow("New York winter: sunset") << winter << 40.7128 << -74.0060 << Sunset << t(21, 32) << 60;
        // On the equator the day is twelve hours plus the refraction margin, centred on 12:07 at this equinox.
        QTest::newRow("equator equinox: sunrise") << QDate(2024, 3, 20) << 0.0 << 0.0 << Sunrise << t(6, 4) << 60;
        QTest::newRow("equator equinox: sunset") << QDate(2024, 3, 20) << 0.0 << 0.0 << Sunset << t(18, 11) << 60;
        QTest::newRow("Reykjavik: sunset after UTC midnight") << summer << 64.1466 << -21.9426 << Sunset << t(0, 4) << 60;
        QTest::newRow("Reykjavik: sunrise") << summer << 64.1466 << -21.9426 << Sunrise << t(2, 55) << 60;
        QTest::newRow("Auckland summer: sunset") << winter << -36.8485 << 174.7633 << Sunset << t(7, 40) << 60;
        // Longitudes are taken modulo 360°.
        QTest::newRow("longitude: one turn east") << summer << 52.52 << 373.405 << Sunrise << t(2, 43, 11) << 5;
        QTest::newRow("longitude: one turn west") << summer << 52.52 << -346.595 << Sunset << t(19, 33, 23) << 5;
    }
    void almanac()
    {
        QFETCH(QDate, date);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(Event, event);
        QFETCH(QTime, expected);
        QFETCH(int, tolerance);

        const QTime actual = function(event).compute(date, latitude, longitude);
        QCOMPARE(actual.isValid(), expected.isValid());
        if (expected.isValid()) {
            QCOMPARE(actual.msec(), 0);
            const int difference = std::abs(actual.secsTo(expected));
            if (difference > tolerance) {
                QFAIL(qPrintable(QStringLiteral("%1 differs from %2 by %3 s").arg(actual.toString(), expected.toString()).arg(difference)));
            }
        }
    }

    // Days around the place where an event crosses UTC midnight: a UTC day can hold none or two.
    void utcDayBoundary_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<Event>("event");
        QTest::addColumn<int>("crossings");

        // Reykjavik's sunset moves past UTC midnight in mid-June and back before it at the end of June.
        QTest::newRow("Reykjavik sunset: later each day, none on the day it passes midnight") << QDate(2024, 6, 15) << 64.1466 << -21.9426 << Sunset << 0;
        QTest::newRow("Reykjavik sunset: earlier each day, two on the day it passes midnight") << QDate(2024, 6, 28) << 64.1466 << -21.9426 << Sunset << 2;
        QTest::newRow("Reykjavik sunset: one the day after") << QDate(2024, 6, 29) << 64.1466 << -21.9426 << Sunset << 1;
        QTest::newRow("far east, 65° N: sunrise later each day, none") << QDate(2024, 7, 20) << 65.0 << 35.0 << Sunrise << 0;
        QTest::newRow("Alaska, 65° N: sunset earlier each day, two") << QDate(2024, 11, 26) << 65.0 << -145.0 << Sunset << 2;
        QTest::newRow("equator, 90° W: sunset drifting with the equation of time, two") << QDate(2024, 5, 7) << 0.0 << -90.0 << Sunset << 2;
    }
    void utcDayBoundary()
    {
        QFETCH(QDate, date);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(Event, event);
        QFETCH(int, crossings);

        const EventFunction f = function(event);
        const auto found = oracleCrossings(date, latitude, longitude, f.altitude, f.upward);
        QCOMPARE(found.size(), crossings);
        const QTime actual = f.compute(date, latitude, longitude);
        QCOMPARE(actual.isValid(), crossings > 0);
        if (crossings > 0) {
            QVERIFY2(std::fabs(actual.msecsSinceStartOfDay() / 1000.0 - found.first().seconds) < 30.0, qPrintable(actual.toString()));
        }
    }

    /*
     * Every answer over a year against the independent model: an event is a crossing of its
     * altitude in its direction and the first one in the UTC day; no event means no crossing,
     * except where the sun only grazes the altitude or the crossing sits right at midnight.
     */
    void agreesWithSolarAltitude_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");

        QTest::newRow("equator: Greenwich meridian") << 0.0 << 0.0;
        QTest::newRow("tropics: Nairobi") << -1.2864 << 36.8172;
        QTest::newRow("tropics: Honolulu") << 21.3069 << -157.8583;
        QTest::newRow("mid latitude: Berlin") << 52.52 << 13.405;
        QTest::newRow("mid latitude: Sydney") << -33.8688 << 151.2093;
        QTest::newRow("mid latitude: Los Angeles") << 34.05 << -118.24;
        QTest::newRow("date line: Suva") << -18.1248 << 178.4501;
        QTest::newRow("date line: Apia") << -13.8333 << -171.75;
        QTest::newRow("subarctic: Reykjavik") << 64.1466 << -21.9426;
        QTest::newRow("subantarctic: Ushuaia") << -54.8019 << -68.303;
        QTest::newRow("arctic: Tromsø") << 69.6492 << 18.9553;
        QTest::newRow("arctic: Longyearbyen") << 78.2232 << 15.6267;
    }
    void agreesWithSolarAltitude()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);

        for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(3)) {
            for (Event event : {Dawn, Sunrise, Sunset, Dusk}) {
                const EventFunction f = function(event);
                const QTime actual = f.compute(date, latitude, longitude);
                const auto found = oracleCrossings(date, latitude, longitude, f.altitude, f.upward);
                const QString where = QStringLiteral("%1 %2: %3").arg(date.toString(Qt::ISODate), QString::fromLatin1(QMetaEnum::fromType<Event>().valueToKey(event)), actual.toString());
                const double seconds = actual.msecsSinceStartOfDay() / 1000.0;
                // A model difference of 0.01° in altitude is seconds at low latitudes, longer where the sun moves flat.
                const double slack = std::fabs(latitude) < 60.0 ? 30.0 : 300.0;
                for (const Crossing &c : found) {
                    const bool atMidnight = c.seconds < slack || c.seconds > SecondsPerDay - slack;
                    if (actual.isValid() && c.seconds < seconds - slack) {
                        QVERIFY2(c.grazing || atMidnight, qPrintable(where + QStringLiteral(": an earlier crossing at %1 s").arg(c.seconds)));
                    }
                    if (!actual.isValid()) {
                        QVERIFY2(c.grazing || atMidnight, qPrintable(where + QStringLiteral(": missed the crossing at %1 s").arg(c.seconds)));
                    }
                }
                if (actual.isValid()) {
                    const bool matched = std::any_of(found.cbegin(), found.cend(), [&](const Crossing &c) {
                        return std::fabs(c.seconds - seconds) < slack;
                    });
                    const double altitude = sunAltitude(date, seconds, latitude, longitude);
                    QVERIFY2(matched || std::fabs(altitude - f.altitude) < 0.05, qPrintable(where + QStringLiteral(": altitude %1").arg(altitude)));
                }
            }
        }
    }

    /*
     * The events of local days against PyEphem (tests/data/sun-ephem.tsv, written by sun-ephem.py):
     * a whole year at 70° N, 70° S, New York, Chicago, Denver and Utqiaġvik, and the days around the
     * cases that went wrong when the event was looked up by UTC day. Every event the model has is
     * found within a minute on the model's local day; where it has none, the sun stays up or down
     * as it says.
     */
    void agreesWithEphem_data()
    {
        QTest::addColumn<QString>("place");
        for (const char *place : {"70N", "70S", "NewYork", "Chicago", "Denver", "Utqiagvik", "Tromso", "Reykjavik", "Halifax", "Santiago"}) {
            QTest::newRow(place) << QString::fromLatin1(place);
        }
    }
    void agreesWithEphem()
    {
        QFETCH(QString, place);
        QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/sun-ephem.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const SunRiseSet::Event events[] = {SunRiseSet::Event::Dawn, SunRiseSet::Event::Sunrise, SunRiseSet::Event::Sunset, SunRiseSet::Event::Dusk};
        int days = 0;
        int crossings = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (line.startsWith(QLatin1Char('#')) || fields.value(0) != place) {
                continue;
            }
            QCOMPARE(fields.size(), 9);
            const double latitude = fields.at(1).toDouble();
            const double longitude = fields.at(2).toDouble();
            const QTimeZone zone(fields.at(3).toLatin1());
            QVERIFY(zone.isValid());
            const QDate date = QDate::fromString(fields.at(4), Qt::ISODate);
            QVERIFY(date.isValid());
            ++days;
            for (int i = 0; i < 4; ++i) {
                const QString expected = fields.at(5 + i);
                const SunRiseSet::LocalEvent actual = SunRiseSet::localDayEvent(events[i], date, latitude, longitude, zone);
                const QDateTime local = actual.utc.toTimeZone(zone);
                const QString where = QStringLiteral("%1 %2 event %3: expected %4, got kind %5 %6")
                                          .arg(place, date.toString(Qt::ISODate))
                                          .arg(i)
                                          .arg(expected)
                                          .arg(int(actual.kind))
                                          .arg(local.toString(Qt::ISODate));
                if (expected == QLatin1String("up") || expected == QLatin1String("down")) {
                    const auto kind = expected == QLatin1String("up") ? SunRiseSet::LocalEvent::SunAbove : SunRiseSet::LocalEvent::SunBelow;
                    QVERIFY2(actual.kind == kind, qPrintable(where));
                    continue;
                }
                ++crossings;
                QVERIFY2(actual.kind == SunRiseSet::LocalEvent::Crossing, qPrintable(where));
                const qsizetype shift = expected.indexOf(QLatin1Char('+')) >= 0 ? expected.indexOf(QLatin1Char('+')) : expected.indexOf(QLatin1Char('-'));
                const QDate day = shift < 0 ? date : date.addDays(expected.mid(shift).toInt());
                // Wall-clock readings, which stay unambiguous in the hour a clock change repeats.
                const QTime time = QTime::fromString(expected.left(8), QStringLiteral("HH:mm:ss"));
                QVERIFY2(time.isValid(), qPrintable(where));
                const qint64 model = day.toJulianDay() * SecondsPerDay + time.msecsSinceStartOfDay() / 1000;
                const qint64 found = local.date().toJulianDay() * SecondsPerDay + local.time().msecsSinceStartOfDay() / 1000;
                QVERIFY2(std::abs(found - model) <= 60, qPrintable(where));
                QVERIFY2(local.date() == day, qPrintable(where));
            }
        }
        QVERIFY(days > 0);
        QVERIFY(crossings > 0);
    }

    void badInput_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QDate summer(2024, 6, 21);
        QTest::newRow("latitude: beyond the north pole") << summer << 90.5 << 13.405;
        QTest::newRow("latitude: beyond the south pole") << summer << -91.0 << 13.405;
        QTest::newRow("latitude: far beyond") << summer << 1e300 << 13.405;
        QTest::newRow("latitude: NaN") << summer << nan << 13.405;
        QTest::newRow("latitude: infinite") << summer << inf << 13.405;
        QTest::newRow("longitude: NaN") << summer << 52.52 << nan;
        QTest::newRow("longitude: infinite") << summer << 52.52 << -inf;
        QTest::newRow("date: invalid") << QDate() << 52.52 << 13.405;
        // The sun circles at a constant height: no crossing of the horizon in a day.
        QTest::newRow("pole: north") << summer << 90.0 << 0.0;
        QTest::newRow("pole: south") << summer << -90.0 << 0.0;
    }
    void badInput()
    {
        QFETCH(QDate, date);
        QFETCH(double, latitude);
        QFETCH(double, longitude);

        for (Event event : {Dawn, Sunrise, Sunset, Dusk}) {
            QVERIFY(!function(event).compute(date, latitude, longitude).isValid());
        }
    }

    // Far from the epoch of the series the answers mean little, but they come back in bounded time.
    void distantYears_data()
    {
        QTest::addColumn<QDate>("date");

        QTest::newRow("year 1") << QDate(1, 1, 1);
        QTest::newRow("year -4713") << QDate(-4713, 11, 24);
        QTest::newRow("year 100000") << QDate(100000, 6, 21);
        QTest::newRow("a billion years back") << QDate(-1000000000, 6, 21);
        QTest::newRow("a billion years ahead") << QDate(1000000000, 6, 21);
    }
    void distantYears()
    {
        QFETCH(QDate, date);
        QVERIFY(date.isValid());

        for (Event event : {Dawn, Sunrise, Sunset, Dusk}) {
            const QTime time = function(event).compute(date, 52.52, 13.405);
            QVERIFY(!time.isValid() || (time >= QTime(0, 0) && time.msec() == 0));
        }
    }

    // Within the range the almanac series are fitted for, a mid-latitude place sees every event every day.
    void centuriesAroundNow_data()
    {
        QTest::addColumn<int>("year");
        QTest::newRow("1900") << 1900;
        QTest::newRow("2000") << 2000;
        QTest::newRow("2200") << 2200;
    }
    void centuriesAroundNow()
    {
        QFETCH(int, year);
        for (QDate date(year, 1, 1); date.year() == year; date = date.addDays(7)) {
            for (Event event : {Dawn, Sunrise, Sunset, Dusk}) {
                QVERIFY2(function(event).compute(date, 48.0, 2.0).isValid(), qPrintable(date.toString(Qt::ISODate)));
            }
        }
        // The winter solstice sunrise in Paris stays near 07:42 UTC (08:42 CET) across the centuries.
        const QTime sunrise = SunRiseSet::utcSunrise(QDate(year, 12, 21), 48.8566, 2.3522);
        QVERIFY2(std::abs(sunrise.secsTo(QTime(7, 42))) < 180, qPrintable(sunrise.toString()));
    }
};

QTEST_GUILESS_MAIN(SunRiseSetTest)
#include "tst_sunriseset.moc"
