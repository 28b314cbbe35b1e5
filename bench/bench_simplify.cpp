// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Vantor;

// Qt Test runs initTestCase() first, which fills m_values once for corpus(); the other two
// benchmarks build their own input. A skip there skips every benchmark.
class SimplifyBenchmark : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QFile file(QStringLiteral(VANTOR_CORPUS));
        if (!file.open(QIODevice::ReadOnly)) {
            QSKIP("corpus not available");
        }
        // Every 10th value keeps one iteration short enough to repeat.
        for (int line = 0; !file.atEnd(); ++line) {
            const QByteArray value = file.readLine().chopped(1);
            if (line % 10 == 0) {
                m_values.push_back(OpeningHours(value));
            }
        }
    }

    void corpus()
    {
        // The sum keeps the simplified texts in use; the check after the loop holds for any
        // result.
        qsizetype bytes = 0;
        QBENCHMARK {
            for (const OpeningHours &oh : std::as_const(m_values)) {
                bytes += oh.simplifiedExpression().size();
            }
        }
        QVERIFY(bytes >= 0);
    }

    void longWeek()
    {
        QByteArray expression;
        // Even steps give Tuesday and odd ones Monday: "Tu 10:00-12:00; Mo 10:00-12:00; Tu ...".
        // The 1000 rules repeat two days, but neighbours always differ.
        for (int i = 0; i < 1000; ++i) {
            expression += QByteArray(i ? "; " : "") + (i % 2 ? "Mo" : "Tu") + " 10:00-12:00";
        }
        // Parsed once outside the benchmark, so only simplifiedExpression() is timed.
        const OpeningHours oh(expression);
        QBENCHMARK {
            QVERIFY(!oh.simplifiedExpression().isEmpty());
        }
    }

    void jsonLd()
    {
        // A thousand equal entries of two days each, joined below by a plain openingHours text, so
        // one conversion handles both properties.
        QJsonArray list;
        for (int i = 0; i < 1000; ++i) {
            list.append(QJsonObject{{QStringLiteral("@type"), QStringLiteral("OpeningHoursSpecification")},
                                    {QStringLiteral("opens"), QStringLiteral("09:00")},
                                    {QStringLiteral("closes"), QStringLiteral("17:00")},
                                    {QStringLiteral("dayOfWeek"), QJsonArray{QStringLiteral("https://schema.org/Monday"),
                                                                             QStringLiteral("https://schema.org/Friday")}}});
        }
        const QJsonObject place{{QStringLiteral("openingHours"), QStringLiteral("Sa 10:00-14:00")},
                                {QStringLiteral("openingHoursSpecification"), list}};
        // Times the whole conversion from JSON. Any outcome except SyntaxError passes.
        QBENCHMARK {
            QVERIFY(OpeningHours::fromJsonLd(place).error() != OpeningHours::SyntaxError);
        }
    }

private:
    // Written by initTestCase() and only read afterwards.
    std::vector<OpeningHours> m_values;
};

QTEST_GUILESS_MAIN(SimplifyBenchmark)
#include "bench_simplify.moc"
