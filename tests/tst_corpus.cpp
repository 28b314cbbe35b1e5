// SPDX-License-Identifier: LGPL-2.1-or-later
#include "corpus.h"
#include <Vantor/openinghours.h>
#include "roundtripexceptions.h"

#include <QFile>
#include <QTest>

using namespace Vantor;

class CorpusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void replay()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        int replayed = 0;
        int parsed = 0;
        int mismatches = 0;
        QByteArrayList examples;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty()) {
                continue;
            }
            ++replayed;
            const QByteArray expression = unescapeCorpusLine(lines[i]);
            const OpeningHours oh(expression, OpeningHours::IntervalMode);
            const QByteArray normalized = oh.normalizedExpression();
            if (oh.error() == OpeningHours::SyntaxError) {
                QVERIFY(normalized.isEmpty());
                continue;
            }
            ++parsed;
            QVERIFY(oh.error() != OpeningHours::EvaluationError);
            const OpeningHours again(normalized, OpeningHours::IntervalMode);
            if (again.normalizedExpression() != normalized && !mayNotRoundTrip(expression, OpeningHours::IntervalMode)) {
                ++mismatches;
                if (examples.size() < 20) {
                    examples += expression + " -> " + normalized + " -> " + again.normalizedExpression();
                }
            }
        }
        qInfo("replayed %d values, %d parsed, %d without a stable normalized text outside the known exceptions", replayed, parsed, mismatches);
        QVERIFY(replayed > 30000);
        // Most real values parse; a collapse here means the lexer or grammar lost a construct.
        QVERIFY(parsed * 10 > replayed * 6);
        QVERIFY2(mismatches == 0, examples.join('\n').constData());
    }
};

QTEST_GUILESS_MAIN(CorpusTest)
#include "tst_corpus.moc"
