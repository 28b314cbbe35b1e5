// SPDX-License-Identifier: LGPL-2.1-or-later
#include "feriale/calendardata_p.h"
#include "feriale/holidayregion.h"
#include "feriale/ruleengine_p.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace Feriale;

namespace {

// Checks a holiday calendar at three levels: the parser and day arithmetic in Data, the rule
// evaluation in Engine, and the lookups of the public HolidayRegion. Occurrences from the engine
// are turned into text lines by referenceLine, so that they can be compared with a reference table
// on disk or with the lines written in the test rows. Both sides are sorted before they are
// compared, which makes the engine's output order irrelevant. The tests of HolidayRegion work on
// the compiled-in calendar and compare names, dates and day types instead. No test leaves state
// behind in the class, so none depends on another having run.
const char *kindLetter(Data::Kind kind)
{
    switch (kind) {
    case Data::Kind::Public:
        return "P";
    case Data::Kind::Bank:
        return "B";
    case Data::Kind::School:
        return "S";
    case Data::Kind::Optional:
        return "O";
    case Data::Kind::Observance:
        break;
    }
    return "V";
}

// Pads the year to four digits and month and day to two, so day 0 becomes "1970-01-01". The
// padding has to match the reference table, because lines are compared as plain text.
QString dayText(std::int64_t day)
{
    const Data::YearMonthDay date = Data::civilFromDays(day);
    return QStringLiteral("%1-%2-%3").arg(date.year, 4, 10, QLatin1Char('0')).arg(date.month, 2, 10, QLatin1Char('0')).arg(date.day, 2, 10, QLatin1Char('0'));
}

/// One holiday in the reference table's spelling: start[ HH:MM], end if later, type, name.
QString referenceLine(const Engine::Occurrence &occurrence)
{
    // Occurrence times are minutes counted from 1970-01-01 00:00, with 1440 to a day. Integer
    // division truncates toward zero, so this split into day and minute relies on starts from 1970
    // on, which the years used with this function satisfy.
    const std::int64_t startDay = occurrence.start / 1440;
    const int minute = int(occurrence.start % 1440);
    QString start = dayText(startDay);
    if (minute != 0) {
        start += QStringLiteral(" %1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
    }
    // The end is exclusive, hence the minute before it decides the last day: a holiday from
    // 2024-12-30 00:00 lasting 5760 minutes ends at 2025-01-03 00:00, and its last day is
    // 2025-01-02. For an occurrence of no length at midnight, end - 1 would fall on the day
    // before, and std::max brings it back to the start day.
    const std::int64_t endDay = std::max(startDay, (occurrence.end - 1) / 1440);
    // A one-day holiday leaves this column empty but keeps its tabs, which is why such lines show
    // two tabs in a row.
    const QString end = endDay == startDay ? QString() : dayText(endDay);
    return start + u'\t' + end + u'\t' + QLatin1String(kindLetter(occurrence.kind)) + u'\t' + occurrence.name;
}

// The list keeps the file's order and serves for counting and iterating, since the hash has no
// order of its own.
struct Reference {
    QStringList order; // region codes as listed
    QHash<QString, QStringList> holidays; // per region, every year together
};

// Returns an empty Reference when the file cannot be opened. matchesReference recognises that by
// the empty order list.
Reference readReference()
{
    Reference reference;
    QFile file(QStringLiteral(VANTOR_SOURCE_DIR "/data/holidays/reference.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        return reference;
    }
    // Holds the code from the latest '@' line, to which the holiday lines below it belong until
    // the next '@' line.
    QString region;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('@')) {
            region = QString::fromUtf8(line.mid(1));
            reference.order.append(region);
            // The bare operator[] creates an empty entry, so a region without holiday lines is
            // still present in the hash.
            reference.holidays[region];
            continue;
        }
        // The line is kept exactly as written, tabs included, so it must agree character for
        // character with what referenceLine produces.
        reference.holidays[region].append(QString::fromUtf8(line));
    }
    return reference;
}

}

// Qt Test runs the private slots in the order of their declaration. Where a slot has a namesake
// ending in _data, that one runs first and fills a table, and the test then runs once per row and
// reads the row through QFETCH. The column names and types given there must match the QFETCH
// lines.
class FerialeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dataIsCompiledIn();
    void matchesReference();
    void dayNumbers_data();
    void dayNumbers();
    void engine_data();
    void engine();
    void malformedData_data();
    void malformedData();
    void defaultRegionCode_data();
    void defaultRegionCode();
    void region_data();
    void region();
    void knownHolidays_data();
    void knownHolidays();
    void window_data();
    void window();
    void wideWindowsStayBounded();
    void calendarsReach2200_data();
    void calendarsReach2200();
    void concurrentUse();
};

