// SPDX-License-Identifier: LGPL-2.1-or-later
// The cost of the holiday calendar: the first use (loading the data), then resolving regions and
// computing holiday windows once the data is loaded.
#include "feriale/holidayregion.h"

#include <QElapsedTimer>
#include <QTest>

using namespace Feriale;

class FerialeBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void resolveRegion();
    void oneYear_data();
    void oneYear();
    void twoYearWindow_data();
    void twoYearWindow();
};

void FerialeBench::initTestCase()
{
    // Only the first call in the process pays for reading the data, so it is timed once here.
    QElapsedTimer timer;
    timer.start();
    const QString code = HolidayRegion::defaultRegionCode(QStringLiteral("DE-BY"), QString());
    const qint64 nanoseconds = timer.nsecsElapsed();
    QVERIFY(!code.isEmpty());
    qInfo("first use (loading the holiday data): %.2f ms", double(nanoseconds) / 1e6);
}

void FerialeBench::resolveRegion()
{
    QBENCHMARK {
        const HolidayRegion region(HolidayRegion::defaultRegionCode(QStringLiteral("de-by"), QString()));
        QVERIFY(region.isValid());
    }
}

static void regionRows()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("DE-BY") << QStringLiteral("DE-BY");
    QTest::newRow("US-NY") << QStringLiteral("US-NY");
    QTest::newRow("GB-ENG") << QStringLiteral("GB-ENG");
    QTest::newRow("CN") << QStringLiteral("CN");
    QTest::newRow("SA") << QStringLiteral("SA");
}

void FerialeBench::oneYear_data()
{
    regionRows();
}

void FerialeBench::oneYear()
{
    QFETCH(QString, code);
    const HolidayRegion region(code);
    QBENCHMARK {
        const QList<Holiday> holidays = region.rawHolidays(QDate(2025, 1, 1), QDate(2025, 12, 31));
        QVERIFY(!holidays.isEmpty());
    }
}

void FerialeBench::twoYearWindow_data()
{
    regionRows();
}

void FerialeBench::twoYearWindow()
{
    QFETCH(QString, code);
    const HolidayRegion region(code);
    // The window the evaluation fetches: a week before the day to two years and a week after it.
    const QDate day(2025, 6, 1);
    QBENCHMARK {
        const QList<Holiday> holidays = region.rawHolidays(day.addDays(-7), day.addYears(2).addDays(7));
        QVERIFY(!holidays.isEmpty());
    }
}

QTEST_GUILESS_MAIN(FerialeBench)
#include "bench_feriale.moc"
