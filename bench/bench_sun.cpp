// SPDX-License-Identifier: LGPL-2.1-or-later
#include "feriale/sunriseset.h"

#include <QTest>
#include <QTimeZone>

using namespace Feriale;

// Times the computation of dawn, sunrise, sunset and dusk for every day of 2024, once by UTC date
// and once by local day in a time zone. Qt Test calls a _data slot first, then runs the slot of
// the same name for each row it added. Results are summed into a counter that is checked after the
// timed block, so a run that finds no event at all fails.
class SunBenchmark : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The four events of every day of a year, as a week view over a long range would ask for them.
    void yearOfEvents_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::newRow("Berlin") << 52.52 << 13.405;
        // North of the polar circle: on days without a sunrise or sunset the sum grows by less
        // than four.
        QTest::newRow("Tromso") << 69.6492 << 18.9553;
        QTest::newRow("Sydney") << -33.8688 << 151.2093;
    }
    void yearOfEvents()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        int valid = 0;
        // The block may run several times and the counter is not reset, so only "above zero" can
        // be checked, not the 366 * 4 = 1464 calls of one pass.
        QBENCHMARK {
            for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1)) {
                valid += SunRiseSet::utcDawn(date, latitude, longitude).isValid();
                valid += SunRiseSet::utcSunrise(date, latitude, longitude).isValid();
                valid += SunRiseSet::utcSunset(date, latitude, longitude).isValid();
                valid += SunRiseSet::utcDusk(date, latitude, longitude).isValid();
            }
        }
        QVERIFY(valid > 0);
    }

    // The same by local day in the place's zone, as evaluation asks for them.
    void yearOfLocalEvents_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Berlin") << 52.52 << 13.405 << QByteArray("Europe/Berlin");
        QTest::newRow("Tromso") << 69.6492 << 18.9553 << QByteArray("Europe/Oslo");
        QTest::newRow("New York") << 40.7128 << -74.0060 << QByteArray("America/New_York");
    }
    void yearOfLocalEvents()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QByteArray, zone);
        // Built outside the timed block, so that the zone lookup is not measured.
        const QTimeZone tz(zone);
        int crossings = 0;
        QBENCHMARK {
            for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1)) {
                for (auto event : {SunRiseSet::Event::Dawn, SunRiseSet::Event::Sunrise, SunRiseSet::Event::Sunset, SunRiseSet::Event::Dusk}) {
                    crossings += SunRiseSet::localDayEvent(event, date, latitude, longitude, tz).kind == SunRiseSet::LocalEvent::Crossing;
                }
            }
        }
        QVERIFY(crossings > 0);
    }
};

QTEST_GUILESS_MAIN(SunBenchmark)
#include "bench_sun.moc"