void FerialeTest::dataIsCompiledIn()
{
    const Data::Calendar &calendar = Data::calendar();
    QVERIFY(calendar.isValid);
    QVERIFY(calendar.source.startsWith(QLatin1String("date-holidays ")));
    QVERIFY(calendar.regionIndex.contains(QStringLiteral("DE-BY")));
    // A lower bound rather than an exact count, so the test still holds when regions are added.
    QCOMPARE_GE(calendar.regions.size(), std::size_t(600));
}

// Compares the engine with the reference table in both directions. Differences are collected over
// the regions and judged once at the end, so one run shows what is wrong in several regions
// instead of stopping at the first.
void FerialeTest::matchesReference()
{
    const Reference reference = readReference();
    QVERIFY2(!reference.order.isEmpty(), "data/holidays/reference.tsv is missing");
    const Data::Calendar &calendar = Data::calendar();
    // The lookup below finds reference regions that the calendar lacks. Equal counts cover the
    // opposite case, a calendar region that the reference does not list, as long as the codes are
    // unique.
    QCOMPARE(reference.order.size(), qsizetype(calendar.regions.size()));

    int differences = 0;
    QStringList report;
    for (const QString &code : reference.order) {
        // The default is -1 because 0 is a valid index. A missing region counts as one difference,
        // however many holidays the reference lists for it.
        const int index = calendar.regionIndex.value(code, -1);
        if (index < 0) {
            report.append(code + QLatin1String(": region missing"));
            ++differences;
            continue;
        }
        QStringList computed;
        // These years must be the ones the reference table covers. With a wider range here the
        // added holidays would be reported as extra, with a narrower one as missing.
        for (int year = 2023; year <= 2027; ++year) {
            for (const Engine::Occurrence &occurrence : Engine::holidaysInYear(calendar, calendar.regions[std::size_t(index)], year)) {
                computed.append(referenceLine(occurrence));
            }
        }
        QStringList expected = reference.holidays.value(code);
        // std::set_difference needs both ranges sorted in the same order. It also respects
        // repetition: a line computed twice but expected once is reported once as extra.
        std::sort(computed.begin(), computed.end());
        std::sort(expected.begin(), expected.end());
        QStringList missing;
        QStringList extra;
        std::set_difference(expected.begin(), expected.end(), computed.begin(), computed.end(), std::back_inserter(missing));
        std::set_difference(computed.begin(), computed.end(), expected.begin(), expected.end(), std::back_inserter(extra));
        for (const QString &line : missing) {
            report.append(code + QLatin1String(" missing: ") + line);
        }
        for (const QString &line : extra) {
            report.append(code + QLatin1String(" extra:   ") + line);
        }
        // A holiday whose name or date differs counts twice, once as the missing expected line and
        // once as the extra computed one.
        differences += int(missing.size() + extra.size());
    }
    // Caps the printed report at 40 lines, while the number of differences still covers the whole
    // comparison.
    for (qsizetype i = 0; i < std::min<qsizetype>(report.size(), 40); ++i) {
        // noquote prints the lines without quotation marks and escapes, so tabs and non-ASCII
        // names stay readable.
        qWarning().noquote() << report[i];
    }
    QCOMPARE(differences, 0);
}

void FerialeTest::dayNumbers_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    QTest::newRow("epoch") << 1970 << 1 << 1;
    QTest::newRow("leap day") << 2024 << 2 << 29;
    // 1900 is divisible by 100 but not by 400, so its February has 28 days, and an error in the
    // century rule would shift this date by one.
    QTest::newRow("century without leap day") << 1900 << 3 << 1;
    QTest::newRow("year 1") << 1 << 1 << 1;
    QTest::newRow("year 9999") << 9999 << 12 << 31;
}

void FerialeTest::dayNumbers()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    const std::int64_t number = Data::daysFromCivil(year, month, day);
    // 2440588 is the Julian day number of 1970-01-01, where the library's count starts at 0.
    // Adding it makes the result comparable with QDate, which serves as the independent
    // calculation.
    QCOMPARE(number + 2440588, QDate(year, month, day).toJulianDay());
    const Data::YearMonthDay back = Data::civilFromDays(number);
    QCOMPARE(back.year, year);
    QCOMPARE(back.month, month);
    QCOMPARE(back.day, day);
    // Days beyond the month carry over, as the data's "02-29" in a common year means 1 March.
    QCOMPARE(Data::daysFromCivil(year, month, day + 40), number + 40);
}

