// SPDX-License-Identifier: LGPL-2.1-or-later
// Walking interval() and nextInterval() tiles time, and every point of a walked interval
// evaluates to that interval's state.
#include <Vantor/openinghours.h>

#include <QFile>
#include <QMetaEnum>
#include <QTest>

#include <iterator>

using namespace Vantor;

namespace {

// The 14 days run from 26 May up to 9 June 2025 at midnight, where the walk stops. They take in a
// month boundary on a Sunday and Ascension Day on 29 May, a public holiday across Germany.
const QDateTime WalkStart(QDate(2025, 5, 26), QTime(0, 0)); // a Monday, with 1 June in the walk
constexpr int WalkDays = 14;
constexpr int CorpusStride = 7;
// Two weeks each from a Monday: early summer, the spring change with Easter, the October change,
// Christmas into the new year.
const QDate CorpusWindows[] = {QDate(2025, 5, 26), QDate(2024, 3, 25), QDate(2024, 10, 21), QDate(2024, 12, 23)};

// An invalid date-time prints as nothing, so an interval open at one end still gives readable
// text.
QString show(const Interval &interval)
{
    const auto side = [](const QDateTime &dt) { return dt.isValid() ? dt.toString(Qt::ISODate) : QString(); };
    return QStringLiteral("%1 - %2 %3").arg(side(interval.begin()), side(interval.end()),
                                            QString::fromLatin1(QMetaEnum::fromType<Interval::State>().valueToKey(interval.state())));
}

// Seconds are cut off, not rounded: 09:12:30 becomes 09:12:00.
QDateTime wholeMinute(const QDateTime &dt)
{
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
}

/// The first broken promise of the walk from @p start, or an empty text.
QByteArray walkFault(const OpeningHours &oh, const QDateTime &start, int days)
{
    const QDateTime stop = start.addDays(days);
    QDateTime point = start;
    // The first interval may have begun before the start, so the start is only required to lie
    // inside it, not to be its begin.
    Interval current = oh.interval(point);
    // The cap bounds the loop even if the intervals were to stop advancing.
    for (int guard = 0; guard < 5000 && current.isValid(); ++guard) {
        // Captures by reference, so the text shows the interval current at the time of the call.
        // Given a time, it evaluates that time again and adds the answer, which puts the two
        // conflicting intervals side by side.
        const auto fault = [&](const char *what, const QDateTime &at = QDateTime()) {
            QByteArray text = what + QByteArray(" in ") + show(current).toUtf8();
            if (at.isValid()) {
                text += " at " + at.toString(Qt::ISODate).toUtf8() + ": " + show(oh.interval(at)).toUtf8();
            }
            return text;
        };
        // After the first round the point is the previous interval's end. That instant has to
        // belong to the following interval, so ends are exclusive and begins inclusive.
        if (!current.contains(point)) {
            return fault("does not contain its point", point);
        }
        // Only an interval with both ends can be checked for order or halved for a midpoint.
        const bool bounded = !current.hasOpenBegin() && !current.hasOpenEnd();
        if (bounded && !(current.begin() < current.end())) {
            return fault("empty or backwards");
        }
        if (current.hasOpenEndTime() && current.estimatedEnd() != current.end()) {
            return fault("a guessed end that is not the end");
        }
        // The begin and the middle are probed, but not the end, which belongs to the next
        // interval. For 08:00 to 10:25 half the length is 4350 seconds, which gives 09:12:30 and a
        // probe at 09:12.
        QList<QDateTime> probes;
        if (!current.hasOpenBegin()) {
            probes.push_back(current.begin());
        }
        if (bounded) {
            probes.push_back(wholeMinute(current.begin().addSecs(current.begin().secsTo(current.end()) / 2)));
        }
        for (const QDateTime &probe : probes) {
            // Only the state is compared; a fresh lookup may report other bounds without failing
            // here.
            if (oh.interval(probe).state() != current.state()) {
                return fault("another state", probe);
            }
        }
        // This has to come before the step to the next interval, because nothing need follow an
        // open end. The last interval may reach beyond the stop time.
        if (current.hasOpenEnd() || current.end() >= stop) {
            return {};
        }
        // Time is closed where no rule covers it, so something always follows; an open end time
        // has its guessed stretch, and no gap after it.
        const Interval next = oh.nextInterval(current);
        if (!next.isValid() || next.hasOpenBegin() || next.begin() != current.end()) {
            return fault("not followed where it ends") + " by " + show(next).toUtf8();
        }
        // The point is taken before the interval is replaced. It equals the new begin, as just
        // checked.
        point = current.end();
        current = next;
    }
    return {};
}

// Region and location are set before any evaluation, since holiday rules depend on the one and
// sunrise and sunset on the other.
OpeningHours value(const QByteArray &expression)
{
    OpeningHours oh(expression, OpeningHours::IntervalMode);
    oh.setRegion(u"DE");
    oh.setLocation(48.78f, 9.18f);
    return oh;
}

}

class EvaluationPropertyTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void walk_data()
    {
        QTest::addColumn<QByteArray>("expression");
        // 1 June 2025 is a Sunday, so the month cuts this weekend in two: its Saturday is 31 May.
        QTest::newRow("weekdays: within a month") << QByteArray("Jun Sa-Su");
        QTest::newRow("weekdays: within a month, with times") << QByteArray("Jun Sa-Su 10:00-18:00; Jul Mo 09:00-12:00");
        // ISO week 22 of 2025 is 26 May to 1 June, so the range from Friday to Monday runs over
        // the end of the week.
        QTest::newRow("weekdays: within a week range") << QByteArray("week 22 Fr-Mo 08:00-20:00");
        QTest::newRow("weekdays: within a holiday") << QByteArray("Mo-Fr 08:00-18:00; PH Mo-Tu off");
        QTest::newRow("overnight: two spans on one day") << QByteArray("Fr 10:00-12:00,22:00-02:00");
        QTest::newRow("overnight: three spans") << QByteArray("Mo-Su 06:00-07:00,12:00-13:00,23:00-01:00");
        // The span from the evening before lasts until 01:00 and so shares 00:30 to 01:00 with the
        // morning span.
        QTest::newRow("overnight: spans that overlap") << QByteArray("Mo-Su 00:30-03:00,23:00-01:00");
        QTest::newRow("fallback: after the first rule") << QByteArray("We 09:00-17:00 || Mo-Su 06:00-23:00");
        QTest::newRow("fallback: after a second rule") << QByteArray("Tu 10:00-11:00; We 09:00-17:00 || Mo-Su 06:00-23:00");
        QTest::newRow("fallback: comment") << QByteArray("Mo-Fr 08:00-18:00 || \"by appointment\"");
        QTest::newRow("closed stretch: later rule the same day") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-16:00");
        QTest::newRow("closed stretch: later rule over midnight") << QByteArray("Sa 10:00-12:00; Mo 10:00-12:00, Mo 14:00-02:00");
        QTest::newRow("closed stretch: two later rules") << QByteArray("Sa 10:00-12:00; Mo 08:00-09:00, Mo 16:00-17:00, Mo 12:00-13:00");
        QTest::newRow("overview") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-12:00");
        QTest::newRow("closed rules") << QByteArray("Mo-Fr 08:00-18:00; Mo-Fr 12:00-13:00 off; We closed; PH off");
        QTest::newRow("open end times") << QByteArray("Mo-Fr 18:00+; Sa 10:00-14:00+");
        QTest::newRow("sun") << QByteArray("Mo-Su sunrise-sunset; Sa (sunset-01:00)-02:00");
        QTest::newRow("sun: a fixed end before sunrise") << QByteArray("sunrise-07:00");
        // Ten hours before an early summer sunrise is the previous evening, so Monday's span
        // begins on Sunday.
        QTest::newRow("sun: a begin on the evening before") << QByteArray("Mo-Fr (sunrise-10:00)-12:00; We off");
        QTest::newRow("fallback: between spans") << QByteArray("Mo-Fr 08:00-12:00 || Mo-Fr 14:00-16:00 unknown");
        QTest::newRow("fallback: overnight") << QByteArray("20:00-02:00 || 21:00-06:00 unknown");
        QTest::newRow("closed only") << QByteArray("Sa off");
        QTest::newRow("dated, then nothing") << QByteArray("2025 Jun 01 07:00-10:26");
        QTest::newRow("overlapping whole days of two rules") << QByteArray("May 01-Dec 24, Tu-Sa 13:00-16:00, Su-Mo \"by appointment\"");
        QTest::newRow("a later rule's days inside a long range") << QByteArray("Apr 15-Sep 30, Th-Fr 10:00-17:30; Sa 10:00-17:00");
        QTest::newRow("open ends beside a span past midnight") << QByteArray("Mo-Su 20:00+, 22:00+, 22:00-05:30 \"on request\"");
        QTest::newRow("whole days of two rules after a day taken over") << QByteArray("Jun, \"c\"; Jun 02");
        QTest::newRow("open ends: guessed stretches") << QByteArray("Sa 09:30+; Mo 08:00+, Mo 14:00-18:00; Fr 22:00+; Tu 10:00-12:00+");
    }
    void walk()
    {
        QFETCH(QByteArray, expression);
        const OpeningHours oh = value(expression);
        QCOMPARE(oh.error(), OpeningHours::NoError);
        const QByteArray fault = walkFault(oh, WalkStart, WalkDays);
        QVERIFY2(fault.isEmpty(), fault.constData());
        // Checked again because evaluation can set an error too. The walk returns an empty text
        // when it meets an invalid interval, so the check above would not notice.
        QCOMPARE(oh.error(), OpeningHours::NoError);
    }

    void corpus()
    {
        // A fixed sample of real-world values, each walked in one of the windows in turn; with
        // VANTOR_FULL_CORPUS set, every value in every window. Every fault is listed before the test fails.
        const bool full = qEnvironmentVariableIsSet("VANTOR_FULL_CORPUS");
        const int stride = full ? 1 : CorpusStride;
        QFile file(QStringLiteral(VANTOR_CORPUS));
        QVERIFY(file.open(QIODevice::ReadOnly));
        int evaluated = 0;
        int walks = 0;
        QList<QByteArray> faults;
        for (int lineNumber = 0; !file.atEnd(); ++lineNumber) {
            QByteArray line = file.readLine();
            // The line is already read and the counter still advances, so skipping keeps both in
            // step.
            if (lineNumber % stride != 0) {
                continue;
            }
            // Removes at most one newline, so a last line without one stays whole.
            line.chop(line.endsWith('\n') ? 1 : 0);
            line.replace("\\n", "\n").replace("\\r", "\r").replace("\\\\", "\\");
            const OpeningHours oh = value(line);
            // Values that do not parse are passed over and not counted.
            if (oh.error() != OpeningHours::NoError) {
                continue;
            }
            ++evaluated;
            const qsizetype windows = std::size(CorpusWindows);
            for (qsizetype w = 0; w < windows; ++w) {
                if (!full && w != (lineNumber / stride) % windows) {
                    continue;
                }
                ++walks;
                const QByteArray fault = walkFault(oh, QDateTime(CorpusWindows[w], QTime(0, 0)), WalkDays);
                // A rule that never settles stops evaluation; that is reported, not a broken walk.
                if (!fault.isEmpty() && oh.error() == OpeningHours::NoError) {
                    faults.push_back(line + " from " + CorpusWindows[w].toString(Qt::ISODate).toUtf8() + ": " + fault);
                }
            }
        }
        for (const QByteArray &fault : faults) {
            qWarning("%s", fault.constData());
        }
        qInfo("%d values evaluable, %d walks, %d faults", evaluated, walks, int(faults.size()));
        // Without a lower limit, a shortened corpus or a parser that rejects nearly everything
        // would pass with no faults. Integer division gives 8571 for the sample, so at least 8572
        // values must parse; the full run needs 60001.
        QVERIFY(evaluated > 60000 / stride);
        QCOMPARE(faults.size(), 0);
    }
};

QTEST_GUILESS_MAIN(EvaluationPropertyTest)
#include "tst_eval_property.moc"
