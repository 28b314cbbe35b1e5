// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTime>
#include <QTimeZone>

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

/// The bar drawn for the day labelled @p label ("Mon 2024-06-10"), as characters.
QString barOf(const QByteArray &out, const QByteArray &label)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(label)) {
            return QString::fromUtf8(line.mid(16));
        }
    }
    return {};
}

/// The interval lines listed under the day labelled @p label, with their indentation removed.
QList<QByteArray> intervalsOf(const QByteArray &out, const QByteArray &label)
{
    QList<QByteArray> lines;
    bool inDay = false;
    for (const QByteArray &line : out.split('\n')) {
        if (line.startsWith(label)) {
            inDay = true;
        } else if (inDay && line.startsWith("    ") && line.at(16) != ' ' && !line.contains("open  ")) {
            lines.append(line.mid(16));
        } else if (inDay) {
            break;
        }
    }
    return lines;
}

/// Runs a shell command line with the tool's path as $0, standard error collected.
Run runShell(const QString &script, const QStringList &arguments = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Berlin"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral(VANTOR_TOOL)} + arguments);
    process.waitForFinished(120000);
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

bool underSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

QString repeated(const char *glyph, int count)
{
    return QString::fromUtf8(glyph).repeated(count);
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

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("summary");

        QTest::newRow("all valid") << QStringList{"check", "Mo-Fr 08:00-18:00", "24/7"} << 0 << QByteArray("NoError 2");
        QTest::newRow("one syntax error") << QStringList{"check", "Mo-Fr 08:00-18:00", "Mo-Fr 08:00-"} << 1 << QByteArray("NoError 1, SyntaxError 1");
        QTest::newRow("holidays without region") << QStringList{"check", "Mo-Fr 08:00-18:00; PH off"} << 1 << QByteArray("MissingRegion 1");
        QTest::newRow("holidays with region") << QStringList{"check", "--region", "DE-BY", "Mo-Fr 08:00-18:00; PH off"} << 0 << QByteArray("NoError 1");
        QTest::newRow("region in lower case") << QStringList{"check", "--region=de-by", "PH off"} << 0 << QByteArray("NoError 1");
        QTest::newRow("sun without location") << QStringList{"check", "sunrise-sunset"} << 1 << QByteArray("MissingLocation 1");
        QTest::newRow("sun with location") << QStringList{"check", "--location", "-33.92,18.42", "sunrise-sunset"} << 0 << QByteArray("NoError 1");
        QTest::newRow("point in time in interval mode") << QStringList{"check", "Mo 12:00"} << 1 << QByteArray("IncompatibleMode 1");
        QTest::newRow("week: error") << QStringList{"week", "PH off"} << 1 << QByteArray("vantor week: MissingRegion (");
        QTest::newRow("now: error") << QStringList{"now", "Mo-Fr 08:00-"} << 1 << QByteArray("vantor now: SyntaxError");
    }
    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, summary);

        const Run run = runTool(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(summary), run.err.constData());
    }

    void noValues()
    {
        const Run run = runTool({"check"}, "\n \r\n");
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("vantor check: 0 values"), run.err.constData());
    }

    void jsonOutput_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<QByteArray>("normalized");
        QTest::addColumn<QByteArray>("simplified");

        QTest::newRow("canonical") << QByteArray("Mo-Fr 08:00-18:00") << QByteArray("NoError") << QByteArray("Mo-Fr 08:00-18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("lower case, one-digit hour") << QByteArray("mo-fr 8:00-18:00") << QByteArray("NoError") << QByteArray("Mo-Fr 08:00-18:00") << QByteArray("Mo-Fr 08:00-18:00");
        QTest::newRow("12-hour times") << QByteArray("Mon-Fri 9am-5:30pm") << QByteArray("NoError") << QByteArray("Mo-Fr 09:00-17:30") << QByteArray("Mo-Fr 09:00-17:30");
        QTest::newRow("Russian") << QByteArray("Пон-Пят с 9:00 до 18:00") << QByteArray("NoError") << QByteArray("Mo-Fr 09:00-18:00") << QByteArray("Mo-Fr 09:00-18:00");
        QTest::newRow("missing separator") << QByteArray("Mo-Fr 08:00-18:00 Sa 10:00-14:00") << QByteArray("NoError") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-14:00") << QByteArray("Mo-Fr 08:00-18:00; Sa 10:00-14:00");
        QTest::newRow("simplified differs") << QByteArray("Mo 08:00-12:00; Tu 08:00-12:00") << QByteArray("NoError") << QByteArray("Mo 08:00-12:00; Tu 08:00-12:00") << QByteArray("Mo,Tu 08:00-12:00");
        QTest::newRow("comment with quotes") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"") << QByteArray("NoError") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"");
        QTest::newRow("syntax error") << QByteArray("Mo-Fr 08:00-") << QByteArray("SyntaxError") << QByteArray() << QByteArray();
        QTest::newRow("missing region keeps text") << QByteArray("Mo-Fr 08:00-18:00; PH off") << QByteArray("MissingRegion") << QByteArray("Mo-Fr 08:00-18:00; PH off") << QByteArray("Mo-Fr 08:00-18:00; PH off");
    }
    void jsonOutput()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QByteArray, error);
        QFETCH(QByteArray, normalized);
        QFETCH(QByteArray, simplified);

        // As an argument and as a line of standard input: the same object.
        const Run fromArgument = runTool({"check", "--json", QString::fromUtf8(expression)});
        const Run fromInput = runTool({"check", "--json"}, expression + '\n');
        QCOMPARE(fromInput.out, fromArgument.out);
        QCOMPARE(fromArgument.status, error == "NoError" ? 0 : 1);

        const QList<QJsonObject> objects = jsonLines(fromArgument.out);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &object = objects[0];
        QCOMPARE(object.keys(), (QStringList{"error", "expression", "normalized", "simplified"}));
        QCOMPARE(object.value(QLatin1String("expression")).toString().toUtf8(), expression);
        QCOMPARE(object.value(QLatin1String("error")).toString().toUtf8(), error);
        QCOMPARE(object.value(QLatin1String("normalized")).toString().toUtf8(), normalized);
        QCOMPARE(object.value(QLatin1String("simplified")).toString().toUtf8(), simplified);

        // The tool adds nothing of its own to what the library answers.
        const OpeningHours reference(expression);
        QCOMPARE(errorName(reference.error()), error);
        QCOMPARE(reference.normalizedExpression(), normalized);
    }

    void textOutput()
    {
        const Run run = runTool({"check", "mo-fr 8:00-18:00", "Mo-Fr 08:00-", "Mo \"a\x1b[2Jb\" 10:00-12:00"});
        QCOMPARE(run.status, 1);
        const QByteArray expected = "input:      mo-fr 8:00-18:00\n"
                                    "error:      NoError\n"
                                    "normalized: Mo-Fr 08:00-18:00\n"
                                    "simplified: Mo-Fr 08:00-18:00\n"
                                    "\n"
                                    "input:      Mo-Fr 08:00-\n"
                                    "error:      SyntaxError\n"
                                    "\n"
                                    "input:      Mo \"a\\x1b[2Jb\" 10:00-12:00\n";
        QVERIFY2(run.out.startsWith(expected), run.out.constData());
        // A control character in a value never reaches the terminal as such.
        QVERIFY(!run.out.contains('\x1b'));
    }

    void week()
    {
        const Run run = runTool({"week", "Mo-Fr 08:00-18:00; Sa unknown \"ask\"; PH off", "--region", "DE-BY", "--from", "2024-05-27"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith("Mo-Fr 08:00-18:00; Sa unknown \"ask\"; PH off  (region DE-BY, time zone Europe/Berlin)\n"), run.out.constData());

        QCOMPARE(barOf(run.out, "Mon 2024-05-27"), repeated("░", 16) + repeated("█", 20) + repeated("░", 12));
        QCOMPARE(intervalsOf(run.out, "Mon 2024-05-27"), (QList<QByteArray>{"00:00-08:00  closed", "08:00-18:00  open", "18:00-24:00  closed"}));
        // Corpus Christi is a public holiday in Bavaria.
        QCOMPARE(barOf(run.out, "Thu 2024-05-30"), repeated("░", 48));
        QCOMPARE(intervalsOf(run.out, "Thu 2024-05-30"), (QList<QByteArray>{"00:00-24:00  closed  \"Fronleichnam\""}));
        QCOMPARE(barOf(run.out, "Sat 2024-06-01"), repeated("▒", 48));
        QCOMPARE(intervalsOf(run.out, "Sat 2024-06-01"), (QList<QByteArray>{"00:00-24:00  unknown \"ask\""}));
        QCOMPARE(barOf(run.out, "Sun 2024-06-02"), repeated("░", 48));
        QVERIFY(barOf(run.out, "Mon 2024-06-03").isEmpty()); // seven days by default
        QVERIFY(!run.out.contains('\x1b')); // no colour off a terminal
    }

    void weekHalfHours()
    {
        // A cell shows the state that covers most of its half hour.
        const Run run = runTool({"week", "Mo 08:10-09:50,12:00-12:10,14:00-14:20", "--from", "2024-06-10", "--days", "1"});
        QCOMPARE(run.status, 0);
        QCOMPARE(barOf(run.out, "Mon 2024-06-10"), repeated("░", 16) + repeated("█", 4) + repeated("░", 8) + repeated("█", 1) + repeated("░", 19));
        QCOMPARE(intervalsOf(run.out, "Mon 2024-06-10").size(), 7);
        QVERIFY(barOf(run.out, "Tue 2024-06-11").isEmpty());
    }

    void weekInTimeZone()
    {
        // The night of the change to summer time has 23 hours; the day still ends at 24:00.
        const Run run = runTool({"week", "Su 01:00-04:00", "--from", "2024-03-31", "--days", "1", "--tz", "Europe/Berlin"}, {}, "UTC");
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.contains("time zone Europe/Berlin"), run.out.constData());
        QCOMPARE(intervalsOf(run.out, "Sun 2024-03-31"), (QList<QByteArray>{"00:00-01:00  closed", "01:00-04:00  open", "04:00-24:00  closed"}));
    }

    void now_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("output");

        QTest::newRow("always open") << QByteArray("24/7") << QByteArray() << QByteArray("Open\nnow   open     (open begin) - (open end)\n");
        QTest::newRow("always closed") << QByteArray("off") << QByteArray() << QByteArray("Closed\nnow   closed   (open begin) - (open end)\n");
        QTest::newRow("comment") << QByteArray("24/7 open \"call us\"") << QByteArray() << QByteArray("Open (call us)\nnow   open     (open begin) - (open end)  \"call us\"\n");
    }
    void now()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QByteArray, output);
        const Run run = runTool({"now", QString::fromUtf8(expression)});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, output);
    }

    void nowNextInterval()
    {
        // The tool runs on Berlin time.
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime before = QDateTime::currentDateTime().toTimeZone(berlin);
        const Run run = runTool({"now", "Mo-Su 00:00-12:00"});
        const QDateTime after = QDateTime::currentDateTime().toTimeZone(berlin);
        const bool morning = before.time().hour() < 12;
        if (morning != (after.time().hour() < 12) || before.date() != after.date()) {
            QSKIP("the run crossed noon or midnight");
        }
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QCOMPARE(lines.size(), 4); // sentence, now, next, and the final newline
        const QByteArray tomorrow = before.date().addDays(1).toString(Qt::ISODate).toLatin1();
        QVERIFY2(lines[0].startsWith(morning ? "Open for " : "Currently closed, opens in "), lines[0].constData());
        QVERIFY2(lines[1].startsWith(morning ? "now   open " : "now   closed "), lines[1].constData());
        QVERIFY2(lines[2].startsWith(morning ? "next  closed " : "next  open "), lines[2].constData());
        QVERIFY2(lines[2].endsWith(tomorrow + (morning ? " 00:00" : " 12:00")), lines[2].constData());
    }

    void jsonLd()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("{\"@type\": \"Store\", \"openingHours\": \"Sa 10:00-14:00\",\n"
            "\"openingHoursSpecification\": [{\"@type\": \"OpeningHoursSpecification\", \"opens\": \"09:00\", \"closes\": \"17:00\",\n"
            "\"dayOfWeek\": \"https://schema.org/Monday\"}]}");
        file.close();
        const Run run = runTool({"jsonld", file.fileName()});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QByteArray("Sa 10:00-14:00; Mo 09:00-17:00 open\n"));
        QVERIFY(run.err.isEmpty());
    }

    void jsonLdInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("error");

        QTest::newRow("array of places") << QByteArray("[{\"openingHours\": \"Mo-Fr 08:00-18:00\"}, {\"openingHours\": [\"Sa 10:00-12:00\", \"Su off\"]}]") << QStringList()
                                         << 0 << QByteArray("Mo-Fr 08:00-18:00\nSa 10:00-12:00; Su off\n") << QByteArray();
        QTest::newRow("holidays without region") << QByteArray("{\"openingHours\": \"PH off\"}") << QStringList() << 1 << QByteArray("PH off\n") << QByteArray("MissingRegion");
        QTest::newRow("holidays with region") << QByteArray("{\"openingHours\": \"PH off\"}") << QStringList{"--region", "AT"} << 0 << QByteArray("PH off\n") << QByteArray();
        QTest::newRow("no opening hours") << QByteArray("{\"name\": \"Bakery\"}") << QStringList() << 1 << QByteArray("\n") << QByteArray("vantor jsonld: Null");
        QTest::newRow("not JSON") << QByteArray("{\"openingHours\": ") << QStringList() << 1 << QByteArray() << QByteArray("vantor jsonld: -: ");
        QTest::newRow("no object") << QByteArray("[]") << QStringList() << 1 << QByteArray() << QByteArray("no place object");
    }
    void jsonLdInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        QFETCH(QByteArray, error);

        const Run run = runTool(QStringList{"jsonld", "-"} + options, input);
        QCOMPARE(run.status, status);
        QCOMPARE(run.out, output);
        QVERIFY2(error.isEmpty() ? run.err.isEmpty() : run.err.contains(error), run.err.constData());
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

    // A full or closed standard output is a failure of the command, not a success.
    void outputFailure_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");

        QTest::newRow("check") << QStringList{"check", "Mo-Fr 08:00-18:00"} << QByteArray();
        QTest::newRow("check from standard input") << QStringList{"check", "--jobs", "4"} << QByteArray("Mo 10:00-12:00\n").repeated(5000);
        QTest::newRow("week") << QStringList{"week", "Mo-Fr 08:00-18:00"} << QByteArray();
        QTest::newRow("now") << QStringList{"now", "Mo-Fr 08:00-18:00"} << QByteArray();
        QTest::newRow("jsonld") << QStringList{"jsonld", "-"} << QByteArray("{\"openingHours\": \"Mo 10:00-12:00\"}");
    }
    void outputFailure()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);

        QTemporaryFile in;
        QVERIFY(in.open());
        in.write(input);
        in.close();
        const Run run = runShell(QStringLiteral("\"$0\" \"$@\" < '%1' > /dev/full").arg(in.fileName()), arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(": cannot write the output: No space left on device\n"), run.err.constData());
    }

    void closedPipe_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::newRow("one thread") << QStringLiteral("1");
        QTest::newRow("four threads") << QStringLiteral("4");
    }
    void closedPipe()
    {
        QFETCH(QString, jobs);
        QTemporaryFile in;
        QVERIFY(in.open());
        for (int i = 0; i < 200000; ++i) {
            in.write("Mo-Fr 08:00-18:00; Sa 10:00-14:00\n");
        }
        in.close();
        // With SIGPIPE ignored, only the failed write tells the tool that nobody reads any more.
        const Run run = runShell(QStringLiteral("trap '' PIPE; (\"$0\" check --jobs %1 < '%2'; echo \"status $?\" >&2) | head -n 1")
                                     .arg(jobs, in.fileName()));
        QCOMPARE(run.out, QByteArray("input:      Mo-Fr 08:00-18:00; Sa 10:00-14:00\n"));
        QVERIFY2(run.err.contains("vantor check: cannot write the output: Broken pipe\nstatus 2\n"), run.err.constData());
        QVERIFY2(!run.err.contains("values in"), run.err.constData());
    }

    void inputLimit()
    {
        const Run run = runShell(QStringLiteral("\"$0\" jsonld /dev/zero"));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("vantor: '/dev/zero' is larger than 256 MiB\n"), run.err.constData());
        const Run check = runShell(QStringLiteral("\"$0\" check < /dev/zero"));
        QCOMPARE(check.status, 2);
        QVERIFY2(check.err.contains("vantor check: standard input is larger than 256 MiB\n"), check.err.constData());
    }

    // A value too large for the memory the process may use gets an error; the others are still checked.
    void outOfMemory_data()
    {
        QTest::addColumn<QString>("jobs");
        QTest::newRow("one thread") << QStringLiteral("1");
        QTest::newRow("four threads") << QStringLiteral("4");
    }
    void outOfMemory()
    {
        QFETCH(QString, jobs);
        if (underSanitizer()) {
            QSKIP("a sanitizer's shadow memory does not fit under a small address-space limit");
        }
        QTemporaryFile in;
        QVERIFY(in.open());
        in.write("Mo 10:00-12:00\n");
        for (int i = 0; i < 8 << 20; ++i) {
            in.write("Mo, ");
        }
        in.write("\nTu 10:00-12:00\n");
        in.close();
        const Run run = runShell(QStringLiteral("ulimit -v 500000; \"$0\" check --json --jobs %1 < '%2'").arg(jobs, in.fileName()));
        QCOMPARE(run.status, 1);
        const QList<QJsonObject> objects = jsonLines(run.out);
        QCOMPARE(objects.size(), 3);
        QCOMPARE(objects[0].value(QLatin1String("error")).toString(), QStringLiteral("NoError"));
        QCOMPARE(objects[1].value(QLatin1String("error")).toString(), QStringLiteral("SyntaxError"));
        QCOMPARE(objects[2].value(QLatin1String("normalized")).toString(), QStringLiteral("Tu 10:00-12:00"));
        QVERIFY2(run.err.contains("3 values"), run.err.constData());
    }

    // Zones of the system's database that Qt's list of names leaves out, and offset names whose sign
    // the C library reads the other way round.
    void timeZones_data()
    {
        QTest::addColumn<QString>("zone");

        QTest::newRow("EST5EDT") << QStringLiteral("EST5EDT");
        QTest::newRow("Etc/GMT-14") << QStringLiteral("Etc/GMT-14");
        QTest::newRow("Etc/GMT+5") << QStringLiteral("Etc/GMT+5");
        QTest::newRow("UTC+05:00") << QStringLiteral("UTC+05:00");
        QTest::newRow("UTC-03:30") << QStringLiteral("UTC-03:30");
        QTest::newRow("UTC") << QStringLiteral("UTC");
    }
    void timeZones()
    {
        QFETCH(QString, zone);

        // One rule per hour, each with its hour as comment: the first line names the hour of the zone's clock now.
        QStringList hours;
        for (int h = 0; h < 24; ++h) {
            hours += QStringLiteral("%1:00-%2:00 \"%3\"").arg(h, 2, 10, QLatin1Char('0')).arg(h + 1, 2, 10, QLatin1Char('0')).arg(h);
        }
        const QTimeZone timeZone(zone.toLatin1());
        QVERIFY(timeZone.isValid());
        const auto hourNow = [&timeZone] {
            return QByteArray::number(QDateTime::currentDateTimeUtc().toTimeZone(timeZone).time().hour());
        };
        const QByteArray before = hourNow();
        const Run run = runTool({"now", hours.join(QStringLiteral(", ")), "--tz", zone}, {}, "Europe/Berlin");
        const QByteArray after = hourNow();
        QCOMPARE(run.status, 0);
        const QByteArray first = run.out.left(run.out.indexOf('\n'));
        QVERIFY2(first == before || first == after, run.out.constData());

        const Run unknown = runTool({"now", "24/7", "--tz", zone + QStringLiteral("x")});
        QCOMPARE(unknown.status, 2);
    }
};

QTEST_GUILESS_MAIN(ToolTest)

#include "tst_tool.moc"