// Each row holds calendar text, a year and the lines expected from referenceLine. The rows are
// written in the compact step language that the parser reads, so they show the meaning of a step
// next to its effect on a concrete date.
void FerialeTest::engine_data()
{
    QTest::addColumn<QByteArray>("rules"); // R lines for one region, ids from 0
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("expected");

    // Builds one R record. The rest parameter supplies four more fields, each opened by a tab: the
    // name for substitute days, the active ranges, the disabled dates and the dates that replace
    // them. A value passed for it must contain exactly four tabs, even when fields stay empty, as
    // the default shows.
    const auto rule = [](int id, const char *type, const char *steps, const char *name, const char *rest = "\t\t\t\t") {
        return QByteArray("R\t") + QByteArray::number(id) + '\t' + type + "\t0\t10\t" + steps + '\t' + name + rest + '\n';
    };
    // 2022-12-25 is a Sunday, 2021-12-25 a Saturday.
    QTest::newRow("fixed date") << rule(0, "P", "g0-12-25", "X") << 2022 << QStringList{"2022-12-25\t\tP\tX"};
    // The number after g is a year, and 0 there stands for a date that recurs yearly. This rule
    // belongs to 2021 and so gives nothing for 2022.
    QTest::newRow("one-off date, other year") << rule(0, "P", "g2021-6-1", "X") << 2022 << QStringList{};
    QTest::newRow("day overflow carries") << rule(0, "P", "g0-2-29", "X") << 2023 << QStringList{"2023-03-01\t\tP\tX"};
    // The Julian calendar is 13 days behind, so 25 December 2023 in it falls on 7 January 2024.
    // The year asked for is the Gregorian year of the result, not the Julian year of the rule.
    QTest::newRow("julian christmas") << rule(0, "P", "j0-12-25", "X") << 2024 << QStringList{"2024-01-07\t\tP\tX"};
    // The number after e is an offset in days from Western Easter, here 31 March 2024, and two
    // days earlier is 29 March.
    QTest::newRow("good friday") << rule(0, "P", "e-2", "X") << 2024 << QStringList{"2024-03-29\t\tP\tX"};
    // The same offset for Orthodox Easter, which was on 5 May 2024.
    QTest::newRow("orthodox easter monday") << rule(0, "P", "o1", "X") << 2024 << QStringList{"2024-05-06\t\tP\tX"};
    // 1 November 2024 is a Friday, so the Thursdays counted from it are the 7th, 14th, 21st and
    // 28th.
    QTest::newRow("4th thursday after") << rule(0, "P", "g0-11-1 d4:4:a", "X") << 2024 << QStringList{"2024-11-28\t\tP\tX"};
    // 25 May 2026 is itself a Monday. Counting backwards does not include the starting day, so the
    // result is a full week earlier.
    QTest::newRow("monday before, same weekday") << rule(0, "P", "g0-5-25 d1:1:b", "X") << 2026 << QStringList{"2026-05-18\t\tP\tX"};
    QTest::newRow("and: day kept, substitute added")
        << rule(0, "P", "g0-12-25 ma i65:n1", "X", "\tX (sub)\t\t\t") << 2022 << QStringList{"2022-12-25\t\tP\tX", "2022-12-26\t\tP\tX (sub)"};
    // 25 December 2023 is a Monday, which the i step does not match. Without a move there is no
    // substitute to add.
    QTest::newRow("and: weekday unchanged") << rule(0, "P", "g0-12-25 ma i65:n1", "X", "\tX (sub)\t\t\t") << 2023 << QStringList{"2023-12-25\t\tP\tX"};
    // With ms in place of ma the original day is dropped and just a moved day would remain. In
    // 2023 nothing moves, so the result is empty.
    QTest::newRow("substitutes only: weekday gives nothing") << rule(0, "P", "g0-12-25 ms i65:n1", "X", "\tX (sub)\t\t\t") << 2023 << QStringList{};
    // The first i step moves Saturday the 25th to Monday the 27th. The second one would take a
    // Monday to Tuesday the 28th, but it must not act on a day that has already been moved.
    QTest::newRow("moved day not moved again")
        << rule(0, "P", "g0-12-25 i64:n1 i2:n2", "X") << 2021 << QStringList{"2021-12-27\t\tP\tX"};
    QTest::newRow("weekday filter") << rule(0, "P", "g0-12-25 w0:1", "X") << 2023 << QStringList{};
    QTest::newRow("odd years only") << rule(0, "P", "g0-12-25 yo", "X") << 2023 << QStringList{"2023-12-25\t\tP\tX"};
    // 2023 is three years after 2020, which is not a multiple of four.
    QTest::newRow("every 4 years since 2020") << rule(0, "P", "g0-12-25 y4:2020", "X") << 2023 << QStringList{};
    QTest::newRow("starts at noon") << rule(0, "P", "g0-3-8 h12.0", "X") << 2024 << QStringList{"2024-03-08 12:00\t\tP\tX"};
    // 5760 minutes are four days: 30 and 31 December, 1 and 2 January. The holiday is listed under
    // the year it starts in.
    QTest::newRow("several days, into the next year") << rule(0, "P", "g0-12-30 p5760", "X") << 2024 << QStringList{"2024-12-30\t2025-01-02\tP\tX"};
    QTest::newRow("since: before") << rule(0, "P", "g0-6-1 a2024-1-1", "X") << 2023 << QStringList{};
    QTest::newRow("since and prior to: inside") << rule(0, "P", "g0-6-1 a2024-1-1 z2025-1-1", "X") << 2024 << QStringList{"2024-06-01\t\tP\tX"};
    QTest::newRow("since and prior to: after") << rule(0, "P", "g0-6-1 a2024-1-1 z2025-1-1", "X") << 2025 << QStringList{};
    // On its own the a step would hold the rule back until 2030. The active range in the second
    // extra field takes its place, so 2022 counts.
    QTest::newRow("active ranges replace since") << rule(0, "P", "g0-6-1 a2030-1-1", "X", "\t\t2020-01-01/2023-01-01\t\t") << 2022 << QStringList{"2022-06-01\t\tP\tX"};
    // A range may lack its start. Its end is the first day no longer covered, which is the holiday
    // itself here.
    QTest::newRow("active range ends exclusive") << rule(0, "P", "g0-6-1", "X", "\t\t/2022-06-01\t\t") << 2022 << QStringList{};
    // The disabled date and its replacement sit in neighbouring fields. The occurrence on 1 May is
    // removed and comes back on 3 May, with type and name unchanged.
    QTest::newRow("disabled day moved by enable") << rule(0, "P", "g0-5-1", "X", "\t\t\t2024-05-01\t2024-05-03") << 2024 << QStringList{"2024-05-03\t\tP\tX"};
    QTest::newRow("disabled day, other year") << rule(0, "P", "g0-5-1", "X", "\t\t\t2024-05-01\t2024-05-03") << 2025 << QStringList{"2025-05-01\t\tP\tX"};
    // A disabled entry may name a whole month. With no replacement date the occurrence is simply
    // gone.
    QTest::newRow("disabled month") << rule(0, "P", "g0-5-1", "X", "\t\t\t2024-05\t") << 2024 << QStringList{};
    // Two rules give the same name on the same day, and the Public one survives although it comes
    // second. The next row shows that different names on one day are both kept.
    QTest::newRow("duplicate: higher type wins")
        << rule(0, "B", "g0-5-1", "X") + rule(1, "P", "g0-5-1", "X") << 2024 << QStringList{"2024-05-01\t\tP\tX"};
    QTest::newRow("duplicate: other names stay")
        << rule(0, "B", "g0-5-1", "X") + rule(1, "P", "g0-5-1", "Y") << 2024 << QStringList{"2024-05-01\t\tB\tX", "2024-05-01\t\tP\tY"};
    // 2022-12-26 is a Monday; Mondays are omitted, so the clash moves the day to Tuesday.
    QTest::newRow("if holiday then next day")
        << rule(0, "P", "g0-12-25", "X") + rule(1, "P", "g0-12-25 fP:1:7:a:2", "Y") << 2022 << QStringList{"2022-12-25\t\tP\tX", "2022-12-27\t\tP\tY"};
    // The letter after f names the type that counts as a clash. Rule 0 is an observance, so the
    // Public rule finds nothing in its way and stays on the 25th.
    QTest::newRow("if holiday: other type does not count")
        << rule(0, "V", "g0-12-25", "X") + rule(1, "P", "g0-12-25 fP:1:7:a:2", "Y") << 2022 << QStringList{"2022-12-25\t\tV\tX", "2022-12-25\t\tP\tY"};
    // The part after mn is a condition, not a second date: Y falls on the 24th if the 23rd has a
    // Public holiday, which rule 0 provides.
    QTest::newRow("bridge: condition holds")
        << rule(0, "P", "g0-12-23", "X") + rule(1, "P", "g0-12-24 mn g0-12-23 bP", "Y") << 2022 << QStringList{"2022-12-23\t\tP\tX", "2022-12-24\t\tP\tY"};
    // No rule puts a holiday on the 23rd, so the condition fails and the 24th is dropped as well.
    QTest::newRow("bridge: condition fails") << rule(0, "P", "g0-12-24 mn g0-12-23 bP", "Y") << 2022 << QStringList{};
    // The list starts at 2023 and commas separate the years, so 2024 has "10+360", two dates in
    // one year. They count days from 1 January as 0: 10 gives 11 January and, in this leap year,
    // 360 gives 26 December. A length of 2880 minutes makes each of them two days long.
    QTest::newRow("table dates")
        << QByteArray("T\t0\tislamic\t1\t2023\t100,10+360,\n") + rule(0, "P", "t0 p2880", "X") << 2024
        << QStringList{"2024-01-11\t2024-01-12\tP\tX", "2024-12-26\t2024-12-27\tP\tX"};
    QTest::newRow("table: beyond its years") << QByteArray("T\t0\tislamic\t1\t2023\t100,10+360,\n") + rule(0, "P", "t0", "X") << 2030 << QStringList{};
}

