// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours.h"

#include <QFile>
#include <QTest>

using namespace Vantor;

namespace {
/// The corpus escapes line feeds, carriage returns and backslashes, one value per line.
QByteArray unescape(const QByteArray &line)
{
    QByteArray out;
    out.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char c = line[++i];
            out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
        } else {
            out += line[i];
        }
    }
    return out;
}

// Some normalized texts do not read back the same, because the writing rules drop a month, a year
// or a day offset that the grammar then supplies differently (see tst_normalize): 57 of the
// corpus' values. Anything beyond one in a thousand parsed values is a new fault.
constexpr int nonRoundTripsPerThousand = 1;
}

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
            const QByteArray expression = unescape(lines[i]);
            const OpeningHours oh(expression, OpeningHours::IntervalMode);
            const QByteArray normalized = oh.normalizedExpression();
            if (oh.error() == OpeningHours::SyntaxError) {
                QVERIFY(normalized.isEmpty());
                continue;
            }
            ++parsed;
            QVERIFY(oh.error() != OpeningHours::EvaluationError);
            const OpeningHours again(normalized, OpeningHours::IntervalMode);
            if (again.normalizedExpression() != normalized) {
                ++mismatches;
                if (examples.size() < 5) {
                    examples += expression + " -> " + normalized + " -> " + again.normalizedExpression();
                }
            }
        }
        qInfo("replayed %d values, %d parsed, %d without a stable normalized text", replayed, parsed, mismatches);
        QVERIFY(replayed > 30000);
        // Most real values parse; a collapse here means the lexer or grammar lost a construct.
        QVERIFY(parsed * 10 > replayed * 6);
        QVERIFY2(mismatches * 1000 <= parsed * nonRoundTripsPerThousand, examples.join('\n').constData());
    }
};

QTEST_GUILESS_MAIN(CorpusTest)
#include "tst_corpus.moc"
