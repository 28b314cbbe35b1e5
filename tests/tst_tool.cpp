// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>

using namespace Vantor;

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments, const QByteArray &input = {}, const QByteArray &tz = "Europe/Berlin")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(tz));
    env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VANTOR_TOOL), arguments);
    if (!process.waitForStarted()) {
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QByteArray errorName(OpeningHours::Error error)
{
    return QMetaEnum::fromType<OpeningHours::Error>().valueToKey(error);
}

QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning() << "not a JSON object:" << line;
            return {};
        }
        objects.append(document.object());
    }
    return objects;
}

}

class ToolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");

        QTest::newRow("command: none") << QStringList() << QByteArray("no command");
        QTest::newRow("command: unknown") << QStringList{"frobnicate"} << QByteArray("'frobnicate'");
        QTest::newRow("option: unknown") << QStringList{"check", "--frob", "Mo"} << QByteArray("'--frob'");
        QTest::newRow("option: unknown short") << QStringList{"week", "-x", "Mo"} << QByteArray("'-x'");
        QTest::newRow("option: missing value") << QStringList{"check", "--region"} << QByteArray("'--region'");
        QTest::newRow("option: value on a flag") << QStringList{"check", "--json=yes", "Mo"} << QByteArray("'--json'");
        QTest::newRow("date: month 13") << QStringList{"week", "Mo", "--from", "2024-13-01"} << QByteArray("'2024-13-01'");
        QTest::newRow("date: 30 February") << QStringList{"week", "Mo", "--from=2024-02-30"} << QByteArray("'2024-02-30'");
        QTest::newRow("date: not a date") << QStringList{"week", "Mo", "--from", "tomorrow"} << QByteArray("'tomorrow'");
        QTest::newRow("location: latitude out of range") << QStringList{"check", "--location", "91,10", "Mo"} << QByteArray("'91,10'");
        QTest::newRow("location: longitude out of range") << QStringList{"now", "Mo", "--location", "10,-180.5"} << QByteArray("'10,-180.5'");
        QTest::newRow("location: one number") << QStringList{"week", "Mo", "--location", "52.5"} << QByteArray("'52.5'");
        QTest::newRow("location: not numbers") << QStringList{"check", "--location", "north,east", "Mo"} << QByteArray("'north,east'");
        QTest::newRow("location: not finite") << QStringList{"check", "--location", "nan,inf", "Mo"} << QByteArray("'nan,inf'");
        QTest::newRow("mode: unknown") << QStringList{"check", "--mode", "sometimes", "Mo"} << QByteArray("'sometimes'");
        QTest::newRow("jobs: zero") << QStringList{"check", "--jobs", "0", "Mo"} << QByteArray("'0'");
        QTest::newRow("jobs: not a number") << QStringList{"check", "--jobs", "many", "Mo"} << QByteArray("'many'");
        QTest::newRow("days: too many") << QStringList{"week", "Mo", "--days", "367"} << QByteArray("'367'");
        QTest::newRow("time zone: unknown") << QStringList{"week", "Mo", "--tz", "Mars/Olympus_Mons"} << QByteArray("'Mars/Olympus_Mons'");
        QTest::newRow("expression: missing") << QStringList{"week"} << QByteArray("no expression");
        QTest::newRow("expression: two for now") << QStringList{"now", "Mo-Fr", "08:00-18:00"} << QByteArray("'08:00-18:00'");
        QTest::newRow("jsonld: no file") << QStringList{"jsonld"} << QByteArray("no file");
        QTest::newRow("jsonld: unreadable file") << QStringList{"jsonld", "does-not-exist.json"} << QByteArray("'does-not-exist.json'");
    }
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);

        const Run run = runTool(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        const QList<QByteArray> lines = run.err.split('\n');
        QVERIFY2(lines.size() >= 2, run.err.constData());
        QVERIFY2(lines[0].startsWith("vantor: ") && lines[0].contains(named), lines[0].constData());
        QVERIFY2(lines[1].startsWith("usage: vantor"), run.err.constData());
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("overall") << QStringList{"--help"};
        QTest::newRow("check") << QStringList{"check", "--help"};
        QTest::newRow("week") << QStringList{"week", "-h"};
    }
    void help()
    {
        QFETCH(QStringList, arguments);
        const Run run = runTool(arguments);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith("usage: vantor"));
        QVERIFY(run.err.isEmpty());
    }

    void jobsKeepInputOrder()
    {
        // Distinct values, with some that fail, so that a reordering shows in the output.
        QByteArray input;
        QList<QByteArray> expressions;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray value = i % 7 == 0 ? "Mo " + QByteArray::number(i) + ":xx"
                                                : "Mo-Fr " + QByteArray::number(i % 24).rightJustified(2, '0') + ':' + QByteArray::number(i % 60).rightJustified(2, '0') + "-23:59";
            expressions.append(value);
            input += value + (i % 2 ? "\n" : "\r\n");
        }
        input += "\n   \n"; // blank lines hold no value

        const Run one = runTool({"check", "--json", "--jobs", "1"}, input);
        const Run four = runTool({"check", "--json", "--jobs", "4"}, input);
        QCOMPARE(four.out, one.out);
        QCOMPARE(four.status, one.status);

        const QList<QJsonObject> objects = jsonLines(four.out);
        QCOMPARE(objects.size(), expressions.size());
        for (int i = 0; i < expressions.size(); ++i) {
            QCOMPARE(objects[i].value(QLatin1String("expression")).toString().toUtf8(), expressions[i]);
        }
        QVERIFY2(four.err.contains("3000 values"), four.err.constData());
    }

    void nonUtf8Input()
    {
        const QByteArray value("Mo-Fr 08:00-18:00 \"caf\xe9\"\xff");
        const OpeningHours reference(value);
        const Run run = runTool({"check", "--json"}, value + '\n');
        QCOMPARE(run.status, reference.error() == OpeningHours::NoError ? 0 : 1);
        const QList<QJsonObject> objects = jsonLines(run.out);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects[0].value(QLatin1String("error")).toString().toLatin1(), errorName(reference.error()));
        QCOMPARE(objects[0].value(QLatin1String("normalized")).toString(), QString::fromUtf8(reference.normalizedExpression()));
    }
};

QTEST_GUILESS_MAIN(ToolTest)

#include "tst_tool.moc"