// Wraps the rules of a row in a minimal calendar, a version line before them and a single region
// XX after them, and sends it through the real parser. A row can therefore fail in parsing as well
// as in evaluation.
void FerialeTest::engine()
{
    QFETCH(QByteArray, rules);
    QFETCH(int, year);
    QFETCH(QStringList, expected);

    QByteArray ids;
    // The search for "\nR\t" misses a rule on the very first line, hence the extra one. For two
    // rules the count is 1 + 1 and the ids become "0,1". A text that begins with a T line has its
    // first rule after a newline and needs no correction.
    for (int i = 0; i < rules.count("\nR\t") + (rules.startsWith("R\t") ? 1 : 0); ++i) {
        ids += (i ? "," : "") + QByteArray::number(i);
    }
    const Data::Calendar calendar = Data::parseCalendar("V\t1\ttest\n" + rules + "Z\tXX\t" + ids + '\n');
    QVERIFY(calendar.isValid);
    QStringList computed;
    for (const Engine::Occurrence &occurrence : Engine::holidaysInYear(calendar, calendar.regions.front(), year)) {
        computed.append(referenceLine(occurrence));
    }
    computed.sort();
    expected.sort();
    QCOMPARE(computed, expected);
}

void FerialeTest::malformedData_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("unknown record") << QByteArray("X\t1");
    QTest::newRow("rule id out of order") << QByteArray("R\t5\tP\t0\t5\tg0-1-1\tNew Year\t\t\t\t");
    QTest::newRow("unknown type") << QByteArray("R\t0\tQ\t0\t5\tg0-1-1\tNew Year\t\t\t\t");
    QTest::newRow("unknown step") << QByteArray("R\t0\tP\t0\t5\tg0-1-1 q1\tNew Year\t\t\t\t");
    QTest::newRow("month 13") << QByteArray("R\t0\tP\t0\t5\tg0-13-1\tNew Year\t\t\t\t");
    QTest::newRow("no date first") << QByteArray("R\t0\tP\t0\t5\th12.0\tNoon\t\t\t\t");
    QTest::newRow("missing table") << QByteArray("R\t0\tP\t0\t5\tt3\tFeast\t\t\t\t");
    QTest::newRow("empty name") << QByteArray("R\t0\tP\t0\t5\tg0-1-1\t\t\t\t\t");
    QTest::newRow("missing field") << QByteArray("R\t0\tP\t0\t5\tg0-1-1\tNew Year");
    QTest::newRow("weekday 8") << QByteArray("R\t0\tP\t0\t5\tg0-1-1 d1:8:a\tNew Year\t\t\t\t");
    QTest::newRow("region with unknown rule") << QByteArray("Z\tXX\t0");
    QTest::newRow("region without code") << QByteArray("Z\t\t");
    QTest::newRow("table with text") << QByteArray("T\t0\tislamic\t1\t1899\t1,x,3");
}

