// SPDX-License-Identifier: LGPL-2.1-or-later
#include "corpus.h"
#include "openinghours.h"
#include "roundtripexceptions.h"

#include <QFile>
#include <QMetaEnum>
#include <QTest>

#include <algorithm>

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

    // Forgiving readings added later never change what a value that parsed before reads as: the
    // baseline holds, per block of values, a hash of the outcomes of those that parsed then.
    void acceptedValuesUnchanged()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        QFile baselineFile(QStringLiteral(VANTOR_SOURCE_DIR "/tests/data/corpus-baseline.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        QVERIFY(baselineFile.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeAll(QByteArray());
        QList<QByteArray> baseline = baselineFile.readAll().split('\n');
        baseline.removeIf([](const QByteArray &entry) { return entry.isEmpty() || entry.startsWith('#'); });
        QCOMPARE(baseline.size(), (lines.size() + corpusBaselineBlock - 1) / corpusBaselineBlock);

        const QMetaEnum errors = QMetaEnum::fromType<OpeningHours::Error>();
        QByteArrayList changed;
        for (qsizetype b = 0; b < baseline.size(); ++b) {
            const QList<QByteArray> fields = baseline[b].split(' ');
            QCOMPARE(fields.size(), 2);
            QList<qsizetype> rejected;
            if (fields[1] != "-") {
                for (const QByteArray &position : fields[1].split(',')) {
                    rejected.append(position.toLongLong());
                }
            }
            QCryptographicHash hash(QCryptographicHash::Sha1);
            QByteArrayList block;
            const qsizetype first = b * corpusBaselineBlock;
            for (qsizetype i = first; i < std::min(lines.size(), first + corpusBaselineBlock); ++i) {
                if (rejected.contains(i - first)) {
                    continue;
                }
                const OpeningHours oh(unescapeCorpusLine(lines[i]), OpeningHours::IntervalMode);
                addCorpusOutcome(hash, errors.valueToKey(oh.error()), oh.normalizedExpression());
                block += lines[i] + " -> " + errors.valueToKey(oh.error()) + ' ' + oh.normalizedExpression();
            }
            if (corpusBlockDigest(hash) != fields[0] && changed.size() < 3) {
                changed += "block of lines " + QByteArray::number(first + 1) + " to " + QByteArray::number(first + corpusBaselineBlock)
                    + " reads differently now:\n" + block.join('\n');
            }
        }
        QVERIFY2(changed.isEmpty(), changed.join("\n\n").constData());
    }
};

QTEST_GUILESS_MAIN(CorpusTest)
#include "tst_corpus.moc"
