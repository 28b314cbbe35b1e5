// SPDX-License-Identifier: LGPL-2.1-or-later
// The calendar building blocks of evaluation: wall-clock times, dates, selector elements, sun events.
#include "evaluation/evaluation_p.h"
#include "openinghours_p.h"
#include "testutil.h"

#include <feriale/sunriseset.h>

#include <QCalendar>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace Vantor;

// QTest::addColumn and QFETCH carry their values in QVariant, so Date has to be known to Qt's
// meta-type system before the resolveDates and monthday tables can hold it. The macro has to stand
// outside every namespace, hence the qualified name.
Q_DECLARE_METATYPE(Vantor::Date)

namespace {

// Turns the table notation into a wall time: "2024-01-15T10:30", or a bare "2024-01-15" for
// midnight, since a text without "T" splits into a single part. A misspelt date does not fail
// here; it becomes an invalid QDate, which wallTime() turns into OpenTime.
WallTime wall(const QString &text)
{
    const auto parts = text.split(QLatin1Char('T'));
    const QDate date = QDate::fromString(parts.at(0), Qt::ISODate);
    const QTime time = parts.size() > 1 ? QTime::fromString(parts.at(1), Qt::ISODate) : QTime(0, 0);
    // Wall times count whole seconds while QTime counts milliseconds: 23:59 is 86,340,000 ms and
    // goes in as 86,340.
    return wallTime(date, time.msecsSinceStartOfDay() / 1000);
}

// The inverse of wall(), used to compare results as readable text. Seconds are dropped, so
// comparisons through it are exact to the minute only.
QString text(WallTime time)
{
    // An open side has no date to print. It becomes the empty string, which is why a table row
    // writes "" where it expects an interval without an end.
    if (time == OpenTime) {
        return QString();
    }
    return wallDate(time).toString(Qt::ISODate) + QLatin1Char('T')
        + QTime::fromMSecsSinceStartOfDay(wallSecondsOfDay(time) * 1000).toString(QStringLiteral("hh:mm"));
}

/// A zone file at @p offset from UTC, or, given @p change, at @p offset before that moment and @p later
/// from it on as summer time.
QByteArray zoneFile(qint32 offset, qint32 later = 0, qint32 change = 0)
{
    // TZif stores its numbers most significant byte first, whatever the host's order: 3600 is
    // 0x0E10 and is written as 00 00 0E 10. The cast to unsigned keeps the shifts well defined for
    // negative offsets.
    const auto be32 = [](QByteArray &out, qint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.append(char((quint32(value) >> shift) & 0xff));
        }
    };
    // Zero stands for "no transition", so a change at the very start of 1970 cannot be expressed
    // with this helper.
    const bool changes = change != 0;
    QByteArray file("TZif");
    // The version byte and 15 reserved bytes. A zero version byte means the first format, with
    // 32-bit times and a single data block. Together with the magic and the six counts the header
    // comes to 4 + 16 + 24 = 44 bytes.
    file.append(QByteArray(16, '\0'));
    // Counts of UT flags, standard flags, leap seconds, transitions, types and abbreviation bytes.
    for (const qint32 count : {0, 0, 0, changes ? 1 : 0, changes ? 2 : 1, 8}) {
        // The counts must agree with the blocks appended below, in number and in order, because a
        // reader finds each block only by adding up the sizes of those before it.
        be32(file, count);
    }
    // The one transition: its moment in UTC seconds, then the index of the local time type that
    // holds from there on. Type 1 is the second record below; before the transition type 0
    // applies.
    if (changes) {
        be32(file, change);
        file.append('\1');
    }
    // A type record takes six bytes: the offset in seconds, the summer time flag and the index of
    // its abbreviation. Here the flag is off and index 0 points at "STD".
    be32(file, offset);
    file.append('\0').append('\0');
    // The second record is flagged as summer time, and its abbreviation starts at byte 4, just
    // behind "STD" and its terminator.
    if (changes) {
        be32(file, later);
        file.append('\1').append('\4');
    }
    // The length is given because the text contains null bytes; without it the append would end
    // after "STD" and leave fewer than the 8 bytes the header announces.
    file.append("STD\0DST\0", 8);
    return file;
}

// Replaces the whole contents and reports a failed open or a short write as false. The QFile
// closes on return, which flushes its buffer, so the caller can copy or link the file straight
// away.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// The span handed to nextInterval() in the selector tests. Its state and comment are the values
// compareResult() looks for again in a match, so the two functions have to change together.
Span input()
{
    Span span;
    span.state = Interval::Open;
    span.comment = QStringLiteral("rule comment");
    return span;
}

// "jump" rows give the target, "match" rows the interval, "never" rows nothing.
void compareResult(const SelectorResult &result, WallTime dt, const QString &kind, const QString &first, const QString &second)
{
    // An invalid result says that the selector does not match again from this moment on; its other
    // members carry no meaning then and are not looked at.
    if (kind == QLatin1String("never")) {
        QVERIFY(!result.valid);
        return;
    }
    // A failed check returns from this helper only, not from the test function that called it. The
    // callers therefore have this call as their last statement, so nothing runs on after a
    // failure.
    QVERIFY(result.valid);
    if (kind == QLatin1String("jump")) {
        // Zero is how a match is told from a jump, and a negative value would lead back in time,
        // so a jump has to advance by at least a second.
        QVERIFY(result.secondsToNext >= 1);
        // The distance counts from the moment asked: from 2024-01-17T12:00 to 2024-01-29T00:00 it
        // is eleven and a half days, 993,600 seconds.
        QCOMPARE(text(dt + result.secondsToNext), first);
        return;
    }
    // In a match the moment asked lies inside the interval, so there is nothing to skip. The
    // interval may begin well before that moment, and its end is exclusive.
    QCOMPARE(result.secondsToNext, int64_t(0));
    QCOMPARE(text(result.interval.begin), first);
    QCOMPARE(text(result.interval.end), second);
    // A match carries the state and comment of the interval handed in.
    QCOMPARE(result.interval.state, Interval::Open);
    QCOMPARE(result.interval.comment, QStringLiteral("rule comment"));
}

// Builds a Date in which zero means "not given". Without a year the date recurs yearly, without a
// day it covers the month, and with a year alone it covers that year. A weekday counts from 1 for
// Monday to 7 for Sunday and goes with nth, which is negative when counting from the end.
Date fixedDate(int year, int month, int day, int dayOffset = 0, int weekday = 0, int nth = 0)
{
    Date date;
    date.year = year;
    date.month = month;
    date.day = day;
    // The offset fields are narrower than int, so the table values have to stay within 16 bits for
    // the day offset and 8 bits for the weekday and its count.
    date.offset.dayOffset = static_cast<int16_t>(dayOffset);
    date.offset.weekday = static_cast<int8_t>(weekday);
    date.offset.nthWeekday = static_cast<int8_t>(nth);
    return date;
}