// A single bad line must invalidate the whole calendar rather than be skipped. The base text is
// parsed alone first, so a rejection afterwards comes from the appended line.
void FerialeTest::malformedData()
{
    QFETCH(QByteArray, line);

    const QByteArray good = "V\t1\ttest\nR\t0\tP\t0\t5\tg0-1-1\tNew Year\t\t\t\t\nZ\tXX\t0\n";
    QVERIFY(Data::parseCalendar(good).isValid);
    QVERIFY(!Data::parseCalendar(good + line + '\n').isValid);
}

// An empty code means that the text is rejected. The rows distinguish two cases: a well-formed
// code without data falls back to its parent, while malformed text gives nothing even if its
// beginning names a known region.
void FerialeTest::defaultRegionCode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    QTest::newRow("country: upper case") << QStringLiteral("DE") << QStringLiteral("DE");
    QTest::newRow("country: lower case") << QStringLiteral("de") << QStringLiteral("DE");
    QTest::newRow("subdivision: mixed case") << QStringLiteral("DE-by") << QStringLiteral("DE-BY");
    QTest::newRow("subdivision: lower case") << QStringLiteral("us-ca") << QStringLiteral("US-CA");
    QTest::newRow("subdivision: numeric") << QStringLiteral("FR-2A") << QStringLiteral("FR");
    QTest::newRow("fallback: unknown subdivision") << QStringLiteral("DE-XX") << QStringLiteral("DE");
    QTest::newRow("fallback: unknown region below a state") << QStringLiteral("DE-BY-ZZZ") << QStringLiteral("DE-BY");
    QTest::newRow("third level") << QStringLiteral("de-by-a") << QStringLiteral("DE-BY-A");
    // Territories with a country code and a calendar of their own.
    QTest::newRow("territory: Puerto Rico") << QStringLiteral("US-PR") << QStringLiteral("PR");
    QTest::newRow("territory: Guam, lower case") << QStringLiteral("us-gu") << QStringLiteral("GU");
    QTest::newRow("territory: US Virgin Islands") << QStringLiteral("US-VI") << QStringLiteral("VI");
    QTest::newRow("territory: American Samoa") << QStringLiteral("US-AS") << QStringLiteral("AS");
    // The territory is resolved before the fallback, so the unknown last part leads to PR and not
    // up to US.
    QTest::newRow("territory: unknown region below it") << QStringLiteral("US-PR-ZZZ") << QStringLiteral("PR");
    // With no calendar for the territory itself, the code falls back to the country in front of
    // it.
    QTest::newRow("territory without data: to the country") << QStringLiteral("US-MP") << QStringLiteral("US");
    QTest::newRow("territory: Saba") << QStringLiteral("NL-BQ2") << QStringLiteral("BQ");
    QTest::newRow("territory: Curaçao") << QStringLiteral("NL-CW") << QStringLiteral("CW");
    QTest::newRow("territory: New Caledonia") << QStringLiteral("FR-NC") << QStringLiteral("NC");
    QTest::newRow("territory: Åland") << QStringLiteral("FI-01") << QStringLiteral("AX");
    QTest::newRow("territory: Svalbard") << QStringLiteral("NO-21") << QStringLiteral("SJ");
    QTest::newRow("territory: Hong Kong") << QStringLiteral("CN-HK") << QStringLiteral("HK");
    // Unlike the territories above, this department keeps a code below FR. Its number is
    // translated to the letters that the calendar uses.
    QTest::newRow("overseas department by number") << QStringLiteral("FR-974") << QStringLiteral("FR-RE");
    QTest::newRow("overseas department by letters") << QStringLiteral("FR-GP") << QStringLiteral("FR-GP");
    // A country is the top level, so there is no parent left to fall back to.
    QTest::newRow("invalid: unknown country") << QStringLiteral("XX") << QString();
    QTest::newRow("invalid: empty") << QString() << QString();
    QTest::newRow("invalid: three letters") << QStringLiteral("DEU") << QString();
    QTest::newRow("invalid: one letter") << QStringLiteral("D") << QString();
    // DE exists, yet the dangling dash makes the text malformed and no fallback takes place.
    QTest::newRow("invalid: trailing dash") << QStringLiteral("DE-") << QString();
    QTest::newRow("invalid: leading dash") << QStringLiteral("-DE") << QString();
    QTest::newRow("invalid: dot separator") << QStringLiteral("DE.BY") << QString();
    QTest::newRow("invalid: space") << QStringLiteral("DE BY") << QString();
    // Three levels are the limit. The first three parts form a known region, but the text is still
    // rejected instead of being shortened.
    QTest::newRow("invalid: too deep") << QStringLiteral("DE-BY-A-B") << QString();
    QTest::newRow("invalid: locale") << QStringLiteral("de_DE") << QString();
    QTest::newRow("invalid: non-ASCII") << QStringLiteral(u"DÉ") << QString();
}

