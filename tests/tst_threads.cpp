// SPDX-License-Identifier: LGPL-2.1-or-later
// Distinct values evaluated from several threads at once give what one thread gives.
#include <Vantor/openinghours.h>

#include <QFile>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

using namespace Vantor;

namespace {

// Checks that evaluating opening hours on eight threads at once gives byte for byte what one
// thread gives. A list of expressions is built first and only read afterwards; each thread turns
// every expression into one line of text for its own region and stores it in its own row of a
// shared table. Once all threads have been joined, the main thread evaluates the same pairs again
// and compares. That reference pass has to come last, since running it earlier would fill the
// caches before the threads compete for them.
QList<QByteArray> sampleExpressions()
{
    QList<QByteArray> out = {
        "Mo-Fr 08:00-18:00; PH off",
        "Mo-Sa 09:00-20:00; PH 10:00-14:00",
        "sunrise-sunset",
        "Mo-Fr 08:00-12:00,13:00-17:30; Sa 08:00-12:00; PH,SH off",
        "Dec 24-26 off; Mo-Su 10:00-22:00",
        "24/7; PH off",
    };
    QFile corpus(QStringLiteral(VANTOR_CORPUS));
    // Without a readable corpus the test still runs, on the six expressions above alone.
    if (corpus.open(QIODevice::ReadOnly)) {
        for (int i = 0; i < 400 && !corpus.atEnd(); ++i) {
            out.push_back(corpus.readLine().trimmed());
        }
    }
    return out;
}

// One line per value: its error, normalized text and the intervals of two weeks.
QByteArray evaluate(const QByteArray &expression, const char *region)
{
    OpeningHours oh(expression, OpeningHours::IntervalMode);
    oh.setLocation(48.14f, 11.58f);
    oh.setRegion(QString::fromLatin1(region));
    QByteArray out = QByteArray::number(int(oh.error())) + ' ' + oh.normalizedExpression();
    auto iv = oh.interval(QDateTime(QDate(2024, 12, 20), QTime(0, 0)));
    const QDateTime until(QDate(2025, 1, 3), QTime(0, 0));
    // The bound of 200 ends the walk for expressions with many short intervals before the two
    // weeks are over.
    for (int i = 0; iv.isValid() && i < 200; ++i) {
        out += ' ' + iv.begin().toString(Qt::ISODate).toLatin1() + '/' + iv.end().toString(Qt::ISODate).toLatin1() + '/'
            + QByteArray::number(int(iv.state())) + iv.comment().toUtf8();
        if (iv.hasOpenEnd() || iv.end() >= until) {
            break;
        }
        iv = oh.nextInterval(iv);
    }
    return out;
}

const char *const regions[] = {"DE-BY", "DE-BE", "AT", "FR", "US-NY", "GB-SCT", "NL", "IT"};

}

class ThreadsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parallelEvaluation()
    {
        const auto expressions = sampleExpressions();
        const int threadCount = 8;

        // Each thread has its own region, so that the process-wide caches fill from several threads at once.
        std::vector<std::vector<QByteArray>> results(threadCount);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < threadCount; ++t) {
            // t is copied because the loop changes it while threads run. Each thread appends only
            // to results[t], and the outer vector already has its full size, so no lock is needed.
            threads.emplace_back(QThread::create([&, t] {
                for (const auto &e : expressions) {
                    results[t].push_back(evaluate(e, regions[t]));
                }
            }));
            threads.back()->start();
        }
        for (auto &thread : threads) {
            // The limit is in milliseconds, so ten minutes for each thread.
            QVERIFY(thread->wait(600000));
        }

        for (int t = 0; t < threadCount; ++t) {
            QCOMPARE(results[t].size(), size_t(expressions.size()));
            for (int i = 0; i < expressions.size(); ++i) {
                QCOMPARE(results[t][i], evaluate(expressions[i], regions[t]));
            }
        }
    }
};

QTEST_GUILESS_MAIN(ThreadsTest)
#include "tst_threads.moc"
