// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QTemporaryFile>
#include <QTest>
#include <QTime>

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
        QCOMPARE(object.keys(), (QStringList{"error", "error_length", "error_message", "error_position", "expression", "normalized", "simplified", "warnings"}));
        QCOMPARE(object.value(QLatin1String("expression")).toString().toUtf8(), expression);
        QCOMPARE(object.value(QLatin1String("error")).toString().toUtf8(), error);
        QCOMPARE(object.value(QLatin1String("normalized")).toString().toUtf8(), normalized);
        QCOMPARE(object.value(QLatin1String("simplified")).toString().toUtf8(), simplified);

        // The tool adds nothing of its own to what the library answers.
        const OpeningHours reference(expression);
        QCOMPARE(errorName(reference.error()), error);
        QCOMPARE(reference.normalizedExpression(), normalized);
        QCOMPARE(object.value(QLatin1String("error_position")).toInt(), reference.errorPosition());
        QCOMPARE(object.value(QLatin1String("error_length")).toInt(), reference.errorLength());
        QCOMPARE(object.value(QLatin1String("error_message")).toString(), reference.errorMessage());
        QCOMPARE(object.value(QLatin1String("error_message")).isNull(), reference.errorMessage().isNull());
        const QJsonArray warnings = object.value(QLatin1String("warnings")).toArray();
        QCOMPARE(warnings.size(), reference.warnings().size());
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            const QJsonObject w = warnings.at(i).toObject();
            QCOMPARE(w.keys(), (QStringList{"kind", "length", "message", "position", "suggestion"}));
            QCOMPARE(w.value(QLatin1String("position")).toInt(), reference.warnings().at(i).position());
            QCOMPARE(w.value(QLatin1String("length")).toInt(), reference.warnings().at(i).length());
            QCOMPARE(w.value(QLatin1String("suggestion")).toString(), reference.warnings().at(i).suggestion());
        }
    }

    void warningsOutput()
    {
        const Run plain = runTool({"check", "Montag 10:00-12:00"});
        QVERIFY2(!plain.out.contains("warning:"), plain.out.constData());
        const Run run = runTool({"check", "--warnings", "Пн 10:00-12:00;"});
        QCOMPARE(run.status, 0);
        const QByteArray expected = "input:      Пн 10:00-12:00;\n"
                                    "error:      NoError\n"
                                    "warning:\n"
                                    "            Пн 10:00-12:00;\n"
                                    "            ^^\n"
                                    "            “Пн” is read as “Mo” → Mo\n"
                                    "warning:\n"
                                    "            Пн 10:00-12:00;\n"
                                    "                          ^\n"
                                    "            the separator at the end is left out\n"
                                    "normalized: Mo 10:00-12:00\n";
        QVERIFY2(run.out.startsWith(expected), run.out.constData());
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
                                    "            Mo-Fr 08:00-\n"
                                    "                        ^\n"
                                    "            the value ends too early after “-”; expected a time, a number or “(”\n"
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
};

QTEST_GUILESS_MAIN(ToolTest)

#include "tst_tool.moc"
