// SPDX-License-Identifier: LGPL-2.1-or-later
#include "corpus.h"
#include "meaning.h"
#include "parser/repair_p.h"
#include <Vantor/openinghours.h>

#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QTest>

#include <algorithm>

using namespace Vantor;


class CorpusTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every real value that parses has a normalized text that reads back with the same error, as the
    // same text and, on every 20th value (VANTOR_FULL_CORPUS=1: every value), with the same meaning
    // over a year; its simplified text is never empty and reads back with the same error. Under the
    // address sanitizer a sparser sample keeps the run short. Every value takes about ten minutes, so
    // such a run also needs QTEST_FUNCTION_TIMEOUT raised above QtTest's five.
    void replay()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        const bool everyValue = qEnvironmentVariableIntValue("VANTOR_FULL_CORPUS") != 0;
#ifdef VANTOR_UNDER_ASAN
        const int stride = 400;
#else
        const int stride = 20;
#endif
        const QList<QByteArray> lines = file.readAll().split('\n');
        int replayed = 0;
        int parsed = 0;
        int compared = 0;
        QByteArrayList failures;
        auto fail = [&failures](const QByteArray &what, const QByteArray &expression, const QByteArray &text) {
            if (failures.size() < 20) {
                failures += what + ": " + expression + " -> " + text;
            }
        };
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
            const QByteArray simplified = oh.simplifiedExpression();
            if (simplified.isEmpty()) {
                fail("empty simplified text", expression, normalized);
            } else if (OpeningHours(simplified, OpeningHours::IntervalMode).error() != oh.error()) {
                fail("simplified text with another error", expression, simplified);
            }
            const OpeningHours again(normalized, OpeningHours::IntervalMode);
            if (again.error() != oh.error()) {
                fail("normalized text with another error", expression, normalized);
            } else if (again.normalizedExpression() != normalized) {
                fail("normalized text reads back as another", expression, normalized + " -> " + again.normalizedExpression());
            } else if (everyValue || parsed % stride == 0) {
                ++compared;
                const QStringList meaning = meaningOverYear(expression);
                const QStringList readBack = meaningOverYear(normalized);
                if (readBack != meaning) {
                    fail("normalized text means something else", expression, normalized + ": " + firstDifferingLine(meaning, readBack).toUtf8());
                }
            }
        }
        qInfo("replayed %d values, %d parsed, meaning compared for %d", replayed, parsed, compared);
        QVERIFY(replayed > 30000);
        // Most real values parse; a collapse here means the lexer or grammar lost a construct.
        QVERIFY(parsed * 10 > replayed * 6);
        QVERIFY2(failures.isEmpty(), failures.join('\n').constData());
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
                // The digest of the block as it reads now, for recording a deliberate change of spelling.
                changed += "block of lines " + QByteArray::number(first + 1) + " to " + QByteArray::number(first + corpusBaselineBlock)
                    + " reads differently now (digest " + corpusBlockDigest(hash) + "):\n" + block.join('\n');
            }
        }
        QVERIFY2(changed.isEmpty(), changed.join("\n\n").constData());
    }

    // Each pass of the second reading returns at once when the text's tokens hold nothing it
    // rewrites. That check must never skip a rewrite: over every real value and every committed
    // fuzz input, the second reading's text is the same with the checks and without them.
    void repairChecksSkipNoRewrite()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        QList<QByteArray> inputs;
        for (const QByteArray &line : file.readAll().split('\n')) {
            inputs.append(unescapeCorpusLine(line));
        }
        const qsizetype values = inputs.size();
        for (const char *target : {"expression", "jsonld", "model"}) {
            const QDir dir(QStringLiteral(VANTOR_SOURCE_DIR "/fuzz/corpus/") + QLatin1String(target));
            for (const QString &name : dir.entryList(QDir::Files)) {
                QFile input(dir.filePath(name));
                QVERIFY(input.open(QIODevice::ReadOnly));
                // A model input begins with two bytes of evaluation settings.
                inputs.append(qstrcmp(target, "model") == 0 ? input.readAll().mid(2) : input.readAll());
            }
        }
        QVERIFY(inputs.size() > values);
        int rewritten = 0;
        for (const QByteArray &input : inputs) {
            const QByteArray checked = repairedExpression(input.constData(), int(input.size()), RepairChecks::On);
            const QByteArray unchecked = repairedExpression(input.constData(), int(input.size()), RepairChecks::Off);
            QVERIFY2(checked == unchecked, (input + " -> " + unchecked + ", with the checks " + checked).constData());
            rewritten += !unchecked.isEmpty();
        }
        qInfo("%lld inputs, %d rewritten", inputs.size(), rewritten);
    }
};

QTEST_GUILESS_MAIN(CorpusTest)
#include "tst_corpus.moc"