// A date relative to Easter: year, month and day stay unset and the offsets count from Easter
// Sunday. A dayOffset of 49 gives Whitsun, and weekday 4 with nth -1 gives the Thursday before
// Easter.
Date easterDate(int dayOffset = 0, int weekday = 0, int nth = 0)
{
    Date date = fixedDate(0, 0, 0, dayOffset, weekday, nth);
    date.variableDate = Date::Easter;
    return date;
}

}

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in "_data"
// fills a table, and the slot of the same name without the suffix then runs once per row. The
// early tests check pure date arithmetic, the middle ones the selectors, the later ones holidays
// and sun events. The region and holiday caches live as long as the process, so a test that counts
// entries depends on what ran before it.
class EvalCalendarTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wallClock()
    {
        // One minute before 1970 began. A count of seconds from that point is negative here, and a
        // division that rounds towards zero would put the moment on 1 January instead of 31
        // December.
        const WallTime t = wall(QStringLiteral("1969-12-31T23:59"));
        QCOMPARE(wallDate(t), QDate(1969, 12, 31));
        QCOMPARE(wallSecondsOfDay(t), 23 * 3600 + 59 * 60);
        QCOMPARE(wallDate(wall(QStringLiteral("2024-02-29T00:00"))), QDate(2024, 2, 29));
        // The invalid date and OpenTime stand for each other in both directions, so an open side
        // survives the conversion and a broken date never turns into an ordinary moment.
        QVERIFY(!wallDate(OpenTime).isValid());
        QCOMPARE(wallTime(QDate()), OpenTime);
    }

    // Each row pairs a wall-clock reading with the local date and time expected for it and the UTC
    // offset in seconds that tells which side of the clock change was chosen. An offset of 0
    // leaves that check out.
    void localDateTimeAcrossChanges_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("wallClock");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("offset");

        QTest::newRow("Berlin: ordinary") << QByteArray("Europe/Berlin") << "2024-03-30T02:30" << "2024-03-30T02:30:00" << 3600;
        // Berlin goes from 02:00 straight to 03:00 on this day. A reading inside the gap moves
        // forward by the length of the gap, so 02:30 becomes 03:30 and keeps its half hour; it is
        // not cut back to 03:00.
        QTest::newRow("Berlin: in the spring gap") << QByteArray("Europe/Berlin") << "2024-03-31T02:30" << "2024-03-31T03:30:00" << 7200;
        // The first reading that exists again after the gap. It must stay as it is; moving it too
        // would yield 04:00.
        QTest::newRow("Berlin: after the gap") << QByteArray("Europe/Berlin") << "2024-03-31T03:00" << "2024-03-31T03:00:00" << 7200;
        // Which of the two readings the C library picks in the overlap is its own business.
        QTest::newRow("Berlin: autumn overlap") << QByteArray("Europe/Berlin") << "2024-10-27T02:30" << "2024-10-27T02:30:00" << 0;
        // The first skipped reading: 02:00 moves by the hour to 03:00, which is already summer
        // time at UTC-4.
        QTest::newRow("New York: in the spring gap") << QByteArray("America/New_York") << "2024-03-10T02:00" << "2024-03-10T03:00:00" << -4 * 3600;
        // Here the day itself has no midnight. The conversion of a day's start must still land on
        // that day, at 01:00, and not fall back to the evening before.
        QTest::newRow("Santiago: midnight skipped") << QByteArray("America/Santiago") << "2024-09-08T00:00" << "2024-09-08T01:00:00" << -3 * 3600;
    }
    void localDateTimeAcrossChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, wallClock);
        QFETCH(QString, expected);
        QFETCH(int, offset);
        // The scope has to outlive the checks as well as the conversion, because a QDateTime in
        // local time depends on the process's zone when its offset is asked for.
        TimeZoneScope scope(zone.constData());
        const QDateTime dt = localDateTime(wall(wallClock));
        QVERIFY(dt.isValid());
        QCOMPARE(dt.timeSpec(), Qt::LocalTime);
        QCOMPARE(dt.toString(Qt::ISODate), expected);
        if (offset != 0) {
            QCOMPARE(dt.offsetFromUtc(), offset);
        }
    }

    // Each thread keeps the sides and the system zone it built; a change of TZ must not hand back one
    // built for another zone, even within the same second.
    void sidesFollowTheZone_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<float>("latitude");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QTime>("begins");
        QTest::addColumn<int>("offset");

        // Both moments lie inside the spans they are used with, 10:00 within 09:00-17:00 and 03:30
        // within 02:30-04:00, so the result is an open interval whose begin can be compared. The
        // same clock reading is asked under either zone.
        const QDateTime june(QDate(2024, 6, 10), QTime(10, 0));
        const QDateTime berlinSpring(QDate(2024, 3, 31), QTime(3, 30));
        QTest::newRow("fixed times: Berlin, then New York") << QByteArray("Mo-Su 09:00-17:00") << 0.0f << QByteArray("Europe/Berlin")
                                                            << QByteArray("America/New_York") << june << QTime(9, 0) << -4 * 3600;
        // Both orders are tried, since a side left over from the first zone would show up with a
        // different wrong offset in each: -4 hours here, +2 hours in the row before.
        QTest::newRow("fixed times: New York, then Berlin") << QByteArray("Mo-Su 09:00-17:00") << 0.0f << QByteArray("America/New_York")
                                                            << QByteArray("Europe/Berlin") << june << QTime(9, 0) << 2 * 3600;
        // 02:30 exists in New York that day; Berlin skips it, and the side is where its clock resumes.
        QTest::newRow("skipped reading: New York, then Berlin") << QByteArray("Mo-Su 02:30-04:00") << 0.0f << QByteArray("America/New_York")
                                                                << QByteArray("Europe/Berlin") << berlinSpring << QTime(3, 0) << 2 * 3600;
        // New York changed its clocks three weeks earlier, on 10 March, so on 31 March 02:30 is an
        // ordinary reading there at UTC-4. A side kept from Berlin would begin at 03:00.
        QTest::newRow("skipped reading: Berlin, then New York") << QByteArray("Mo-Su 02:30-04:00") << 0.0f << QByteArray("Europe/Berlin")
                                                                << QByteArray("America/New_York") << berlinSpring << QTime(2, 30) << -4 * 3600;
        // Without a zone of its own the value takes sun events on the system zone's clock.
        QTest::newRow("sunrise in Tokyo: Berlin, then Tokyo") << QByteArray("sunrise-sunset") << 35.68f << QByteArray("Europe/Berlin")
                                                              << QByteArray("Asia/Tokyo") << june << QTime(4, 25) << 9 * 3600;
    }
    void sidesFollowTheZone()
    {
        QFETCH(QByteArray, expression);
        QFETCH(float, latitude);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QDateTime, at);
        QFETCH(QTime, begins);
        QFETCH(int, offset);

        // One object is evaluated under both zones on the same thread, so what the first
        // evaluation leaves behind is there when the second one runs.
        OpeningHours oh(expression, OpeningHours::IntervalMode);
        // Latitude 0 means that the row needs no location. The longitude is fixed to Tokyo's
        // because the only row with a latitude is the one for Tokyo.
        if (latitude != 0.0f) {
            oh.setLocation(latitude, 139.69f);
        }
        QCOMPARE(oh.error(), OpeningHours::NoError);
        {
            TimeZoneScope scope(first.constData());
            // This evaluation is there to fill the caches under the first zone; its value matters
            // only in so far as there is one. The block ends the first scope before the second
            // begins.
            QVERIFY(oh.interval(at).isValid());
        }
        TimeZoneScope scope(second.constData());
        const Interval interval = oh.interval(at);
        QCOMPARE(interval.state(), Interval::Open);
        QCOMPARE(interval.begin().date(), at.date());
        // Sun events move by a minute or so with the model; the zone moves them by hours.
        QVERIFY2(std::abs(interval.begin().time().secsTo(begins)) <= 5 * 60, qPrintable(interval.begin().toString(Qt::ISODate)));
        QCOMPARE(interval.begin().offsetFromUtc(), offset);
        // Compares the instant as well. The same reading taken in an explicitly named zone must
        // give the same moment since the epoch, which catches a begin that shows the right clock
        // time but was converted with the wrong zone's rules.
        QCOMPARE(interval.begin().toMSecsSinceEpoch(),
                 QDateTime(at.date(), interval.begin().time(), QTimeZone(second)).toMSecsSinceEpoch());
    }

    // The zone file changes under the process while TZ stays the same text.
    void sidesFollowTheZoneFile_data()
    {
        QTest::addColumn<QString>("change");
        // The three ways differ in what can be noticed from outside: a rename puts another file
        // under the name, a rewrite keeps the file and its size but alters its modification time,
        // and a changed link leaves the old target untouched.
        QTest::newRow("file replaced by another") << QStringLiteral("rename");
        QTest::newRow("file rewritten in place") << QStringLiteral("rewrite");
        QTest::newRow("link pointed at another file") << QStringLiteral("relink");
    }
    void sidesFollowTheZoneFile()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString zone = dir.filePath(QStringLiteral("zone"));
        const QString skips = dir.filePath(QStringLiteral("skips"));
        const QString fixed = dir.filePath(QStringLiteral("fixed"));
        // Both files have the same size, so that a rewrite in place keeps it.
        const QDateTime change2024(QDate(2024, 3, 31), QTime(1, 0), Qt::UTC);
        // The first zone changes at 01:00 UTC on 31 March 2024 from UTC+1 to UTC+2, so its clock
        // goes from 02:00 to 03:00 as Berlin's does.
        QVERIFY(writeFile(skips, zoneFile(3600, 2 * 3600, qint32(change2024.toSecsSinceEpoch()))));
        // The second zone has a transition at the same moment but with the same offset on both
        // sides. Its clock runs on through 02:30, and the file has the same 69 bytes: 44 of
        // header, 5 for the transition, 12 for two types and 8 of abbreviations.
        QVERIFY(writeFile(fixed, zoneFile(3600, 3600, qint32(change2024.toSecsSinceEpoch()))));
        if (change == QLatin1String("relink")) {
            QVERIFY(QFile::link(skips, zone));
        } else {
            QVERIFY(QFile::copy(skips, zone));
        }

        // 02:30 is skipped under the first file, where the side is where the clock resumes, and shown under the second.
        OpeningHours oh("Mo-Su 02:30-04:00", OpeningHours::IntervalMode);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime at(QDate(2024, 3, 31), QTime(3, 30));
        // TZ holds the path of the file, so its text stays the same however the contents change.
        // The scope is declared after the temporary directory and thus ends before the directory
        // is removed.
        TimeZoneScope scope(QFile::encodeName(zone).constData());
        // Besides checking the first zone, this fills the cached sides that the change below has
        // to make obsolete.
        QCOMPARE(oh.interval(at).begin().time(), QTime(3, 0));

        if (change == QLatin1String("rename")) {
            // std::rename() replaces an existing target on POSIX systems, while QFile::rename()
            // refuses to when the target exists.
            QVERIFY(std::rename(QFile::encodeName(fixed).constData(), QFile::encodeName(zone).constData()) == 0);
        } else if (change == QLatin1String("rewrite")) {
            QFile file(zone);
            // ReadWrite opens without truncating, so the 69 bytes are overwritten in the same
            // file. WriteOnly on its own would empty it first.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.write(zoneFile(3600, 3600, qint32(change2024.toSecsSinceEpoch()))) > 0);
            // The buffer has to reach the file before its time is set; data written out later, on
            // closing, would set the modification time anew.
            QVERIFY(file.flush());
            // File times come from a coarse clock, and this write may follow the first within its tick.
            QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(10), QFileDevice::FileModificationTime));
        } else {
            // QFile::link() does not overwrite an existing name, so the old link has to go first.
            QVERIFY(QFile::remove(zone));
            QVERIFY(QFile::link(fixed, zone));
        }
        {
            // With TZ set the C library reads its file again only after TZ's text has changed; without TZ,
            // where a replaced file matters, it looks at the file on every conversion.
            TimeZoneScope other("UTC0");
        }
        // Seen within about a second, not at once: the sides are taken on trust for that long.
        QTRY_COMPARE_WITH_TIMEOUT(oh.interval(at).begin().time(), QTime(2, 30), 3000);
        // The second zone stays at UTC+1 after the transition, so the offset tells it from the
        // first, which would give 7200 here.
        QCOMPARE(oh.interval(at).begin().offsetFromUtc(), 3600);
    }

    void easter_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
        QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
        QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
        // 25 April is the latest date Easter can take in the Gregorian calendar, as 22 March in
        // the next row is the earliest; together they pin both ends of the range.
        QTest::newRow("2038: latest pattern") << 2038 << QDate(2038, 4, 25);
        QTest::newRow("2285: earliest possible") << 2285 << QDate(2285, 3, 22);
        // This year and 1981 are the exceptions to Gauss's Easter formula: uncorrected, it yields
        // 25 April for 1954 and 26 April for 1981, in both cases a week too late.
        QTest::newRow("1954") << 1954 << QDate(1954, 4, 18);
        QTest::newRow("1981: 19 April") << 1981 << QDate(1981, 4, 19);
    }
    void easter()
    {
        QFETCH(int, year);
        QFETCH(QDate, expected);
        QCOMPARE(easterSunday(year), expected);
        // Qt numbers the days from Monday as 1, so 7 is Sunday. This holds apart from the table
        // and catches a mistyped expectation too.
        QCOMPARE(easterSunday(year).dayOfWeek(), 7);
    }

    // The date only selects the month; its day has no influence, as the first row shows by asking
    // on 20 January and expecting 1 January. A positive count runs from the start of the month, a
    // negative one from its end.
    void nthWeekday_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("n");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("first Monday") << QDate(2024, 1, 20) << 1 << 1 << QDate(2024, 1, 1);
        QTest::newRow("second Monday") << QDate(2024, 1, 20) << 1 << 2 << QDate(2024, 1, 8);
        QTest::newRow("last Sunday of March") << QDate(2024, 3, 3) << 7 << -1 << QDate(2024, 3, 31);
        // The Fridays of March 2024 fall on 1, 8, 15, 22 and 29, so counting back two gives the
        // 22nd.
        QTest::newRow("second last Friday") << QDate(2024, 3, 3) << 5 << -2 << QDate(2024, 3, 22);
        QTest::newRow("fifth Thursday of Feb in a leap year") << QDate(2024, 2, 10) << 4 << 5 << QDate(2024, 2, 29);
        // February 2024 has Mondays on 5, 12, 19 and 26 only. The answer is an invalid date;
        // simply adding four weeks to the first one would spill over to 4 March.
        QTest::newRow("no fifth Monday") << QDate(2024, 2, 10) << 1 << 5 << QDate();
        QTest::newRow("no fifth last Monday") << QDate(2024, 2, 10) << 1 << -5 << QDate();
    }
    void nthWeekday()
    {
        QFETCH(QDate, date);
        QFETCH(int, weekday);
        QFETCH(int, n);
        QFETCH(QDate, expected);
        QCOMPARE(nthWeekdayOfMonth(date, weekday, n), expected);
    }

    // A date resolves to a half-open range of days: "first" is its first day and "after" the day
    // following its last, so a single day has an end one day later. The year column is the context
    // used when the date names no year.
    void resolveDates_data()
    {
        QTest::addColumn<Date>("date");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("after");
        QTest::newRow("whole month") << fixedDate(0, 1, 0) << 2024 << QDate(2024, 1, 1) << QDate(2024, 2, 1);
        QTest::newRow("February of a leap year") << fixedDate(0, 2, 0) << 2024 << QDate(2024, 2, 1) << QDate(2024, 3, 1);
        QTest::newRow("one day") << fixedDate(0, 1, 15) << 2024 << QDate(2024, 1, 15) << QDate(2024, 1, 16);
        QTest::newRow("explicit year wins") << fixedDate(2020, 1, 15) << 2024 << QDate(2020, 1, 15) << QDate(2020, 1, 16);
        QTest::newRow("bare year") << fixedDate(2020, 0, 0) << 2024 << QDate(2020, 1, 1) << QDate(2021, 1, 1);
        QTest::newRow("last Sunday of October") << fixedDate(0, 10, 0, 0, 7, -1) << 2024 << QDate(2024, 10, 27) << QDate(2024, 10, 28);
        QTest::newRow("day with offset") << fixedDate(0, 12, 24, 2) << 2024 << QDate(2024, 12, 26) << QDate(2024, 12, 27);
        QTest::newRow("easter") << easterDate() << 2024 << QDate(2024, 3, 31) << QDate(2024, 4, 1);
        QTest::newRow("easter monday") << easterDate(1) << 2025 << QDate(2025, 4, 21) << QDate(2025, 4, 22);
        // Easter Sunday 2024 is 31 March, and 49 days later is 19 May.
        QTest::newRow("whitsun") << easterDate(49) << 2024 << QDate(2024, 5, 19) << QDate(2024, 5, 20);
        // The count starts after Easter itself. Although Easter is a Sunday, the first Sunday
        // after it is 7 April and not 31 March.
        QTest::newRow("Sunday after easter") << easterDate(0, 7, 1) << 2024 << QDate(2024, 4, 7) << QDate(2024, 4, 8);
        QTest::newRow("Thursday before easter") << easterDate(0, 4, -1) << 2024 << QDate(2024, 3, 28) << QDate(2024, 3, 29);
        // A day the month does not have yields no range at all; it is neither cut back to the
        // month's last day nor carried over to 1 March.
        QTest::newRow("30 February") << fixedDate(0, 2, 30) << 2024 << QDate() << QDate();
        QTest::newRow("29 February, no leap year") << fixedDate(0, 2, 29) << 2025 << QDate() << QDate();
    }
    void resolveDates()
    {
        QFETCH(Date, date);
        QFETCH(int, year);
        QFETCH(QDate, first);
        QFETCH(QDate, after);
        QCOMPARE(resolveDate(date, year), first);
        QCOMPARE(resolveDateEnd(date, year), after);
    }

    // Weeks are ISO weeks: they begin on Monday, and week 1 is the one with the year's first
    // Thursday. The year a week belongs to can therefore differ from the calendar year of its
    // days, which is what the rows around New Year turn on.
    void week_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        QTest::newRow("1 Jan 2027 is in week 53 of 2026") << 1 << 10 << 1 << "2027-01-01T12:00" << "jump" << "2027-01-04T00:00" << "";
        // 17 January 2024 lies in week 3, and week 5 begins on Monday, 29 January.
        QTest::newRow("before the range") << 5 << 10 << 1 << "2024-01-17T12:00" << "jump" << "2024-01-29T00:00" << "";
        QTest::newRow("inside the range: whole block") << 5 << 10 << 1 << "2024-02-14T12:00" << "match" << "2024-01-29T00:00" << "2024-03-11T00:00";
        // Week 1 of 2025 begins on 30 December 2024. Looking at the weeks of the calendar year
        // alone would miss it.
        QTest::newRow("week 1 starts in December") << 1 << 1 << 1 << "2024-12-20T12:00" << "jump" << "2024-12-30T00:00" << "";
        QTest::newRow("week 1 in December matches") << 1 << 2 << 1 << "2024-12-31T12:00" << "match" << "2024-12-30T00:00" << "2025-01-13T00:00";
        // Counting from week 1 in steps of two selects the odd weeks. 24 January is in week 4, so
        // the next match begins with week 5.
        QTest::newRow("step: off week") << 1 << 53 << 2 << "2024-01-24T12:00" << "jump" << "2024-01-29T00:00" << "";
        // With a step the match covers its own week only, as week 6 is left out; without one the
        // block of weeks comes as a single interval.
        QTest::newRow("step: on week") << 1 << 53 << 2 << "2024-01-31T12:00" << "match" << "2024-01-29T00:00" << "2024-02-05T00:00";
        // 2025 has 52 weeks, so the jump goes to the start of the next week-numbering year on 29
        // December, from where the search goes on. A jump target thus need not be a match: week 53
        // comes only on 28 December 2026.
        QTest::newRow("week 53 in a year without") << 53 << 53 << 1 << "2025-06-01T12:00" << "jump" << "2025-12-29T00:00" << "";
    }
    void week()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, step);
        QFETCH(QString, at);
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Week element;
        element.beginWeek = static_cast<uint8_t>(begin);
        element.endWeek = static_cast<uint8_t>(end);
        element.interval = static_cast<uint8_t>(step);
        const WallTime dt = wall(at);
        compareResult(nextInterval(element, input(), dt), dt, kind, first, second);
    }

    // When begin falls later in the year than end, the range runs across New Year. A moment in
    // January may then lie in the range that started the year before, so looking at the current
    // year alone is not enough.
    void monthday_data()
    {
        QTest::addColumn<Date>("begin");
        QTest::addColumn<Date>("end");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        const Date dec24 = fixedDate(0, 12, 24);
        const Date jan6 = fixedDate(0, 1, 6);
        QTest::newRow("over new year: inside, after it") << dec24 << jan6 << "2025-01-02T10:00" << "match" << "2024-12-24T00:00" << "2025-01-07T00:00";
        QTest::newRow("over new year: inside, before it") << dec24 << jan6 << "2024-12-28T10:00" << "match" << "2024-12-24T00:00" << "2025-01-07T00:00";
        QTest::newRow("over new year: after") << dec24 << jan6 << "2025-01-10T10:00" << "jump" << "2025-12-24T00:00" << "";
        // The end is the midnight after 6 January, so 7 January is already outside and the next
        // range starts in December of the same year.
        QTest::newRow("over new year: the day after it ends") << dec24 << jan6 << "2025-01-07T10:00" << "jump" << "2025-12-24T00:00" << "";
        QTest::newRow("whole month") << fixedDate(0, 1, 0) << fixedDate(0, 1, 0) << "2024-01-20T10:00" << "match" << "2024-01-01T00:00" << "2024-02-01T00:00";
        QTest::newRow("one day, before") << fixedDate(0, 1, 15) << fixedDate(0, 1, 15) << "2024-01-10T10:00" << "jump" << "2024-01-15T00:00" << "";
        QTest::newRow("one day, after: next year") << fixedDate(0, 1, 15) << fixedDate(0, 1, 15) << "2024-01-16T10:00" << "jump" << "2025-01-15T00:00" << "";
        // An explicit year does not recur, so once the day is over the result is invalid and not a
        // jump to the next year.
        QTest::newRow("explicit year, passed") << fixedDate(2020, 1, 15) << fixedDate(2020, 1, 15) << "2020-01-16T10:00" << "never" << "" << "";
        QTest::newRow("last Sundays of March to October")
            << fixedDate(0, 3, 0, 0, 7, -1) << fixedDate(0, 10, 0, 0, 7, -1) << "2024-06-01T10:00" << "match" << "2024-03-31T00:00" << "2024-10-28T00:00";
        QTest::newRow("easter") << easterDate() << easterDate() << "2024-03-01T10:00" << "jump" << "2024-03-31T00:00" << "";
        // Easter moves from year to year: the jump has to work out the date for 2025 and cannot
        // add a year to 31 March.
        QTest::newRow("easter, passed") << easterDate() << easterDate() << "2024-04-02T10:00" << "jump" << "2025-04-20T00:00" << "";
        QTest::newRow("whitsun") << easterDate(49) << easterDate(49) << "2024-05-19T10:00" << "match" << "2024-05-19T00:00" << "2024-05-20T00:00";
        QTest::newRow("29 February waits for a leap year") << fixedDate(0, 2, 29) << fixedDate(0, 2, 29) << "2025-01-10T10:00" << "jump" << "2028-02-29T00:00" << "";
        // Such a date resolves in no year, so the search for the next one has to give up at some
        // point and report no match.
        QTest::newRow("30 February never happens") << fixedDate(0, 2, 30) << fixedDate(0, 2, 30) << "2025-01-10T10:00" << "never" << "" << "";
        // February has five Sundays only in a leap year in which it begins on one. In 2028 the
        // 29th is a Tuesday, so the next case is 2032, and the search has to look at least eight
        // years ahead.
        QTest::newRow("fifth Sunday of February") << fixedDate(0, 2, 0, 0, 7, 5) << fixedDate(0, 2, 0, 0, 7, 5) << "2024-03-10T10:00" << "jump" << "2032-02-29T00:00" << "";
    }
    void monthday()
    {
        QFETCH(Date, begin);
        QFETCH(Date, end);
        QFETCH(QString, at);
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        MonthdayRange element;
        element.begin = begin;
        element.end = end;
        const WallTime dt = wall(at);
        compareResult(nextInterval(element, input(), dt), dt, kind, first, second);
    }

    // An end of 0 leaves the range open, and a step counts from the begin year: 2020 with step 2
    // selects 2020, 2022, 2024 and so on.
    void year_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // With a step of 1 the whole range is one interval, ending at the start of the year after
        // the last.
        QTest::newRow("range") << 2020 << 2022 << 1 << "2021-05-01T10:00" << "match" << "2020-01-01T00:00" << "2023-01-01T00:00";
        QTest::newRow("open end") << 2020 << 0 << 1 << "2024-05-01T10:00" << "match" << "2020-01-01T00:00" << "";
        QTest::newRow("step: off year") << 2020 << 0 << 2 << "2021-05-01T10:00" << "jump" << "2022-01-01T00:00" << "";
        // With a step of 2 the neighbouring year is out, so the match covers 2022 alone.
        QTest::newRow("step: on year") << 2020 << 0 << 2 << "2022-05-01T10:00" << "match" << "2022-01-01T00:00" << "2023-01-01T00:00";
        QTest::newRow("passed") << 2019 << 2019 << 1 << "2020-05-01T10:00" << "never" << "" << "";
        QTest::newRow("far future") << 9999 << 9999 << 1 << "2020-05-01T10:00" << "jump" << "9999-01-01T00:00" << "";
        // The largest int: the start of the following year, needed for an exclusive end, cannot be
        // computed without overflow. The empty target marks the row for the looser check in the
        // test function.
        QTest::newRow("largest year") << 2147483647 << 2147483647 << 1 << "2020-05-01T10:00" << "jump" << "" << "";
    }
    void year()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, step);
        QFETCH(QString, at);
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, second);
        YearRange element;
        element.begin = begin;
        element.end = end;
        element.interval = step;
        const WallTime dt = wall(at);
        const SelectorResult result = nextInterval(element, input(), dt);
        // Only a jump without a target takes this branch; the open-ended match has an empty second
        // column and goes through the ordinary comparison.
        if (first.isEmpty() && kind == QLatin1String("jump")) {
            // Out of the range of dates: no crash, and no jump backwards.
            QVERIFY(!result.valid || result.secondsToNext >= 1);
            return;
        }
        compareResult(result, dt, kind, first, second);
    }

    void regionResolution()
    {
        QString code;
        // The part from the "_" on, here a language, is cut off before the lookup, so both texts
        // lead to the same region.
        const Feriale::HolidayRegion de = resolveRegion(u"DE-BY_de");
        const Feriale::HolidayRegion en = resolveRegion(u"DE-BY_en");
        QVERIFY(de.isValid());
        QCOMPARE(de.regionCode(), QStringLiteral("DE-BY"));
        QCOMPARE(en.regionCode(), QStringLiteral("DE-BY"));
        // Both texts were cut to one key: Feriale was asked once.
        QVERIFY(cachedRegionCode(QStringLiteral("DE-BY"), &code));
        QCOMPARE(code, QStringLiteral("DE-BY"));
        // Only the shortened text serves as a key. Were the full texts stored too, each language
        // would take up an entry of its own.
        QVERIFY(!cachedRegionCode(QStringLiteral("DE-BY_de"), &code));
        QVERIFY(!cachedRegionCode(QStringLiteral("DE-BY_en"), &code));
        // A leading "_" is no separator; the unknown text is remembered with an empty code.
        QVERIFY(!resolveRegion(u"_DE").isValid());
        QVERIFY(cachedRegionCode(QStringLiteral("_DE"), &code));
        QVERIFY(code.isEmpty());
        QVERIFY(!resolveRegion(u"").isValid());

        // Texts from the data a caller reads are endless; the memo of them is not.
        for (int i = 0; i < 10000; ++i) {
            // Every text is a new, unknown region. 10,000 of them exceed the limit of 4096 more
            // than twice over, and the count is checked after each one, so the memo may not pass
            // its limit even for a moment.
            QVERIFY(!resolveRegion(QStringLiteral("XY-%1").arg(i)).isValid());
            QVERIFY(cachedRegionCodeCount() <= 4096);
        }
        const QString longText = QStringLiteral("DE-") + QString(100000, QLatin1Char('B'));
        // The count is taken after the loop, so the checks below show that the overlong text
        // neither added an entry nor drove others out.
        const int before = cachedRegionCodeCount();
        QVERIFY(!resolveRegion(longText).isValid());
        QVERIFY(!cachedRegionCode(longText, &code));
        QCOMPARE(cachedRegionCodeCount(), before);
        // After the flood of unknown texts a real region still resolves, whether or not its entry
        // has survived.
        QCOMPARE(resolveRegion(u"DE-BY_de").regionCode(), QStringLiteral("DE-BY"));
    }

    void holidayChunks()
    {
        // Austria is asked for nowhere else in this process.
        const Feriale::HolidayRegion region = resolveRegion(u"AT");
        QVERIFY(region.isValid());
        HolidayChunk chunk;
        // The chunk counts below start from zero for this region. A test placed earlier that
        // looked up Austria's holidays would break this check and shift the counts.
        QVERIFY(!cachedHolidayChunk(QStringLiteral("AT"), 2024, &chunk));

        // Each lookup computes the chunks around its own date and nothing between: a far year asked
        // first leaves a lookup decades before it as cheap as ever.
        const struct {
            QDate asked;
            QString name;
            int chunks;
        } steps[] = {
            {QDate(2024, 6, 1), QStringLiteral(u"Mariä Himmelfahrt"), 2}, // the chunk before and its own
            {QDate(2026, 12, 26), QStringLiteral("Stefanitag"), 2}, // on the day itself; the same chunks
            {QDate(2027, 12, 27), QStringLiteral("Neujahr"), 3}, // in the next chunk
            {QDate(3998, 6, 1), QStringLiteral(u"Mariä Himmelfahrt"), 5},
            {QDate(2009, 12, 30), QStringLiteral("Neujahr"), 7},
        };
        // The counts add up over the steps. The chunk holding 2024 spans 2024 to 2027, so the
        // first two dates share theirs, and New Year 2028 needs one more. The far year 3998 and
        // the early 2009 each add two: their own and the one before.
        for (const auto &step : steps) {
            const Feriale::Holiday holiday = nextHoliday(region, step.asked);
            QCOMPARE(holiday.name(), step.name);
            QVERIFY(holiday.observedEndDate() >= step.asked);
            QCOMPARE(cachedHolidayChunkCount(QStringLiteral("AT")), step.chunks);
        }
        // 2100 lies between the years asked, yet its chunk was never computed, so distant lookups
        // do not fill the gap between them.
        QVERIFY(!cachedHolidayChunk(QStringLiteral("AT"), 2100, &chunk));
        QVERIFY(cachedHolidayChunk(QStringLiteral("AT"), 2024, &chunk));
        QVERIFY(chunk.holidays.size() > 40);
        for (qsizetype i = 0; i < chunk.holidays.size(); ++i) {
            const Feriale::Holiday &holiday = chunk.holidays.at(i);
            QCOMPARE(int(holiday.dayType()), 1);
            // A holiday belongs to the chunk in which its observed start falls, so this chunk of
            // four years contains no start outside them.
            QVERIFY(holiday.observedStartDate().year() >= 2024 && holiday.observedStartDate().year() <= 2027);
            if (i > 0) {
                // The chunk is sorted by observed start. Equal dates are allowed, as two holidays
                // may fall on the same day.
                QVERIFY(chunk.holidays.at(i - 1).observedStartDate() <= holiday.observedStartDate());
            }
        }
    }

    // Each row asks for the first holiday that has not ended by the given date. One in progress
    // counts, so the expected start may lie before the date asked.
    void nextHolidays_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QDate>("asked");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("name");
        QTest::newRow("the day itself") << "DE" << QDate(2024, 12, 25) << QDate(2024, 12, 25) << "1. Weihnachtstag";
        QTest::newRow("the day before") << "DE" << QDate(2024, 12, 24) << QDate(2024, 12, 25) << "1. Weihnachtstag";
        // The next entry has to be a day off, which in Germany is Good Friday on 29 March.
        QTest::newRow("observances are no days off") << "DE" << QDate(2024, 2, 13) << QDate(2024, 3, 29) << "Karfreitag";
        // Seollal 2024: 9 to 11 February, then a substitute day.
        QTest::newRow("multi-day: first day") << "KR" << QDate(2024, 2, 9) << QDate(2024, 2, 9) << "설날";
        // On the second day the holiday is still returned with its first day as the start, 9
        // February, not with the date asked.
        QTest::newRow("multi-day: in progress") << "KR" << QDate(2024, 2, 10) << QDate(2024, 2, 9) << "설날";
        QTest::newRow("multi-day: last day") << "KR" << QDate(2024, 2, 11) << QDate(2024, 2, 9) << "설날";
        // The substitute day is a holiday of its own under its own name, not a fourth day of the
        // one before.
        QTest::newRow("multi-day: after it") << "KR" << QDate(2024, 2, 12) << QDate(2024, 2, 12) << "설날 (대체공휴일)";
        QTest::newRow("invalid region") << "XX" << QDate(2024, 2, 12) << QDate() << "";
        // A territory's own calendar, not the United States' (which has Martin Luther King Day next).
        QTest::newRow("US-PR: Three Kings") << "US-PR" << QDate(2024, 1, 5) << QDate(2024, 1, 6) << "Día de los Reyes Magos";
        QTest::newRow("US-PR: abolition of slavery") << "US-PR" << QDate(2024, 3, 21) << QDate(2024, 3, 22) << "Día de la Abolición de Esclavitud";
        QTest::newRow("US-VI: Transfer Day") << "US-VI" << QDate(2024, 3, 30) << QDate(2024, 3, 31) << "Transfer Day";
    }

    /*
        Hijri holidays after the observed table ends (1500 AH, 2077) are estimates on the tabular
        calendar; Qt's Islamic civil calendar is an independent reckoning of it, and the estimate
        stays within a day of it (the table's last month fixes the offset).
    */
    void hijriHolidaysPastTheTable_data()
    {
        // The year is Gregorian, while month and day belong to the Hijri calendar; the test finds
        // the Hijri year that fits.
        QTest::addColumn<QString>("region");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        // Saudi Arabia's days off begin on 30 Ramadan and 9 Dhu al-Hijjah.
        QTest::newRow("Saudi Arabia: Eid al-Fitr 2080") << "SA" << 2080 << 9 << 30 << QStringLiteral(u"عيد الفطر");
        QTest::newRow("Saudi Arabia: Eid al-Adha 2080") << "SA" << 2080 << 12 << 9 << QStringLiteral(u"عيد الأضحى");
        QTest::newRow("Saudi Arabia: Eid al-Fitr 2199") << "SA" << 2199 << 9 << 30 << QStringLiteral(u"عيد الفطر");
        QTest::newRow("Bosnia: Ramadan Bayram 2080") << "BA" << 2080 << 10 << 1 << QStringLiteral("Ramazanski bajram");
    }
    void hijriHolidaysPastTheTable()
    {
        QFETCH(QString, region);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, name);
        const QCalendar islamic(QCalendar::System::IslamicCivil);
        QVERIFY(islamic.isValid());
        QDate civil;
        // Starts with the Hijri year in progress on 1 January and goes on until the date falls in
        // the wanted Gregorian year. Hijri years are about eleven days shorter, so the first
        // candidate may still lie in the year before. The validity test makes the loop run at
        // least once.
        for (int hijri = islamic.partsFromDate(QDate(year, 1, 1)).year; !civil.isValid() || civil.year() < year; ++hijri) {
            civil = islamic.dateFromParts(hijri, month, day);
        }
        QCOMPARE(civil.year(), year);
        // Asking a week ahead leaves room for an estimate a day early; asked on the computed day
        // itself, a holiday already over would be passed by.
        const Feriale::Holiday holiday = nextHoliday(resolveRegion(region), civil.addDays(-7));
        QCOMPARE(holiday.name(), name);
        QVERIFY2(std::abs(holiday.observedStartDate().daysTo(civil)) <= 1, qPrintable(holiday.observedStartDate().toString(Qt::ISODate)));
    }
    void nextHolidays()
    {
        QFETCH(QString, region);
        QFETCH(QDate, asked);
        QFETCH(QDate, start);
        QFETCH(QString, name);
        const Feriale::Holiday holiday = nextHoliday(resolveRegion(region), asked);
        QCOMPARE(holiday.name(), name);
        QCOMPARE(holiday.observedStartDate(), start);
        // The row without a holiday is the invalid region. It must not leave chunks behind,
        // neither under the text asked for nor under the empty code an unknown region has.
        if (name.isEmpty()) {
            QCOMPARE(cachedHolidayChunkCount(region), 0);
            QCOMPARE(cachedHolidayChunkCount(QString()), 0);
        }
    }

    // The places are chosen so that local and UTC days differ. A Sydney sunrise at about 06:00 in
    // January, at UTC+11, falls on the UTC day before; a Los Angeles sunset at about 20:00 in
    // June, at UTC-7, falls on the UTC day after.
    void sunEvents_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<float>("latitude");
        QTest::addColumn<float>("longitude");
        QTest::addColumn<QDate>("date");

        QTest::newRow("Stuttgart, winter") << QByteArray("Europe/Berlin") << 48.78f << 9.18f << QDate(2024, 1, 15);
        QTest::newRow("Stuttgart, summer") << QByteArray("Europe/Berlin") << 48.78f << 9.18f << QDate(2024, 6, 21);
        QTest::newRow("Stuttgart, spring change") << QByteArray("Europe/Berlin") << 48.78f << 9.18f << QDate(2024, 3, 31);
        QTest::newRow("Sydney, summer") << QByteArray("Australia/Sydney") << -33.87f << 151.21f << QDate(2024, 1, 15);
        QTest::newRow("Sydney, winter") << QByteArray("Australia/Sydney") << -33.87f << 151.21f << QDate(2024, 6, 21);
        QTest::newRow("Los Angeles, summer") << QByteArray("America/Los_Angeles") << 34.05f << -118.24f << QDate(2024, 6, 21);
        QTest::newRow("Los Angeles, winter") << QByteArray("America/Los_Angeles") << 34.05f << -118.24f << QDate(2024, 12, 21);
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << 35.68f << 139.69f << QDate(2024, 9, 1);
    }
    void sunEvents()
    {
        QFETCH(QByteArray, zone);
        QFETCH(float, latitude);
        QFETCH(float, longitude);
        QFETCH(QDate, date);
        const QTimeZone tz(zone);
        QDateTime previous;
        // Every event lies on the asked local day, in the order of the day, at plausible hours.
        const std::pair<Time::Event, std::pair<int, int>> events[] = {
            {Time::Dawn, {3, 8}}, {Time::Sunrise, {4, 9}}, {Time::Sunset, {16, 22}}, {Time::Dusk, {16, 23}}};
        for (const auto &[event, hours] : events) {
            const QDateTime at = sunEventTime(event, date, latitude, longitude, tz);
            QVERIFY(at.isValid());
            QCOMPARE(at.timeSpec(), Qt::LocalTime);
            QCOMPARE(at.date(), date);
            // The hours are a half-open range: {3, 8} for dawn admits 07:59 but not 08:00.
            QVERIFY2(at.time().hour() >= hours.first && at.time().hour() < hours.second, qPrintable(at.toString(Qt::ISODate)));
            if (previous.isValid()) {
                // Comparing times of day is enough here because the check above has already tied
                // both events to the same date.
                QVERIFY(at.time() > previous.time());
            }
            previous = at;
        }
    }

    /*
        Every day of the PyEphem fixtures (tests/data/sun-ephem.tsv) through the service that
        evaluation uses: the model's events within a minute on the model's local day, the start or
        the end of the day while the sun stays up, no event while it stays down. So no day takes
        the event of another, and none is left without one.
    */
    void sunEventsOfLocalDays()
    {
        QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/sun-ephem.tsv"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        // The order matches the last four columns of the fixture, and the loop relies on it twice:
        // to pick the field and to tell the two rising events from the two setting ones.
        const Time::Event events[] = {Time::Dawn, Time::Sunrise, Time::Sunset, Time::Dusk};
        int days = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QStringList fields = line.split(QLatin1Char('\t'));
            // Place, latitude, longitude, zone, date and the four events. A row of another length
            // would make the indexes below read the wrong field or run past the end.
            QCOMPARE(fields.size(), 9);
            const QTimeZone zone(fields.at(3).toLatin1());
            const QDate date = QDate::fromString(fields.at(4), Qt::ISODate);
            ++days;
            for (int i = 0; i < 4; ++i) {
                const QString expected = fields.at(5 + i);
                const bool rising = i < 2;
                const WallTime actual = sunEventWallTime(events[i], date, fields.at(1).toFloat(), fields.at(2).toFloat(), zone);
                const QString where = QStringLiteral("%1 %2 %3: expected %4, got %5").arg(fields.at(0), fields.at(4)).arg(i).arg(expected, text(actual));
                if (expected == QLatin1String("down")) {
                    // Without the event there is no wall time to give, which OpenTime expresses.
                    QVERIFY2(actual == OpenTime, qPrintable(where));
                } else if (expected == QLatin1String("up")) {
                    // With the sun up all day the rising events move to the day's first midnight
                    // and the setting ones to the midnight that ends it, so a span from sunrise to
                    // sunset covers the full day.
                    QVERIFY2(actual == wallTime(rising ? date : date.addDays(1)), qPrintable(where));
                } else {
                    // An event on a neighbouring day carries a signed day count behind its time,
                    // as in "00:03:00+1". indexOf() gives -1 for the sign that is absent, so the
                    // larger of the two is the position of the one present, or -1 when there is
                    // none.
                    const qsizetype sign = std::max(expected.indexOf(QLatin1Char('+')), expected.indexOf(QLatin1Char('-')));
                    const QDate day = sign < 0 ? date : date.addDays(expected.mid(sign).toInt());
                    const WallTime model = wallTime(day, QTime::fromString(expected.left(8), QStringLiteral("HH:mm:ss")).msecsSinceStartOfDay() / 1000);
                    // OpenTime has to be ruled out first, as it is a marker and a difference from
                    // it means nothing.
                    QVERIFY2(actual != OpenTime && std::abs(actual - model) <= 60, qPrintable(where));
                    // A sunset may end the evening after midnight; nothing lies on the day before.
                    QVERIFY2(wallDate(actual) == date || (!rising && wallDate(actual) == date.addDays(1)), qPrintable(where));
                }
            }
        }
        // Guards against a fixture that is empty or cut short, with which the loop would pass
        // having checked little or nothing.
        QVERIFY(days > 2000);
    }

    /*
        Spans with sun events through the public interface. Times are PyEphem's, cut to the minute
        (one minute either way is allowed, as in the sweep); "<=" and ">=" ask only that the
        interval reaches at least that far. A closed interval begins at the time asked.
    */
    void sunSpans_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("at");
        QTest::addColumn<Interval::State>("state");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");

        // Each place is packed into one text of latitude, longitude and zone, which the test
        // splits at the commas.
        const QString newYork = QStringLiteral("40.7128,-74.0060,America/New_York");
        const QString chicago = QStringLiteral("41.8781,-87.6298,America/Chicago");
        const QString denver = QStringLiteral("39.7392,-104.9903,America/Denver");
        const QString halifax = QStringLiteral("44.6488,-63.5752,America/Halifax");
        const QString santiago = QStringLiteral("-33.4489,-70.6693,America/Santiago");
        const QString tromso = QStringLiteral("69.6492,18.9553,Europe/Oslo");
        const QString reykjavik = QStringLiteral("64.1466,-21.9426,Atlantic/Reykjavik");
        const QString utqiagvik = QStringLiteral("71.2906,-156.7886,America/Anchorage");
        const auto open = Interval::Open;
        const auto closed = Interval::Closed;

        // Events that cross 00:00 UTC back into the UTC day of the evening before.
        QTest::newRow("New York: before sunset") << QByteArray("sunset-24:00") << newYork << "2024-08-10T12:00" << closed << "2024-08-10T12:00" << "2024-08-10T19:59";
        // 19:59 at UTC-4 is 23:59 UTC on 10 August, whereas the evening before the sunset still
        // came after 00:00 UTC, on that same UTC day. A lookup by UTC day would find two sunsets
        // there and could return the wrong one.
        QTest::newRow("New York: after sunset") << QByteArray("sunset-24:00") << newYork << "2024-08-10T21:00" << open << "2024-08-10T19:59" << "2024-08-11T00:00";
        QTest::newRow("Chicago: after sunset") << QByteArray("sunset-24:00") << chicago << "2024-09-15T21:00" << open << "2024-09-15T18:58" << "2024-09-16T00:00";
        QTest::newRow("Denver: after sunset") << QByteArray("sunset-24:00") << denver << "2024-10-30T20:00" << open << "2024-10-30T17:59" << "2024-10-31T00:00";
        QTest::newRow("Halifax: sunset in July") << QByteArray("sunset-24:00") << halifax << "2024-07-10T22:00" << open << "2024-07-10T20:59" << "2024-07-11T00:00";
        QTest::newRow("Halifax: dusk in August") << QByteArray("dusk-24:00") << halifax << "2024-08-10T22:00" << open << "2024-08-10T20:58" << "2024-08-11T00:00";
        QTest::newRow("Santiago: dusk") << QByteArray("dusk-24:00") << santiago << "2024-02-16T22:00" << open << "2024-02-16T20:59" << "2024-02-17T00:00";
        QTest::newRow("Santiago: before dusk") << QByteArray("dusk-24:00") << santiago << "2024-02-16T20:00" << closed << "2024-02-16T20:00" << "2024-02-16T20:59";
        // Midnight sun: the sun never rises or sets, it is up.
        QTest::newRow("Tromsø midnight sun: open all day") << QByteArray("sunrise-sunset") << tromso << "2026-06-21T12:00" << open << "<=2026-06-21T00:00" << ">=2026-06-22T00:00";
        QTest::newRow("Tromsø midnight sun: at midnight") << QByteArray("sunrise-sunset") << tromso << "2026-06-21T00:00" << open << "<=2026-06-21T00:00" << ">=2026-06-22T00:00";
        // The reverse span must be empty while the sun stays up; swapping the day's two midnights
        // without care would declare a night lasting all day.
        QTest::newRow("Tromsø midnight sun: no night") << QByteArray("sunset-sunrise") << tromso << "2026-06-21T23:30" << closed << "2026-06-21T23:30" << ">=2026-06-22T00:00";
        // Polar night: a span that needs sunrise or sunset has no day.
        QTest::newRow("Tromsø polar night: no day") << QByteArray("sunrise-sunset") << tromso << "2026-12-21T12:00" << closed << "2026-12-21T12:00" << ">=2026-12-22T00:00";
        // A single missing event is enough to drop the span, even though 10:00 itself is a fixed
        // time.
        QTest::newRow("Tromsø polar night: 10:00 until no sunset") << QByteArray("10:00-sunset") << tromso << "2026-12-21T10:30" << closed << "2026-12-21T10:30" << ">=2026-12-22T00:00";
        QTest::newRow("Tromsø polar night: nothing carried past midnight") << QByteArray("10:00-sunset") << tromso << "2026-12-22T00:30" << closed << "2026-12-22T00:30" << ">=2026-12-23T00:00";
        QTest::newRow("Tromsø polar night: twilight still comes") << QByteArray("dawn-dusk") << tromso << "2026-12-21T12:00" << open << "2026-12-21T09:31" << "2026-12-21T13:53";
        // A sunset after local midnight ends the evening before.
        QTest::newRow("Reykjavik: the evening") << QByteArray("sunrise-sunset") << reykjavik << "2024-06-21T23:00" << open << "2024-06-21T02:55" << "2024-06-22T00:03";
        // One minute past midnight the moment still belongs to the span begun on 21 June, so the
        // evaluation has to consider the day before as well.
        QTest::newRow("Reykjavik: past midnight") << QByteArray("sunrise-sunset") << reykjavik << "2024-06-22T00:01" << open << "2024-06-21T02:55" << "2024-06-22T00:03";
        // Between the sunset at 00:03 and the next sunrise at 02:55 the interval is closed.
        QTest::newRow("Reykjavik: the short night") << QByteArray("sunrise-sunset") << reykjavik << "2024-06-22T01:00" << closed << "2024-06-22T01:00" << "2024-06-22T02:55";
        QTest::newRow("Utqiaġvik: the evening's sunset") << QByteArray("sunrise-sunset") << utqiagvik << "2024-08-10T23:00" << open << "2024-08-10T04:37" << "2024-08-11T00:21";
        QTest::newRow("Utqiaġvik: past midnight") << QByteArray("sunrise-sunset") << utqiagvik << "2024-08-11T00:10" << open << "2024-08-10T04:37" << "2024-08-11T00:21";
    }
    void sunSpans()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, place);
        QFETCH(QString, at);
        QFETCH(Interval::State, state);
        QFETCH(QString, begin);
        QFETCH(QString, end);

        const QStringList where = place.split(QLatin1Char(','));
        OpeningHours oh;
        oh.setExpression(expression);
        oh.setLocation(where.at(0).toFloat(), where.at(1).toFloat());
        oh.setTimeZone(QTimeZone(where.at(2).toLatin1()));
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval interval = oh.interval(QDateTime::fromString(at, Qt::ISODate));
        QCOMPARE(interval.state(), state);

        // Returns an empty text on success and a description of the actual time otherwise.
        // QVERIFY2 inside the lambda would only leave the lambda, so the verdict is handed back
        // and checked in the test function.
        const auto check = [](const QDateTime &actual, const QString &expected, const char *side) {
            const QString shown = QString::fromLatin1(side) + QLatin1Char(' ') + actual.toString(Qt::ISODate);
            if (expected.startsWith(QLatin1String("<=")) || expected.startsWith(QLatin1String(">="))) {
                const QDateTime bound = QDateTime::fromString(expected.mid(2), Qt::ISODate);
                // An open side reaches as far as any.
                const bool reaches = !actual.isValid() || (expected.startsWith(QLatin1Char('<')) ? actual <= bound : actual >= bound);
                return reaches ? QString() : shown;
            }
            const QDateTime wanted = QDateTime::fromString(expected, Qt::ISODate);
            // An exact expectation needs a real time, so an open side fails here although it
            // satisfies a bound.
            return actual.isValid() && std::abs(actual.secsTo(wanted)) <= 60 ? QString() : shown;
        };
        const QString beginFault = check(interval.begin(), begin, "begin");
        QVERIFY2(beginFault.isEmpty(), qPrintable(beginFault));
        const QString endFault = check(interval.end(), end, "end");
        QVERIFY2(endFault.isEmpty(), qPrintable(endFault));
    }

    void sunEventMatchesLocalClock()
    {
        // The UTC moment on the zone's clock: Sydney is UTC+11 in January.
        const QDate date(2024, 1, 15);
        const QDateTime local = sunEventTime(Time::Sunset, date, -33.87f, 151.21f, QTimeZone("Australia/Sydney"));
        const QTime utc = Feriale::SunRiseSet::utcSunset(date, -33.87, 151.21);
        QVERIFY(utc.isValid());
        // The local sunset is eleven hours ahead, and secsTo() runs from the local time to the UTC
        // one, hence the minus sign. Both times fall on the same date here, so the plain
        // difference of clock times does not wrap around midnight.
        QCOMPARE(local.time().secsTo(utc), -11 * 3600);
    }
};

// Runs the tests with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(EvalCalendarTest)
#include "tst_eval_calendar.moc"