void FerialeTest::defaultRegionCode()
{
    QFETCH(QString, text);
    QFETCH(QString, code);

    QCOMPARE(HolidayRegion::defaultRegionCode(text, QString()), code);
    // A code that is handed out must also be accepted by the HolidayRegion constructor.
    if (!code.isEmpty()) {
        QVERIFY(HolidayRegion(code).isValid());
    }
}

void FerialeTest::region_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");

    QTest::newRow("country") << QStringLiteral("AT") << true;
    QTest::newRow("subdivision") << QStringLiteral("CH-ZH") << true;
    QTest::newRow("lower case") << QStringLiteral("fr") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("unknown") << QStringLiteral("ZZ") << false;
    // The constructor does not fall back to DE, in contrast to defaultRegionCode, which is the
    // place where parents are tried.
    QTest::newRow("unknown subdivision") << QStringLiteral("DE-XX") << false;
    QTest::newRow("garbage") << QStringLiteral("\t;--\n") << false;
}

// regionCode returns the text as it was passed in, so "fr" stays in lower case and even an invalid
// code can be read back. An invalid region yields an empty list instead of an error.
void FerialeTest::region()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);

    const HolidayRegion region(code);
    QCOMPARE(region.isValid(), valid);
    QCOMPARE(region.regionCode(), code);
    const QList<Holiday> holidays = region.rawHolidays(QDate(2024, 1, 1), QDate(2024, 12, 31));
    QCOMPARE(holidays.isEmpty(), !valid);
}

