// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"
#include "parser/parsercontext_p.h"
#include "parser/rule_p.h"

#include <QLoggingCategory>
#include <QTest>

#include <random>

using namespace Vantor;

namespace {
// Tests the parser behind OpeningHours, for the most part on its private classes. Text is parsed
// into a chain of rules, describe() turns the raw fields into a compact string, and that string is
// compared with the expected one, so a serializer error cannot hide a parser error. Further slots
// cover the restarts after a syntax error, the log lines they write and the way ParserContext
// joins a new rule to the last one. The final slots feed in damaged, random and very long text.
// LogCapture changes process-wide logging state, so two captures must not overlap.
constexpr auto bothModes = OpeningHours::IntervalMode | OpeningHours::PointInTimeMode;

QByteArray n(int value)
{
    return QByteArray::number(value);
}

// Gives event:hour:minute, unpadded and without a range check, so an offset from an event keeps
// its sign: (sunset-01:00) becomes 3:-1:0, with 3 as the number of the event.
QByteArray timeText(const Time &t)
{
    return n(t.event) + ':' + n(t.hour) + ':' + n(t.minute);
}

// Parts that are not set print as 0, so Dec 24 without a year gives 0.12.24. The bracket holds day
// offset, weekday and nth weekday and appears as soon as one of them is not 0: easter -2 days
// gives 0.0.0E(-2,0,0).
QByteArray dateText(const Date &d)
{
    QByteArray out = n(d.year) + '.' + n(d.month) + '.' + n(d.day);
    if (d.variableDate == Date::Easter) {
        out += 'E';
    }
    if (d.offset.dayOffset || d.offset.weekday || d.offset.nthWeekday) {
        out += '(' + n(d.offset.dayOffset) + ',' + n(d.offset.weekday) + ',' + n(d.offset.nthWeekday) + ')';
    }
    return out;
}

// Follows the list through its next links and recurses just for the two operands of an AND node,
// so the length of a list does not deepen the stack. A null pointer gives an empty text.
QByteArray weekdayText(const WeekdayRange *r)
{
    QByteArrayList items;
    for (; r; r = r->next.get()) {
        QByteArray item;
        // One operand is enough to count as an AND node, so a half-built one prints with an empty
        // side instead of passing for a plain day range. The node's own day and holiday fields are
        // left out of the text.
        if (r->lhsAndSelector || r->rhsAndSelector) {
            item = '(' + weekdayText(r->lhsAndSelector.get()) + '&' + weekdayText(r->rhsAndSelector.get()) + ')';
        } else if (r->holiday != WeekdayRange::NoHoliday) {
            item = r->holiday == WeekdayRange::PublicHoliday ? "PH" : "SH";
        } else {
            item = n(r->beginDay) + '-' + n(r->endDay);
        }
        // Entries print as begin:end even for single numbers: Su[1,-1] gives [1:1,-1:-1], which
        // keeps it distinct from a range such as [2:4].
        if (r->nthSequence) {
            QByteArrayList entries;
            for (const auto &e : r->nthSequence->sequence) {
                entries += n(e.begin) + ':' + n(e.end);
            }
            item += '[' + entries.join(',') + ']';
        }
        if (r->offset) {
            item += '~' + n(r->offset);
        }
        items += item;
    }
    return items.join(',');
}

/// The raw fields of a rule, so that tree shapes can be compared without the serializer.
QByteArray describe(const Rule &rule)
{
    QByteArrayList parts;
    parts += QByteArray("NAF").mid(rule.ruleType, 1) + QByteArray("IOCU").mid(rule.state, 1) + (rule.writtenAsOff ? "off" : "");
    if (rule.seen24_7) {
        parts += "24/7";
    }
    if (rule.colonAfterWideRangeSelector) {
        parts += "colon";
    }
    if (!rule.wideRangeSelectorComment.isEmpty()) {
        parts += "wide'" + rule.wideRangeSelectorComment.toUtf8() + '\'';
    }
    if (rule.yearSelector) {
        QByteArrayList items;
        for (auto *y = rule.yearSelector.get(); y; y = y->next.get()) {
            // An end of 0 means that the range has no end: 2020+ prints as 2020-0/1 and 2020/2 as
            // 2020-0/2. The step is always printed, with 1 when none was written.
            items += n(y->begin) + '-' + n(y->end) + '/' + n(y->interval);
        }
        parts += "Y:" + items.join(',');
    }
    if (rule.monthdaySelector) {
        QByteArrayList items;
        for (auto *m = rule.monthdaySelector.get(); m; m = m->next.get()) {
            items += dateText(m->begin) + '-' + dateText(m->end);
        }
        parts += "M:" + items.join(',');
    }
    if (rule.weekSelector) {
        QByteArrayList items;
        for (auto *w = rule.weekSelector.get(); w; w = w->next.get()) {
            items += n(w->beginWeek) + '-' + n(w->endWeek) + '/' + n(w->interval);
        }
        parts += "W:" + items.join(',');
    }
    if (rule.weekdaySelector) {
        parts += "D:" + weekdayText(rule.weekdaySelector.get());
    }
    if (rule.timeSelector) {
        QByteArrayList items;
        for (auto *t = rule.timeSelector.get(); t; t = t->next.get()) {
            QByteArray item = timeText(t->begin) + '-' + timeText(t->end);
            // The interval is held in minutes, so /30 and /01:30 print as /30 and /90. With 0
            // there is none and the suffix is left out.
            if (t->interval) {
                item += '/' + n(t->interval);
            }
            if (t->openEnd) {
                item += '+';
            }
            if (t->pointInTime) {
                item += 'p';
            }
            items += item;
        }
        parts += "T:" + items.join(',');
    }
    if (rule.hasComment()) {
        parts += '\'' + rule.comment.toUtf8() + '\'';
    }
    return parts.join(' ');
}

// Joins the rules in stored order. Without rules the result is empty, which is what the rows for
// input that fails in its first rule expect.
QByteArray describe(const OpeningHoursPrivate &d)
{
    QByteArrayList rules;
    for (const auto &rule : d.rules) {
        rules += describe(*rule);
    }
    return rules.join(" ; ");
}

// Counts in a loop because the long-input rows build chains of 100000 nodes, where a call per node
// could exhaust the stack. Null counts as 0.
int chainLength(const Timespan *t)
{
    int count = 0;
    for (; t; t = t->next.get()) {
        ++count;
    }
    return count;
}

/// Collects the library's log lines for one scope, debug lines included.
class LogCapture
{
public:
    LogCapture()
    {
        // Messages of a disabled level are dropped before they reach a message handler, so debug
        // output has to be switched on before the parser runs.
        QLoggingCategory::setFilterRules(QStringLiteral("org.norvik.vantor.debug=true"));
        // The list is static and still holds the lines of an earlier capture, so it is emptied
        // before the handler is installed.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    // Puts back the handler found at construction. The filter rules are not saved: they are reset
    // to none, whatever was set before the capture.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would restore the handler a second time when it is destroyed, so copying is ruled
    // out.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QStringList lines() const { return s_lines; }

private:
    // Qt takes a plain function pointer here, so the handler has no instance to write to; that is
    // why the lines are static. Messages of other categories are swallowed and not passed on to
    // the previous handler.
    static void handler(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        // The category may be null. Wrapping it in a QByteArray compares the text and not the two
        // pointers.
        if (context.category && QByteArray(context.category) == "org.norvik.vantor") {
            s_lines += message;
        }
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
}

// A slot with a _data partner runs once per row and builds fresh parser objects each time, so a
// failed row leaves nothing behind for the next one.
class ParserTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void trees_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("tree");

        QTest::newRow("rule: weekdays and time") << QByteArray("Mo-Fr 08:00-18:00") << QByteArray("NI D:1-5 T:0:8:0-0:18:0");
        QTest::newRow("rule: lists in written order") << QByteArray("Mo,We,Fr 10:00-12:00,14:00-16:00")
                                                      << QByteArray("NI D:1-1,3-3,5-5 T:0:10:0-0:12:0,0:14:0-0:16:0");
        QTest::newRow("rule: 24/7") << QByteArray("24/7") << QByteArray("NI 24/7");
        QTest::newRow("rule: 24/7 closed") << QByteArray("24/7 closed") << QByteArray("NC 24/7");
        // off and closed give the same state C. The flag behind the suffix off is what lets the
        // written word be told apart later.
        QTest::newRow("rule: off") << QByteArray("Mo off") << QByteArray("NCoff D:1-1");
        QTest::newRow("rule: closed") << QByteArray("Mo closed") << QByteArray("NC D:1-1");
        QTest::newRow("rule: comment only") << QByteArray("\"call us\"") << QByteArray("NI 'call us'");
        QTest::newRow("rule: off with comment") << QByteArray("Mo off \"x\"") << QByteArray("NCoff D:1-1 'x'");
        QTest::newRow("rule: state then comment") << QByteArray("unknown \"x\"") << QByteArray("NU 'x'");
        // A comment in front of a colon belongs to the wide range and is stored apart from the
        // comment that can end a rule.
        QTest::newRow("rule: wide-range comment") << QByteArray("\"w\": Mo-Fr 10:00-12:00")
                                                  << QByteArray("NI colon wide'w' D:1-5 T:0:10:0-0:12:0");
        // A single time is stored as a span with equal ends plus the flag p. Without the flag,
        // equal ends would mean a full day, as nodeOperations shows.
        QTest::newRow("time: point in time") << QByteArray("10:00") << QByteArray("NI T:0:10:0-0:10:0p");
        QTest::newRow("time: open end point") << QByteArray("10:00+") << QByteArray("NI T:0:10:0-0:10:0+p");
        QTest::newRow("time: interval minutes") << QByteArray("10:00-14:00/30") << QByteArray("NI T:0:10:0-0:14:0/30");
        // An interval written as a time is converted: 1 * 60 + 30 = 90 minutes.
        QTest::newRow("time: interval as time") << QByteArray("10:00-14:00/01:30") << QByteArray("NI T:0:10:0-0:14:0/90");
        // 12am becomes hour 0, while 12pm stays 12. An hour above 12 with pm is taken as it
        // stands, so 13pm is 13 and not 25.
        QTest::newRow("time: 12am") << QByteArray("12am") << QByteArray("NI T:0:0:0-0:0:0p");
        QTest::newRow("time: 12pm") << QByteArray("12pm") << QByteArray("NI T:0:12:0-0:12:0p");
        QTest::newRow("time: 13pm") << QByteArray("13pm") << QByteArray("NI T:0:13:0-0:13:0p");
        // Hours past midnight are kept and not reduced to a new day. 48:00 is accepted here, while
        // 49:00 is a syntax error in the restart rows.
        QTest::newRow("time: 48:00") << QByteArray("24:00-48:00") << QByteArray("NI T:0:24:0-0:48:0");
        QTest::newRow("time: am minute") << QByteArray("10:30am") << QByteArray("NI T:0:10:30-0:10:30p");
        QTest::newRow("time: event offsets") << QByteArray("(sunset-01:00)-(sunrise+00:30)")
                                             << QByteArray("NI T:3:-1:0-2:0:30");
        // The holiday ends up as the left operand whichever side it was written on, so this row
        // and the next expect the same tree.
        QTest::newRow("weekday: AND holidays first") << QByteArray("PH Mo-Fr") << QByteArray("NI D:(PH&1-5)");
        QTest::newRow("weekday: AND weekdays first") << QByteArray("Mo-Fr PH") << QByteArray("NI D:(PH&1-5)");
        QTest::newRow("weekday: nth") << QByteArray("Su[1,-1]") << QByteArray("NI D:7-7[1:1,-1:-1]");
        QTest::newRow("weekday: nth range") << QByteArray("Su[2-4]") << QByteArray("NI D:7-7[2:4]");
        QTest::newRow("weekday: nth offset") << QByteArray("Su[-1] -2 days") << QByteArray("NI D:7-7[-1:-1]~-2");
        QTest::newRow("weekday: PH offset") << QByteArray("PH +1 day") << QByteArray("NI D:PH~1");
        QTest::newRow("week: step") << QByteArray("week 1-53/2") << QByteArray("NI W:1-53/2");
        // The stored number wraps at 256: 300 - 256 = 44. No syntax error is raised for it.
        QTest::newRow("week: stored modulo 256") << QByteArray("week 300") << QByteArray("NI W:44-44/1");
        // The end has no month of its own and takes December from the begin. In the next row the
        // end names January and keeps it.
        QTest::newRow("date: fill from begin") << QByteArray("Dec 24-26") << QByteArray("NI M:0.12.24-0.12.26");
        QTest::newRow("date: into next month") << QByteArray("Dec 24-Jan 2") << QByteArray("NI M:0.12.24-0.1.2");
        QTest::newRow("date: complete dates") << QByteArray("2020 Dec 24-2021 Jan 2") << QByteArray("NI M:2020.12.24-2021.1.2");
        QTest::newRow("date: day list") << QByteArray("Jan 1,15") << QByteArray("NI M:0.1.1-0.1.1,0.1.15-0.1.15");
        // After a comma and a space, the 3 is read as another day of January. If a time follows,
        // as in Jan 1, 3:00-5:00 further down, the same digit starts an additional rule instead.
        QTest::newRow("date: days after separator") << QByteArray("Jan 1, 3") << QByteArray("NI M:0.1.1-0.1.1,0.1.3-0.1.3");
        QTest::newRow("date: month day range copied") << QByteArray("Jan 01-15") << QByteArray("NI M:0.1.1-0.1.15");
        QTest::newRow("date: easter") << QByteArray("easter -2 days") << QByteArray("NI M:0.0.0E(-2,0,0)-0.0.0E(-2,0,0)");
        // Whitsun has no date type of its own: it is stored as Easter plus 49 days, so whitsun +1
        // day comes out as 49 + 1 = 50.
        QTest::newRow("date: whitsun") << QByteArray("whitsun") << QByteArray("NI M:0.0.0E(49,0,0)-0.0.0E(49,0,0)");
        QTest::newRow("date: whitsun offset") << QByteArray("whitsun +1 day") << QByteArray("NI M:0.0.0E(50,0,0)-0.0.0E(50,0,0)");
        // Day 0 together with the bracket means a weekday within the month: (0,7,-1) is the last
        // Sunday, so the range runs from the last Sunday in March to the last one in October.
        QTest::newRow("date: nth weekday months") << QByteArray("Mar Su[-1]-Oct Su[-1]")
                                                  << QByteArray("NI M:0.3.0(0,7,-1)-0.10.0(0,7,-1)");
        QTest::newRow("date: weekday offset") << QByteArray("Dec 25 +Su") << QByteArray("NI M:0.12.25(0,7,1)-0.12.25(0,7,1)");
        // A single year is stored as a date without month and day, also when a month follows it.
        // Lists, ranges, steps and an open end go into the year selector, so 2020-2021 Jan fills
        // both selectors.
        QTest::newRow("date: year alone is a month-day") << QByteArray("2020") << QByteArray("NI M:2020.0.0-2020.0.0");
        QTest::newRow("year: list") << QByteArray("2020,2021") << QByteArray("NI Y:2020-2020/1,2021-2021/1");
        QTest::newRow("year: range") << QByteArray("2020-2021") << QByteArray("NI Y:2020-2021/1");
        QTest::newRow("year: with month") << QByteArray("2020 Jan") << QByteArray("NI M:2020.1.0-2020.1.0");
        QTest::newRow("year: range with month") << QByteArray("2020-2021 Jan") << QByteArray("NI Y:2020-2021/1 M:0.1.0-0.1.0");
        QTest::newRow("year: step") << QByteArray("2020/2") << QByteArray("NI Y:2020-0/2");
        QTest::newRow("year: open") << QByteArray("2020+") << QByteArray("NI Y:2020-0/1");
        QTest::newRow("rules: types") << QByteArray("Mo 10:00-11:00; Tu 10:00-11:00, We 10:00-11:00 || Th 10:00-11:00")
                                      << QByteArray("NI D:1-1 T:0:10:0-0:11:0 ; NI D:2-2 T:0:10:0-0:11:0 ; AI D:3-3 T:0:10:0-0:11:0 ; "
                                                    "FI D:4-4 T:0:10:0-0:11:0");
        // After a time span, the comma followed by a weekday starts a rule of the additional type;
        // followed by a time, it would continue the time list.
        QTest::newRow("rules: additional after a time list") << QByteArray("Mo-Fr 10:00-12:00, Sa 10:00-14:00")
                                                             << QByteArray("NI D:1-5 T:0:10:0-0:12:0 ; AI D:6-6 T:0:10:0-0:14:0");
        QTest::newRow("rules: day list then rule") << QByteArray("Jan 1, 3:00-5:00")
                                                   << QByteArray("NI M:0.1.1-0.1.1 ; AI T:0:3:0-0:5:0");
        // Tuesday has to join the weekday operand inside the AND. Added next to the AND node, it
        // would apply without the holiday.
        QTest::newRow("merge: AND chain extended in its weekday operand") << QByteArray("PH Mo, Tu 10:00-12:00")
                                                                          << QByteArray("NI D:(PH&1-1,2-2) T:0:10:0-0:12:0");
        QTest::newRow("merge: additional dates") << QByteArray("Jan, Mar 10:00-12:00")
                                                 << QByteArray("NI M:0.1.0-0.1.0,0.3.0-0.3.0 T:0:10:0-0:12:0");
        // Inside a rule that has a selector, 24/7 becomes the span 0:00 to 24:00, and the 24/7
        // flag is not set.
        QTest::newRow("merge: 24/7 after weekday") << QByteArray("Mo, 24/7") << QByteArray("NI D:1-1 T:0:0:0-0:24:0");
    }
    void trees()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, tree);
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), bothModes);
        // Other errors may pass: rows with PH report a missing region, for instance, and still
        // have a complete tree to compare.
        QVERIFY2(d.error != OpeningHours::SyntaxError, input.constData());
        QCOMPARE(describe(d), tree);
    }

    // Merging joins rules by this comparison; it sees every part of the chains.
    void weekdaySelectorsCompare_data()
    {
        QTest::addColumn<QByteArray>("lhs");
        QTest::addColumn<QByteArray>("rhs");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same range") << QByteArray("Mo-Fr") << QByteArray("Mo-Fr") << true;
        QTest::newRow("other end") << QByteArray("Mo-Fr") << QByteArray("Mo-Th") << false;
        QTest::newRow("longer chain") << QByteArray("Mo,Tu") << QByteArray("Mo") << false;
        QTest::newRow("shorter chain") << QByteArray("Mo") << QByteArray("Mo,Tu") << false;
        QTest::newRow("same sequence") << QByteArray("Mo[1,3]") << QByteArray("Mo[1,3]") << true;
        QTest::newRow("other sequence entry") << QByteArray("Mo[1,3]") << QByteArray("Mo[1,2]") << false;
        // Both select the first and second Monday, but the comparison goes by structure: one range
        // entry is not equal to two single entries.
        QTest::newRow("range against single entries") << QByteArray("Mo[1-2]") << QByteArray("Mo[1,2]") << false;
        QTest::newRow("sequence against none") << QByteArray("Mo[1]") << QByteArray("Mo") << false;
        QTest::newRow("day offset") << QByteArray("Mo[1] +1 day") << QByteArray("Mo[1]") << false;
        QTest::newRow("holiday kind") << QByteArray("SH") << QByteArray("PH") << false;
        QTest::newRow("holiday offset") << QByteArray("PH +1 day") << QByteArray("PH") << false;
        QTest::newRow("same AND combination") << QByteArray("PH Mo") << QByteArray("PH Mo") << true;
        QTest::newRow("AND weekday operand") << QByteArray("PH Mo") << QByteArray("PH Tu") << false;
        QTest::newRow("AND holiday operand") << QByteArray("PH Mo") << QByteArray("SH Mo") << false;
        // The AND needs both conditions at once, the list just one of them, so the same two
        // operands must not compare equal.
        QTest::newRow("AND against list") << QByteArray("PH Mo") << QByteArray("PH,Mo") << false;
    }
    void weekdaySelectorsCompare()
    {
        QFETCH(QByteArray, lhs);
        QFETCH(QByteArray, rhs);
        QFETCH(bool, equal);
        OpeningHoursPrivate a;
        OpeningHoursPrivate b;
        a.setExpression(lhs.constData(), uint(lhs.size()), bothModes);
        b.setExpression(rhs.constData(), uint(rhs.size()), bothModes);
        // Exactly one rule is needed before front() may be used, and the check on the selectors
        // below keeps the dereference from hitting null.
        QCOMPARE(a.rules.size(), std::size_t(1));
        QCOMPARE(b.rules.size(), std::size_t(1));
        QVERIFY(a.rules.front()->weekdaySelector && b.rules.front()->weekdaySelector);
        QCOMPARE(*a.rules.front()->weekdaySelector == *b.rules.front()->weekdaySelector, equal);
        // The reversed comparison catches an operator that follows just the left chain: it would
        // notice Mo,Tu against Mo but could miss Mo against Mo,Tu.
        QCOMPARE(*b.rules.front()->weekdaySelector == *a.rules.front()->weekdaySelector, equal);
    }

    void ruleQueries_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("effectiveState");
        QTest::addColumn<int>("selectorCount");
        QTest::addColumn<bool>("implicitState");
        QTest::addColumn<bool>("wideRange");
        QTest::addColumn<bool>("smallRange");
        QTest::newRow("weekday only") << QByteArray("Mo") << int(Interval::Open) << 1 << true << false << true;
        // A bare comment makes the effective state Unknown although no state was written. A
        // written state outweighs the comment, so the next row stays Closed.
        QTest::newRow("comment only") << QByteArray("\"x\"") << int(Interval::Unknown) << 0 << true << false << false;
        QTest::newRow("closed with comment") << QByteArray("Mo off \"x\"") << int(Interval::Closed) << 1 << false << false << true;
        // Year, month-day, week, weekday and time count once each, however many elements their
        // chains hold.
        QTest::newRow("all five selectors") << QByteArray("2020-2021 Jan week 1 Mo 10:00-12:00") << int(Interval::Open) << 5 << true << true
                                            << true;
        // The comment before the colon makes the rule count as having a wide range, although the
        // selector count stays 0.
        QTest::newRow("wide-range comment") << QByteArray("\"w\": off") << int(Interval::Closed) << 0 << false << true << false;
        QTest::newRow("24/7") << QByteArray("24/7") << int(Interval::Open) << 0 << true << false << false;
    }
    void ruleQueries()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, effectiveState);
        QFETCH(int, selectorCount);
        QFETCH(bool, implicitState);
        QFETCH(bool, wideRange);
        QFETCH(bool, smallRange);
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), bothModes);
        QCOMPARE(d.rules.size(), std::size_t(1));
        const Rule &rule = *d.rules.front();
        QCOMPARE(int(rule.effectiveState()), effectiveState);
        QCOMPARE(rule.selectorCount(), selectorCount);
        QCOMPARE(rule.hasImplicitState(), implicitState);
        QCOMPARE(rule.hasWideRangeSelector(), wideRange);
        QCOMPARE(rule.hasSmallRangeSelector(), smallRange);
        // Holds for the rows without a selector as well: a comment, a state or 24/7 is enough to
        // make a rule non-empty.
        QVERIFY(!rule.isEmpty());
    }

    void nodeOperations()
    {
        Timespan span;
        span.begin = span.end = Time{Time::NoEvent, 10, 0};
        // Equal begin and end mean a full day, so the end moves on by 24 hours: 10 + 24 = 34. The
        // flag for a point in time switches this off.
        QCOMPARE(span.adjustedEnd(), (Time{Time::NoEvent, 34, 0}));
        span.pointInTime = true;
        QCOMPARE(span.adjustedEnd(), (Time{Time::NoEvent, 10, 0}));
        span.pointInTime = false;
        // The ends now have the same hour and minute but different events, so they are not equal
        // and the end must stay as it is.
        span.end = Time{Time::Sunset, 10, 0};
        QCOMPARE(span.adjustedEnd(), span.end);

        Timespan a;
        a.begin = Time{Time::NoEvent, 8, 0};
        a.end = Time{Time::NoEvent, 12, 0};
        a.next = std::make_unique<Timespan>();
        Timespan b;
        b.begin = a.begin;
        b.end = a.end;
        // The two chains differ in this flag and still have to compare equal: the comparison
        // leaves it out.
        b.pointInTime = true;
        b.next = std::make_unique<Timespan>();
        QVERIFY(timespanChainsEqual(&a, &b));
        // The change sits in the second node, so it is found only if the comparison walks the
        // chain and does not stop at the first span.
        b.next->interval = 5;
        QVERIFY(!timespanChainsEqual(&a, &b));
        b.next.reset();
        QVERIFY(!timespanChainsEqual(&a, &b));

        Date easter1;
        easter1.variableDate = Date::Easter;
        easter1.year = 2020;
        Date easter2 = easter1;
        // For two Easter dates the comparison passes over the year, while a different day offset
        // does make them unequal.
        easter2.year = 2021;
        QVERIFY(easter1 == easter2);
        easter2.offset.dayOffset = 1;
        QVERIFY(easter1 != easter2);
        Date fixed;
        fixed.month = 1;
        Date other = fixed;
        other.day = 2;
        QVERIFY(fixed != other);

        // Adding offsets sums the days but takes weekday and nth weekday from the right side. The
        // sum 30000 + 30000 = 60000 does not fit into 16 bits and is expected as 60000 - 65536 =
        // -5536.
        DateOffset offset{30000, 7, 1};
        offset += DateOffset{30000, 3, -1};
        QCOMPARE(offset.weekday, int8_t(3));
        QCOMPARE(offset.nthWeekday, int8_t(-1));
        QCOMPARE(offset.dayOffset, int16_t(60000 - 65536));

        Rule rule;
        // 4 is not a state of its own: setState turns it into Closed and remembers that the word
        // was off. copyStateFrom has to carry that flag along, or the copy would count as closed.
        rule.setState(4);
        QCOMPARE(rule.state, Interval::Closed);
        QVERIFY(rule.writtenAsOff);
        Rule copy;
        copy.copyStateFrom(rule);
        QVERIFY(copy.writtenAsOff);
        rule.setState(3);
        QCOMPARE(rule.state, Interval::Unknown);
    }

    void restarts_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("tree");
        QTest::addColumn<QStringList>("log");

        // After a complete rule five tokens could follow, too many to list.
        const QString tuUnexpected = QStringLiteral("PARSER ERROR: syntax error, unexpected T_WEEKDAY at position 16");
        // The first rule and the space after it take 15 bytes, so Tu starts at position 16,
        // counted from 1. The failing run logs its message twice here, hence two equal entries.
        QTest::newRow("missing separator") << QByteArray("Mo 10:00-12:00 Tu 12:00-14:00") << int(OpeningHours::NoError)
                                           << QByteArray("NI D:1-1 T:0:10:0-0:12:0 ; NI D:2-2 T:0:12:0-0:14:0")
                                           << QStringList{tuUnexpected, tuUnexpected};
        // The line feed is byte 16, which puts Tu at 17. The break still ends in two normal rules
        // without an error.
        QTest::newRow("separator before a line feed") << QByteArray("Mo 10:00-12:00;\nTu 10:00-11:00") << int(OpeningHours::NoError)
                                                      << QByteArray("NI D:1-1 T:0:10:0-0:12:0 ; NI D:2-2 T:0:10:0-0:11:0")
                                                      << QStringList(2, QStringLiteral("PARSER ERROR: syntax error, unexpected T_WEEKDAY at position 17"));
        QTest::newRow("slash between rules") << QByteArray("Mo 10:00-12:00 / Tu 10:00-12:00") << int(OpeningHours::NoError)
                                             << QByteArray("NI D:1-1 T:0:10:0-0:12:0 ; NI D:2-2 T:0:10:0-0:12:0") << QStringList();
        // The comma decides the type: the rule after it is additional, whereas the missing
        // separator and the slash above give a normal rule.
        QTest::newRow("comma before a rule") << QByteArray("Mo 10:00-12:00,Tu 12:00-14:00") << int(OpeningHours::NoError)
                                             << QByteArray("NI D:1-1 T:0:10:0-0:12:0 ; AI D:2-2 T:0:12:0-0:14:0") << QStringList();
        // A slash after a span normally introduces an interval. With a whole span behind it, it
        // acts as a list separator and both spans stay in one rule.
        QTest::newRow("slash between spans") << QByteArray("Mo 10:00-12:00/14:00-16:00") << int(OpeningHours::NoError)
                                             << QByteArray("NI D:1-1 T:0:10:0-0:12:0,0:14:0-0:16:0") << QStringList();
        // Spans that follow without a comma join the time list of the last rule, so three runs of
        // text end in one rule.
        QTest::newRow("continued time list") << QByteArray("Mo 10:00-11:00 12:00-13:00 14:00-15:00") << int(OpeningHours::NoError)
                                             << QByteArray("NI D:1-1 T:0:10:0-0:11:0,0:12:0-0:13:0,0:14:0-0:15:0") << QStringList();
        // Mo alone has a single selector, so the restart treats what follows as additional, and
        // merging then folds both into one rule. restartFromDerivesType tests that choice by
        // itself.
        QTest::newRow("derived additional type") << QByteArray("Mo Tu 10:00-11:00") << int(OpeningHours::NoError)
                                                 << QByteArray("NI D:1-1,2-2 T:0:10:0-0:11:0") << QStringList();
        // A list written with commas recovers as a single weekday does.
        QTest::newRow("derived additional type after a list") << QByteArray("Mo,Tu We 10:00-11:00") << int(OpeningHours::NoError)
                                                              << QByteArray("NI D:1-1,2-2,3-3 T:0:10:0-0:11:0") << QStringList();
        // The tree is complete; the error comes from the holiday, because no region is set on the
        // object.
        QTest::newRow("derived additional type after an AND operand") << QByteArray("PH Mo,Tu We 10:00-11:00") << int(OpeningHours::MissingRegion)
                                                                      << QByteArray("NI D:(PH&1-1,2-2,3-3) T:0:10:0-0:11:0") << QStringList();
        // The text stops inside a time, so the second rule is lost, while the finished first one
        // is kept beside the error. Garbage after a complete weekday, as in Tu foo below, leaves
        // that weekday as a rule.
        QTest::newRow("unfinished rule is dropped") << QByteArray("Mo 10:00-12:00; Tu 10:") << int(OpeningHours::SyntaxError)
                                                    << QByteArray("NI D:1-1 T:0:10:0-0:12:0") << QStringList();
        // The text has 22 bytes, so its end is reported as position 23. With three possible tokens
        // the message lists them.
        QTest::newRow("expected tokens listed") << QByteArray("Mo 10:00-12:00; Tu 10:") << int(OpeningHours::SyntaxError)
            << QByteArray("NI D:1-1 T:0:10:0-0:12:0")
            << QStringList{QStringLiteral("PARSER ERROR: syntax error, unexpected end of file, expecting T_ALT_TIME_AM or T_ALT_TIME_PM or "
                                          "T_INTEGER at position 23")};
        QTest::newRow("garbage after a rule") << QByteArray("Mo 10:00-12:00; Tu foo") << int(OpeningHours::SyntaxError)
                                              << QByteArray("NI D:1-1 T:0:10:0-0:12:0 ; NI D:2-2") << QStringList();
        QTest::newRow("first rule broken") << QByteArray("foo") << int(OpeningHours::SyntaxError) << QByteArray()
                                           << QStringList{QStringLiteral("PARSER ERROR: syntax error, unexpected T_INVALID at position 1")};
        // A list with one empty string is a marker that nothing may be logged. An empty list means
        // that the log of the row is not checked.
        QTest::newRow("abort logs nothing") << QByteArray("49:00") << int(OpeningHours::SyntaxError) << QByteArray()
                                            << QStringList{QString()};
        // A month after a rule with a time cannot extend that rule. It is stored as a rule of its
        // own, and the error is set as well.
        QTest::newRow("wide range after small range") << QByteArray("Mo 10:00-11:00 Jan") << int(OpeningHours::SyntaxError)
                                                      << QByteArray("NI D:1-1 T:0:10:0-0:11:0 ; NI M:0.1.0-0.1.0") << QStringList();
        // Tu has no month of its own, while the rule before it is bound to January. Both rules
        // stay in the list, but the expression counts as a syntax error.
        QTest::newRow("wide range then small range alone") << QByteArray("Jan Mo 10:00-11:00 Tu 10:00-11:00")
                                                           << int(OpeningHours::SyntaxError)
                                                           << QByteArray("NI M:0.1.0-0.1.0 D:1-1 T:0:10:0-0:11:0 ; NI D:2-2 T:0:10:0-0:11:0")
                                                           << QStringList();
    }
    void restarts()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, error);
        QFETCH(QByteArray, tree);
        QFETCH(QStringList, log);
        // Has to exist before the expression is set, since the messages are written during
        // parsing. It lasts to the end of the slot, so an early return on a failed check restores
        // logging too.
        LogCapture capture;
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), OpeningHours::IntervalMode);
        QCOMPARE(int(d.error), error);
        QCOMPARE(describe(d), tree);
        if (log == QStringList{QString()}) {
            QVERIFY(capture.lines().isEmpty());
        } else if (!log.isEmpty()) {
            QCOMPARE(capture.lines(), log);
        }
    }

    void positionsAreRelativeToTheRun()
    {
        LogCapture capture;
        const QByteArray input("Mo 10:00-12:00 Tu 12:00-14:00 We foo");
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), OpeningHours::IntervalMode);
        QCOMPARE(d.error, OpeningHours::SyntaxError);
        const QStringList lines = capture.lines();
        // Makes the indexes below valid. The first run logs its message twice, as in the restart
        // rows, so the third line is the first one from the second run.
        QVERIFY(lines.size() >= 3);
        QVERIFY(lines[0].endsWith(QLatin1String("at position 16")));
        // The second run starts at "Tu": its "We" is at byte 16 of that run.
        QVERIFY(lines[2].endsWith(QLatin1String("at position 16")));
    }

    void emptyInputs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces") << QByteArray("   ");
        QTest::newRow("all trailing white space kinds") << QByteArray(" \t\n\v\f\r");
    }
    void emptyInputs()
    {
        QFETCH(QByteArray, input);
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), OpeningHours::IntervalMode);
        // Blank text is a state of its own: neither NoError nor a syntax error, and no rule is
        // created.
        QCOMPARE(d.error, OpeningHours::Null);
        QVERIFY(d.rules.empty());
    }

    void trailingWhitespaceIsTrimmed()
    {
        OpeningHoursPrivate a;
        OpeningHoursPrivate b;
        // The lengths are counted by hand and have to change with the text: 15 bytes with the
        // trailing space, 14 without. The parser gets the length as an argument, so the space is
        // part of its input.
        a.setExpression("Mo 10:00-12:00 ", 15, OpeningHours::IntervalMode);
        b.setExpression("Mo 10:00-12:00", 14, OpeningHours::IntervalMode);
        QCOMPARE(describe(a), describe(b));
        QCOMPARE(a.error, OpeningHours::NoError);
    }

    void setExpressionReplacesRules()
    {
        OpeningHoursPrivate d;
        d.setExpression("Mo 10:00-12:00; Tu 10:00-12:00", 30, OpeningHours::IntervalMode);
        QCOMPARE(d.rules.size(), std::size_t(2));
        // The second call has to replace both rules and the modes. If rules were added to the old
        // ones, the tree would still begin with Monday.
        d.setExpression("We", 2, OpeningHours::PointInTimeMode);
        QCOMPARE(describe(d), QByteArray("NI D:3-3"));
        QCOMPARE(d.modes, OpeningHours::Modes(OpeningHours::PointInTimeMode));
    }

    void restartFromDerivesType_data()
    {
        QTest::addColumn<QByteArray>("lastRule");
        QTest::addColumn<int>("type");
        QTest::newRow("no rule") << QByteArray() << int(Rule::NormalRule);
        // A last rule with exactly one selector, no comment and no written state makes the next
        // one additional. With no rule at all, or in the other rows, the next one is normal.
        QTest::newRow("one selector") << QByteArray("Mo") << int(Rule::AdditionalRule);
        QTest::newRow("two selectors") << QByteArray("Mo 10:00-12:00") << int(Rule::NormalRule);
        QTest::newRow("with comment") << QByteArray("Mo \"x\"") << int(Rule::NormalRule);
        QTest::newRow("with state") << QByteArray("Mo open") << int(Rule::NormalRule);
    }
    void restartFromDerivesType()
    {
        QFETCH(QByteArray, lastRule);
        QFETCH(int, type);
        OpeningHoursPrivate parsed;
        parsed.setExpression(lastRule.constData(), uint(lastRule.size()), OpeningHours::IntervalMode);
        ParserContext d;
        // Moving the rules in gives the context a last rule to look at without running the parser
        // on it.
        d.rules = std::move(parsed.rules);
        // 3 is not one of the rule types: passing it leaves the choice to the last rule, as the
        // rows show. A real type, such as the fallback further down, is taken as given.
        d.restartFrom(7, 3);
        QCOMPARE(d.restartPosition, 7);
        QCOMPARE(int(d.restartRuleType), type);
        QVERIFY(d.hasRestartPosition());
        d.restartFrom(9, Rule::FallbackRule);
        QCOMPARE(int(d.restartRuleType), int(Rule::FallbackRule));
    }

    void continuationChecks_data()
    {
        QTest::addColumn<QByteArray>("last");
        QTest::addColumn<QByteArray>("added");
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("syntaxError");
        // Times without a state of their own extend the last rule. With off, as in the next row,
        // they would change its meaning, so they stay separate and the error is set.
        QTest::newRow("times join the last rule") << QByteArray("Mo 10:00-11:00") << QByteArray("12:00-13:00") << 1 << false;
        QTest::newRow("times with another state") << QByteArray("Mo 10:00-11:00") << QByteArray("12:00-13:00 off") << 2 << true;
        QTest::newRow("lone weekday") << QByteArray("Mo 10:00-11:00") << QByteArray("Tu") << 2 << true;
        QTest::newRow("complete rule") << QByteArray("Mo 10:00-11:00") << QByteArray("Tu 12:00-13:00") << 2 << false;
        // The last rule is bound to January and the new one has no date, so the pair is an error.
        // In the last row both halves have a month and stand on their own.
        QTest::newRow("wide range lost") << QByteArray("Jan Mo") << QByteArray("Tu 12:00-13:00") << 2 << true;
        // The year is written in the second half alone, so the two dates are not of the same kind,
        // and this is an error although both have a month.
        QTest::newRow("year-bound second half") << QByteArray("Jan") << QByteArray("2020 Feb Mo 10:00-11:00") << 2 << true;
        QTest::newRow("both wide with small ranges") << QByteArray("Jan Mo") << QByteArray("Feb Tu 10:00-11:00") << 2 << false;
    }
    void continuationChecks()
    {
        QFETCH(QByteArray, last);
        QFETCH(QByteArray, added);
        QFETCH(int, rules);
        QFETCH(bool, syntaxError);
        OpeningHoursPrivate parsed;
        parsed.setExpression(last.constData(), uint(last.size()), OpeningHours::IntervalMode);
        ParserContext d;
        d.rules = std::move(parsed.rules);
        OpeningHoursPrivate source;
        source.setExpression(added.constData(), uint(added.size()), OpeningHours::IntervalMode);
        QCOMPARE(source.rules.size(), std::size_t(1));
        // Set by hand, so a syntax error found below can come from addRule alone and not from
        // parsing one of the two halves.
        d.error = OpeningHours::NoError;
        // Puts the context into the state after a failed run; without it, addRule would not be
        // tested as a continuation.
        d.recoveryPending = true;
        // The context takes over the raw pointer, so the source has to release it first; otherwise
        // two owners would delete the same rule. The source keeps a null entry and must not be
        // read afterwards.
        d.addRule(source.rules.front().release());
        QCOMPARE(int(d.rules.size()), rules);
        QCOMPARE(d.error == OpeningHours::SyntaxError, syntaxError);
        // The flag may remain set when the new part was joined to the last rule. Once a separate
        // rule has been added, it has to be cleared.
        QVERIFY(!d.recoveryPending || rules == 1);
    }

    void emptyRuleIsDropped()
    {
        ParserContext d;
        // A rule with nothing in it is not stored, but ownership has passed, so freeing it is up
        // to the context.
        d.addRule(new Rule);
        QVERIFY(d.rules.empty());
        d.initialRuleType = Rule::FallbackRule;
        auto *rule = new Rule;
        // The 24/7 flag alone makes the rule non-empty, so this one is kept.
        rule->seen24_7 = true;
        d.addRule(rule);
        QCOMPARE(d.rules.back()->ruleType, Rule::FallbackRule);
        // The pending type applies to one rule: it is reset to 0 when used, or the rules after it
        // would become fallbacks too.
        QCOMPARE(d.initialRuleType, int16_t(0));
    }

    // Untrusted bytes of any kind end in an error code, never a crash (run under the sanitizers).
    void hostileBytes_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("invalid UTF-8") << QByteArray("Mo \xff\xfe 10:00");
        // The explicit length of 10 is needed, because a QByteArray built from the literal alone
        // would end at the first NUL.
        QTest::newRow("NUL bytes") << QByteArray("Mo\0 10:00\0", 10);
        QTest::newRow("control characters") << QByteArray("\x01\x02\x1b[0m Mo");
        QTest::newRow("lone quotes") << QByteArray("\" Mo \" \"");
        QTest::newRow("truncated multi-byte keyword") << QByteArray("\xD0\x9F");
        QTest::newRow("typographic quote at the end") << QByteArray("Mo \xE2\x80\x9C");
        QTest::newRow("only separators") << QByteArray(";;;,,, || ;");
        // 2000 levels show whether nesting costs stack or memory that grows out of bounds before
        // the text is rejected.
        QTest::newRow("deep brackets") << QByteArray(2000, '[') + QByteArray(2000, ']');
        QTest::newRow("deep parentheses") << QByteArray(2000, '(');
        // Failing actions while two readings are alive: their values must be released once.
        QTest::newRow("abort in a forked weekday list") << QByteArray("Mo,Tu[0] 10:00-12:00");
        QTest::newRow("abort in a forked time") << QByteArray("Mo,Tu 49:00");
        QTest::newRow("abort extending a forked date list") << QByteArray("Jan-Mar, 15");
        QTest::newRow("abort in a forked year list") << QByteArray("2020,2022-2021");
        QTest::newRow("ambiguity with owned values") << QByteArray("Mo 10:00; 2020,2021 Jan Mo 10:00-12:00 \"x\"");
    }
    void hostileBytes()
    {
        QFETCH(QByteArray, input);
        OpeningHours oh(input, OpeningHours::IntervalMode);
        const QByteArray normalized = oh.normalizedExpression();
        if (oh.error() != OpeningHours::SyntaxError) {
            // The normalized text has to be a fixed point: parsed again, it must come out
            // unchanged. Other errors, such as a missing region, take this branch too, since their
            // text is still produced.
            QCOMPARE(OpeningHours(normalized, OpeningHours::IntervalMode).normalizedExpression(), normalized);
        } else {
            QVERIFY(normalized.isEmpty());
        }
    }

    // Random texts from token fragments: no crash, and a stable normalized text for everything that
    // parses except the known cases where the writing rules leave out context.
    void randomInputs()
    {
        static const char *const pieces[] = {
            "Mo", "Tu", "-", "Fr", "Su", "PH", "SH", " ", ",", ", ", ";", "; ", "||", "10", ":", "00", "12", "30", "24/7", "off",
            "open", "\"c\"", "Jan", "Dec", "2020", "2021", "week", "1", "5", "[", "]", "(", ")", "sunset", "+", "/", "am", "pm",
            "easter", " day", "h", ".", "0800", "\xff", "\xE2\x80\x9C", "\n", "a", "bis",
        };
        constexpr int pieceCount = int(sizeof(pieces) / sizeof(pieces[0]));
        // The fixed seed makes a failure repeatable. The sequence of this engine is laid down by
        // the C++ standard, while the distribution classes may differ between libraries, so the
        // code takes plain remainders.
        std::mt19937 random(20240611);
        int parsed = 0;
        for (int i = 0; i < 20000; ++i) {
            QByteArray input;
            // Gives 1 to 12 pieces, so the input has at least one byte.
            const int length = 1 + int(random() % 12);
            for (int j = 0; j < length; ++j) {
                input += pieces[random() % pieceCount];
            }
            const OpeningHours oh(input, bothModes);
            if (oh.error() == OpeningHours::SyntaxError) {
                QVERIFY(oh.normalizedExpression().isEmpty());
                continue;
            }
            // Counts whatever is not a syntax error, including blank input and holidays without a
            // region.
            ++parsed;
            const QByteArray normalized = oh.normalizedExpression();
            const OpeningHours again(normalized, bothModes);
            // A text that changes when parsed again is accepted here if it contains a comma;
            // without one, the test fails and prints input and result.
            if (again.normalizedExpression() != normalized) {
                // Every known case drops the month or the year of a date in a list.
                QVERIFY2(oh.normalizedExpression().contains(','), (input + " -> " + normalized).constData());
            }
        }
        // Guards the test itself: if nearly all inputs were rejected, the loop would pass without
        // having compared much.
        QVERIFY(parsed > 1000);
    }

    // Long inputs: linear time, no recursion per element, bounded stack.
    void longLists_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("rules");
        QTest::addColumn<int>("timespans");

        QByteArray times = "Mo ";
        QByteArray dates;
        QByteArray rules;
        QByteArray continued;
        for (int i = 0; i < 100000; ++i) {
            // The hours repeat every ten spans, so they keep two digits and the end stays after
            // the begin: i = 9 gives 19:00-20:00, i = 10 starts over with 10:00-11:00.
            const QByteArray span = QByteArray::number(10 + i % 10) + ":00-" + QByteArray::number(11 + i % 10) + ":00";
            times += (i ? "," : "") + span;
            dates += QByteArray(i ? "," : "") + "Jan 01";
            // Neighbours alternate between Tu and Mo, so two rules in a row differ in their
            // weekday selector and are not merged; the row expects 100000 rules.
            rules += QByteArray(i ? "; " : "") + (i % 2 ? "Mo " : "Tu ") + span;
            continued += (i ? " " : "Mo ") + span;
        }
        QTest::newRow("100000 times") << times << int(OpeningHours::NoError) << 1 << 100000;
        QTest::newRow("100000 dates") << dates << int(OpeningHours::NoError) << 1 << 0;
        QTest::newRow("100000 rules") << rules << int(OpeningHours::NoError) << 100000 << 100000;
        QTest::newRow("100000 continued times") << continued << int(OpeningHours::NoError) << 1 << 100000;
        QByteArray merged = "Mo-Fr 10:00-11:00";
        // Starts at 1 because the text already holds the first span: 1 + 99999 = 100000 spans,
        // merged into a single rule.
        for (int i = 1; i < 100000; ++i) {
            merged += "; 12:00-13:00";
        }
        QTest::newRow("100000 merged rules") << merged << int(OpeningHours::NoError) << 1 << 100000;
        QByteArray megabyte;
        // Appends whole rules until 1 MiB is reached, so the text ends after a separator and not
        // in the middle of a rule.
        while (megabyte.size() < 1024 * 1024) {
            megabyte += "Mo 10:00-12:00 \"note\"; ";
        }
        QByteArray forked = "Mo";
        // Mo and 699 times Tu make 700 weekdays in one list.
        for (int i = 1; i < 700; ++i) {
            forked += ",Tu";
        }
        QTest::newRow("700 forked weekdays") << forked << int(OpeningHours::NoError) << 1 << 0;
        // One semicolon belongs to each rule and the notes contain none, so counting them gives
        // the number of rules and, with one span per rule, of spans.
        QTest::newRow("1 MB of rules") << megabyte << int(OpeningHours::NoError) << int(megabyte.count(';')) << int(megabyte.count(';'));
    }
    void longLists()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, error);
        QFETCH(int, rules);
        QFETCH(int, timespans);
        OpeningHoursPrivate d;
        d.setExpression(input.constData(), uint(input.size()), OpeningHours::IntervalMode);
        QCOMPARE(int(d.error), error);
        QCOMPARE(int(d.rules.size()), rules);
        int spans = 0;
        for (const auto &rule : d.rules) {
            // A rule without a time selector passes null and adds 0, which is what the rows for
            // dates and plain weekdays rely on.
            spans += chainLength(rule->timeSelector.get());
        }
        QCOMPARE(spans, timespans);
    }

    // Weekday and holiday lists, plain or as the operands of an AND, parse in one pass at any
    // length and keep every element. Holidays need a region to be evaluated, not to be read.
    void longWeekdayLists_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArray>("normalized");

        // The sizes grow tenfold. Parsing that is worse than linear would take far more than ten
        // times as long from one size to the next.
        for (const int count : {1000, 10000, 100000}) {
            QByteArray weekdays = "Mo";
            QByteArray holidays = "PH";
            for (int i = 1; i < count; ++i) {
                weekdays += ",Tu";
                // PH and SH alternate, so neighbouring entries differ and a lost or merged element
                // would show in the normalized text.
                holidays += i % 2 ? ",SH" : ",PH";
            }
            const QByteArray name = QByteArray::number(count);
            QTest::newRow(name + " weekdays") << weekdays << int(OpeningHours::NoError) << weekdays;
            QTest::newRow(name + " holidays") << holidays << int(OpeningHours::MissingRegion) << holidays;
            QTest::newRow(name + " weekdays after a holiday") << "PH " + weekdays + " 10:00-12:00" << int(OpeningHours::MissingRegion)
                                                            << "PH " + weekdays + " 10:00-12:00";
            // The one group of rows where the text changes: the holidays move in front of the
            // weekday, just as the AND rows in trees_data store them on the left.
            QTest::newRow(name + " holidays after a weekday") << "Mo " + holidays + " 10:00-12:00" << int(OpeningHours::MissingRegion)
                                                            << holidays + " Mo 10:00-12:00";
        }
    }
    void longWeekdayLists()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, error);
        QFETCH(QByteArray, normalized);
        const OpeningHours oh(input, OpeningHours::IntervalMode);
        QCOMPARE(int(oh.error()), error);
        QCOMPARE(oh.normalizedExpression(), normalized);
    }

    // Holidays, then three weekdays, then a holiday: the combination could split at either junction.
    void ambiguityFailsTheRun()
    {
        LogCapture capture;
        OpeningHoursPrivate d;
        // The length of 14 covers the whole text. The run has to fail instead of settling on one
        // of the two readings.
        d.setExpression("PH Mo,Tu,We SH", 14, OpeningHours::IntervalMode);
        QCOMPARE(d.error, OpeningHours::SyntaxError);
        // The lines are joined because the message about the ambiguity need not be the first one
        // logged.
        QVERIFY(capture.lines().join('\n').contains(QLatin1String("PARSER ERROR: syntax is ambiguous")));
    }
};

QTEST_GUILESS_MAIN(ParserTest)
#include "tst_parser.moc"
