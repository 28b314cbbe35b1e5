// SPDX-License-Identifier: LGPL-2.1-or-later
// OpeningHours::interval and nextInterval on whole expressions.
#include "evaluation/evaluation_p.h"
#include <Vantor/openinghours.h>
#include "testutil.h"

#include <QFile>
#include <QMetaEnum>
#include <QSet>
#include <QTest>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Vantor;

namespace {

// NaN stands for "no location". It cannot clash with a real coordinate, as 0.0 on the equator
// would, but it compares unequal even to itself, so value() has to test for it with std::isnan().
constexpr double NoCoordinate = std::numeric_limits<double>::quiet_NaN();

// Parses date and time apart and joins them as a local date-time, so the moment it stands for
// depends on the zone in force when it is called. Tests that need a certain zone create their
// TimeZoneScope first. There is no room for a UTC offset here, which is why repeatedReadings()
// parses its points itself.
QDateTime at(const QString &text)
{
    // The text must hold a 'T': without one the list has a single part and parts.at(1) below is
    // out of range.
    const auto parts = text.split(QLatin1Char('T'));
    // Seconds are optional in the ISO form, so "2024-01-06T12:00" and "2024-01-06T12:00:59" both
    // parse, and the second keeps its 59 seconds.
    return QDateTime(QDate::fromString(parts.at(0), Qt::ISODate), QTime::fromString(parts.at(1), Qt::ISODate));
}

/// A date-time as the tables write it: minutes, seconds only when there are any, empty when open.
QString show(const QDateTime &dt)
{
    // An interval side that is open is an invalid date-time. Giving empty text for it lets the
    // tables write "" for "no begin" or "no end", as the 24/7 row does on both sides.
    if (!dt.isValid()) {
        return QString();
    }
    // Seconds are shown as soon as they are not zero, so a result that is off by some seconds does
    // not pass for the full minute a table expects. Milliseconds are not shown and go unnoticed.
    return dt.toString(dt.time().second() != 0 ? QStringLiteral("yyyy-MM-ddThh:mm:ss") : QStringLiteral("yyyy-MM-ddThh:mm"));
}

// Gives the line that the sequence and rare date tables are written in, such as 2024-01-08T08:00 -
// 2024-01-08T18:00 Open "". An interval open on both sides leaves two empty places around the
// dash. Changing this format means changing those tables.
QString show(const Interval &interval)
{
    // The four texts go into a single arg() call, which fills all places in one pass. With chained
    // calls, a "%1" inside an interval's comment would itself be taken for a place to fill.
    return QStringLiteral("%1 - %2 %3 \"%4\"")
        .arg(show(interval.begin()), show(interval.end()),
             QString::fromLatin1(QMetaEnum::fromType<Interval::State>().valueToKey(interval.state())), interval.comment());
}

// Builds the value under test and sets only what the caller gave: an empty region, a NaN latitude
// or an empty zone leaves the matching setter uncalled. Parse errors are not looked at here, so
// each test checks error() before it relies on a result.
OpeningHours value(const QByteArray &expression, const QString &region = QString(), double latitude = NoCoordinate,
                   double longitude = NoCoordinate, const QByteArray &zone = QByteArray())
{
    OpeningHours oh(expression, OpeningHours::IntervalMode);
    if (!region.isEmpty()) {
        oh.setRegion(region);
    }
    // Only the latitude decides. A caller that gives a latitude must give a longitude too, or the
    // NaN default would be passed on to setLocation().
    if (!std::isnan(latitude)) {
        oh.setLocation(float(latitude), float(longitude));
    }
    // This sets the zone of the value alone. The date-times from at() follow the process's local
    // time, so tests with a zone name it twice: once for TimeZoneScope and once here.
    if (!zone.isEmpty()) {
        oh.setTimeZone(QTimeZone(zone));
    }
    return oh;
}

// The order and types of these columns are the contract for the rows in interval_data(): each row
// streams its seven values in this order. interval() then fetches them by name, so renaming a
// column means changing its QFETCH as well.
void addIntervalColumns()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<Interval::State>("state");
    QTest::addColumn<QString>("comment");
}

}