// The dayType column holds the numeric value of the enumeration, because the test compares it as
// an int.
void FerialeTest::knownHolidays_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("dayType");
    QTest::addColumn<QString>("name");

    // Facts checked against published calendars; names in the region's first language.
    QTest::newRow("fixed date") << QStringLiteral("DE") << QDate(2024, 10, 3) << QDate(2024, 10, 3) << 1 << QStringLiteral("Tag der Deutschen Einheit");
    // Corpus Christi is 60 days after Easter, and 31 March 2024 plus 60 days is 30 May.
    QTest::newRow("easter offset, state only") << QStringLiteral("DE-BY") << QDate(2024, 5, 30) << QDate(2024, 5, 30) << 1 << QStringLiteral("Fronleichnam");
    QTest::newRow("region below a state") << QStringLiteral("DE-BY-A") << QDate(2024, 8, 8) << QDate(2024, 8, 8) << 1 << QStringLiteral("Augsburger Friedensfest");
    QTest::newRow("nth weekday") << QStringLiteral("US") << QDate(2024, 11, 28) << QDate(2024, 11, 28) << 1 << QStringLiteral("Thanksgiving Day");
    // Christmas Day 2022 was a Sunday and Monday the 26th was already Boxing Day, so the
    // substitute fell on Tuesday the 27th.
    QTest::newRow("substitute day") << QStringLiteral("GB") << QDate(2022, 12, 27) << QDate(2022, 12, 27) << 1 << QStringLiteral("Christmas Day (substitute day)");
    QTest::newRow("orthodox easter") << QStringLiteral("GR") << QDate(2024, 5, 6) << QDate(2024, 5, 6) << 1 << QStringLiteral("Δευτέρα του Πάσχα");
    QTest::newRow("julian calendar") << QStringLiteral("RU") << QDate(2024, 1, 7) << QDate(2024, 1, 7) << 1 << QStringLiteral("Рождество Христово");
    QTest::newRow("chinese calendar, several days") << QStringLiteral("CN") << QDate(2024, 2, 10) << QDate(2024, 2, 10) << 1 << QStringLiteral("春节");
    QTest::newRow("starts at noon: not a day off") << QStringLiteral("CN") << QDate(2024, 3, 8) << QDate(2024, 3, 8) << 5 << QStringLiteral("国际妇女节");
    QTest::newRow("hijri calendar, several days") << QStringLiteral("BA") << QDate(2024, 4, 10) << QDate(2024, 4, 12) << 1 << QStringLiteral("Ramazanski bajram");
    // Starts in 2024 and ends in 2025, so this row also checks that the end is not cut off at the
    // turn of the year.
    QTest::newRow("hebrew calendar, school") << QStringLiteral("IL") << QDate(2024, 12, 26) << QDate(2025, 1, 2) << 3 << QStringLiteral("חנוכה");
    QTest::newRow("bank holiday from 14:00") << QStringLiteral("AD") << QDate(2024, 3, 28) << QDate(2024, 3, 28) << 2 << QStringLiteral("Jueves Santo");
    QTest::newRow("observance") << QStringLiteral("DE") << QDate(2024, 2, 14) << QDate(2024, 2, 14) << 0 << QStringLiteral("Valentinstag");
}

void FerialeTest::knownHolidays()
{
    QFETCH(QString, region);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(int, dayType);
    QFETCH(QString, name);

    // Asks for the first day alone. The holiday found must still report its full span, such as 10
    // to 12 April for the Bosnian row, and not one clipped to the window. The search goes by name
    // because other holidays may share the day.
    const QList<Holiday> holidays = HolidayRegion(region).rawHolidays(start, start);
    const auto found = std::find_if(holidays.begin(), holidays.end(), [&name](const Holiday &h) { return h.name() == name; });
    QVERIFY2(found != holidays.end(), qPrintable(name));
    QCOMPARE(found->observedStartDate(), start);
    QCOMPARE(found->observedEndDate(), end);
    QCOMPARE(int(found->dayType()), dayType);
}

void FerialeTest::window_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("count");

    // Incwala in SZ runs from 2024-12-28 to 2025-01-02.
    QTest::newRow("begun in the year before") << QDate(2025, 1, 2) << QDate(2025, 1, 2) << 1;
    QTest::newRow("inside") << QDate(2024, 12, 30) << QDate(2024, 12, 31) << 1;
    QTest::newRow("window ends on its first day") << QDate(2024, 12, 1) << QDate(2024, 12, 28) << 1;
    QTest::newRow("day after it") << QDate(2025, 1, 3) << QDate(2025, 1, 3) << 0;
    QTest::newRow("day before it") << QDate(2024, 12, 27) << QDate(2024, 12, 27) << 0;
    // The window contains the start of two runs, in December 2024 and in December 2025.
    QTest::newRow("two years: one each") << QDate(2024, 6, 1) << QDate(2026, 5, 31) << 2;
    QTest::newRow("reversed") << QDate(2025, 1, 2) << QDate(2024, 12, 28) << 0;
    // An invalid date at either end gives an empty result and is not read as an open end.
    QTest::newRow("invalid start") << QDate() << QDate(2025, 1, 2) << 0;
    QTest::newRow("invalid end") << QDate(2024, 12, 28) << QDate() << 0;
    QTest::newRow("far future") << QDate(123456, 1, 1) << QDate(123456, 12, 31) << 0;
    QTest::newRow("far past") << QDate(-5000, 1, 1) << QDate(-5000, 12, 31) << 0;
}

