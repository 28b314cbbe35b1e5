// SPDX-License-Identifier: LGPL-2.1-or-later
#include "corpus.h"
#include "meaning.h"
#include <Vantor/openinghours.h>
#include "openinghours_p.h"
#include "rewrite/simplifier_p.h"
#include "testutil.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QTest>

#include <bitset>

using namespace Vantor;


namespace {

// Checks that simplifying an opening hours text gives the expected short form and leaves its
// meaning alone. One group of tests compares texts or calls the rewriting helpers directly on
// hand-built ranges; the other evaluates the original and the simplified value over whole years
// and compares the results. For that, a value is stepped through interval by interval into spans
// clipped to one year, and those become text lines that are compared. When the lines differ, the
// values are asked again directly at each change, to tell a changed meaning from a step that
// missed a change.
struct Span {
    QDateTime begin;
    QDateTime end;
    Interval::State state;
    QString comment;
    bool openEndTime;
};

// The opening hours of one calendar year, stepped through with nextInterval. Adjacent intervals
// with the same state and comment are joined, so that two spellings that only cut the year
// differently compare equal.
struct Year {
    // Spans in time order, clipped to the year; spanAt searches them by time.
    std::vector<Span> spans;
    // One text line per span, in the same order. Tests compare these, and firstDifference reports
    // from them.
    QStringList lines;
};

// Starts at the interval covering New Year's midnight and follows nextInterval until one reaches
// the end of the year, is open-ended or is invalid.
Year yearOf(const OpeningHours &oh, int year)
{
    const QDateTime from(QDate(year, 1, 1), QTime(0, 0));
    // The end is exclusive: midnight of the next 1 January, so the whole of 31 December belongs to
    // the year.
    const QDateTime to(QDate(year + 1, 1, 1), QTime(0, 0));
    Year result;
    std::vector<Span> &spans = result.spans;
    Interval interval = oh.interval(from);
    // The step limit bounds the loop even when each interval does advance but only by very little.
    for (int step = 0; interval.isValid() && step < 20000; ++step) {
        // Clips to the year, so that an interval with an open side, or one crossing New Year, gets
        // comparable limits. A night from 31 December 22:00 to 02:00 appears here as 00:00 to
        // 02:00 at the start and 22:00 to 00:00 at the end.
        Span span{interval.hasOpenBegin() || interval.begin() < from ? from : interval.begin(),
                  interval.hasOpenEnd() || interval.end() > to ? to : interval.end(), interval.state(), interval.comment(),
                  interval.hasOpenEndTime()};
        // Joining needs touching limits as well as equal values. With a gap between them, two
        // equal spans stay separate, so a hole in the stepping remains visible in the lines.
        if (!spans.empty() && spans.back().end == span.begin && spans.back().state == span.state
            && spans.back().comment == span.comment && spans.back().openEndTime == span.openEndTime) {
            spans.back().end = span.end;
        } else {
            spans.push_back(span);
        }
        if (interval.hasOpenEnd() || interval.end() >= to) {
            break;
        }
        const Interval next = oh.nextInterval(interval);
        // A next interval that ends no later than the current one would keep the loop from moving
        // forward. An Invalid span marked "no progress" is recorded instead, so the problem shows
        // up in the compared lines rather than ending the year silently.
        if (next.isValid() && !next.hasOpenEnd() && next.end() <= interval.end()) {
            spans.push_back({next.begin(), next.end(), Interval::Invalid, QStringLiteral("no progress"), false});
            break;
        }
        interval = next;
    }
    for (const Span &span : spans) {
        // The comment goes in with the last arg call, which fills both remaining places in one
        // pass, so a percent sign followed by a digit inside a comment is not taken for a
        // placeholder.
        result.lines.push_back(QStringLiteral("%1 %2 %3%4 %5")
                                   .arg(span.begin.toString(Qt::ISODate), span.end.toString(Qt::ISODate))
                                   .arg(int(span.state))
                                   .arg(span.openEndTime ? QStringLiteral("+") : QString(), span.comment));
    }
    return result;
}

// The state and comment that a stepped year shows at a point.
const Span *spanAt(const Year &year, const QDateTime &point)
{
    // Spans are half-open: at 12:00 the span ending at 12:00 no longer counts and the one
    // beginning there does. The returned pointer refers into the year passed in and must not
    // outlive it.
    for (const Span &span : year.spans) {
        if (span.begin <= point && point < span.end) {
            return &span;
        }
    }
    // Null means that the stepping left the point uncovered; the end of the year itself is also
    // outside.
    return nullptr;
}

// Two stepped years that differ mean different opening hours only if the values themselves,
// asked directly at every point where either year changes, disagree somewhere. When they agree
// there and one value's stepping contradicts its own direct answers, the stepping skipped a
// change: a matter of evaluation, not of the two texts.
bool steppingSkipsChange(const OpeningHours &lhs, const OpeningHours &rhs, const Year &lhsYear, const Year &rhsYear)
{
    // Set once any stepped year disagrees with the direct answer, and never cleared. It only
    // decides the result if no point makes the two values disagree with each other.
    bool contradicted = false;
    // The beginnings from both years are needed: a change missed by one stepping appears as a span
    // beginning only in the other.
    for (const Year *year : {&lhsYear, &rhsYear}) {
        for (const Span &change : year->spans) {
            const Interval l = lhs.interval(change.begin);
            const Interval r = rhs.interval(change.begin);
            // One direct disagreement proves a different meaning, whatever the stepping did, so
            // the search ends here. Open end times are not compared, so a difference in those
            // alone sets no contradiction and the result stays false.
            if (l.state() != r.state() || l.comment() != r.comment()) {
                return false;
            }
            for (const Year *stepped : {&lhsYear, &rhsYear}) {
                const Span *span = spanAt(*stepped, change.begin);
                // Both values gave the same state and comment here, so the answer of lhs stands
                // for both. A point without a span counts as a contradiction too.
                contradicted = contradicted || !span || span->state != l.state() || span->comment != l.comment();
            }
        }
    }
    return contradicted;
}

// Shape of a text for picking one corpus value per kind of rewriting: digits do not matter.
QByteArray shapeOf(QByteArray text)
{
    // Works on its own copy. "Mo 10:00-12:00" becomes "Mo ##:##-##:##"; each digit keeps its
    // place, so numbers of different length still give different shapes.
    for (char &c : text) {
        if (c >= '0' && c <= '9') {
            c = '#';
        }
    }
    return text;
}

// The first line where two years differ, for a readable failure.
QString firstDifference(const QStringList &lhs, const QStringList &rhs)
{
    // Runs to the length of the longer list, so that a list which merely stops early is reported
    // against "(end)". The reported index counts from 0.
    for (qsizetype i = 0; i < std::max(lhs.size(), rhs.size()); ++i) {
        const QString l = i < lhs.size() ? lhs[i] : QStringLiteral("(end)");
        const QString r = i < rhs.size() ? rhs[i] : QStringLiteral("(end)");
        if (l != r) {
            return QStringLiteral("line %1: %2 | %3").arg(i).arg(l, r);
        }
    }
    // Equal lists give an empty text.
    return {};
}

// Days of a chain as bits 1..7, or an empty set when an element is not a plain weekday range.
std::bitset<8> daysOf(const WeekdayRange *range)
{
    std::bitset<8> days;
    for (; range; range = range->next.get()) {
        // Walks round the week, with 7 followed by 1, and tests for the end after setting the day.
        // Sa-Mo (6 to 1) sets 6, 7 and 1, and a single day sets just itself. The walk stops only
        // on reaching endDay, so that must be a day it can reach.
        for (int day = range->beginDay;; day = day % 7 + 1) {
            days.set(static_cast<std::size_t>(day));
            if (day == range->endDay) {
                break;
            }
        }
    }
    return days;
}

}