// Evaluates whole expressions and compares the intervals that come out. Most tests are pairs: a
// slot ending in _data fills a table, and the slot of the same name runs once for each row. One
// kind of check pins begin, end, state and comment of a single interval; the other walks on with
// nextInterval() and demands that each interval starts where the last one ended. Values are built
// anew in each test. Only the jump limit outlives a value, and recursionLimit() puts it back.
class EvaluationTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Two conventions explain most expected begins. Closed time that no rule covers begins at the
    // asked point itself, not at the end of the last opening. A span of a rule is given with its
    // own begin, even when the point lies deep inside it. The word before the colon in a row's
    // name groups the rows by topic.
    void interval_data()
    {
        addIntervalColumns();
        // A null string, for which value() sets no region. Rows about PH name a region instead,
        // since the holidays and their names come from there.
        const QString none;

        // 2024-01-06 is a Saturday, 2024-01-08 a Monday.
        QTest::newRow("overview: saturday") << QByteArray("Mo-Fr 08:00-18:00") << none << "2024-01-06T12:00"
                                  << "2024-01-06T12:00" << "2024-01-08T08:00" << Interval::Closed << "";
        // The point is 10:00 but the result begins at 08:00: an opening is returned whole, unlike
        // the closed time in the row above, which begins at the point.
        QTest::newRow("overview: monday") << QByteArray("Mo-Fr 08:00-18:00") << none << "2024-01-08T10:00"
                                << "2024-01-08T08:00" << "2024-01-08T18:00" << Interval::Open << "";
        // Saturday has its own rule, but its only span ended at 12:00. The search must not stop at
        // that rule: it passes Sunday, which has none, and ends at the first rule's opening on
        // Monday at 08:00.
        QTest::newRow("overview: the day's rule has no later span") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-12:00") << none << "2024-01-06T13:00"
                                                          << "2024-01-06T13:00" << "2024-01-08T08:00" << Interval::Closed << "";
        // Always open means no begin and no end, so both sides are invalid date-times and shown as
        // empty text.
        QTest::newRow("24/7") << QByteArray("24/7") << none << "2024-01-06T13:00" << "" << "" << Interval::Open << "";
        // A comment without a state word makes the state Unknown rather than Open. The hours are
        // still those of the rule.
        QTest::newRow("state: unknown with comment") << QByteArray("Mo-Fr 08:00-18:00 \"call\"") << none << "2024-01-08T09:00"
                                           << "2024-01-08T08:00" << "2024-01-08T18:00" << Interval::Unknown << "call";
        // One second before closing time the point counts as 17:59, so it is inside the span, and
        // the result is the full 08:00 to 18:00.
        QTest::newRow("seconds: evaluated at the minute") << QByteArray("Mo-Fr 08:00-18:00") << none << "2024-01-08T17:59:59"
                                                << "2024-01-08T08:00" << "2024-01-08T18:00" << Interval::Open << "";
        // The begin keeps the 59 seconds of the point. Only the evaluation works in whole minutes;
        // the closed interval starts exactly where it was asked for.
        QTest::newRow("seconds: closing interval at the caller's point") << QByteArray("Mo-Fr 08:00-18:00") << none << "2024-01-06T12:00:59"
                                                               << "2024-01-06T12:00:59" << "2024-01-08T08:00" << Interval::Closed << "";

        // 9 January is a Tuesday, for which the rule has nothing. The answer comes from the day
        // before, whose span runs from Monday 22:00 to Tuesday 02:00.
        QTest::newRow("overnight: previous day's span") << QByteArray("Mo 22:00-02:00") << none << "2024-01-09T01:00"
                                              << "2024-01-08T22:00" << "2024-01-09T02:00" << Interval::Open << "";
        // At 03:00 Monday's span is over and the rule names no other weekday, so the closed time
        // lasts almost a week, to Monday 15 January at 22:00.
        QTest::newRow("overnight: after it ended") << QByteArray("Mo 22:00-02:00") << none << "2024-01-09T03:00"
                                         << "2024-01-09T03:00" << "2024-01-15T22:00" << Interval::Closed << "";
        // With a span on every day, 23:00 must find the one that began an hour ago today, not
        // yesterday's, which ended at 02:00.
        QTest::newRow("overnight: evening") << QByteArray("Mo-Su 22:00-02:00") << none << "2024-01-09T23:00"
                                  << "2024-01-09T22:00" << "2024-01-10T02:00" << Interval::Open << "";
        // Equal begin and end times mean 24 hours. At 09:00 today's span has not begun yet, so the
        // one from 10:00 yesterday to 10:00 today holds.
        QTest::newRow("overnight: a full day") << QByteArray("Mo-Su 10:00-10:00") << none << "2024-01-09T09:00"
                                     << "2024-01-08T10:00" << "2024-01-09T10:00" << Interval::Open << "";
        // A QTime cannot hold 24:00, so the end appears as 00:00 of the following day.
        QTest::newRow("overnight: until 24:00") << QByteArray("08:00-24:00") << none << "2024-01-09T12:00"
                                      << "2024-01-09T08:00" << "2024-01-10T00:00" << Interval::Open << "";
        // 26:00 is 02:00 on the day after: 26 less 24 hours. The span that holds 01:00 on the 10th
        // is therefore the one written for the 9th.
        QTest::newRow("overnight: hours past 24") << QByteArray("10:00-26:00") << none << "2024-01-10T01:00"
                                        << "2024-01-09T10:00" << "2024-01-10T02:00" << Interval::Open << "";
        // 24:00-00:00 begins and ends at the same midnight, which is just the point asked for. It
        // must neither be returned as an empty interval nor cut the day-long span around it, from
        // 08:00 to 08:00.
        QTest::newRow("overnight: a span of no length") << QByteArray("Mo-Su 08:00-08:00, 24:00-00:00") << none << "2024-01-09T00:00"
                                                  << "2024-01-08T08:00" << "2024-01-09T08:00" << Interval::Open << "";
        // The weekday range passes from Sunday to Monday. On Tuesday the next day in it is
        // Saturday the 13th.
        QTest::newRow("overnight: weekend through Sunday") << QByteArray("Sa-Mo 10:00-12:00") << none << "2024-01-09T11:00"
                                                 << "2024-01-09T11:00" << "2024-01-13T10:00" << Interval::Closed << "";

        // 2025-05-31 is a Saturday, the day before June; 2025-05-30 a Friday.
        QTest::newRow("weekdays in a month: the Saturday before it") << QByteArray("Jun Sa-Su") << none << "2025-05-31T12:00"
                                                                << "2025-05-31T12:00" << "2025-06-01T00:00" << Interval::Closed << "";
        // The weekend began on Saturday 31 May, outside June. The run is cut at the month's first
        // day and lasts one day, Sunday 1 June.
        QTest::newRow("weekdays in a month: its first Sunday") << QByteArray("Jun Sa-Su") << none << "2025-06-01T12:00"
                                                         << "2025-06-01T00:00" << "2025-06-02T00:00" << Interval::Open << "";
        // The counterpart at the end of a month: Saturday is the last day of May, so the run ends
        // at midnight, although Sunday is in the weekday range too.
        QTest::newRow("weekdays in a month: its last Saturday") << QByteArray("May Sa-Su") << none << "2025-05-31T12:00"
                                                          << "2025-05-31T00:00" << "2025-06-01T00:00" << Interval::Open << "";
        // Saturday 01:00 lies in the second span of Friday's rule. Looking only at the first span
        // of the day before would find nothing there.
        QTest::newRow("overnight: the later of two spans") << QByteArray("Fr 10:00-12:00,22:00-02:00") << none << "2025-05-31T01:00"
                                                 << "2025-05-30T22:00" << "2025-05-31T02:00" << Interval::Open << "";
        // The same rule on the Friday itself, where the first span is the one that holds and the
        // overnight one is still to come.
        QTest::newRow("overnight: the earlier of two spans") << QByteArray("Fr 10:00-12:00,22:00-02:00") << none << "2025-05-30T11:00"
                                                   << "2025-05-30T10:00" << "2025-05-30T12:00" << Interval::Open << "";
        // Ends are exclusive: at 02:00 sharp the span is over, and the closed time runs to the
        // next Friday, 6 June, at 10:00.
        QTest::newRow("overnight: after both spans") << QByteArray("Fr 10:00-12:00,22:00-02:00") << none << "2025-05-31T02:00"
                                           << "2025-05-31T02:00" << "2025-06-06T10:00" << Interval::Closed << "";
        // The span that begins last, 23:00-23:30, is over by 00:30, while the one before it runs
        // until 01:00. A look at the day before has to consider more than its last span.
        QTest::newRow("overnight: the middle of three spans") << QByteArray("Fr 20:00-21:00,22:00-01:00,23:00-23:30") << none << "2025-05-31T00:30"
                                                    << "2025-05-30T22:00" << "2025-05-31T01:00" << Interval::Open << "";
        // On Saturday the second rule applies, but its span only begins at 22:00. Friday's span,
        // from the first rule, still holds the early hours until 04:00.
        QTest::newRow("overnight: yesterday's span before today's rule") << QByteArray("Fr 22:00-04:00; Sa 22:00-04:00") << none << "2025-05-31T01:00"
                                                               << "2025-05-30T22:00" << "2025-05-31T04:00" << Interval::Open << "";
        // One hour after Friday's span ended, the closed time goes up to the opening of Saturday's
        // own rule on the same evening.
        QTest::newRow("overnight: today's rule after it") << QByteArray("Fr 22:00-04:00; Sa 22:00-04:00") << none << "2025-05-31T05:00"
                                                << "2025-05-31T05:00" << "2025-05-31T22:00" << Interval::Closed << "";
        // 2025-05-25 is a Sunday: the Su-Th rule replaced the Sa-Su one on it, span past midnight included.
        QTest::newRow("overnight: replaced yesterday by a later rule") << QByteArray("Mo-Fr 11:30-14:00; Sa-Su 12:00-02:30; Su-Th 17:30-21:30") << none << "2025-05-26T01:00"
                                                             << "2025-05-26T01:00" << "2025-05-26T17:30" << Interval::Closed << "";
        // 2024-03-28 is a Thursday: its own rule replaced Mo-Su there, whatever rule holds on Friday.
        QTest::newRow("overnight: replaced yesterday, another rule today") << QByteArray("Mo-Su 08:00-01:04; Th 09:30-19:00; Fr 09:30-19:00") << none << "2024-03-29T00:30"
                                                                 << "2024-03-29T00:30" << "2024-03-29T09:30" << Interval::Closed << "";
        // The second rule takes over Thursday, so the Mo-Su span that would have run to 01:04 on
        // Friday was never there. The outcome has to match the row above, where Thursday and
        // Friday are two separate rules.
        QTest::newRow("overnight: replaced yesterday, one rule for both days") << QByteArray("Mo-Su 08:00-01:04; Th,Fr 09:30-19:00") << none << "2024-03-29T00:30"
                                                                     << "2024-03-29T00:30" << "2024-03-29T09:30" << Interval::Closed << "";
        // Here only Friday is taken over. Thursday keeps its Mo-Su hours, so at 00:30 its span
        // still holds, from Thursday 08:00 to Friday 01:04.
        QTest::newRow("overnight: kept, today's rule opens later") << QByteArray("Mo-Su 08:00-01:04; Fr 09:30-19:00") << none << "2024-03-29T00:30"
                                                         << "2024-03-28T08:00" << "2024-03-29T01:04" << Interval::Open << "";
        // Thursday's night is gone as before, but Friday stays with the first rule, and the closed
        // time ends at its 08:00 instead of 09:30.
        QTest::newRow("overnight: replaced yesterday, no other rule today") << QByteArray("Mo-Su 08:00-01:04; Th 09:30-19:00") << none << "2024-03-29T00:30"
                                                                  << "2024-03-29T00:30" << "2024-03-29T08:00" << Interval::Closed << "";
        // Sunday belongs to the last rule, Saturday does not. Saturday's span from 16:00 therefore
        // runs on to 04:00 on Sunday, into the day that was taken over.
        QTest::newRow("overnight: kept where another rule's days covered it") << QByteArray("16:00-04:00, Sa-Su; Su 12:00-24:00") << none
                                                                   << "2024-03-31T01:00" << "2024-03-30T16:00" << "2024-03-31T04:00"
                                                                   << Interval::Open << "";
        // A day that is off takes its night with it: Thursday's 08:00-01:04 is gone, and Friday
        // opens at 08:00.
        QTest::newRow("overnight: yesterday closed") << QByteArray("Mo-Su 08:00-01:04; Th off") << none << "2024-03-29T00:30"
                                           << "2024-03-29T00:30" << "2024-03-29T08:00" << Interval::Closed << "";
        // The closed rule covers only dates in 2015 and 2016. It must have no effect on a Friday
        // night in 2025.
        QTest::newRow("overnight: a closed rule of past years") << QByteArray("Fr-Sa 23:00-05:00; 2015 Aug 31-2016 Apr 29 closed") << none
                                                      << "2025-05-31T02:00" << "2025-05-30T23:00" << "2025-05-31T05:00" << Interval::Open << "";
        // A closed rule with hours takes out just those hours and leaves the rest of the day.
        // Thursday's opening loses its first hour, begins at 09:00, and its night still runs to
        // 01:04 on Friday.
        QTest::newRow("overnight: yesterday closed for some hours") << QByteArray("Mo-Su 08:00-01:04; Th 07:00-09:00 off") << none
                                                          << "2024-03-29T00:30" << "2024-03-28T09:00" << "2024-03-29T01:04" << Interval::Open << "";
        // The night of 26 December would run until 02:00 on the 27th, but the 26th is a holiday
        // and off. On the 27th it stays closed until 20:00.
        QTest::newRow("overnight: the night after a closed holiday") << QByteArray("Mo-Su 20:00-02:00; PH off") << "DE" << "2024-12-27T01:00"
                                                           << "2024-12-27T01:00" << "2024-12-27T20:00" << Interval::Closed << "";
        // The span of 24 December is written until 02:00, and the closed holiday cuts it at
        // midnight: the end is 25 December at 00:00.
        QTest::newRow("overnight: the night before a closed holiday") << QByteArray("Mo-Su 20:00-02:00; PH off") << "DE" << "2024-12-24T21:00"
                                                            << "2024-12-24T20:00" << "2024-12-25T00:00" << Interval::Open << "";
        // With other rules about, whole days that began earlier are said to begin with the asked day:
        // before it, evaluation does not know what else held.
        QTest::newRow("later day's rule: ends what comes before it") << QByteArray("24/7; Sa 10:00-12:00") << none << "2025-05-30T12:00"
                                                           << "2025-05-30T00:00" << "2025-05-31T00:00" << Interval::Open << "";
        // Saturday's rule takes the whole day from 24/7, not only its two hours. Before 10:00 it
        // is therefore closed.
        QTest::newRow("later day's rule: on its day") << QByteArray("24/7; Sa 10:00-12:00") << none << "2025-05-31T09:00"
                                            << "2025-05-31T09:00" << "2025-05-31T10:00" << Interval::Closed << "";
        // A rule joined by a comma adds to the ones before it and replaces nothing. 24/7 goes on
        // without begin or end.
        QTest::newRow("later day's rule: an additional rule does not") << QByteArray("24/7, Sa 10:00-12:00") << none << "2025-05-30T12:00"
                                                             << "" << "" << Interval::Open << "";
        // Inside the hours of the first rule the fallback has no say, neither on the state nor on
        // the comment.
        QTest::newRow("fallback: not evaluated when covered") << QByteArray("Mo-Fr 08:00-18:00 || \"by appointment\"") << none << "2024-01-08T10:00"
                                                    << "2024-01-08T08:00" << "2024-01-08T18:00" << Interval::Open << "";
        // The fallback has no times, so it holds whole days. Its begin is the start of the asked
        // Saturday, and its end is where the main rule opens on Monday.
        QTest::newRow("fallback: cut where the result begins") << QByteArray("Mo-Fr 08:00-18:00 || \"by appointment\"") << none << "2024-01-06T12:00"
                                                     << "2024-01-06T00:00" << "2024-01-08T08:00" << Interval::Unknown << "by appointment";
        // The first rule is bound to 2020, so nothing in 2024 cuts the fallback. It gives its own
        // hours, 09:00 to 17:00.
        QTest::newRow("fallback: taken as it comes") << QByteArray("2020 10:00-12:00 || Mo-Fr 09:00-17:00") << none << "2024-01-08T10:00"
                                           << "2024-01-08T09:00" << "2024-01-08T17:00" << Interval::Open << "";
        // 2024-01-10 is a Wednesday.
        QTest::newRow("fallback: after the last span of a day the first rule owns") << QByteArray("We 09:00-17:00 || Mo-Su 06:00-23:00") << none << "2024-01-10T18:00"
                                                                 << "2024-01-10T17:00" << "2024-01-10T23:00" << Interval::Open << "";
        // The rule for Tuesday in front must make no difference on a Wednesday: the fallback is
        // again cut to begin at 17:00, where the opening ended.
        QTest::newRow("fallback: the same rule after another") << QByteArray("Tu 10:00-11:00; We 09:00-17:00 || Mo-Su 06:00-23:00") << none << "2024-01-10T18:00"
                                                     << "2024-01-10T17:00" << "2024-01-10T23:00" << Interval::Open << "";
        // An opening later today, from another rule, leaves the time until then to the fallback as one rule would.
        QTest::newRow("fallback: before a later opening of one rule") << QByteArray("Mo-Sa 10:00-14:00,17:00-23:00 || Mo-Su 06:00-20:00 \"x\"")
                                                            << none << "2024-01-08T15:00" << "2024-01-08T14:00" << "2024-01-08T17:00"
                                                            << Interval::Unknown << "x";
        // The 17:00 opening is a rule of its own here. The fallback's 06:00-20:00 must be cut on
        // both sides, by the end of one rule at 14:00 and by the begin of the other at 17:00.
        QTest::newRow("fallback: before a later opening of another rule")
            << QByteArray("Mo-Sa 10:00-14:00, Mo-Sa 17:00-23:00 || Mo-Su 06:00-20:00 \"x\"") << none << "2024-01-08T15:00"
            << "2024-01-08T14:00" << "2024-01-08T17:00" << Interval::Unknown << "x";
        // The first rule's Monday hours are replaced by the second rule. Its 12:00 must leave no
        // trace: the gap begins at 14:00.
        QTest::newRow("fallback: before a later opening after a replaced day")
            << QByteArray("Mo 10:00-12:00; Mo-Sa 10:00-14:00, Mo-Sa 17:00-23:00 || Mo-Su 06:00-20:00 \"x\"") << none << "2024-01-08T15:00"
            << "2024-01-08T14:00" << "2024-01-08T17:00" << Interval::Unknown << "x";
        // At 00:30 the bar's span from the evening before holds. That evening had a breakfast rule
        // too, but breakfast was over at 11:00 and takes nothing from 23:00 onwards.
        QTest::newRow("fallback: past midnight after an evening another rule owned")
            << QByteArray("06:30-11:00 open \"Breakfast\" || 23:00-01:00 open \"Bar\"") << none << "2025-05-27T00:30" << "2025-05-26T23:00"
            << "2025-05-27T01:00" << Interval::Open << "Bar";
        // 1 June 2025 is a Sunday. The main rule held neither on Saturday nor on Sunday, so the
        // fallback's Saturday night stays whole, from 22:00 to 02:00.
        QTest::newRow("fallback: past midnight after an evening it held") << QByteArray("Mo-Fr 08:00-18:00 || 22:00-02:00 \"x\"") << none
                                                                << "2025-06-01T01:00" << "2025-05-31T22:00" << "2025-06-01T02:00"
                                                                << Interval::Unknown << "x";
        // On a Thursday the main rule does not apply, and the fallback's hours are returned uncut.
        QTest::newRow("fallback: on the next day") << QByteArray("We 09:00-17:00 || Mo-Su 06:00-23:00") << none << "2024-01-11T12:00"
                                         << "2024-01-11T06:00" << "2024-01-11T23:00" << Interval::Open << "";
        // Before the opening only the end is cut: the fallback begins at its own 06:00 and gives
        // way at 09:00.
        QTest::newRow("fallback: before the day's opening") << QByteArray("We 09:00-17:00 || Mo-Su 06:00-23:00") << none << "2024-01-10T07:00"
                                                  << "2024-01-10T06:00" << "2024-01-10T09:00" << Interval::Open << "";
        // Once the day's last span is over, the search goes to the following day and finds the
        // same rule's opening there.
        QTest::newRow("single rule: closed to the next day's opening") << QByteArray("Mo-Fr 08:00-18:00") << none << "2024-01-08T19:00"
                                                             << "2024-01-08T19:00" << "2024-01-09T08:00" << Interval::Closed << "";
        // At 12:00 sharp the first Monday span has ended. The next opening comes from another rule
        // on the same day and must be found before the search moves on to later days.
        QTest::newRow("closed today: until another rule opens") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-16:00") << none << "2024-01-08T12:00"
                                                      << "2024-01-08T12:00" << "2024-01-08T14:00" << Interval::Closed << "";
        // The second of the same three rows: at 14:00 sharp the span that begins at that minute
        // already holds.
        QTest::newRow("closed today: that rule's opening") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-16:00") << none << "2024-01-08T14:00"
                                                 << "2024-01-08T14:00" << "2024-01-08T16:00" << Interval::Open << "";
        // After 16:00 Monday is used up, and the first rule's Saturday, the 13th, ends the closed
        // time.
        QTest::newRow("closed today: after it") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-16:00") << none << "2024-01-08T16:00"
                                      << "2024-01-08T16:00" << "2024-01-13T10:00" << Interval::Closed << "";
        // The span that begins right at the asked minute also runs past midnight; it is returned
        // in full, up to 02:00 on Tuesday.
        QTest::newRow("closed today: an opening that begins now") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-02:00") << none << "2024-01-08T14:00"
                                                        << "2024-01-08T14:00" << "2024-01-09T02:00" << Interval::Open << "";
        // The rules are not in the order of their hours: 16:00 is written before 12:00. The
        // earliest opening after 09:30 has to win, not the first one met.
        QTest::newRow("closed today: the earliest of two openings") << QByteArray("Sa 10:00-12:00; Mo 08:00-09:00, Mo 16:00-17:00, Mo 12:00-13:00") << none << "2024-01-08T09:30"
                                                          << "2024-01-08T09:30" << "2024-01-08T12:00" << Interval::Closed << "";
        // The rule written first opens at 14:00, the added one at 10:00. Closed time must end at
        // the earlier opening, whatever the order of the rules.
        QTest::newRow("additional: earlier result wins") << QByteArray("Mo 14:00-16:00, Mo 10:00-12:00") << none << "2024-01-08T09:00"
                                               << "2024-01-08T09:00" << "2024-01-08T10:00" << Interval::Closed << "";
        // Both rules hold 13:00. The one that began first, at 08:00, is returned whole; the lunch
        // span neither cuts it nor lends it its comment.
        QTest::newRow("additional: overlapping, the earlier begin wins") << QByteArray("Mo-Fr 08:00-18:00, Mo-Fr 12:00-14:00 \"lunch\"") << none
                                                               << "2024-01-08T13:00" << "2024-01-08T08:00" << "2024-01-08T18:00" << Interval::Open << "";
        // When both begin at 08:00 the begin cannot decide, so the shorter one wins: "morning",
        // ending at 12:00.
        QTest::newRow("additional: overlapping, the same begin, the earlier end wins")
            << QByteArray("Mo-Fr 08:00-18:00, Mo-Fr 08:00-12:00 \"morning\"") << none << "2024-01-08T09:00" << "2024-01-08T08:00"
            << "2024-01-08T12:00" << Interval::Unknown << "morning";
        // Between overlapping results the earlier interval wins, so where a rule's weekday ranges are cut matters.
        QTest::newRow("additional: the earlier interval, weekdays cut on Saturday") << QByteArray("Mo-Fr,Sa-Su, Mo-Fr 22:00-14:30 \"x\"") << none
                                                                         << "2024-03-30T01:00" << "2024-03-30T00:00" << "2024-03-30T14:30"
                                                                         << Interval::Unknown << "x";
        // The same days written as one range form a run that reaches back before Friday 22:00. It
        // is the earlier interval now and wins over "x". It ends with its week, on Monday 1 April
        // at 00:00.
        QTest::newRow("additional: the earlier interval, weekdays not cut") << QByteArray("Mo-Su, Mo-Fr 22:00-14:30 \"x\"") << none
                                                                  << "2024-03-30T01:00" << "2024-03-30T00:00" << "2024-04-01T00:00"
                                                                  << Interval::Open << "";

        // A span past midnight belongs to the day it was written for. 2024-01-10 is a Wednesday, 2024-01-07 a Sunday.
        QTest::newRow("overnight: the day it began taken over") << QByteArray("22:00-02:00; Tu 12:00-14:00") << none << "2024-01-10T01:00"
                                                          << "2024-01-10T01:00" << "2024-01-10T22:00" << Interval::Closed << "";
        // Wednesday is off, so there is no span from it into Thursday. The row also has hours
        // written with one digit, 9:30 and 3:00.
        QTest::newRow("overnight: the day it began closed") << QByteArray("9:30-3:00; We off") << none << "2024-01-11T01:00"
                                                      << "2024-01-11T01:00" << "2024-01-11T09:30" << Interval::Closed << "";
        // Sunday has its own rule, which opens at 10:30. Saturday's last hour past midnight still
        // belongs to Saturday and stays open until 01:00.
        QTest::newRow("overnight: into a day another rule owns") << QByteArray("Fr-Sa 10:30-01:00; Su 10:30-24:00") << none << "2024-01-07T00:30"
                                                           << "2024-01-06T10:30" << "2024-01-07T01:00" << Interval::Open << "";
        // A begin hour past 24 is placed on the day itself; its end, however written, stays after it.
        QTest::newRow("overnight: a begin past 24, the end as 24:00") << QByteArray("36:30-24:00") << none << "2024-01-08T13:00"
                                                                << "2024-01-08T12:30" << "2024-01-09T00:00" << Interval::Open << "";
        // 36:30 is 12:30 on the day itself, 36 less 24 hours. The written end of 00:00 must come
        // out as the midnight after it, just like the 24:00 in the row above.
        QTest::newRow("overnight: a begin past 24, the end as 00:00") << QByteArray("36:30-00:00") << none << "2024-01-08T13:00"
                                                                << "2024-01-08T12:30" << "2024-01-09T00:00" << Interval::Open << "";
        // 48:00 is the midnight two days after the day's start. Tuesday's span thus covers all of
        // Wednesday, a day the rule does not name, so looking back one day must find it at noon.
        QTest::newRow("overnight: 48:00 lasts two days") << QByteArray("Tu 23:59-48:00") << none << "2024-01-10T12:00"
                                                   << "2024-01-09T23:59" << "2024-01-11T00:00" << Interval::Open << "";
        // At Thursday 00:00 the two days are over, and the next opening is on Tuesday the 16th at
        // 23:59.
        QTest::newRow("overnight: 48:00 ends on the second day") << QByteArray("Tu 23:59-48:00") << none << "2024-01-11T00:00"
                                                           << "2024-01-11T00:00" << "2024-01-16T23:59" << Interval::Closed << "";

        // A fallback fills every time the rules before it leave uncovered.
        QTest::newRow("fallback: between the spans of a day") << QByteArray("Mo-Fr 08:00-12:00 || Mo-Fr 14:00-16:00") << none << "2024-01-08T15:00"
                                                        << "2024-01-08T14:00" << "2024-01-08T16:00" << Interval::Open << "";
        // A fallback without times fills from the end of Monday's opening to the begin of
        // Tuesday's, across midnight, as one interval.
        QTest::newRow("fallback: a comment between the spans") << QByteArray("Mo-Fr 08:00-12:00 || \"by appointment\"") << none << "2024-01-08T13:00"
                                                         << "2024-01-08T12:00" << "2024-01-09T08:00" << Interval::Unknown << "by appointment";
        // Both spans come from the evening before. The main one ends at 02:00, and the fallback's
        // 21:00-06:00 shows only from there on.
        QTest::newRow("fallback: overnight, after the span past midnight") << QByteArray("20:00-02:00 || 21:00-06:00 unknown") << none << "2024-01-09T03:00"
                                                                     << "2024-01-09T02:00" << "2024-01-09T06:00" << Interval::Unknown << "";
        // While the main span holds, at 01:00, the fallback that also covers this time stays
        // unseen.
        QTest::newRow("fallback: overnight, covered") << QByteArray("20:00-02:00 || 21:00-06:00 unknown") << none << "2024-01-09T01:00"
                                                << "2024-01-08T20:00" << "2024-01-09T02:00" << Interval::Open << "";
        // The fallback adds hours on a day the main rule also has. 11 January is a Thursday: Mo-Fr
        // is over at 11:00, and the fallback opens from 12:00 to 13:00 with its own comment.
        QTest::newRow("fallback: its own day, with a comment") << QByteArray("Mo-Fr 08:00-11:00 || Th-Sa 12:00-13:00 open \"Emergency only\"") << none
                                                         << "2024-01-11T12:30" << "2024-01-11T12:00" << "2024-01-11T13:00" << Interval::Open
                                                         << "Emergency only";
        // A closed fallback must not touch the opening itself, which keeps its two hours.
        QTest::newRow("fallback: a closed fallback fills with closed") << QByteArray("Mo 10:00-12:00 || off") << none << "2024-01-08T11:00"
                                                                 << "2024-01-08T10:00" << "2024-01-08T12:00" << Interval::Open << "";
        // The closed fallback has a comment, so it is an interval of its own. It begins with the
        // asked day, Tuesday at 00:00, not at Monday 12:00, and lasts until the next Monday's
        // opening.
        QTest::newRow("fallback: a closed fallback after the span") << QByteArray("Mo 10:00-12:00 || off \"ask\"") << none << "2024-01-09T11:00"
                                                              << "2024-01-09T00:00" << "2024-01-15T10:00" << Interval::Closed << "ask";

        // Time no rule covers is closed, up to the next other state or comment, or for ever.
        QTest::newRow("closed only: no end") << QByteArray("Sa off") << none << "2024-01-05T12:00" << "2024-01-05T12:00" << ""
                                       << Interval::Closed << "";
        // On the Saturday itself the closed rule holds, so the begin is the day's start and not
        // the point. There is still no end, as the uncovered time after it is closed without
        // comment too.
        QTest::newRow("closed only: its own day") << QByteArray("Sa off") << none << "2024-01-06T12:00" << "2024-01-06T00:00"
                                            << "" << Interval::Closed << "";
        // Both sides of 25 December are closed, yet the stretch ends there: the holiday's name
        // becomes the comment, and a change of comment starts a new interval.
        QTest::newRow("closed only: until the next named holiday") << QByteArray("PH off") << "DE" << "2024-12-20T12:00" << "2024-12-20T12:00"
                                                             << "2024-12-25T00:00" << Interval::Closed << "";
        // Tuesday evening, the closed Wednesday and Thursday's early hours have the same state and
        // no comment. They form one stretch, to Thursday 08:00.
        QTest::newRow("closed only: through closed days without comment") << QByteArray("Mo-Fr 08:00-18:00; We closed") << none
                                                                    << "2024-01-09T19:00" << "2024-01-09T19:00" << "2024-01-11T08:00"
                                                                    << Interval::Closed << "";
        // The rule holds on one single day. Before it, the closed time ends at that day's opening.
        QTest::newRow("dated: before it") << QByteArray("2026 Dec 22 07:00-10:26") << none << "2026-12-20T12:00" << "2026-12-20T12:00"
                                    << "2026-12-22T07:00" << Interval::Closed << "";
        // After the single day nothing can open any more, so the interval has no end.
        QTest::newRow("dated: after it") << QByteArray("2026 Dec 22 07:00-10:26") << none << "2026-12-23T12:00" << "2026-12-23T12:00" << ""
                                   << Interval::Closed << "";
        // The opening in 2035 is more than eight years after the point. The search gives up before
        // it gets there and reports closed time without an end.
        QTest::newRow("dated: beyond the horizon") << QByteArray("2035 Jan 01 10:00-12:00") << none << "2026-12-23T12:00"
                                             << "2026-12-23T12:00" << "" << Interval::Closed << "";

        // A month-day range ending on a day its month lacks that year ends on the month's last day.
        QTest::newRow("monthday: ends 29 February, a common year") << QByteArray("Oct 01-Feb 29") << none << "2025-01-15T12:00"
                                                             << "2024-10-01T00:00" << "2025-03-01T00:00" << Interval::Open << "";
        // In a leap year the 29th exists, and the range ends with it. The end is 1 March at 00:00,
        // as in a common year, where the 28th is the last day.
        QTest::newRow("monthday: ends 29 February, a leap year") << QByteArray("Oct 01-Feb 29") << none << "2024-02-29T12:00"
                                                           << "2023-10-01T00:00" << "2024-03-01T00:00" << Interval::Open << "";
        // On 1 March the range is over. The next one begins with its first day, 1 October of the
        // same year.
        QTest::newRow("monthday: ends 29 February, after it") << QByteArray("Oct 01-Feb 29") << none << "2025-03-01T12:00"
                                                        << "2025-03-01T12:00" << "2025-10-01T00:00" << Interval::Closed << "";
        // April has 30 days, so the range covers the whole month and ends on 1 May at 00:00.
        QTest::newRow("monthday: ends 31 April") << QByteArray("Apr 01-Apr 31") << none << "2025-04-30T12:00"
                                           << "2025-04-01T00:00" << "2025-05-01T00:00" << Interval::Open << "";

        // Whole days of a rule begin after the last day another rule took over, however far back the run is looked at.
        QTest::newRow("whole days: begin after a day taken over") << QByteArray("Mo-Fr,Sa-We; We, Mo-Fr \"x\"") << none << "2024-01-12T12:00"
                                                                << "2024-01-12T00:00" << "2024-01-13T00:00" << Interval::Unknown << "x";
        // Asked on Thursday, the run begins on Thursday, right after the Wednesday that was taken
        // over, and ends on Saturday at 00:00 as in the row above.
        QTest::newRow("whole days: begin after a day taken over, a day before") << QByteArray("Mo-Fr,Sa-We; We, Mo-Fr \"x\"") << none << "2024-01-11T12:00"
                                                                              << "2024-01-11T00:00" << "2024-01-13T00:00" << Interval::Unknown << "x";
        // No rule takes a day over here; the ranges of the first rule meet the added one by
        // themselves. The result must equal that of the first row of this group.
        QTest::newRow("whole days: begin where the rule's next weekday range takes over") << QByteArray("Mo-Fr,Sa-We, Mo-Fr \"x\"") << none << "2024-01-12T12:00"
                                                                                      << "2024-01-12T00:00" << "2024-01-13T00:00" << Interval::Unknown << "x";
        // The closed Wednesday begins at its own midnight, but its end is not Thursday's midnight:
        // the hours up to 08:00 are closed without comment as well.
        QTest::newRow("closed: covering") << QByteArray("Mo-Fr 08:00-18:00; We closed") << none << "2024-01-10T10:00"
                                << "2024-01-10T00:00" << "2024-01-11T08:00" << Interval::Closed << "";
        // Closed hours inside an opening split it in two. Asked before the break, the result ends
        // where the break begins, at 12:00.
        QTest::newRow("closed: cuts the end") << QByteArray("Mo-Fr 08:00-18:00; Mo-Fr 12:00-13:00 off") << none << "2024-01-08T10:00"
                                    << "2024-01-08T08:00" << "2024-01-08T12:00" << Interval::Open << "";
        // The part after the break: the opening keeps its end and begins at 13:00.
        QTest::newRow("closed: cuts the begin") << QByteArray("Mo-Fr 08:00-18:00; Mo-Fr 12:00-13:00 off") << none << "2024-01-08T14:00"
                                      << "2024-01-08T13:00" << "2024-01-08T18:00" << Interval::Open << "";
        // The break itself, with the closed rule's own times on both sides.
        QTest::newRow("closed: inside") << QByteArray("Mo-Fr 08:00-18:00; Mo-Fr 12:00-13:00 off") << none << "2024-01-08T12:30"
                              << "2024-01-08T12:00" << "2024-01-08T13:00" << Interval::Closed << "";
        // 24/7 alone has no end, but a closed rule comes up later, and the first holiday after the
        // point, 25 December, becomes the end. The begin is the start of the asked day.
        QTest::newRow("closed: open end gets the next closed rule") << QByteArray("24/7; PH off") << "DE" << "2024-12-20T12:00"
                                                          << "2024-12-20T00:00" << "2024-12-25T00:00" << Interval::Open << "";
        // The two closed ranges overlap on the 25th and 26th and carry no comment. They come out
        // as one stretch from the begin of the first to the end of the second, 29 December at
        // 00:00.
        QTest::newRow("closed: two covering rules widen") << QByteArray("24/7; Dec 24-26 off; Dec 25-28 off") << none << "2024-12-25T12:00"
                                                << "2024-12-24T00:00" << "2024-12-29T00:00" << Interval::Closed << "";
        // A closed stretch is one interval up to the next other state or comment, whatever closes it,
        // so that a time inside a walked stretch gets the stretch's end.
        QTest::newRow("closed: a closed rule goes on through the time no rule covers") << QByteArray("Mo-Fr 10:00-18:00; Mo-Fr 20:00-22:00 off") << none
                                                                          << "2024-01-08T21:00" << "2024-01-08T20:00" << "2024-01-09T10:00" << Interval::Closed << "";
        // The reverse of the row above: the point is in uncovered time at 19:00, the closed rule
        // begins an hour later, and the stretch runs through it to the same end at 10:00.
        QTest::newRow("closed: the time no rule covers goes on through a closed rule") << QByteArray("Mo-Fr 10:00-18:00; Mo-Fr 20:00-22:00 off") << none
                                                                          << "2024-01-08T19:00" << "2024-01-08T19:00" << "2024-01-09T10:00" << Interval::Closed << "";
        // Both closed rules say "x", so 20:00-22:00 and 21:00-23:00 join up to 23:00. There the
        // stretch ends, because the closed time after it has no comment.
        QTest::newRow("closed: on through an overlapping rule of the same comment") << QByteArray("Mo-Fr 10:00-18:00; Mo-Fr 20:00-22:00 off \"x\"; Mo-Fr 21:00-23:00 off \"x\"")
                                                                       << none << "2024-01-08T20:30" << "2024-01-08T20:00" << "2024-01-08T23:00" << Interval::Closed << "x";
        // 30 March 2024 is a Saturday. The closed Sunday has no comment and is passed through,
        // while Monday 1 April is a holiday, closed by the same rule but with a name, so the
        // stretch ends at its midnight.
        QTest::newRow("closed: the time no rule covers ends where a holiday of the same rule begins") << QByteArray("Mo-Sa 10:00-20:00; Su,PH off") << "DE"
                                                                                       << "2024-03-30T21:00" << "2024-03-30T21:00" << "2024-04-01T00:00" << Interval::Closed << "";
        // The two closed spans touch at 22:00, but "x" and "y" are different comments, so they
        // stay two intervals.
        QTest::newRow("closed: not through another comment") << QByteArray("Mo-Fr 10:00-18:00; Mo-Fr 20:00-22:00 off \"x\"; Mo-Fr 22:00-23:00 off \"y\"")
                                                   << none << "2024-01-08T20:30" << "2024-01-08T20:00" << "2024-01-08T22:00" << Interval::Closed << "x";
        // Where closed spans of several rules hold a time, the first rule that holds it gives the comment,
        // and the stretch ends where that comment changes, however the rules' days are grouped.
        QTest::newRow("closed: a span without comment inside a closed holiday") << QByteArray("Mo-Fr 10:00-12:00 off; PH off; \"x\"") << "DE"
                                                                     << "2024-12-25T11:00" << "2024-12-25T10:00" << "2024-12-25T12:00" << Interval::Closed << "";
        // From 12:00 on the first rule no longer holds, and the holiday rule gives the comment.
        // The begin is therefore 12:00, not the holiday's midnight.
        QTest::newRow("closed: the holiday's name after that span") << QByteArray("Mo-Fr 10:00-12:00 off; PH off; \"x\"") << "DE"
                                                         << "2024-12-25T13:00" << "2024-12-25T12:00" << "2024-12-26T00:00" << Interval::Closed << "1. Weihnachtstag";
        // In September both rules close the Sundays, and the first one has no comment. The stretch
        // with "sat" therefore lies between two Sundays, from Monday the 9th to Sunday the 15th at
        // 00:00.
        QTest::newRow("closed: an earlier rule's days inside a closed month") << QByteArray("Su closed; Sep closed \"sat\"") << none
                                                                   << "2024-09-10T12:00" << "2024-09-09T00:00" << "2024-09-15T00:00" << Interval::Closed << "sat";
        // On the Sunday itself the first rule speaks, so the comment is empty and the stretch is
        // exactly this day.
        QTest::newRow("closed: the earlier rule's day") << QByteArray("Su closed; Sep closed \"sat\"") << none << "2024-09-08T12:00"
                                             << "2024-09-08T00:00" << "2024-09-09T00:00" << Interval::Closed << "";
        // The earlier rule's day after t's day leads only until the later rule's closed stretch goes on
        // alone; the holiday that the earlier rule closes after it still ends the stretch.
        QTest::newRow("closed: the earlier rule's holiday after its next day") << QByteArray("We,PH off; off") << "CH-ZH" << "2016-05-03T12:00"
                                                                    << "2016-05-02T00:00" << "2016-05-05T00:00" << Interval::Closed << "";
        // 13 May 2016 is a Friday, closed by the first rule without comment like everything around
        // it. What ends the stretch is the holiday on Sunday the 15th, which brings its name.
        // Nothing bounds the begin.
        QTest::newRow("closed: the earlier rule's holiday two days on") << QByteArray("Fr,PH off; off") << "CH-ZH" << "2016-05-12T12:00"
                                                             << "" << "2016-05-15T00:00" << Interval::Closed << "";

        // PH has no comment of its own here, so the holiday's name takes its place. The interval
        // is one day long, as the 26th is a holiday with another name.
        QTest::newRow("PH: the holiday's name") << QByteArray("Mo-Fr 08:00-18:00; PH off") << "DE" << "2024-12-25T10:00"
                                      << "2024-12-25T00:00" << "2024-12-26T00:00" << Interval::Closed << "1. Weihnachtstag";
        // With a comment in the rule the names are not used. Both Christmas days then read
        // "holiday" and join into one interval up to 27 December.
        QTest::newRow("PH: the rule's comment wins") << QByteArray("Mo-Fr 08:00-18:00; PH off \"holiday\"") << "DE" << "2024-12-25T10:00"
                                           << "2024-12-25T00:00" << "2024-12-27T00:00" << Interval::Closed << "holiday";
        // The name is given for open hours on a holiday as well, not just for closed ones.
        QTest::newRow("PH: open on holidays") << QByteArray("PH 10:00-12:00") << "DE" << "2024-12-25T11:00"
                                    << "2024-12-25T10:00" << "2024-12-25T12:00" << Interval::Open << "1. Weihnachtstag";
        // With PH as the only selector, 24 December has nothing, and the closed time ends at the
        // holiday's opening hour and not at its midnight.
        QTest::newRow("PH: the next holiday") << QByteArray("PH 10:00-12:00") << "DE" << "2024-12-24T12:00"
                                    << "2024-12-24T12:00" << "2024-12-25T10:00" << Interval::Closed << "";
        // 6 January is a holiday in Bavaria but not in all of Germany, so the region's subdivision
        // has to be used to find it.
        QTest::newRow("PH: subdivision") << QByteArray("Mo-Su 08:00-18:00; PH off") << "DE-BY_de" << "2024-01-06T10:00"
                               << "2024-01-06T00:00" << "2024-01-07T00:00" << Interval::Closed << "Heilige Drei Könige";
        // The same date in Berlin: no holiday there, so the Saturday keeps its normal hours and no
        // name appears.
        QTest::newRow("PH: not in another state") << QByteArray("Mo-Sa 08:00-18:00; PH off") << "DE-BE" << "2024-01-06T10:00"
                                        << "2024-01-06T08:00" << "2024-01-06T18:00" << Interval::Open << "";
        // The offset moves the rule to 2 January, which is no holiday itself, so there is no name.
        // Without a comment the closed day joins the early hours of the 3rd, up to 08:00.
        QTest::newRow("PH +1 day: the day after, no name") << QByteArray("Mo-Su 08:00-18:00; PH +1 day off") << "DE" << "2024-01-02T10:00"
                                                 << "2024-01-02T00:00" << "2024-01-03T08:00" << Interval::Closed << "";
        // A negative offset picks the day before a holiday. The hours 08:00-12:00 replace the
        // normal ones on 24 December.
        QTest::newRow("PH -1 day: short day before") << QByteArray("Mo-Su 08:00-18:00; PH -1 day 08:00-12:00") << "DE" << "2024-12-24T10:00"
                                           << "2024-12-24T08:00" << "2024-12-24T12:00" << Interval::Open << "";
        // The rule takes over the whole day, so after 12:00 nothing of Mo-Su is left. The holiday
        // itself is not covered by the offset rule, which is why the 25th opens at 08:00.
        QTest::newRow("PH -1 day: replaces the day's hours") << QByteArray("Mo-Su 08:00-18:00; PH -1 day 08:00-12:00") << "DE" << "2024-12-24T14:00"
                                                   << "2024-12-24T14:00" << "2024-12-25T08:00" << Interval::Closed << "";
        // Holiday and weekday in one selector must both hold. Easter Monday 2024 meets both.
        QTest::newRow("PH Mo: a Monday holiday") << QByteArray("Mo-Su 08:00-18:00; PH Mo off") << "DE" << "2024-04-01T10:00"
                                       << "2024-04-01T00:00" << "2024-04-02T00:00" << Interval::Closed << "Ostermontag";
        // Good Friday is a holiday but no Monday, so the closed rule leaves it alone.
        QTest::newRow("PH Mo: a Friday holiday") << QByteArray("Mo-Su 08:00-18:00; PH Mo off") << "DE" << "2024-03-29T10:00"
                                       << "2024-03-29T08:00" << "2024-03-29T18:00" << Interval::Open << "";
        // Seollal 2024 is observed 9 to 11 February.
        // Whit Monday 2021 is 24 May: a weekday range and a holiday of one selector give runs that begin
        // on that Monday, the holiday's alone with its name, and the Tuesday after it takes neither.
        QTest::newRow("PH in a weekday list: the day after, closed") << QByteArray("24/7; Mo-We,PH off") << "CH-ZH" << "2021-05-25T12:00"
                                                           << "2021-05-25T00:00" << "2021-05-27T00:00" << Interval::Closed << "";
        // Asked on Wednesday, the run must not reach back past Tuesday: Monday is closed by the
        // same rule but carries the holiday's name.
        QTest::newRow("PH in a weekday list: two days after, closed") << QByteArray("24/7; Mo-We,PH off") << "CH-ZH" << "2021-05-26T12:00"
                                                            << "2021-05-25T00:00" << "2021-05-27T00:00" << Interval::Closed << "";
        // The same selector without the 24/7 rule and open instead of closed. The begin is again
        // Tuesday, after the named Monday, and the end is Thursday at 00:00.
        QTest::newRow("PH in a weekday list: the day after, no name") << QByteArray("Mo-We,PH") << "CH-ZH" << "2021-05-25T12:00"
                                                            << "2021-05-25T00:00" << "2021-05-27T00:00" << Interval::Open << "";
        // From Wednesday the begin is still Tuesday, so asking one day later does not change the
        // interval.
        QTest::newRow("PH in a weekday list: two days after, from the day after") << QByteArray("Mo-We,PH") << "CH-ZH" << "2021-05-26T12:00"
                                                                        << "2021-05-25T00:00" << "2021-05-27T00:00" << Interval::Open << "";
        // An additional rule that only concerns February must not change what holds in May.
        QTest::newRow("PH in a weekday list: with an additional rule") << QByteArray("Mo-We,PH,Fr, Feb off") << "CH-ZH" << "2021-05-25T12:00"
                                                             << "2021-05-25T00:00" << "2021-05-27T00:00" << Interval::Open << "";
        // A holiday of several days with one name is one interval. Asked on its second day, the
        // result still begins on the first, the 9th, and ends after the third.
        QTest::newRow("PH: second day of a three-day holiday") << QByteArray("Mo-Su 08:00-18:00; PH off") << "KR" << "2024-02-10T10:00"
                                                     << "2024-02-09T00:00" << "2024-02-12T00:00" << Interval::Closed << "설날";
        // The third day still counts as the holiday and has its name. With hours in the rule, each
        // day has its own opening.
        QTest::newRow("PH: last day of it") << QByteArray("PH 10:00-12:00") << "KR" << "2024-02-11T11:00"
                                  << "2024-02-11T10:00" << "2024-02-11T12:00" << Interval::Open << "설날";

        // 1 January 2024 is the first Monday of the month, so the point is passed over and the
        // second, the 8th, opens.
        QTest::newRow("nth: second Monday") << QByteArray("Mo[2] 10:00-12:00") << none << "2024-01-01T10:00"
                                  << "2024-01-01T10:00" << "2024-01-08T10:00" << Interval::Closed << "";
        // March 2024 has five Sundays: 3, 10, 17, 24 and 31. The 24th is the fourth, not the last.
        QTest::newRow("nth: not the last Sunday") << QByteArray("Su[-1] 10:00-12:00") << none << "2024-03-24T11:00"
                                        << "2024-03-24T11:00" << "2024-03-31T10:00" << Interval::Closed << "";
        // The 31st is the last Sunday, counted from the end of the month, and opens.
        QTest::newRow("nth: the last Sunday") << QByteArray("Su[-1] 10:00-12:00") << none << "2024-03-31T11:00"
                                    << "2024-03-31T10:00" << "2024-03-31T12:00" << Interval::Open << "";
        // In 2024 the Mondays end with the fourth both in February, on the 26th, and in March, on
        // the 25th. April is the next month with five: 1, 8, 15, 22 and 29.
        QTest::newRow("nth: no fifth Monday in February or March") << QByteArray("Mo[5] 10:00-12:00") << none << "2024-02-27T10:00"
                                                         << "2024-02-27T10:00" << "2024-04-29T10:00" << Interval::Closed << "";
        // The Tuesdays of January 2024 are 2, 9, 16, 23 and 30. The list picks the first, second
        // and fourth, so after the 9th comes the 23rd.
        QTest::newRow("nth: list and range") << QByteArray("Tu[1-2,4] 10:00-12:00") << none << "2024-01-10T10:00"
                                   << "2024-01-10T10:00" << "2024-01-23T10:00" << Interval::Closed << "";
        // The offset is added after the weekday is counted: the first Saturday of March 2024 is
        // the 2nd, and one day on is Sunday the 3rd.
        QTest::newRow("nth: offset reaching into the month") << QByteArray("Sa[1] +1 day 10:00-12:00") << none << "2024-03-01T10:00"
                                                   << "2024-03-01T10:00" << "2024-03-03T10:00" << Interval::Closed << "";
        // The last Sunday is the 31st, and two days back is Friday the 29th. The day that opens
        // need not be the weekday written in the rule.
        QTest::newRow("nth: negative offset") << QByteArray("Su[-1] -2 days 10:00-12:00") << none << "2024-03-28T10:00"
                                    << "2024-03-28T10:00" << "2024-03-29T10:00" << Interval::Closed << "";

        // Weeks are counted by ISO 8601. 1 January 2027 is a Friday that still belongs to the last
        // week of 2026, so week 1 begins on Monday the 4th.
        QTest::newRow("week: 1 January 2027 is in week 53") << QByteArray("week 01-10 10:00-12:00") << none << "2027-01-01T12:00"
                                                  << "2027-01-01T12:00" << "2027-01-04T10:00" << Interval::Closed << "";
        // 2 January 2024 is in week 1, which the even weeks leave out. Week 2 begins on Monday the
        // 8th.
        QTest::newRow("week: every other") << QByteArray("week 02-52/2 Mo-Fr 10:00-12:00") << none << "2024-01-02T11:00"
                                 << "2024-01-02T11:00" << "2024-01-08T10:00" << Interval::Closed << "";
        // 2025 has 52 weeks, so the rule has no day in it at all. The search must go on to 28
        // December 2026, when week 53 begins.
        QTest::newRow("week: 53 in a year without") << QByteArray("week 53") << none << "2025-06-01T12:00"
                                          << "2025-06-01T12:00" << "2026-12-28T00:00" << Interval::Closed << "";
        // Week numbers start over each year: a step does not run on past week 53, nor a range past week 52.
        QTest::newRow("week: a step starts over with the year") << QByteArray("week 02-53/27 10:00-12:00") << none << "2026-12-30T11:00"
                                                      << "2026-12-30T11:00" << "2027-01-11T10:00" << Interval::Closed << "";
        // Week 50 of 2025 begins on 8 December and week 52 ends on the 28th. Since there is no
        // week 53, the run ends there, on the 29th at 00:00.
        QTest::newRow("week: whole weeks end with the year") << QByteArray("week 50-53") << none << "2025-12-28T13:00"
                                                   << "2025-12-08T00:00" << "2025-12-29T00:00" << Interval::Open << "";
        // On the last day of week 52, after 12:00, the next week in the range is week 50 of the
        // following year, which begins on 7 December 2026.
        QTest::newRow("week: no week 53 after week 52") << QByteArray("week 50-53 10:00-12:00") << none << "2025-12-28T13:00"
                                              << "2025-12-28T13:00" << "2026-12-07T10:00" << Interval::Closed << "";

        // A range whose end month comes before its begin month runs into the next year. 2 January
        // lies in the range that began in December.
        QTest::newRow("monthday: over the new year") << QByteArray("Dec 24-Jan 06 10:00-12:00") << none << "2025-01-02T11:00"
                                           << "2025-01-02T10:00" << "2025-01-02T12:00" << Interval::Open << "";
        // Without times the whole range is one interval, so its begin is in the year before the
        // asked one.
        QTest::newRow("monthday: whole days over the new year") << QByteArray("Dec 24-Jan 06") << none << "2025-01-02T11:00"
                                                      << "2024-12-24T00:00" << "2025-01-07T00:00" << Interval::Open << "";
        // 6 January is the last day, the 7th is outside, and the next range begins on 24 December
        // of the same year.
        QTest::newRow("monthday: the day after it ends") << QByteArray("Dec 24-Jan 06") << none << "2025-01-07T11:00"
                                               << "2025-01-07T11:00" << "2025-12-24T00:00" << Interval::Closed << "";
        // The leap day does not exist in 2025, 2026 or 2027. The search must step over three years
        // without it to 2028.
        QTest::newRow("monthday: 29 February") << QByteArray("Feb 29") << none << "2025-01-10T11:00"
                                     << "2025-01-10T11:00" << "2028-02-29T00:00" << Interval::Closed << "";
        // A date with a year comes once. A day after it, nothing is left to open, and there is no
        // end.
        QTest::newRow("monthday: explicit year passed") << QByteArray("2020 Jan 15") << none << "2020-01-16T11:00"
                                              << "2020-01-16T11:00" << "" << Interval::Closed << "";
        // In January the range in force is the one from the November before, and it ends with the
        // Easter of 2025, on 20 April. The closed time then joins the early hours of the 21st, up
        // to 10:00.
        QTest::newRow("monthday: over the new year to easter") << QByteArray("10:00-18:00; Nov 1-easter off") << none << "2025-01-25T14:00"
                                                     << "2024-11-01T00:00" << "2025-04-21T10:00" << Interval::Closed << "";
        // Both sides are computed for the year: 31 March and 27 October 2024. The last day is
        // included, so the end is the 28th at 00:00.
        QTest::newRow("monthday: last Sundays of March to October") << QByteArray("Mar Su[-1]-Oct Su[-1]") << none << "2024-10-27T11:00"
                                                          << "2024-03-31T00:00" << "2024-10-28T00:00" << Interval::Open << "";

        // Easter Sunday 2024 is 31 March, which has to be computed for the year since it has no
        // fixed date.
        QTest::newRow("easter: Sunday") << QByteArray("easter 10:00-12:00") << none << "2024-03-30T12:00"
                              << "2024-03-30T12:00" << "2024-03-31T10:00" << Interval::Closed << "";
        // Only the Sunday itself is off. The closed time goes on into Monday up to the normal
        // opening at 10:00.
        QTest::newRow("easter: closed") << QByteArray("Mo-Su 10:00-18:00; easter off") << none << "2024-03-31T12:00"
                              << "2024-03-31T00:00" << "2024-04-01T10:00" << Interval::Closed << "";
        // Easter Sunday 2025 is 20 April, and the offset of one day gives the Monday.
        QTest::newRow("easter: Monday") << QByteArray("easter +1 day") << none << "2025-04-21T09:00"
                              << "2025-04-21T00:00" << "2025-04-22T00:00" << Interval::Open << "";
        // Whit Sunday is 49 days after Easter Sunday: 31 March 2024 and 49 days give 19 May.
        QTest::newRow("whitsun") << QByteArray("whitsun") << none << "2024-05-19T12:00"
                       << "2024-05-19T00:00" << "2024-05-20T00:00" << Interval::Open << "";

        // An open end time of a closed rule closes nothing, so it does not end what holds around it either.
        QTest::newRow("closed: an open end time") << QByteArray("24/7; Tu 18:00+ off") << none << "2024-01-08T12:00"
                                        << "2024-01-08T00:00" << "" << Interval::Open << "";
        // Whole days of two rules, both cut by the day a later rule took over, more than a week after it.
        QTest::newRow("whole days of two rules, long after a day taken over") << QByteArray("Oct, \"c\"; Oct 06") << none << "2024-10-20T12:00"
                                                                   << "2024-10-20T00:00" << "2024-11-01T00:00" << Interval::Open << "";

        // Counting every second year from 2021 gives 2021, 2023 and 2025. 2024 is left out, and 1
        // January 2025 is a Wednesday, so it opens on the first day of that year.
        QTest::newRow("years: off year of a step") << QByteArray("2021/2 Mo-Fr 10:00-12:00") << none << "2024-01-08T11:00"
                                         << "2024-01-08T11:00" << "2025-01-01T10:00" << Interval::Closed << "";
        // Before the first year of an open range, the closed time ends with that year's first
        // opening.
        QTest::newRow("years: open end, not yet") << QByteArray("2025+ 10:00-12:00") << none << "2024-06-01T12:00"
                                        << "2024-06-01T12:00" << "2025-01-01T10:00" << Interval::Closed << "";
        // The range has a begin but no end. Five years later the result still begins with the
        // first day of 2025.
        QTest::newRow("years: open end") << QByteArray("2025+") << none << "2030-06-01T12:00"
                               << "2025-01-01T00:00" << "" << Interval::Open << "";
        // The year is over and will not come again, so the closed time has no end.
        QTest::newRow("years: passed") << QByteArray("2019 10:00-12:00") << none << "2020-06-01T12:00" << "2020-06-01T12:00" << ""
                                       << Interval::Closed << "";
    }
    // Runs one row of interval_data(). It checks the error state on both sides of the evaluation
    // and compares the sides as text, so that an open side matches an empty table entry.
    void interval()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, region);
        QFETCH(QString, point);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Interval::State, state);
        QFETCH(QString, comment);

        const OpeningHours oh = value(expression, region);
        // Checked first, so that an expression that does not parse is reported as such and not as
        // a wrong interval further down.
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime dt = at(point);
        const Interval result = oh.interval(dt);
        QCOMPARE(show(result.begin()), begin);
        QCOMPARE(show(result.end()), end);
        QCOMPARE(result.state(), state);
        QCOMPARE(result.comment(), comment);
        // Whatever the table says, a valid result has to hold the asked time. A row whose expected
        // begin and end did not surround its point would fail here.
        if (result.isValid()) {
            QVERIFY(result.contains(dt));
        }
        // Evaluation can set the error as well as parsing, as recursionLimit() shows. The second
        // check makes sure that this call did not.
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    // Rows about times such as "09:30+", whose end is not known. The last column says whether the
    // interval counts as one with an open end time; the end column holds the estimated end.
    void openEnds_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Interval::State>("state");
        QTest::addColumn<bool>("guessed");

        // 2024-01-06 is a Saturday, 2024-01-08 a Monday. A guess ends halfway to the day's next
        // opening, after four hours at most, at the end of the day at the latest.
        const QByteArray saturday("Sa 09:30+");
        // The closed time before the open end is ordinary: it ends at 09:30, and nothing about it
        // is guessed.
        QTest::newRow("before it") << saturday << "2024-01-06T09:29" << "2024-01-06T09:29" << "2024-01-06T09:30" << Interval::Closed << false;
        // No other opening follows that day, so the limit of four hours applies: 09:30 to 13:30.
        QTest::newRow("at it") << saturday << "2024-01-06T09:30" << "2024-01-06T09:30" << "2024-01-06T13:30" << Interval::Open << true;
        // The guess is counted from the begin of the span, not from the point. Asked at 09:45, the
        // end is still 13:30.
        QTest::newRow("inside the stretch") << saturday << "2024-01-06T09:45" << "2024-01-06T09:30" << "2024-01-06T13:30" << Interval::Open << true;
        // Together with the next row this pins the end as exclusive: 13:29 is inside.
        QTest::newRow("its last minute") << saturday << "2024-01-06T13:29" << "2024-01-06T09:30" << "2024-01-06T13:30" << Interval::Open << true;
        // At 13:30 the guessed stretch is over, and the closed time lasts until the next Saturday.
        QTest::newRow("after four hours") << saturday << "2024-01-06T13:30" << "2024-01-06T13:30" << "2024-01-13T09:30" << Interval::Closed << false;
        // From 08:00 to the next opening at 14:00 are six hours. Half of that is three, less than
        // the limit of four, so the guess ends at 11:00.
        QTest::newRow("halfway to another rule's opening") << QByteArray("Mo 08:00+, Mo 14:00-18:00") << "2024-01-08T10:59" << "2024-01-08T08:00"
                                                           << "2024-01-08T11:00" << Interval::Open << true;
        // From the guessed end to the certain opening it is closed, and this interval is not
        // marked as guessed.
        QTest::newRow("between the guess and that opening") << QByteArray("Mo 08:00+, Mo 14:00-18:00") << "2024-01-08T11:00" << "2024-01-08T11:00"
                                                            << "2024-01-08T14:00" << Interval::Closed << false;
        // Rules for the same days that differ only in their times are read as one rule.
        QTest::newRow("another rule's opening the same day") << QByteArray("Mo 08:00+; Mo 14:00-18:00") << "2024-01-08T09:00" << "2024-01-08T08:00"
                                                             << "2024-01-08T11:00" << Interval::Open << true;
        // The next opening can be a span of the same rule. From 14:00 to 19:00 are five hours, and
        // half of that ends at 16:30.
        QTest::newRow("halfway to the same rule's next span") << QByteArray("Mo-Fr 08:00-12:00,14:00+,19:00-20:00") << "2024-01-08T16:00"
                                                              << "2024-01-08T14:00" << "2024-01-08T16:30" << Interval::Open << true;
        // Midnight belongs to the day that begins, so the four hours run from 00:00 to 04:00 of
        // that day.
        QTest::newRow("at midnight: the day it begins") << QByteArray("00:00+") << "2024-01-08T01:00" << "2024-01-08T00:00" << "2024-01-08T04:00"
                                                        << Interval::Open << true;
        // 22:00 and four hours would be 02:00, but a guess does not pass the end of its day and
        // stops at 00:00.
        QTest::newRow("late in the day: up to midnight") << QByteArray("22:00+") << "2024-01-08T23:30" << "2024-01-08T22:00" << "2024-01-09T00:00"
                                                         << Interval::Open << true;
        // Half an hour after midnight nothing of the evening before is left, and it is closed
        // until the next 22:00.
        QTest::newRow("late in the day: not past it") << QByteArray("22:00+") << "2024-01-09T00:30" << "2024-01-09T00:30" << "2024-01-09T22:00"
                                                      << Interval::Closed << false;
        // An open end with no stretch left, on a later day than the one asked: the closed time runs on to what does open.
        QTest::newRow("no stretch left: the day before") << QByteArray("Mo 10:00+,10:01-12:00") << "2024-01-07T12:00" << "2024-01-07T12:00"
                                                         << "2024-01-08T10:01" << Interval::Closed << false;
        // Between 10:00 and 10:01 there is only half a minute to guess, less than the whole
        // minutes evaluation works in. The open end vanishes, and the closed time runs to 10:01.
        QTest::newRow("no stretch left: its day") << QByteArray("Mo 10:00+,10:01-12:00") << "2024-01-08T09:00" << "2024-01-08T09:00"
                                                  << "2024-01-08T10:01" << Interval::Closed << false;
        // With two minutes to the next span, half of it is one whole minute. The open end now
        // counts, and the closed time stops at 10:00.
        QTest::newRow("a stretch of a minute: the day before") << QByteArray("Mo 10:00+,10:02-12:00") << "2024-01-07T12:00" << "2024-01-07T12:00"
                                                               << "2024-01-08T10:00" << Interval::Closed << false;
        // The fallback fills the days before Saturday and has to stop where the open end begins,
        // at 14:00, as it would before a normal span. It begins with the asked day.
        QTest::newRow("a fallback up to an open end on a later day") << QByteArray("Sa 14:00+ || \"x\"") << "2024-01-04T12:00" << "2024-01-04T00:00"
                                                                    << "2024-01-06T14:00" << Interval::Unknown << false;
        // In "10:00-12:00+" the hours up to 12:00 are certain, so they are an interval without a
        // guess.
        QTest::newRow("a range: its known part") << QByteArray("10:00-12:00+") << "2024-01-08T11:00" << "2024-01-08T10:00" << "2024-01-08T12:00"
                                                 << Interval::Open << false;
        // The guess after the known part is a second interval. Its four hours count from 12:00, so
        // it ends at 16:00.
        QTest::newRow("a range: the guess after it") << QByteArray("10:00-12:00+") << "2024-01-08T12:00" << "2024-01-08T12:00"
                                                     << "2024-01-08T16:00" << Interval::Open << true;
        // The known part already reaches the end of the day, so no second interval follows. The
        // interval itself still reports an open end time.
        QTest::newRow("a range to midnight: nothing to guess") << QByteArray("20:00-24:00+") << "2024-01-08T23:00" << "2024-01-08T20:00"
                                                               << "2024-01-09T00:00" << Interval::Open << true;
        // Friday's span ends at 02:00 on Saturday, and the guess starts there. Its four hours and
        // the limit of the day are those of Saturday, which gives 06:00.
        QTest::newRow("past midnight: a guess on the next day") << QByteArray("Fr 22:00-02:00+") << "2024-01-06T03:00" << "2024-01-06T02:00"
                                                                << "2024-01-06T06:00" << Interval::Open << true;
    }
    // Checks one interval and also the step after it. The rows here need an expected end, since
    // the last line goes on from it.
    void openEnds()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, point);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Interval::State, state);
        QFETCH(bool, guessed);

        const OpeningHours oh = value(expression);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval result = oh.interval(at(point));
        QCOMPARE(show(result.begin()), begin);
        QCOMPARE(show(result.end()), end);
        QCOMPARE(result.state(), state);
        QCOMPARE(result.hasOpenEndTime(), guessed);
        // The guess is the end, so that walks tile time.
        QCOMPARE(result.estimatedEnd(), result.end());
        // What follows a guessed end begins exactly there. A gap or overlap at this place would
        // make a walk lose or repeat time.
        QCOMPARE(oh.nextInterval(result).begin(), result.end());
    }

    // The expected lists are written as show() prints intervals, the first one being the interval
    // that holds the point. A list may stop before the expression does; only what it names is
    // compared.
    void sequence_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("overview: weekend into the week")
            << QByteArray("Mo-Fr 08:00-18:00") << QString() << "2024-01-06T12:00"
            << QStringList{"2024-01-06T12:00 - 2024-01-08T08:00 Closed \"\"", "2024-01-08T08:00 - 2024-01-08T18:00 Open \"\"",
                           "2024-01-08T18:00 - 2024-01-09T08:00 Closed \"\""};
        // A list with one entry has a special meaning: sequence() then also demands that nothing
        // follows it.
        QTest::newRow("24/7 has nothing after it") << QByteArray("24/7") << QString() << "2024-01-06T12:00"
                                                   << QStringList{" -  Open \"\""};
        // The two Christmas days are apart because their names differ, and the opening after them
        // ends at the next holiday, New Year's Day.
        QTest::newRow("open end shortened, then the holidays")
            << QByteArray("24/7; PH off") << "DE" << "2024-12-20T12:00"
            << QStringList{"2024-12-20T00:00 - 2024-12-25T00:00 Open \"\"", "2024-12-25T00:00 - 2024-12-26T00:00 Closed \"1. Weihnachtstag\"",
                           "2024-12-26T00:00 - 2024-12-27T00:00 Closed \"2. Weihnachtstag\"",
                           "2024-12-27T00:00 - 2025-01-01T00:00 Open \"\""};
        // The first rule's closed hours lie inside the holiday and have no comment, so the day
        // falls into three intervals, all of them closed. The walk must give the same pieces as
        // single calls in interval().
        QTest::newRow("a closed span without comment inside a closed holiday")
            << QByteArray("Mo-Fr 10:00-12:00 off; PH off; \"x\"") << "DE" << "2024-12-25T00:00"
            << QStringList{"2024-12-25T00:00 - 2024-12-25T10:00 Closed \"1. Weihnachtstag\"", "2024-12-25T10:00 - 2024-12-25T12:00 Closed \"\"",
                           "2024-12-25T12:00 - 2024-12-26T00:00 Closed \"1. Weihnachtstag\"",
                           "2024-12-26T00:00 - 2024-12-26T10:00 Closed \"2. Weihnachtstag\""};
        // The day before a multi-day holiday sees all of it; so does each of its days (see interval()).
        QTest::newRow("three-day holiday from the day before")
            << QByteArray("Mo-Su 08:00-18:00; PH off") << "KR" << "2024-02-08T17:00"
            << QStringList{"2024-02-08T08:00 - 2024-02-08T18:00 Open \"\"", "2024-02-08T18:00 - 2024-02-09T00:00 Closed \"\"",
                           "2024-02-09T00:00 - 2024-02-12T00:00 Closed \"설날\"",
                           "2024-02-12T00:00 - 2024-02-13T00:00 Closed \"설날 (대체공휴일)\"",
                           "2024-02-13T00:00 - 2024-02-13T08:00 Closed \"\""};
        // 12 January 2024 is a Friday. Each night ends in the morning of a day that has, or has
        // not, a night of its own; after Sunday 03:00 the walk jumps to the next Friday.
        QTest::newRow("overnight spans chain")
            << QByteArray("Fr-Sa 22:00-03:00") << QString() << "2024-01-12T12:00"
            << QStringList{"2024-01-12T12:00 - 2024-01-12T22:00 Closed \"\"", "2024-01-12T22:00 - 2024-01-13T03:00 Open \"\"",
                           "2024-01-13T03:00 - 2024-01-13T22:00 Closed \"\"", "2024-01-13T22:00 - 2024-01-14T03:00 Open \"\"",
                           "2024-01-14T03:00 - 2024-01-19T22:00 Closed \"\""};
        // The result begins no earlier than the asked day, and what follows an interval with an
        // open end begins where the previous one ended.
        QTest::newRow("closed rules due long after the result began")
            << QByteArray("2019+; PH off") << "DE" << "2025-01-03T12:00"
            << QStringList{"2025-01-03T00:00 - 2025-04-18T00:00 Open \"\"", "2025-04-18T00:00 - 2025-04-19T00:00 Closed \"Karfreitag\"",
                           "2025-04-19T00:00 - 2025-04-21T00:00 Open \"\"", "2025-04-21T00:00 - 2025-04-22T00:00 Closed \"Ostermontag\""};
        // On working days the Mo-Fr rule replaces the whole-day one, so there is a closed hour
        // from 23:00 to midnight. Saturday and Sunday remain with "2019+" and form one interval
        // between two midnights.
        QTest::newRow("after an interval with an old begin")
            << QByteArray("2018 May-Dec; 2019+; Mo-Fr 5:00-23:00; PH off") << "DE" << "2025-01-03T22:00"
            << QStringList{"2025-01-03T05:00 - 2025-01-03T23:00 Open \"\"", "2025-01-03T23:00 - 2025-01-04T00:00 Closed \"\"",
                           "2025-01-04T00:00 - 2025-01-06T00:00 Open \"\"", "2025-01-06T00:00 - 2025-01-06T05:00 Closed \"\"",
                           "2025-01-06T05:00 - 2025-01-06T23:00 Open \"\""};
        // The walk ends in an interval without an end, shown with an empty place after the dash.
        QTest::newRow("the last opening, then closed for ever")
            << QByteArray("2026 Dec 22 07:00-10:26") << QString() << "2026-12-22T08:00"
            << QStringList{"2026-12-22T07:00 - 2026-12-22T10:26 Open \"\"", "2026-12-22T10:26 -  Closed \"\""};
        // From 07:00 the fallback begins at the day's start. After the opening it runs on through
        // the night, so the second piece is longer than the first.
        QTest::newRow("fallback: a comment around the opening")
            << QByteArray("Mo-Fr 08:00-12:00 || \"by appointment\"") << QString() << "2024-01-08T07:00"
            << QStringList{"2024-01-08T00:00 - 2024-01-08T08:00 Unknown \"by appointment\"", "2024-01-08T08:00 - 2024-01-08T12:00 Open \"\"",
                           "2024-01-08T12:00 - 2024-01-09T08:00 Unknown \"by appointment\""};
        // The guessed end, four hours after 18:00, is a real border for the walk: closed time
        // follows from 22:00 to the next day's 18:00.
        QTest::newRow("open end time: a guessed stretch, then closed")
            << QByteArray("Mo-Fr 18:00+") << QString() << "2024-01-08T17:00"
            << QStringList{"2024-01-08T17:00 - 2024-01-08T18:00 Closed \"\"", "2024-01-08T18:00 - 2024-01-08T22:00 Open \"\"",
                           "2024-01-08T22:00 - 2024-01-09T18:00 Closed \"\""};
    }
    // Collects as many intervals as the table lists and compares the two lists as a whole, so that
    // a failure shows a wrong entry as well as a walk that stopped early.
    void sequence()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, region);
        QFETCH(QString, point);
        QFETCH(QStringList, expected);

        const OpeningHours oh = value(expression, region);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QStringList actual;
        Interval current = oh.interval(at(point));
        // The size of the list bounds the walk, as many expressions go on for ever. An invalid
        // interval stops it sooner, and the shorter list then fails the comparison.
        for (int i = 0; i < expected.size() && current.isValid(); ++i) {
            actual.push_back(show(current));
            current = oh.nextInterval(current);
        }
        QCOMPARE(actual, expected);
        // The loop has already asked for the interval after the last one listed. For a list of
        // one, that interval must not exist.
        if (expected.size() == 1) {
            QVERIFY(!current.isValid());
        }
    }

    // Rows with a place on earth and a time zone. The zone need not belong to the place: several
    // rows put Zürich's sun on a far-off clock to move sunrise or dusk across midnight.
    void sunEvents_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Interval::State>("state");

        // Almanac times for 21 June 2024, cut to the minute.
        QTest::newRow("Stuttgart: sunrise to sunset") << QByteArray("sunrise-sunset") << 48.78 << 9.18 << QByteArray("Europe/Berlin")
                                                      << "2024-06-21T12:00" << "2024-06-21T05:20" << "2024-06-21T21:30" << Interval::Open;
        // The offsets apply to the times of the row above: 05:20 and one hour give 06:20, and
        // 21:30 less an hour and a half gives 20:00.
        QTest::newRow("Stuttgart: with offsets") << QByteArray("(sunrise+01:00)-(sunset-01:30)") << 48.78 << 9.18 << QByteArray("Europe/Berlin")
                                                 << "2024-06-21T12:00" << "2024-06-21T06:20" << "2024-06-21T20:00" << Interval::Open;
        // Sunset comes after sunrise on the same day, so this span ends with the sunrise of the
        // following day.
        QTest::newRow("Stuttgart: night") << QByteArray("sunset-sunrise") << 48.78 << 9.18 << QByteArray("Europe/Berlin")
                                          << "2024-06-21T23:00" << "2024-06-21T21:30" << "2024-06-22T05:20" << Interval::Open;
        // Before sunrise the closed time starts at the asked point and ends at that day's sunrise.
        QTest::newRow("Stuttgart: before sunrise") << QByteArray("sunrise-sunset") << 48.78 << 9.18 << QByteArray("Europe/Berlin")
                                                   << "2024-06-21T04:00" << "2024-06-21T04:00" << "2024-06-21T05:20" << Interval::Closed;
        // Far from UTC the local day's sunrise or sunset lies on a neighbouring UTC day.
        QTest::newRow("Sydney: sunrise to sunset") << QByteArray("sunrise-sunset") << -33.87 << 151.21 << QByteArray("Australia/Sydney")
                                                   << "2024-06-21T12:00" << "2024-06-21T07:00" << "2024-06-21T16:53" << Interval::Open;
        // 20:07 in Los Angeles is 03:07 UTC on the next day, so the local day's sunset has to be
        // looked for past the UTC midnight.
        QTest::newRow("Los Angeles: sunrise to sunset") << QByteArray("sunrise-sunset") << 34.05 << -118.24 << QByteArray("America/Los_Angeles")
                                                        << "2024-06-21T12:00" << "2024-06-21T05:42" << "2024-06-21T20:07" << Interval::Open;
        // The opposite case: 04:25 in Tokyo is 19:25 UTC on the day before.
        QTest::newRow("Tokyo: sunrise to sunset") << QByteArray("sunrise-sunset") << 35.68 << 139.69 << QByteArray("Asia/Tokyo")
                                                  << "2024-06-21T12:00" << "2024-06-21T04:25" << "2024-06-21T19:00" << Interval::Open;
        // Zürich's solar noon falls just after midnight on Apia's clock: a day's sunrise comes on the evening before.
        QTest::newRow("Zürich in Apia: sunrise the evening before") << QByteArray("sunrise-sunset") << 47.37 << 8.54 << QByteArray("Pacific/Apia")
                                                                   << "2024-06-03T20:00" << "2024-06-03T16:31" << "2024-06-04T08:16" << Interval::Open;
        // The sunrise of 4 June comes at 16:31 on the 3rd by this clock. The open end starts
        // there, and its four hours end at 20:31.
        QTest::newRow("Zürich in Apia: an open end from sunrise") << QByteArray("sunrise+") << 47.37 << 8.54 << QByteArray("Pacific/Apia")
                                                                 << "2024-06-03T18:00" << "2024-06-03T16:31" << "2024-06-03T20:31" << Interval::Open;
        // 16:31 less 13 hours is 03:31, so both sides of the span written for the 4th lie on the
        // 3rd.
        QTest::newRow("Zürich in Apia: half a day before sunrise") << QByteArray("(sunrise-13:00)-sunrise") << 47.37 << 8.54 << QByteArray("Pacific/Apia")
                                                                  << "2024-06-03T10:00" << "2024-06-03T03:31" << "2024-06-03T16:31" << Interval::Open;
        // A span written for the next day that begins the evening before comes ahead of the day's own later
        // spans: passing over the next day where the rule does not apply, or the day where it does not,
        // still finds the other's spans. 2024-06-08 is a Saturday.
        QTest::newRow("Zürich in Apia: a closed Sunday's sunrise before Saturday's evening") << QByteArray("sunrise+,17:00+; Su off \"PH\"") << 47.37 << 8.54
                                                                                            << QByteArray("Pacific/Apia") << "2024-06-07T21:00" << "2024-06-07T21:00"
                                                                                            << "2024-06-08T17:00" << Interval::Closed;
        // Sunday's sunrise falls on Saturday afternoon by this clock, but Sunday is off. The next
        // opening is Saturday's own 17:00 span, which must not be lost when Sunday is passed over.
        QTest::newRow("Zürich in Apia: Saturday's evening after a closed Sunday's sunrise") << QByteArray("sunrise-(sunrise+01:00),17:00-20:00; Su off") << 47.37
                                                                                           << 8.54 << QByteArray("Pacific/Apia") << "2024-06-07T21:00"
                                                                                           << "2024-06-07T21:00" << "2024-06-08T17:00" << Interval::Closed;
        // The roles are changed: Saturday is taken over by a rule that opens only at 22:00. The
        // first rule's span for Sunday still holds and opens on Saturday at 16:29.
        QTest::newRow("Zürich in Apia: Sunday's sunrise on a Saturday taken over") << QByteArray("sunrise-(sunrise+01:00),10:00-11:00; Sa 22:00-23:00") << 47.37
                                                                                  << 8.54 << QByteArray("Pacific/Apia") << "2024-06-07T21:00"
                                                                                  << "2024-06-07T21:00" << "2024-06-08T16:29" << Interval::Closed;
        // Zürich's dusk falls on the next morning on Lord Howe's clock: Tuesday's "dusk+" at 05:03 on
        // Wednesday leaves nothing of Wednesday's "05:02+", from whichever day it is looked for.
        QTest::newRow("Zürich on Lord Howe: dusk the morning after") << QByteArray("dusk+,05:02+") << 47.37 << 8.54 << QByteArray("Australia/Lord_Howe")
                                                                    << "2010-04-06T23:00" << "2010-04-06T23:00" << "2010-04-07T05:03" << Interval::Closed;
        // Zürich's dusk falls at midnight on Kolkata's clock: Saturday's "dusk+" there leaves nothing of
        // itself, but "dusk-05:02" opens at the same time, also where the search comes from a Friday
        // that a later rule takes over. 2015-09-04 is a Friday.
        QTest::newRow("Zürich in Kolkata: a span beside an empty open end") << QByteArray("dusk-05:02,dusk+; Fr 12:00-13:00") << 47.37 << 8.54
                                                                           << QByteArray("Asia/Kolkata") << "2015-09-04T13:30" << "2015-09-04T13:30"
                                                                           << "2015-09-06T00:00" << Interval::Closed;
        // Sunday's "dusk-05:02" and the mark of its "24:22+" both begin at Monday 00:22, and a later rule
        // takes Sunday over: the mark, past Sunday's midnight, still opens there. 2015-04-19 is a Sunday.
        QTest::newRow("Zürich in Kolkata: a mark beside a span of a day taken over") << QByteArray("dusk-05:02,24:22+; Su 12:00-13:00") << 47.37 << 8.54
                                                                                 << QByteArray("Asia/Kolkata") << "2015-04-19T13:30" << "2015-04-19T13:30"
                                                                                 << "2015-04-20T00:22" << Interval::Closed;
        // While the sun stays up, sunrise is the day's first midnight, and so is the open end from it.
        QTest::newRow("Tromsø midnight sun: an open end from sunrise") << QByteArray("sunrise+") << 69.65 << 18.96 << QByteArray("Europe/Oslo")
                                                                      << "2026-06-21T02:00" << "2026-06-21T00:00" << "2026-06-21T04:00" << Interval::Open;
    }
    // Like interval(), with a place and a zone added. Begin and end are compared as clock readings
    // of the row's zone.
    void sunEvents()
    {
        QFETCH(QByteArray, expression);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QByteArray, zone);
        QFETCH(QString, point);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Interval::State, state);

        // Created before any date-time is built and kept to the end of the slot, because at() and
        // show() both work in local time. value() gets the same zone for the expression.
        TimeZoneScope scope(zone.constData());
        const OpeningHours oh = value(expression, QString(), latitude, longitude, zone);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval result = oh.interval(at(point));
        QCOMPARE(show(result.begin()), begin);
        QCOMPARE(show(result.end()), end);
        QCOMPARE(result.state(), state);
    }

    // Spans with a sun event on one side and a fixed time on the other. The end depends on the
    // season, so a row gives two limits and the end must lie strictly between them.
    void sunSpans_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("point");
        QTest::addColumn<Interval::State>("state");
        QTest::addColumn<QString>("endAfter");
        QTest::addColumn<QString>("endBefore");
        // Stuttgart: sunrise is after 08:00 in January and comes before 07:00 only in March.
        QTest::newRow("fixed end before sunrise: empty, not a day long") << QByteArray("sunrise-07:00") << "2024-01-08T09:00" << Interval::Closed
                                                                        << "2024-02-25T00:00" << "2024-03-15T00:00";
        // The morning after is the telling case. Were the span of 8 January taken to run past
        // midnight, from sunrise to 07:00, this time would be open.
        QTest::newRow("fixed end before sunrise: the morning after") << QByteArray("sunrise-07:00") << "2024-01-09T06:30" << Interval::Closed
                                                                    << "2024-02-25T00:00" << "2024-03-15T00:00";
        // In June the sun rises before 07:00 and the span exists. The limits 06:59 and 07:01 leave
        // only 07:00 for the end.
        QTest::newRow("fixed end after sunrise") << QByteArray("sunrise-07:00") << "2024-06-21T06:00" << Interval::Open << "2024-06-21T06:59"
                                                 << "2024-06-21T07:01";
        // In June the sun sets after 20:00, so the span is empty for weeks. It first opens when
        // sunset comes before 20:00, between late August and mid-September.
        QTest::newRow("sunset, then a fixed end before it") << QByteArray("sunset-20:00") << "2024-06-21T19:00" << Interval::Closed
                                                           << "2024-08-25T00:00" << "2024-09-15T00:00";
        // Here the fixed end is meant for the next day: 02:00 comes long before the usual hour of
        // a sunset, so the span runs past midnight and is not empty.
        QTest::newRow("written past midnight") << QByteArray("sunset-02:00") << "2024-06-22T01:00" << Interval::Open << "2024-06-22T01:59"
                                               << "2024-06-22T02:01";
        // Sunrise is near 05:20 in June: the span written for a day begins at 19:20 the evening before.
        QTest::newRow("begins the evening before: then") << QByteArray("Mo-Fr (sunrise-10:00)-12:00") << "2024-06-20T20:00" << Interval::Open
                                                         << "2024-06-21T11:59" << "2024-06-21T12:01";
        // Thursday's own span ended at 12:00. The closed time ends the same evening, when the span
        // written for Friday begins at about 19:20.
        QTest::newRow("begins the evening before: until then") << QByteArray("Mo-Fr (sunrise-10:00)-12:00") << "2024-06-20T13:00"
                                                               << Interval::Closed << "2024-06-20T19:00" << "2024-06-20T20:00";
    }
    // Asks for one interval in Berlin's zone and tests state, containment and the limits of the
    // end. Failures print the whole interval, as the limits alone would say little.
    void sunSpans()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, point);
        QFETCH(Interval::State, state);
        QFETCH(QString, endAfter);
        QFETCH(QString, endBefore);

        TimeZoneScope scope("Europe/Berlin");
        const OpeningHours oh = value(expression, QString(), 48.78, 9.18, "Europe/Berlin");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const Interval result = oh.interval(at(point));
        QCOMPARE(result.state(), state);
        QVERIFY2(result.contains(at(point)), qPrintable(show(result)));
        // Both comparisons are strict, so a limit itself is not allowed as the end. That is how
        // limits two minutes apart can pin one minute.
        QVERIFY2(at(endAfter) < result.end() && result.end() < at(endBefore), qPrintable(show(result)));
    }

    void sunSpanOfNoLength()
    {
        // On a day whose sunrise is the written end, the span is empty: the day is closed and evaluation
        // goes on. Sunrise in Stuttgart is near 07:00 in mid-September, after its usual hour of 06:00,
        // so the span is not written to run past midnight.
        TimeZoneScope scope("Europe/Berlin");
        const QDate day(2024, 9, 16);
        // A first value finds the sunrise of that day, so the test needs no fixed time for it and
        // stays right if the sun's computation shifts by a minute.
        const OpeningHours sun = value("sunrise-sunset", QString(), 48.78, 9.18, "Europe/Berlin");
        // Noon lies between sunrise and sunset, so the interval that holds it begins at sunrise.
        const QTime sunrise = sun.interval(QDateTime(day, QTime(12, 0))).begin().time();
        // The found time is written back as the fixed end: if sunrise came out as 07:03, the
        // expression reads "sunrise-07:03", a span that ends in the minute it begins.
        const OpeningHours oh = value("sunrise-" + sunrise.toString(QStringLiteral("hh:mm")).toLatin1(), QString(), 48.78, 9.18, "Europe/Berlin");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        Interval current = oh.interval(QDateTime(day, QTime(0, 0)));
        QDateTime reached = QDateTime(day, QTime(0, 0));
        // Walks from midnight to midnight. The limit of ten steps keeps an evaluation that makes
        // no progress from looping for ever; the check after the loop then fails.
        for (int guard = 0; guard < 10 && reached < QDateTime(day.addDays(1), QTime(0, 0)); ++guard) {
            QVERIFY2(current.isValid() && current.contains(reached), qPrintable(show(current)));
            // Only intervals that begin on the day must be closed. One that began earlier may
            // reach into it, and its state is not the subject here.
            if (current.begin().date() == day) {
                QCOMPARE(current.state(), Interval::Closed);
            }
            reached = current.end();
            current = oh.nextInterval(current);
        }
        // The walk must have passed the empty span and reached the next day, not stopped at it.
        QVERIFY(reached >= QDateTime(day.addDays(1), QTime(0, 0)));
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    // Crosses four weekends with three expressions, twelve rows in all. The times lie around the
    // hour of the night in which the clocks are changed.
    void daylightSaving_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QDate>("sunday");
        QTest::addColumn<QTime>("opens");
        QTest::addColumn<QTime>("closes");

        // A null QTime is invalid, and daylightSaving() takes that as the sign to check hour
        // ranges instead of exact times.
        const QTime sun; // sun events: checked for order and day only
        const struct {
            const char *name;
            const char *zone;
            QDate sunday;
        } weekends[] = {
            {"Berlin spring", "Europe/Berlin", QDate(2024, 3, 31)},
            {"Berlin autumn", "Europe/Berlin", QDate(2024, 10, 27)},
            {"New York spring", "America/New_York", QDate(2024, 3, 10)},
            {"New York autumn", "America/New_York", QDate(2024, 11, 3)},
        };
        for (const auto &weekend : weekends) {
            const QByteArray zone(weekend.zone);
            // The span begins before the change and ends after it, so its length in real hours
            // differs from the four on the clock while the written times must stay.
            QTest::addRow("%s: early hours", weekend.name) << zone << QByteArray("Mo-Su 01:00-05:00") << weekend.sunday << QTime(1, 0) << QTime(5, 0);
            // Saturday's span runs into the Sunday of the change, and its end at 03:00 lies right
            // at or after the changed hour.
            QTest::addRow("%s: overnight", weekend.name) << zone << QByteArray("Mo-Su 22:00-03:00") << weekend.sunday << QTime(22, 0) << QTime(3, 0);
            QTest::addRow("%s: sunrise to sunset", weekend.name) << zone << QByteArray("sunrise-sunset") << weekend.sunday << sun << sun;
        }
    }
    // Walks from Friday noon to Tuesday noon over the clock change. Each interval must have a
    // length, begin where the last one ended, and keep the written times; each opening is entered
    // under its date to find days that open twice or not at all.
    void daylightSaving()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, expression);
        QFETCH(QDate, sunday);
        QFETCH(QTime, opens);
        QFETCH(QTime, closes);

        TimeZoneScope scope(zone.constData());
        // The longitude follows the zone, so that sunrise and sunset fall at usual hours of that
        // clock. With the wrong side of the Atlantic the hour ranges below would not hold.
        const OpeningHours oh = value(expression, QString(), 45.0, zone.startsWith("Europe") ? 9.0 : -74.0, zone);
        QCOMPARE(oh.error(), OpeningHours::NoError);

        // Friday noon to Tuesday noon: contiguous, non-empty, one opening per day at the written times.
        const QDateTime stop(sunday.addDays(2), QTime(12, 0));
        Interval current = oh.interval(QDateTime(sunday.addDays(-2), QTime(12, 0)));
        QSet<QDate> openDays;
        for (int guard = 0; guard < 50 && current.isValid() && current.begin() < stop; ++guard) {
            QVERIFY2(current.begin() < current.end(), qPrintable(show(current)));
            // Results are in local time like the asked point, so that time() and date() below give
            // the readings the expression was written in.
            QCOMPARE(current.begin().timeSpec(), Qt::LocalTime);
            if (current.state() == Interval::Open) {
                // A span that the clock change split in two would begin twice on the same date and
                // be caught here.
                QVERIFY2(!openDays.contains(current.begin().date()), qPrintable(show(current)));
                openDays.insert(current.begin().date());
                if (opens.isValid()) {
                    QCOMPARE(current.begin().time(), opens);
                    QCOMPARE(current.end().time(), closes);
                    // A closing time before the opening time means the next day: 03:00 is before
                    // 22:00, so the end's date is one day on. For 01:00-05:00 it is the same date.
                    QCOMPARE(current.end().date(), current.begin().date().addDays(closes < opens ? 1 : 0));
                } else {
                    // Sun events move from day to day, so only the date and a range of hours are
                    // checked: sunrise from 05:00 to before 09:00, sunset from 16:00 to before
                    // 21:00.
                    QCOMPARE(current.end().date(), current.begin().date());
                    QVERIFY(current.begin().time().hour() >= 5 && current.begin().time().hour() < 9);
                    QVERIFY(current.end().time().hour() >= 16 && current.end().time().hour() < 21);
                }
            }
            const Interval next = oh.nextInterval(current);
            // None of the three expressions ever runs out of openings, so a next interval must
            // exist at each step.
            QVERIFY(next.isValid());
            QCOMPARE(next.begin(), current.end());
            current = next;
        }
        // Every day from Friday to Monday had its opening (the Friday one may lie before noon).
        for (QDate day = sunday.addDays(-1); day <= sunday.addDays(1); day = day.addDays(1)) {
            QVERIFY2(openDays.contains(day), qPrintable(day.toString(Qt::ISODate)));
        }
    }

    // A span that begins at a reading the clock skips begins when the clock resumes; the time before it ends then.
    void skippedReadings_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Interval::State>("state");

        // On 31 March 2024 Berlin's clock jumps from 02:00 to 03:00, and 02:30 does not exist. The
        // span begins at 03:00, not at 03:30, and keeps its written end.
        QTest::newRow("Berlin: inside the span") << QByteArray("Europe/Berlin") << QByteArray("Mo-Su 02:30-03:30") << "2024-03-31T03:10"
                                                 << "2024-03-31T03:00" << "2024-03-31T03:30" << Interval::Open;
        // The closed time before must end at the same moment, 03:00, so that no gap opens between
        // the two.
        QTest::newRow("Berlin: before it") << QByteArray("Europe/Berlin") << QByteArray("Mo-Su 02:30-03:30") << "2024-03-31T01:00"
                                           << "2024-03-31T01:00" << "2024-03-31T03:00" << Interval::Closed;
        // New York skips the same hour on 10 March. The span begins at 03:00 and loses the half
        // hour that was not there.
        QTest::newRow("New York: inside the span") << QByteArray("America/New_York") << QByteArray("Mo-Su 02:30-04:00") << "2024-03-10T03:30"
                                                   << "2024-03-10T03:00" << "2024-03-10T04:00" << Interval::Open;
    }
    // Asks once in the zone of the row and checks that the point is inside the result, which the
    // moved begin could break if it were placed too late.
    void skippedReadings()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, expression);
        QFETCH(QString, point);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Interval::State, state);

        TimeZoneScope scope(zone.constData());
        const OpeningHours oh = value(expression, QString(), 45.0, 9.0, zone);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime dt = at(point);
        const Interval result = oh.interval(dt);
        QCOMPARE(show(result.begin()), begin);
        QCOMPARE(show(result.end()), end);
        QCOMPARE(result.state(), state);
        QVERIFY(result.contains(dt));
    }

    // Samoa and Tokelau skipped 30 December 2011: the sun's days and nights run on across it.
    void skippedDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QByteArray>("expression");
        // Tells whether the expression is open by day or by night; skippedDay() derives the states
        // it expects from it.
        QTest::addColumn<bool>("byDay");
        QTest::newRow("Apia: by day") << QByteArray("Pacific/Apia") << -13.83 << -171.76 << QByteArray("sunrise-sunset") << true;
        QTest::newRow("Fakaofo: by day") << QByteArray("Pacific/Fakaofo") << -9.37 << -171.23 << QByteArray("sunrise-sunset") << true;
        // The rows by night are open while the rows by day are closed, so the skipped date falls
        // once between two openings and once inside one.
        QTest::newRow("Apia: by night") << QByteArray("Pacific/Apia") << -13.83 << -171.76 << QByteArray("dusk-dawn") << false;
        QTest::newRow("Fakaofo: by night") << QByteArray("Pacific/Fakaofo") << -9.37 << -171.23 << QByteArray("sunset-sunrise") << false;
    }
    // Walks from 29 December 2011 to the new year. At each interval it asks again from the begin
    // and from the middle, so that answers do not depend on the side of the skipped date from
    // which they are looked for.
    void skippedDay()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QByteArray, expression);
        QFETCH(bool, byDay);

        TimeZoneScope scope(zone.constData());
        const OpeningHours oh = value(expression, QString(), latitude, longitude, zone);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QDateTime stop(QDate(2012, 1, 1), QTime(0, 0));
        Interval current = oh.interval(QDateTime(QDate(2011, 12, 29), QTime(3, 0)));
        for (int guard = 0; guard < 20 && current.begin() < stop; ++guard) {
            QVERIFY2(current.isValid() && current.begin() < current.end(), qPrintable(show(current)));
            // Half the length in seconds, cut to a whole minute: a length of 50,000 seconds gives
            // 25,000, then 416 minutes, which is 24,960 seconds. secsTo() counts real time, so the
            // skipped date adds nothing.
            const QDateTime middle = current.begin().addSecs(current.begin().secsTo(current.end()) / 2 / 60 * 60);
            for (const QDateTime &probe : {current.begin(), middle}) {
                const Interval again = oh.interval(probe);
                // State and end must agree, but not the begin: closed time begins at the point it
                // was asked for, so from the middle it would differ.
                QVERIFY2(again.contains(probe) && again.state() == current.state() && again.end() == current.end(),
                         qPrintable(show(probe) + QLatin1String(": ") + show(again) + QLatin1String(" in ") + show(current)));
            }
            const Interval next = oh.nextInterval(current);
            // There must be no gap between two intervals, also where the calendar jumps from the
            // 29th to the 31st.
            QCOMPARE(next.begin(), current.end());
            current = next;
        }
        // Noon and the small hours on either side of the skipped day.
        const Interval::State day = byDay ? Interval::Open : Interval::Closed;
        // Day and night are opposite in each row, so one flag gives the expected state for all
        // four times below.
        const Interval::State night = byDay ? Interval::Closed : Interval::Open;
        for (const auto &[point, state] : {std::pair{"2011-12-29T12:00", day}, std::pair{"2011-12-29T23:00", night},
                                           std::pair{"2011-12-31T03:00", night}, std::pair{"2011-12-31T12:00", day}}) {
            // The time itself is the failure message, as the loop gives no other hint to which of
            // the four was wrong.
            QVERIFY2(oh.interval(at(QLatin1String(point))).state() == state, point);
        }
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    // A reading the clock shows twice stands for its later moment on the sides of intervals, so a time in
    // the first pass through the repeated readings belongs to the interval that holds just before them.
    void repeatedReadings_data()
    {
        // The times in these rows carry a UTC offset, because the reading alone is the same in
        // both passes. In Berlin +02:00 is the first pass and +01:00 the second.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Interval::State>("state");

        const QByteArray berlin("Europe/Berlin");
        const QByteArray newYork("America/New_York");
        const QByteArray lordHowe("Australia/Lord_Howe");
        // The written end of 02:30 means the second 02:30. In the first pass at 02:15 the span
        // therefore still has an hour and a quarter to go.
        QTest::newRow("Berlin: into the hour, first pass") << berlin << QByteArray("Mo-Su 22:00-02:30") << "2024-10-27T02:15+02:00"
                                                          << "2024-10-26T22:00+02:00" << "2024-10-27T02:30+01:00" << Interval::Open;
        // In the second pass the same interval holds, with the same begin and end, and only 15
        // minutes are left.
        QTest::newRow("Berlin: into the hour, second pass") << berlin << QByteArray("Mo-Su 22:00-02:30") << "2024-10-27T02:15+01:00"
                                                           << "2024-10-26T22:00+02:00" << "2024-10-27T02:30+01:00" << Interval::Open;
        QTest::newRow("Berlin: ends where the hour begins") << berlin << QByteArray("Tu-Su 18:00-01:00, Fr,Sa 18:00-02:00")
                                                           << "2024-10-27T02:00+02:00" << "2024-10-26T18:00+02:00"
                                                           << "2024-10-27T02:00+01:00" << Interval::Open;
        // At the second 02:00 the longer span is over, and it is closed until Sunday's 18:00. The
        // row above is the same reading one hour earlier and still open.
        QTest::newRow("Berlin: after the hour") << berlin << QByteArray("Tu-Su 18:00-01:00, Fr,Sa 18:00-02:00") << "2024-10-27T02:00+01:00"
                                               << "2024-10-27T02:00+01:00" << "2024-10-27T18:00+01:00" << Interval::Closed;
        // The first 02:30 comes before the span, although its reading lies inside 02:15-02:45. It
        // opens 45 minutes later, at the second 02:15.
        QTest::newRow("Berlin: inside the hour, first pass") << berlin << QByteArray("Mo-Su 02:15-02:45") << "2024-10-27T02:30+02:00"
                                                            << "2024-10-27T02:30+02:00" << "2024-10-27T02:15+01:00" << Interval::Closed;
        // In the second pass the reading and the moment agree, and the span holds.
        QTest::newRow("Berlin: inside the hour, second pass") << berlin << QByteArray("Mo-Su 02:15-02:45") << "2024-10-27T02:30+01:00"
                                                             << "2024-10-27T02:15+01:00" << "2024-10-27T02:45+01:00" << Interval::Open;
        // New York repeats the hour from 01:00 to 02:00. The first 01:45 is closed, and the span
        // begins at the second 01:30, which is 45 minutes later.
        QTest::newRow("New York: across the hour, first pass") << newYork << QByteArray("Mo-Su 01:30-02:30") << "2024-11-03T01:45-04:00"
                                                              << "2024-11-03T01:45-04:00" << "2024-11-03T01:30-05:00" << Interval::Closed;
        // The end at 02:30 is outside the repeated hour and exists once; only the begin has to be
        // put in the second pass.
        QTest::newRow("New York: across the hour, second pass") << newYork << QByteArray("Mo-Su 01:30-02:30") << "2024-11-03T01:45-05:00"
                                                               << "2024-11-03T01:30-05:00" << "2024-11-03T02:30-05:00" << Interval::Open;
        // Lord Howe turns its clock back by half an hour only, from 02:00 to 01:30. The first
        // 01:40 is before the second 01:35, so the span still holds, with 25 minutes to go.
        QTest::newRow("Lord Howe: half an hour, first pass") << lordHowe << QByteArray("Mo-Su 20:00-01:35") << "2024-04-07T01:40+11:00"
                                                            << "2024-04-06T20:00+11:00" << "2024-04-07T01:35+10:30" << Interval::Open;
        // Half an hour later the clock shows 01:40 again, and now the span has ended.
        QTest::newRow("Lord Howe: half an hour, second pass") << lordHowe << QByteArray("Mo-Su 20:00-01:35") << "2024-04-07T01:40+10:30"
                                                             << "2024-04-07T01:40+10:30" << "2024-04-07T20:00+10:30" << Interval::Closed;
    }
    // Compares a single call with a walk that arrives at the same time from twelve hours before.
    // Both must agree on state and end, since a caller may get there either way.
    void repeatedReadings()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, expression);
        QFETCH(QString, point);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(Interval::State, state);

        TimeZoneScope scope(zone.constData());
        const OpeningHours oh = value(expression);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        // Parsing keeps the offset, which fixes the moment. The change to local time then gives a
        // point of the same kind as the other tests use, with the pass still known.
        const QDateTime dt = QDateTime::fromString(point, Qt::ISODate).toLocalTime();
        const Interval result = oh.interval(dt);
        // Moments, not readings: the offsets tell the two passes apart.
        QCOMPARE(result.begin(), QDateTime::fromString(begin, Qt::ISODate));
        QCOMPARE(result.end(), QDateTime::fromString(end, Qt::ISODate));
        QCOMPARE(result.state(), state);
        QVERIFY(result.contains(dt));

        // The forward walk from the evening before reaches the same state and end at that time.
        Interval walked = oh.interval(dt.addSecs(-12 * 3600));
        // Goes on until an interval holds the point. The limit of ten stops a walk that never gets
        // there, and the check after the loop reports it.
        for (int guard = 0; guard < 10 && walked.isValid() && !walked.contains(dt); ++guard) {
            walked = oh.nextInterval(walked);
        }
        QVERIFY2(walked.contains(dt), qPrintable(show(walked)));
        QCOMPARE(walked.state(), result.state());
        // The begin is left out: closed time asked for directly begins at the point, while the
        // walked interval began earlier.
        QCOMPARE(walked.end(), result.end());
    }

    // Each row names the Monday of a week and the distance between the lines taken from the
    // corpus. A smaller stride tests more values and takes longer.
    void corpusWeeks_data()
    {
        QTest::addColumn<QDate>("monday");
        QTest::addColumn<int>("stride");
        // The week from 25 March ends with the Sunday that is both Easter and the change to summer
        // time.
        QTest::newRow("spring clock change and Easter") << QDate(2024, 3, 25) << 10;
        QTest::newRow("autumn clock change") << QDate(2024, 10, 21) << 10;
        // Runs from 30 December over the year's end, where week numbers and ranges such as Dec-Jan
        // start over.
        QTest::newRow("Christmas and the new year") << QDate(2024, 12, 30) << 10;
    }
    void corpusWeeks()
    {
        // Every tenth real-world value over a week: intervals follow each other without gap,
        // overlap or empty stretch, and each one contains the point it was asked for.
        QFETCH(QDate, monday);
        QFETCH(int, stride);
        // The path comes from the build as a macro; without the file the test fails at open() and
        // does not pass for lack of input.
        QFile file(QStringLiteral(VANTOR_CORPUS));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QDateTime start(monday, QTime(0, 0));
        const QDateTime nextMonday(monday.addDays(7), QTime(0, 0));
        int evaluated = 0;
        for (int lineNumber = 0; !file.atEnd(); ++lineNumber) {
            QByteArray line = file.readLine();
            if (lineNumber % stride != 0) {
                continue;
            }
            // Removes the line end if there is one. The last line of the file may lack it and must
            // not lose a real character.
            line.chop(line.endsWith('\n') ? 1 : 0);
            line.replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\");
            OpeningHours oh = value(line, QStringLiteral("DE"), 48.78, 9.18);
            // Values that do not parse or cannot be evaluated are passed over. They are not
            // counted, so the number required at the end guards against passing over too many.
            if (oh.error() != OpeningHours::NoError) {
                continue;
            }
            ++evaluated;
            QDateTime point = start;
            Interval current = oh.interval(point);
            // 500 steps are far more than a week of usual hours needs; the limit is there for a
            // walk that does not advance.
            for (int guard = 0; guard < 500 && current.isValid(); ++guard) {
                // Captures by reference, so the text has the point and interval at the time of the
                // failure and is only put together when one occurs.
                const auto describe = [&]() {
                    return line + " at " + point.toString(Qt::ISODate).toUtf8() + ": " + show(current).toUtf8();
                };
                // This also finds gaps: from the second round on the point is the end of the
                // interval before, and if the next one began later it would not hold it.
                if (!current.contains(point)) {
                    QFAIL(("does not contain its point: " + describe()).constData());
                }
                // An interval with an open end time may have no length at all. That is allowed
                // here, while any other bounded interval must not be empty.
                const bool single = current.hasOpenEndTime() && current.begin() == current.end();
                if (!current.hasOpenBegin() && !current.hasOpenEnd() && !single && !(current.begin() < current.end())) {
                    QFAIL(("empty or backwards: " + describe()).constData());
                }
                // Stops when nothing can follow or when the week is covered, so one value costs
                // only a few steps.
                if (current.hasOpenEnd() || current.end() >= nextMonday) {
                    break;
                }
                const Interval next = oh.nextInterval(current);
                // Only the overlap is tested here. A next interval that begins too late is caught
                // by the containment check of the next round.
                if (next.isValid() && !next.hasOpenBegin() && next.begin() < current.end()) {
                    QFAIL(("followed by an overlap: " + describe()).constData());
                }
                // After an interval without length, its end is no point inside what follows for
                // certain, so the next containment check uses a time one hour later.
                point = single ? current.end().addSecs(3600) : current.end();
                current = next;
            }
        }
        // With a stride of 10 more than 5,000 values must have been evaluated. Otherwise a short
        // file or a parser that refuses most values would let the test pass unnoticed.
        QVERIFY(evaluated > 50000 / stride);
    }

    void parallelValues()
    {
        // Distinct values share only the holiday caches, which are locked: evaluating them in
        // parallel gives what one thread gives.
        const QString regions[] = {QStringLiteral("FR"), QStringLiteral("IT"), QStringLiteral("ES"), QStringLiteral("PL")};
        // Builds its own value and walks 700 intervals from the start of 2031. Working days
        // alternate between open and closed, so this is about a year. The same function serves the
        // threads and the comparison.
        const auto yearOf = [](const QString &region) {
            const OpeningHours oh = value("Mo-Sa 09:00-19:00; PH off", region);
            QStringList result;
            Interval current = oh.interval(at("2031-01-01T00:00"));
            for (int i = 0; i < 700 && current.isValid(); ++i) {
                result.push_back(show(current));
                current = oh.nextInterval(current);
            }
            return result;
        };
        // Each thread writes to its own entry, so the results need no lock.
        QStringList parallel[4];
        // QThread::create() hands the thread to its caller, and the pointers free them when the
        // slot ends.
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < 4; ++i) {
            // The index is captured by value, because the loop changes it while the threads run.
            // The arrays are captured by reference and must stay alive until the threads have been
            // waited for.
            threads.emplace_back(QThread::create([&, i] { parallel[i] = yearOf(regions[i]); }));
            threads.back()->start();
        }
        for (auto &thread : threads) {
            // A thread that is not done after 60 seconds fails the test instead of blocking it.
            // The wait also makes sure that the lists are complete before they are read.
            QVERIFY(thread->wait(60000));
        }
        for (int i = 0; i < 4; ++i) {
            // Two empty lists would be equal, so the length is checked before the comparison with
            // the walk in one thread.
            QCOMPARE(parallel[i].size(), 700);
            QCOMPARE(parallel[i], yearOf(regions[i]));
        }
    }

    // Date selectors that never or rarely hold together jump between each other a year or two
    // at a time. Such a rule does not apply where it never holds, and is found where it does, on
    // every call and every copy, without the recursion limit.
    void rareDates_data()
    {
        // A row asks three questions: the interval at one time, the interval at a later time, and
        // what follows the latter. rareDates() puts them to a value and its copy in turn.
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("firstResult");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("laterResult");
        QTest::addColumn<QString>("followingResult");

        // July never lies in week 1.
        QTest::newRow("month and week") << QByteArray("Mo-Fr 08:00-18:00; Jul week 01 10:00-12:00") << QString() << QStringLiteral("2024-01-08T10:00")
                                        << QStringLiteral("2024-01-08T08:00 - 2024-01-08T18:00 Open \"\"") << QStringLiteral("2024-01-10T11:00")
                                        << QStringLiteral("2024-01-10T08:00 - 2024-01-10T18:00 Open \"\"")
                                        << QStringLiteral("2024-01-10T18:00 - 2024-01-11T08:00 Closed \"\"");
        // Every hundredth year, and still never: each step is a jump far ahead.
        QTest::newRow("stepped years") << QByteArray("Mo-Fr 08:00-18:00; 2030/100 Jun week 01 10:00-12:00") << QString()
                                       << QStringLiteral("2024-01-08T10:00") << QStringLiteral("2024-01-08T08:00 - 2024-01-08T18:00 Open \"\"")
                                       << QStringLiteral("2024-01-10T11:00") << QStringLiteral("2024-01-10T08:00 - 2024-01-10T18:00 Open \"\"")
                                       << QStringLiteral("2024-01-10T18:00 - 2024-01-11T08:00 Closed \"\"");
        // No month has a 101st day, in any year.
        QTest::newRow("a day no month has") << QByteArray("Mo-Fr 08:00-18:00; Dec 101-10111 10:00-12:00") << QString()
                                            << QStringLiteral("2024-01-08T10:00") << QStringLiteral("2024-01-08T08:00 - 2024-01-08T18:00 Open \"\"")
                                            << QStringLiteral("2024-01-10T11:00") << QStringLiteral("2024-01-10T08:00 - 2024-01-10T18:00 Open \"\"")
                                            << QStringLiteral("2024-01-10T18:00 - 2024-01-11T08:00 Closed \"\"");
        // Easter is a Sunday, never a Monday.
        QTest::newRow("a date that never falls on the weekday") << QByteArray("Mo-Fr 08:00-18:00; easter Mo 10:00-12:00") << QString()
                                    << QStringLiteral("2024-03-04T10:00") << QStringLiteral("2024-03-04T08:00 - 2024-03-04T18:00 Open \"\"")
                                    << QStringLiteral("2024-06-05T11:00") << QStringLiteral("2024-06-05T08:00 - 2024-06-05T18:00 Open \"\"")
                                    << QStringLiteral("2024-06-05T18:00 - 2024-06-06T08:00 Closed \"\"");
        // Zurich has no holiday in October.
        QTest::newRow("month and holidays") << QByteArray("Mo-Fr 08:00-18:00; Oct PH off \"x\"") << QStringLiteral("CH-ZH")
                                            << QStringLiteral("2024-10-01T10:00") << QStringLiteral("2024-10-01T08:00 - 2024-10-01T18:00 Open \"\"")
                                            << QStringLiteral("2024-10-04T19:00")
                                            << QStringLiteral("2024-10-04T19:00 - 2024-10-07T08:00 Closed \"\"")
                                            << QStringLiteral("2024-10-07T08:00 - 2024-10-07T18:00 Open \"\"");
        // The leap day of 2024 is far outside week 1, so the first rule holds on no day, and the
        // leap day keeps its normal hours.
        QTest::newRow("leap day and week") << QByteArray("Feb 29 week 01 off; 10:00-12:00") << QString() << QStringLiteral("2024-02-29T11:00")
                                           << QStringLiteral("2024-02-29T10:00 - 2024-02-29T12:00 Open \"\"") << QStringLiteral("2024-03-01T13:00")
                                           << QStringLiteral("2024-03-01T13:00 - 2024-03-02T10:00 Closed \"\"")
                                           << QStringLiteral("2024-03-02T10:00 - 2024-03-02T12:00 Open \"\"");
        // A leap day on a Monday comes 18 years later, and a year far ahead is found in one jump.
        QTest::newRow("leap day on a weekday") << QByteArray("Feb 29 Mo 10:00-12:00") << QString() << QStringLiteral("2044-02-29T11:00")
                                               << QStringLiteral("2044-02-29T10:00 - 2044-02-29T12:00 Open \"\"")
                                               << QStringLiteral("2044-02-28T09:00")
                                               << QStringLiteral("2044-02-28T09:00 - 2044-02-29T10:00 Closed \"\"")
                                               << QStringLiteral("2044-02-29T10:00 - 2044-02-29T12:00 Open \"\"");
        // The year is named in the rule, and the points lie in that year too. Easter 2060 is 18
        // April, a Sunday, so all three selectors hold.
        QTest::newRow("a year far ahead") << QByteArray("2060 easter Su 10:00-12:00") << QString() << QStringLiteral("2060-04-18T11:00")
                                          << QStringLiteral("2060-04-18T10:00 - 2060-04-18T12:00 Open \"\"")
                                          << QStringLiteral("2060-04-17T20:00")
                                          << QStringLiteral("2060-04-17T20:00 - 2060-04-18T10:00 Closed \"\"")
                                          << QStringLiteral("2060-04-18T10:00 - 2060-04-18T12:00 Open \"\"");
    }
    // Asks the value and its copy in turn, so that a result kept from one call must fit the next
    // call, whichever of the two it comes through.
    void rareDates()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QString, region);
        QFETCH(QString, first);
        QFETCH(QString, firstResult);
        QFETCH(QString, later);
        QFETCH(QString, laterResult);
        QFETCH(QString, followingResult);

        OpeningHours oh = value(expression, region);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        // Copied before the first evaluation, so neither of the two starts with more knowledge
        // than the other.
        const OpeningHours copy = oh;
        QCOMPARE(show(oh.interval(at(first))), firstResult);
        QCOMPARE(copy.error(), OpeningHours::NoError);
        const Interval next = copy.interval(at(later));
        QCOMPARE(show(next), laterResult);
        // The interval comes from the copy and is continued on the original: any equal value may
        // carry a walk on.
        QCOMPARE(show(oh.nextInterval(next)), followingResult);
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    // No value meets the jump limit of a date search; a lowered limit shows how meeting it is
    // reported: for the call that met it, on every copy, and not for later calls that meet none.
    void recursionLimit()
    {
        // The limit applies beyond this test's values, and a failing QCOMPARE leaves the slot at
        // once. The destructor puts it back to 0 on that way out too, so that later tests are not
        // affected.
        struct Restore {
            ~Restore() { setJumpLimit(0); }
        } restore;
        OpeningHours oh = value("Mo-Fr 08:00-18:00; Jul week 01 10:00-12:00");
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const OpeningHours copy = oh;
        // Two jumps are too few for a search that looks for a July in week 1, so the next call has
        // to give up on that rule.
        setJumpLimit(2);
        // Must come before the call that prints the warning. It also turns into a check: the test
        // fails if the message does not appear, and the text has to match to the letter.
        QTest::ignoreMessage(QtWarningMsg, "Recursion limited reached!");
        // The call answers from the other rule.
        const Interval first = oh.interval(at("2024-01-08T10:00"));
        QCOMPARE(show(first), QStringLiteral("2024-01-08T08:00 - 2024-01-08T18:00 Open \"\""));
        // The call was made on the original, and the error is read from the copy: the state of the
        // last evaluation is shared between copies.
        QCOMPARE(copy.error(), OpeningHours::EvaluationError);
        // Each announcement covers one message. The step below searches again and meets the limit
        // again, so it needs its own.
        QTest::ignoreMessage(QtWarningMsg, "Recursion limited reached!");
        QCOMPARE(show(copy.nextInterval(first)), QStringLiteral("2024-01-08T18:00 - 2024-01-09T08:00 Closed \"\""));
        // The other way round: the call on the copy shows on the original.
        QCOMPARE(oh.error(), OpeningHours::EvaluationError);
        // Lifted in the middle of the test, so that the same value can be asked once more under
        // normal conditions.
        setJumpLimit(0);
        const Interval next = copy.interval(at("2024-01-10T11:00"));
        QCOMPARE(show(next), QStringLiteral("2024-01-10T08:00 - 2024-01-10T18:00 Open \"\""));
        // The error belonged to the earlier call only. A call that meets no limit clears it, and
        // no new value has to be built.
        QCOMPARE(oh.error(), OpeningHours::NoError);
        QCOMPARE(show(oh.nextInterval(next)), QStringLiteral("2024-01-10T18:00 - 2024-01-11T08:00 Closed \"\""));
        QCOMPARE(copy.error(), OpeningHours::NoError);
    }

    // Expressions with dates that do not exist, years at the edge and offsets of many years. No
    // results are listed, since badInput() only checks rules that any answer has to keep.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::newRow("30 February") << QByteArray("Feb 30 10:00-12:00");
        // One date that does not exist beside one that does: the first must not keep the second
        // from being evaluated.
        QTest::newRow("31 April with others") << QByteArray("Apr 31, Mar 01 10:00-12:00");
        QTest::newRow("week 53 every year") << QByteArray("week 53 Mo 10:00-12:00");
        QTest::newRow("far future year") << QByteArray("9999 10:00-12:00");
        QTest::newRow("far past year") << QByteArray("1900-1901 10:00-12:00");
        // 32,000 days are more than 87 years, so the weekday is counted in one century and the
        // result lies in another.
        QTest::newRow("huge nth offset") << QByteArray("Mo[1] +32000 days 10:00-12:00");
        QTest::newRow("huge negative nth offset") << QByteArray("Mo[1] -32000 days 10:00-12:00");
        QTest::newRow("huge date offset") << QByteArray("Jan 01 +32000 days");
        // The offset applies to the begin of a range only, which makes the range span decades.
        QTest::newRow("huge negative date offset") << QByteArray("Jan 01 -32000 days-Jan 05");
        // February has a fifth Sunday only in a leap year whose 1 February is a Sunday, so most
        // years have no match.
        QTest::newRow("fifth weekday") << QByteArray("Feb Su[5]");
        QTest::newRow("PH huge offset") << QByteArray("PH +32000 days off");
    }
    // Two outcomes are accepted: the value reports an error and is skipped, or it gives intervals
    // that keep the rules below.
    void badInput()
    {
        QFETCH(QByteArray, expression);
        const OpeningHours oh = value(expression, QStringLiteral("DE"));
        if (oh.error() != OpeningHours::NoError) {
            QSKIP("not evaluable");
        }
        // Whatever comes out: no interval is empty or runs backwards, and each one contains its point.
        QDateTime dt = at("2024-01-08T10:00");
        Interval current = oh.interval(dt);
        for (int i = 0; i < 20 && current.isValid(); ++i) {
            QVERIFY2(current.contains(dt), qPrintable(show(current)));
            // An open side is an invalid date-time and cannot be compared, so only intervals with
            // two sides are tested for their order.
            if (!current.hasOpenBegin() && !current.hasOpenEnd()) {
                QVERIFY2(current.begin() < current.end(), qPrintable(show(current)));
            }
            // Nothing comes after an interval without an end, and its end could not serve as the
            // next point.
            if (current.hasOpenEnd()) {
                break;
            }
            // The end is exclusive, so it is the first moment of the next interval, which must
            // contain it in the next round.
            dt = current.end();
            current = oh.nextInterval(current);
        }
    }
};

// Supplies main() with an application object that needs no GUI. The include after it is required
// because a class with Q_OBJECT in a source file needs its generated code in the same file.
QTEST_GUILESS_MAIN(EvaluationTest)
#include "tst_evaluation.moc"