void FerialeTest::window()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(int, count);

    const QList<Holiday> holidays = HolidayRegion(QStringLiteral("SZ")).rawHolidays(from, to);
    const auto incwala = std::count_if(holidays.begin(), holidays.end(), [](const Holiday &h) { return h.name() == QLatin1String("Incwala"); });
    QCOMPARE(int(incwala), count);
    // A holiday belongs to the window when the two overlap. It need not lie inside: for the single
    // day 2025-01-02 the run that began on 2024-12-28 has to be returned.
    for (const Holiday &holiday : holidays) {
        QVERIFY(holiday.observedStartDate() <= to);
        QVERIFY(holiday.observedEndDate() >= from);
        QVERIFY(holiday.observedEndDate() >= holiday.observedStartDate());
        QVERIFY(!holiday.name().isEmpty());
    }
}

void FerialeTest::calendarsReach2200_data()
{
    QTest::addColumn<QString>("region");
    QTest::newRow("Hijri: Saudi Arabia") << QStringLiteral("SA");
    QTest::newRow("Hijri and Gregorian: Morocco") << QStringLiteral("MA");
    QTest::newRow("Hijri and Jalali: Iran") << QStringLiteral("IR");
    QTest::newRow("Hebrew: Israel") << QStringLiteral("IL");
    QTest::newRow("Chinese: China") << QStringLiteral("CN");
}

// Every day off a region has in 2025 comes back in every year up to 2200: no calendar table ends early.
void FerialeTest::calendarsReach2200()
{
    QFETCH(QString, region);
    const HolidayRegion calendar(region);
    QVERIFY(calendar.isValid());
    // Collects names in a set, so a feast of the shorter Hijri year that occurs twice in one
    // Gregorian year counts once. Holidays that began in the previous year are left out, since
    // they would hide a gap in this one.
    const auto namesIn = [&calendar](int year) {
        QSet<QString> names;
        for (const Holiday &holiday : calendar.rawHolidays(QDate(year, 1, 1), QDate(year, 12, 31))) {
            // Days off only: an observance such as the Tenth of Tevet may skip a Gregorian year.
            if (holiday.observedStartDate().year() == year && holiday.dayType() == Holiday::NonWorkday) {
                names.insert(holiday.name());
            }
        }
        return names;
    };
    const QSet<QString> expected = namesIn(2025);
    // Without this check an empty set for 2025 would make the subtraction below empty too, and the
    // loop would pass without testing anything.
    QVERIFY(expected.size() >= 4);
    for (int year = 2026; year <= 2200; ++year) {
        // Looks for lost names only, so a holiday that first appears in a later year is no error.
        const QSet<QString> missing = expected - namesIn(year);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(year).arg(QStringList(missing.cbegin(), missing.cend()).join(u", "))));
    }
}

void FerialeTest::wideWindowsStayBounded()
{
    const HolidayRegion region(QStringLiteral("DE-BY"));
    // Far outside the years the engine computes: nothing, whatever the width.
    QVERIFY(region.rawHolidays(QDate(-2000000, 1, 1), QDate(-1000000, 1, 1)).isEmpty());
    // Centuries: fixed and Easter rules keep going, calendar tables stop at their last year.
    const QList<Holiday> centuries = region.rawHolidays(QDate(1800, 1, 1), QDate(2399, 12, 31));
    const auto christmas = std::count_if(centuries.begin(), centuries.end(), [](const Holiday &h) {
        return h.name() == QLatin1String("1. Weihnachtstag");
    });
    // 1800 to 2399 inclusive is 600 years with one Christmas Day each.
    QCOMPARE(int(christmas), 600);
}

// Runs 80 queries on four threads against a result computed beforehand. Each query builds its own
// HolidayRegion, so what the threads have in common is the library's internal data.
void FerialeTest::concurrentUse()
{
    const QList<Holiday> expected = HolidayRegion(QStringLiteral("US-NY")).rawHolidays(QDate(2024, 1, 1), QDate(2025, 12, 31));
    // Atomic because several threads may increment it. The workers only count, since a failing
    // QCOMPARE would merely return from the lambda, and the main thread judges the total.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&expected, &mismatches] {
            for (int i = 0; i < 20; ++i) {
                const QList<Holiday> got = HolidayRegion(QStringLiteral("US-NY")).rawHolidays(QDate(2024, 1, 1), QDate(2025, 12, 31));
                if (got.size() != expected.size()) {
                    ++mismatches;
                }
            }
        });
    }
    // The lambdas refer to local variables, so the threads must finish before the function
    // returns. Destroying a std::thread that is still joinable would also end the program.
    for (std::thread &thread : threads) {
        thread.join();
    }
    QCOMPARE(mismatches.load(), 0);
}

// Supplies a main function with a QCoreApplication and without any GUI. The moc output is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(FerialeTest)
#include "tst_feriale.moc"