// Qt Test runs each slot as a test; one with a partner ending in _data is run once per row of that
// table, and QFETCH reads the row's columns by name.
class SimplifierTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs an input with the exact text expected. The name prefix tells which rewriting
    // is under test; "apart" rows hold rules that look mergeable but must stay separate, though
    // their spelling may still be normalized.
    void simplified_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QByteArray>("simplified");

        // Three days in a row become a range, while two are listed with a comma, as the next row
        // shows. The same threshold applies in the weekday rows further down.
        QTest::newRow("merge: three weekdays") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00; We 10:00-12:00")
                                               << QByteArray("Mo-We 10:00-12:00");
        QTest::newRow("merge: two weekdays") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00") << QByteArray("Mo,Tu 10:00-12:00");
        // Here the days are equal and the times differ, so the times are joined into one list
        // instead of the days.
        QTest::newRow("merge: additional times") << QByteArray("Mo 10:00-12:00, Mo 14:00-16:00")
                                                 << QByteArray("Mo 10:00-12:00,14:00-16:00");
        // 14:00-13:00 runs until 13:00 the next day and so already covers the times of the second
        // rule. The rules stay apart, and only Su-Sa is respelled as Mo-Su.
        QTest::newRow("apart: overlapping times") << QByteArray("Su-Sa 14:00-13:00, Su-Sa 14:00-01:00,14:00-17:00")
                                                  << QByteArray("Mo-Su 14:00-13:00, Mo-Su 14:00-01:00,14:00-17:00");
        // Joined, the list would read 14:00-16:00,10:00-12:00, with the later time first, so the
        // rules stay as they are.
        QTest::newRow("apart: times out of order") << QByteArray("Mo 14:00-16:00, Mo 10:00-12:00")
                                                   << QByteArray("Mo 14:00-16:00, Mo 10:00-12:00");
        QTest::newRow("merge: same explicit state") << QByteArray("Mo 10:00-12:00 off; Tu 10:00-12:00 off")
                                                    << QByteArray("Mo,Tu 10:00-12:00 off");
        QTest::newRow("merge: same comment") << QByteArray("Mo 10:00-12:00 \"by appointment\"; Tu 10:00-12:00 \"by appointment\"")
                                             << QByteArray("Mo,Tu 10:00-12:00 \"by appointment\"");
        QTest::newRow("merge: additional weekdays") << QByteArray("Mo 08:00-18:00, Tu 10:00-12:00, We 10:00-12:00")
                                                    << QByteArray("Mo 08:00-18:00, Tu,We 10:00-12:00");
        // Two rewritings in sequence: merging gathers Mo, Tu and We-Fr under the same times, and
        // the weekday step then turns that list into Mo-Fr. Sa has other times and stays out.
        QTest::newRow("merge: then rewritten") << QByteArray("Mo 09:00-17:00; Tu 09:00-17:00; We-Fr 09:00-17:00; Sa 10:00-12:00")
                                               << QByteArray("Mo-Fr 09:00-17:00; Sa 10:00-12:00");

        QTest::newRow("weekdays: a rule without times, alone") << QByteArray("Mo-Fr,Sa-Su; PH off") << QByteArray("Mo-Su; PH off");
        // The same list of days as in the row before, but here an additional rule follows after a
        // comma, and the list is kept as written.
        QTest::newRow("weekdays: a rule without times, beside another") << QByteArray("Mo-Fr,Sa-Su, Mo-Fr 22:00-14:30 \"x\"")
                                                                        << QByteArray("Mo-Fr,Sa-Su, Mo-Fr 22:00-14:30 \"x\"");
        QTest::newRow("apart: fallback") << QByteArray("Mo 10:00-12:00 || Tu 10:00-12:00") << QByteArray("Mo 10:00-12:00 || Tu 10:00-12:00");
        QTest::newRow("apart: additional after fallback") << QByteArray("Mo 10:00-12:00 || Tu 14:00-16:00, Tu 16:00-18:00")
                                                          << QByteArray("Mo 10:00-12:00 || Tu 14:00-16:00, Tu 16:00-18:00");
        QTest::newRow("apart: holiday") << QByteArray("PH 10:00-12:00; Mo 10:00-12:00") << QByteArray("PH 10:00-12:00; Mo 10:00-12:00");
        QTest::newRow("apart: different times") << QByteArray("Mo 10:00-12:00; Tu 10:00-13:00") << QByteArray("Mo 10:00-12:00; Tu 10:00-13:00");
        // One rule carries one comment, so a merge would put "a" on the afternoon as well, which
        // has none.
        QTest::newRow("apart: comment on time merge") << QByteArray("Mo 10:00-12:00 \"a\", Mo 14:00-16:00")
                                                      << QByteArray("Mo 10:00-12:00 \"a\", Mo 14:00-16:00");
        QTest::newRow("apart: open and off") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00 off")
                                             << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00 off");
        // Both words mean closed, yet the states must be written alike to merge; the next row
        // holds the same for open written out and open implied.
        QTest::newRow("apart: closed and off") << QByteArray("Mo 10:00-12:00 closed; Tu 10:00-12:00 off")
                                               << QByteArray("Mo 10:00-12:00 closed; Tu 10:00-12:00 off");
        QTest::newRow("apart: implicit and explicit open") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00 open")
                                                           << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00 open");
        QTest::newRow("apart: comment on weekday merge") << QByteArray("Mo 10:00-12:00 \"a\"; Tu 10:00-12:00")
                                                         << QByteArray("Mo 10:00-12:00 \"a\"; Tu 10:00-12:00");
        QTest::newRow("apart: different comments") << QByteArray("Mo 10:00-12:00 \"a\"; Tu 10:00-12:00 \"b\"")
                                                   << QByteArray("Mo 10:00-12:00 \"a\"; Tu 10:00-12:00 \"b\"");
        QTest::newRow("apart: time merge with other state") << QByteArray("Mo 10:00-12:00, Mo 14:00-16:00 off")
                                                            << QByteArray("Mo 10:00-12:00, Mo 14:00-16:00 off");
        // Tu is an additional rule and We a normal one. A normal rule replaces what earlier rules
        // say for its days while an additional one adds to it, so the two kinds do not mix.
        QTest::newRow("apart: normal after additional") << QByteArray("Mo 08:00-18:00, Tu 10:00-12:00; We 10:00-12:00")
                                                        << QByteArray("Mo 08:00-18:00, Tu 10:00-12:00; We 10:00-12:00");
        // Fr adds to Mo-Fr here. Drawn into the normal rule for Sa, it would replace the Friday
        // hours of 08:00-18:00 with 10:00-12:00.
        QTest::newRow("apart: additional after normal") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-12:00, Fr 10:00-12:00")
                                                        << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-12:00, Fr 10:00-12:00");
        // Monday's hours run on into Tuesday, the very day that the second normal rule sets anew.
        // As additional rules the same nights do merge, see "merge: additional nights".
        QTest::newRow("apart: night into the next day") << QByteArray("Mo 20:00-02:00; Tu 20:00-02:00")
                                                        << QByteArray("Mo 20:00-02:00; Tu 20:00-02:00");
        QTest::newRow("apart: whole days") << QByteArray("Mo 10:00-10:00; Tu 10:00-10:00") << QByteArray("Mo 10:00-10:00; Tu 10:00-10:00");
        QTest::newRow("apart: sun times") << QByteArray("Mo sunrise-sunset; Tu sunrise-sunset") << QByteArray("Mo sunrise-sunset; Tu sunrise-sunset");
        QTest::newRow("apart: open end") << QByteArray("Mo 22:00+; Tu 22:00+") << QByteArray("Mo 22:00+; Tu 22:00+");
        // An end at 24:00 stays within its own day, so this merges where 20:00-02:00 does not.
        QTest::newRow("merge: until midnight") << QByteArray("Mo 20:00-24:00; Tu 20:00-24:00") << QByteArray("Mo,Tu 20:00-24:00");
        QTest::newRow("merge: additional nights") << QByteArray("Sa 10:00-12:00, Mo 20:00-02:00, Tu 20:00-02:00")
                                                  << QByteArray("Sa 10:00-12:00, Mo,Tu 20:00-02:00");
        // Merging the first pair and the last pair would leave two normal rules naming exactly the
        // same days, a form the simplification must not create.
        QTest::newRow("apart: same days would join") << QByteArray("Mo-Tu 08:00-11:00; Th-Fr 08:00-11:00; Mo-Tu 14:00-17:00; Th-Fr 14:00-17:00")
                                                     << QByteArray("Mo-Tu 08:00-11:00; Th-Fr 08:00-11:00; Mo-Tu 14:00-17:00; Th-Fr 14:00-17:00");
        // Respelling Mo-Tu as Mo,Tu would make the first two rules name their days identically.
        // Even the last rule keeps its spelling, although Sa,Su,Mo alone becomes Sa-Mo in
        // "weekdays: through Sunday".
        QTest::newRow("apart: same days once rewritten") << QByteArray("Mo-Tu 10:00-12:00; Mo,Tu 14:00-16:00; Sa,Su,Mo off")
                                                         << QByteArray("Mo-Tu 10:00-12:00; Mo,Tu 14:00-16:00; Sa,Su,Mo off");
        QTest::newRow("apart: point and whole day") << QByteArray("Mo 10:00; Tu 10:00-10:00") << QByteArray("Mo 10:00; Tu 10:00-10:00");

        QTest::newRow("weekdays: list to range") << QByteArray("Mo,Tu,We 10:00-12:00") << QByteArray("Mo-We 10:00-12:00");
        QTest::newRow("weekdays: range and day") << QByteArray("Mo-Fr,Sa 10:00-12:00") << QByteArray("Mo-Sa 10:00-12:00");
        QTest::newRow("weekdays: through Sunday") << QByteArray("Sa,Su,Mo 10:00-12:00") << QByteArray("Sa-Mo 10:00-12:00");
        // The week is a circle: Fr, Sa, Su, Mo, Tu and We form one run with only Th missing, hence
        // Fr-We.
        QTest::newRow("weekdays: two ranges to one") << QByteArray("Mo-We,Fr-Su 10:00-12:00") << QByteArray("Fr-We 10:00-12:00");
        QTest::newRow("weekdays: gaps stay") << QByteArray("Tu,Th 10:00-12:00") << QByteArray("Tu,Th 10:00-12:00");
        QTest::newRow("weekdays: whole week") << QByteArray("Mo-Su 10:00-12:00") << QByteArray("Mo-Su 10:00-12:00");
        QTest::newRow("weekdays: two days over Sunday") << QByteArray("Su,Mo 10:00-12:00") << QByteArray("Su,Mo 10:00-12:00");
        QTest::newRow("weekdays: two-day range") << QByteArray("Mo-Tu 10:00-12:00") << QByteArray("Mo,Tu 10:00-12:00");
        QTest::newRow("weekdays: unordered") << QByteArray("Fr,We,Th 10:00-12:00") << QByteArray("We-Fr 10:00-12:00");
        QTest::newRow("weekdays: overlap") << QByteArray("Mo-Fr,We-Su 10:00-12:00") << QByteArray("Mo-Su 10:00-12:00");
        QTest::newRow("weekdays: wrapped range") << QByteArray("Sa-Tu 10:00-12:00") << QByteArray("Sa-Tu 10:00-12:00");
        // Su and Mo are neighbours and form a two-day run, which is listed from its first day;
        // that puts Su ahead of Mo, followed by We and Fr.
        QTest::newRow("weekdays: runs in week order") << QByteArray("Mo,We,Fr,Su off") << QByteArray("Su,Mo,We,Fr off");
        // One element with more than a plain day, here the first Monday of the month, keeps the
        // whole list as written, including the plain Tu,We. The next row shows the same for a
        // holiday.
        QTest::newRow("weekdays: sequence stays") << QByteArray("Mo[1],Tu,We 10:00-12:00") << QByteArray("Mo[1],Tu,We 10:00-12:00");
        QTest::newRow("weekdays: holiday stays") << QByteArray("Mo,Tu,We,PH 10:00-12:00") << QByteArray("Mo,Tu,We,PH 10:00-12:00");

        QTest::newRow("month: days of January") << QByteArray("Jan 01-31 10:00-12:00") << QByteArray("Jan 10:00-12:00");
        QTest::newRow("month: end month written") << QByteArray("Jan 01-Jan 31") << QByteArray("Jan");
        // February counts as whole only up to the 29th. Folding 01-28, as in the next row, would
        // add 29 February in leap years.
        QTest::newRow("month: February of a leap year") << QByteArray("Feb 01-29") << QByteArray("Feb");
        QTest::newRow("month: February short") << QByteArray("Feb 01-28") << QByteArray("Feb 01-28");
        QTest::newRow("month: thirty days") << QByteArray("Apr 01-30 off") << QByteArray("Apr off");
        QTest::newRow("month: a day short") << QByteArray("Jan 01-30") << QByteArray("Jan 01-30");
        QTest::newRow("month: with year") << QByteArray("2030 Jan 01-31") << QByteArray("2030 Jan");
        // Only the first element of a list is folded; March keeps its days although it is complete
        // too.
        QTest::newRow("month: only the first element") << QByteArray("Jan 01-31,Mar 01-31") << QByteArray("Jan,Mar 01-31");
        QTest::newRow("month: two months") << QByteArray("Jan 01-Feb 29") << QByteArray("Jan 01-Feb 29");

        QTest::newRow("apart: holiday beside weekdays") << QByteArray("Tu-Sa 11:00-23:00; Su,PH 11:00-23:00; Mo off")
                                                        << QByteArray("Tu-Sa 11:00-23:00; Su,PH 11:00-23:00; Mo off");
        QTest::newRow("apart: holiday in the earlier rule") << QByteArray("Sa,PH 10:00-12:00; Su 10:00-12:00")
                                                            << QByteArray("Sa,PH 10:00-12:00; Su 10:00-12:00");
        QTest::newRow("text: dates that used to break") << QByteArray("Tu-Su 14:00-17:00; easter - Su - Nov 1: Su 12:00-17:00")
                                                        << QByteArray("Tu-Su 14:00-17:00; easter -Su-Nov 01: Su 12:00-17:00");
        // The respelling puts PH before the weekday, and the comma after Sa has to keep its role:
        // Sa stands by itself and only Su is combined with the holiday.
        QTest::newRow("text: AND combination after a weekday") << QByteArray("Sa, Su PH off") << QByteArray("Sa, PH Su off");

        QTest::newRow("nothing: empty") << QByteArray("") << QByteArray("");
        // A text that fails to parse gives an empty result, not the part that could be read.
        QTest::newRow("nothing: syntax error") << QByteArray("Mo 10:00-12:00 ]]") << QByteArray("");
        QTest::newRow("nothing: 24/7") << QByteArray("24/7") << QByteArray("24/7");
        QTest::newRow("nothing: single rule") << QByteArray("Mo-Fr 08:00-18:00") << QByteArray("Mo-Fr 08:00-18:00");
    }
    void simplified()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QByteArray, simplified);
        // Both modes are requested because the table mixes time ranges with a bare point in time,
        // as in "Mo 10:00".
        const OpeningHours oh(expression, OpeningHours::IntervalMode | OpeningHours::PointInTimeMode);
        // Text and error are taken before simplifying, so that the comparisons below would notice
        // a change to the value itself.
        const QByteArray normalized = oh.normalizedExpression();
        const OpeningHours::Error error = oh.error();
        QCOMPARE(oh.simplifiedExpression(), simplified);
        // The value asked is left as it was.
        QCOMPARE(oh.normalizedExpression(), normalized);
        QCOMPARE(oh.error(), error);
        // A simplified text is already as short as it gets.
        QCOMPARE(OpeningHours(simplified).simplifiedExpression(), simplified);
    }

    // Every set of weekdays comes out as the same set, in maximal runs, with two-day runs listed.
    void weekdaySets()
    {
        // The numbers 1 to 127 are all the non-empty sets of seven days, with bit day - 1 standing
        // for the day: 5 is Mo and We. The empty set is left out because a chain has at least its
        // head.
        for (unsigned int bits = 1; bits < 128; ++bits) {
            WeekdayRange head;
            WeekdayRange *tail = nullptr;
            std::bitset<8> days;
            // Build the set day by day, as an unordered list.
            for (int day = 7; day >= 1; --day) {
                if (!(bits & (1u << (day - 1)))) {
                    continue;
                }
                // The bitset is indexed by the day itself, 1 to 7, as daysOf does, unlike the bits
                // of the counter.
                days.set(static_cast<std::size_t>(day));
                WeekdayRange *range = &head;
                // The first day found goes into the head itself, since otherwise an unset element
                // would lead the chain. Later ones are appended, each owned by the next pointer of
                // the one before.
                if (tail) {
                    tail->next = std::make_unique<WeekdayRange>();
                    range = tail->next.get();
                }
                range->beginDay = range->endDay = static_cast<uint8_t>(day);
                tail = range;
            }
            // Rewrites the chain in place; tail may dangle from here on and is not used again.
            simplifyWeekdays(head);
            QCOMPARE(daysOf(&head), days);

            // Expected element count: one per maximal run through the week, two for a two-day run.
            int expectedElements = days.count() == 7 ? 1 : 0;
            // In a full week every day has a set day before it, so no run would have a beginning.
            // That case is given its count of 1 above and skips this loop.
            for (int day = 1; day <= 7 && days.count() < 7; ++day) {
                // The day before, going round the week: 1 gives 6 % 7 + 1 = 7, and 3 gives 8 % 7 +
                // 1 = 2.
                const int before = (day + 5) % 7 + 1;
                // Counts a run only at its first day, so that it is not counted again for each
                // further day.
                if (!days.test(static_cast<std::size_t>(day)) || days.test(static_cast<std::size_t>(before))) {
                    continue;
                }
                int length = 0;
                // Ends because at least one day is missing. For the set Su, Mo, Tu the run begins
                // at 7 and goes on to 1 and 2, giving length 3 and one expected element.
                for (int d = day; days.test(static_cast<std::size_t>(d)); d = d % 7 + 1) {
                    ++length;
                }
                expectedElements += length == 2 ? 2 : 1;
            }
            int elements = 0;
            for (const WeekdayRange *range = &head; range; range = range->next.get()) {
                ++elements;
                // Adding 7 keeps the difference from going negative for wrapped ranges: Sa-Mo
                // gives (1 - 6 + 7) % 7 + 1 = 3.
                const int length = (range->endDay - range->beginDay + 7) % 7 + 1;
                QVERIFY2(length != 2, qPrintable(QString::number(bits)));
            }
            // The right days alone would also pass with needlessly split runs; the exact count
            // rules those out.
            QVERIFY2(elements == expectedElements, qPrintable(QString::number(bits)));
            // A full circle could begin on any day, so its spelling is pinned to Mo-Su.
            if (days.count() == 7) {
                QCOMPARE(int(head.beginDay), 1);
                QCOMPARE(int(head.endDay), 7);
            }
        }
    }

    void weekdaysLeftAlone()
    {
        WeekdayRange head;
        head.beginDay = 1;
        head.endDay = 1;
        head.next = std::make_unique<WeekdayRange>();
        head.next->beginDay = 2;
        head.next->endDay = 2;
        // The offset makes this more than a plain Tuesday. Mo and Tu would remain two elements
        // anyway, as a two-day run is listed, so the offset checked below is what shows that
        // nothing was lost.
        head.next->offset = -1;
        simplifyWeekdays(head);
        QVERIFY(head.next);
        QCOMPARE(int(head.next->offset), -1);

        // A day that no name stands for is not guessed at.
        WeekdayRange unknown;
        // The first element keeps its default day, which the check below expects to be 0, a value
        // outside 1 to 7.
        unknown.next = std::make_unique<WeekdayRange>();
        unknown.next->beginDay = unknown.next->endDay = 2;
        simplifyWeekdays(unknown);
        QCOMPARE(int(unknown.beginDay), 0);
        QVERIFY(unknown.next);
    }

    // The columns vary one condition at a time around a range that begins in month 3; the first
    // row meets them all and is the only one to fold.
    void monthFolding_data()
    {
        QTest::addColumn<int>("beginDay");
        QTest::addColumn<int>("endMonth");
        QTest::addColumn<int>("endDay");
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<int>("nthWeekday");
        QTest::addColumn<bool>("folds");
        QTest::newRow("fold: whole month") << 1 << 3 << 31 << 0 << 0 << true;
        QTest::newRow("keep: begins later") << 2 << 3 << 31 << 0 << 0 << false;
        QTest::newRow("keep: other end month") << 1 << 4 << 31 << 0 << 0 << false;
        QTest::newRow("keep: day offset") << 1 << 3 << 31 << 2 << 0 << false;
        QTest::newRow("keep: weekday offset") << 1 << 3 << 31 << 0 << 1 << false;
        // Day 0 at both ends already stands for the whole month, so there is nothing left to fold.
        QTest::newRow("keep: whole month already") << 0 << 3 << 0 << 0 << 0 << false;
    }
    void monthFolding()
    {
        QFETCH(int, beginDay);
        QFETCH(int, endMonth);
        QFETCH(int, endDay);
        QFETCH(int, dayOffset);
        QFETCH(int, nthWeekday);
        QFETCH(bool, folds);
        MonthdayRange range;
        range.begin.month = 3;
        range.begin.day = beginDay;
        range.end.month = endMonth;
        range.end.day = endDay;
        // The day offset goes on the beginning and the weekday offset on the end, so the rows show
        // that an offset on either side prevents folding.
        range.begin.offset.dayOffset = static_cast<int16_t>(dayOffset);
        range.end.offset.weekday = static_cast<int8_t>(nthWeekday ? 7 : 0);
        range.end.offset.nthWeekday = static_cast<int8_t>(nthWeekday);
        foldMonth(range);
        // Both days are 0 after a fold, but also when they began that way, which is why the last
        // row expects true here without folding.
        QCOMPARE(range.begin.day == 0 && range.end.day == 0, folds || (beginDay == 0 && endDay == 0));
        // A refused fold must leave both days untouched, not clear one of them.
        if (!folds) {
            QCOMPARE(range.begin.day, beginDay);
            QCOMPARE(range.end.day, endDay);
        }
    }

    // The simplified text means what the original means, on a table of cases close to the limits
    // of each merge.
    void sameHours_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::newRow("weekday merge") << QByteArray("Mo 10:00-12:00; Tu 10:00-12:00; We 10:00-12:00");
        QTest::newRow("weekday merge after other rules") << QByteArray("Sa 08:00-09:00; Mo 10:00-12:00; Tu 10:00-12:00");
        // Merging Fr and Sa is harmless here: Friday's normal rule already replaces 08:00-18:00
        // with 10:00-12:00, before and after.
        QTest::newRow("weekday merge overlapping") << QByteArray("Mo-Fr 08:00-18:00; Fr 10:00-12:00; Sa 10:00-12:00");
        QTest::newRow("additional weekday merge") << QByteArray("Mo-Fr 08:00-18:00, Fr 10:00-12:00, Sa 10:00-12:00");
        QTest::newRow("time merge") << QByteArray("Mo 10:00-12:00, Mo 14:00-16:00");
        QTest::newRow("time merge after other rules") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-16:00");
        QTest::newRow("same days kept apart") << QByteArray("Mo-Tu 08:00-11:00; Th-Fr 08:00-11:00; Mo-Tu 14:00-17:00; Th-Fr 14:00-17:00");
        QTest::newRow("same days once rewritten") << QByteArray("Mo-Tu 10:00-12:00; Mo,Tu 14:00-16:00");
        QTest::newRow("nights kept apart") << QByteArray("Mo 08:30-06:00; Tu 08:30-06:00");
        QTest::newRow("nights merged as additional rules") << QByteArray("Sa 10:00-12:00, Mo 20:00-02:00, Tu 20:00-02:00");
        QTest::newRow("time merge overnight") << QByteArray("Fr 10:00-12:00, Fr 22:00-02:00");
        QTest::newRow("overlapping times kept apart") << QByteArray("Su-Sa 14:00-13:00, Su-Sa 14:00-01:00,14:00-17:00");
        QTest::newRow("off kept apart") << QByteArray("Mo-Fr 08:00-18:00; Mo 10:00-12:00; Tu 10:00-12:00 off");
        QTest::newRow("off merged") << QByteArray("Mo-Fr 08:00-18:00; Mo 12:00-13:00 off; Tu 12:00-13:00 off");
        QTest::newRow("comment kept") << QByteArray("Mo 10:00-12:00 \"a\"; Tu 10:00-12:00");
        QTest::newRow("normal after additional") << QByteArray("Mo-Fr 08:00-18:00, Sa 10:00-12:00; Fr 10:00-12:00");
        QTest::newRow("additional after normal") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-12:00, Fr 10:00-12:00");
        QTest::newRow("fallback") << QByteArray("Mo-Fr 08:00-12:00 || Sa 10:00-12:00, Sa 14:00-16:00");
        QTest::newRow("fallback then rules") << QByteArray("Mo 10:00-12:00 || Tu 10:00-12:00; We 10:00-12:00");
        QTest::newRow("weekday runs") << QByteArray("Mo,Tu,We,Fr,Sa,Su 10:00-18:00");
        QTest::newRow("weekday runs closed") << QByteArray("Mo-Su 10:00-18:00; Sa,Su,Mo off");
        QTest::newRow("month fold") << QByteArray("Jan 01-31 10:00-12:00; Feb 01-29 off");
        QTest::newRow("month fold with year") << QByteArray("2025 Mar 01-31 Mo-Fr 09:00-17:00");
        QTest::newRow("month fold list") << QByteArray("Jan 01-31,Mar 01-31 10:00-12:00");
        QTest::newRow("everything") << QByteArray("Mo 09:00-12:00; Tu 09:00-12:00, Tu 13:00-18:00; We-Fr 09:00-12:00; Dec 01-31 Sa 10:00-12:00");
    }
    void sameHours()
    {
        QFETCH(QByteArray, expression);
        const OpeningHours original(expression);
        // These rows must parse and evaluate without further context, as an invalid value would
        // have no hours to compare.
        QCOMPARE(original.error(), OpeningHours::NoError);
        const OpeningHours simplified(original.simplifiedExpression());
        QCOMPARE(simplified.error(), OpeningHours::NoError);
        // 2024 is a leap year and 2025 is not, so folding February is tested with and without a
        // 29th.
        for (int year : {2024, 2025}) {
            const Year expected = yearOf(original, year);
            const Year actual = yearOf(simplified, year);
            if (actual.lines != expected.lines) {
                // Differing lines are accepted only if both values agree when asked directly and
                // the stepping is what contradicts them. Such a case is logged as a warning below
                // and does not fail the test.
                QVERIFY2(steppingSkipsChange(original, simplified, expected, actual),
                         qPrintable(firstDifference(expected.lines, actual.lines) + QLatin1String(" for ")
                                    + QString::fromUtf8(simplified.normalizedExpression())));
                qWarning("stepping through %d skips a change: %s", year, qPrintable(firstDifference(expected.lines, actual.lines)));
            }
        }
    }

    // The simplified text keeps states and comments over a year in a region with holidays, one of
    // them on a Saturday (8 March 2025 in Berlin).
    void sameHoursWithHolidays_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::newRow("holiday rule after weekdays") << QByteArray("Tu-Sa 11:00-23:00; Su,PH 11:00-23:00; Mo off");
        QTest::newRow("holiday rule after a weekday range") << QByteArray("Mo-Fr 05:45-22:54; Sa-Su,PH 05:45-22:54");
        QTest::newRow("holiday in the earlier rule") << QByteArray("Sa,PH 10:00-12:00; Su 10:00-12:00");
        QTest::newRow("weekdays merged beside holidays") << QByteArray("Mo 09:00-17:00; Tu 09:00-17:00; Sa,PH 10:00-12:00; PH off");
        QTest::newRow("AND combination after a weekday") << QByteArray("Mo-Fr 08:00-18:00; Sa, Su PH 10:00-12:00");
    }
    void sameHoursWithHolidays()
    {
        QFETCH(QByteArray, expression);
        const OpeningHours original(expression);
        const QByteArray simplified = original.simplifiedExpression();
        // Checked first, since an empty text is also what a failed parse gives.
        QVERIFY(!simplified.isEmpty());
        // Compared with the error of the original rather than with NoError, as no region has been
        // set on these values and holiday rules depend on one.
        QCOMPARE(OpeningHours(simplified).error(), original.error());
        const QStringList expected = meaningOverYear(expression);
        const QStringList actual = meaningOverYear(simplified);
        QVERIFY2(actual == expected, qPrintable(firstDifferingLine(expected, actual) + QLatin1String(" for ") + QString::fromUtf8(simplified)));
    }

    // The same over the real-world values that simplification changes and that do not fail to parse,
    // one value per shape of rewriting (VANTOR_FULL_CORPUS=1 takes them all), in Berlin with its
    // holidays. Under the address sanitizer a fixed subset of the shapes keeps the run short.
    void sameHoursOnCorpus()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        // An absent corpus skips the test instead of failing it.
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
#ifdef VANTOR_UNDER_ASAN
        const int stride = 16;
#else
        const int stride = 1;
#endif
        const bool everyValue = qEnvironmentVariableIntValue("VANTOR_FULL_CORPUS") != 0;
        QSet<QByteArray> shapes;
        int compared = 0;
        QStringList failures;
        while (!file.atEnd()) {
            // chopped takes off the final character, the newline, so the last line of the corpus
            // has to end with one too.
            const QByteArray expression = unescapeCorpusLine(file.readLine().chopped(1));
            const OpeningHours original(expression);
            // Only syntax errors are left out; values with other errors are still compared.
            if (original.error() == OpeningHours::SyntaxError) {
                continue;
            }
            const QByteArray normalized = original.normalizedExpression();
            const QByteArray text = original.simplifiedExpression();
            // Comparing with the normalized text, not the raw one, leaves out values where only
            // the normal spelling differs and simplification did nothing.
            if (text == normalized) {
                continue;
            }
            if (!everyValue) {
                // The shape covers the text before and after, so equal inputs apart from digits
                // count separately when they are rewritten differently.
                const QByteArray shape = shapeOf(normalized + '|' + text);
                if (shapes.contains(shape)) {
                    continue;
                }
                shapes.insert(shape);
                // The shape is inserted before counting, so the first has index 0 and is compared;
                // with a stride of 16 the 17th is next. The choice follows the order of the corpus
                // and is the same on each run.
                if ((shapes.size() - 1) % stride != 0) {
                    continue;
                }
            }
            ++compared;
            const QStringList expected = meaningOverYear(expression);
            const QStringList actual = meaningOverYear(text);
            // An empty text fails even if both meanings happen to come out equal. Failures are
            // collected so that one run reports many of them.
            if (text.isEmpty() || actual != expected) {
                failures.push_back(QString::fromUtf8(expression) + QLatin1String(" -> ") + QString::fromUtf8(text) + QLatin1String(": ")
                                   + firstDifferingLine(expected, actual));
            }
        }
        qInfo("compared %d simplified values", compared);
        // Without this, a corpus in which nothing was compared would pass.
        QVERIFY(compared > 0);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 200).join(QLatin1Char('\n'))));
    }
};

// Needs no display, as only a QCoreApplication is created. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(SimplifierTest)
#include "tst_simplifier.moc"
