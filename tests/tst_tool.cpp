// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>

#include <Vantor/version.h>

#include "json.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaEnum>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>
#include <QTime>
#include <QTimeZone>

#include <memory>
#include <vector>

using namespace Vantor;

namespace {

// Runs the command-line tool as a child process and checks its exit status, standard output and
// standard error. One runner starts the tool directly and another goes through a shell, for tests
// that need redirections, pipes or limits; both hand back the same structure. Many tests are
// driven by tables: a slot ending in _data fills the rows, and Qt Test then calls the slot of the
// same name once per row. Small helpers split the captured output into JSON objects, day bars or
// interval lines. Where possible the expected answer comes from the library or from Qt's own JSON
// writer, called in this process.
struct Run {
    // Stays -1 when the tool did not start or was ended by a crash or signal. The tests expect 0,
    // 1 or 2, so -1 fails a comparison of the status.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the tool, feeds it the input and collects both streams after it ends. The zone defaults
// to Berlin, which the expected dates, headings and summer time cases of many rows rest on.
Run runTool(const QStringList &arguments, const QByteArray &input = {}, const QByteArray &tz = "Europe/Berlin")
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is inherited; only the local zone and the wish for no colour are
    // fixed, so that the output does not vary with the machine's own settings.
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(tz));
    env.insert(QStringLiteral("NO_COLOR"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VANTOR_TOOL), arguments);
    if (!process.waitForStarted()) {
        return {};
    }
    process.write(input);
    // write() only queues the data. Closing the channel takes effect after the queue is written
    // and gives the tool its end of file; without it a command reading standard input would wait
    // for more.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    Run run;
    // An exit code has a meaning only after a normal exit, so a crash is mapped to -1 instead of
    // being read as a code.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Looks up the enumerator's name in the meta-object, so that the tables can spell errors as the
// tool prints them. A number that is no enumerator gives an empty array.
QByteArray errorName(OpeningHours::Error error)
{
    return QMetaEnum::fromType<OpeningHours::Error>().valueToKey(error);
}

// Parses output that holds one JSON object per line. A single bad line empties the whole result,
// so a caller that expects rows sees a wrong count and not a partly matching list.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n')) {
        // Output ending in a newline splits into one piece more than it has lines; that last,
        // empty piece is no row.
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
            // A label such as "Mon 2024-06-10" takes 14 bytes and two more columns separate it
            // from the bar. The cut counts bytes and must come before decoding; it is exact
            // because everything before the bar is ASCII.
            return QString::fromUtf8(line.mid(16));
        }
    }
    // A day that is not printed gives an empty string, which the week tests use to show that the
    // output stops after the last day asked for.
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
            // An interval line is indented, has text in column 16 and does not contain "open"
            // followed by two spaces. The cut at 16 is the same column at which barOf() finds the
            // bar.
            lines.append(line.mid(16));
        } else if (inDay) {
            // The first line that does not qualify ends the day, so the intervals of the following
            // day are never mixed in.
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
    // What follows the tool's path becomes $1 and onwards. A script that writes "$@" passes these
    // on one by one, so an expression with spaces or semicolons stays a single argument and needs
    // no quoting.
    process.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral(VANTOR_TOOL)} + arguments);
    process.waitForFinished(120000);
    Run run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Tells whether this test program, not the tool, is built with the address or thread sanitizer.
// GCC defines macros for them, while Clang answers through __has_feature. The inner condition
// stands on its own level because a compiler without __has_feature could not parse it.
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

// Repeats the decoded glyph, so count is a number of cells and not of bytes. A day has 48 cells of
// half an hour, and the counts in each expected bar add up to that.
QString repeated(const char *glyph, int count)
{
    return QString::fromUtf8(glyph).repeated(count);
}

}

class ToolTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the arguments of a wrong call and a text the message must contain, mostly the
    // offending word in its quotes. Some rows give an option's value after a space and others
    // after "=", so that both spellings reach the same checks.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("named");

        QTest::newRow("command: none") << QStringList() << QByteArray("no command");
        QTest::newRow("command: unknown") << QStringList{"frobnicate"} << QByteArray("'frobnicate'");
        QTest::newRow("help: unknown command") << QStringList{"help", "frobnicate"} << QByteArray("'frobnicate'");
        QTest::newRow("file: missing value") << QStringList{"check", "-f"} << QByteArray("'--file'");
        // Short options are not combined: the message has to name the whole word '-jf', not treat
        // it as -j followed by -f with the value x.
        QTest::newRow("file: value on the short flag's neighbour") << QStringList{"check", "-jf", "x"} << QByteArray("'-jf'");
        QTest::newRow("strict: value on a flag") << QStringList{"check", "--strict=no", "Mo"} << QByteArray("'--strict'");
        QTest::newRow("region: no calendar at all") << QStringList{"check", "--region", "XX", "Mo"} << QByteArray("'XX'");
        QTest::newRow("at: not a time") << QStringList{"now", "24/7", "--at", "noon"} << QByteArray("'noon'");
        QTest::newRow("at: a date alone") << QStringList{"now", "24/7", "--at", "2024-06-10"} << QByteArray("'2024-06-10'");
        QTest::newRow("at: a zone offset") << QStringList{"now", "24/7", "--at", "2024-06-10T12:00+02:00"} << QByteArray("'2024-06-10T12:00+02:00'");
        // This time does not exist in Berlin, where clocks went from 02:00 straight to 03:00 that
        // night. The row depends on the default zone of runTool().
        QTest::newRow("at: skipped by summer time") << QStringList{"now", "24/7", "--at", "2024-03-31T02:30"} << QByteArray("'2024-03-31T02:30'");
        QTest::newRow("at: hour 24") << QStringList{"now", "24/7", "--at=2024-06-10 24:30"} << QByteArray("'2024-06-10 24:30'");
        QTest::newRow("option: unknown") << QStringList{"check", "--frob", "Mo"} << QByteArray("'--frob'");
        QTest::newRow("option: unknown short") << QStringList{"week", "-x", "Mo"} << QByteArray("'-x'");
        QTest::newRow("option: missing value") << QStringList{"check", "--region"} << QByteArray("'--region'");
        QTest::newRow("option: value on a flag") << QStringList{"check", "--json=yes", "Mo"} << QByteArray("'--json'");
        QTest::newRow("date: month 13") << QStringList{"week", "Mo", "--from", "2024-13-01"} << QByteArray("'2024-13-01'");
        QTest::newRow("date: 30 February") << QStringList{"week", "Mo", "--from=2024-02-30"} << QByteArray("'2024-02-30'");
        QTest::newRow("date: not a date") << QStringList{"week", "Mo", "--from", "tomorrow"} << QByteArray("'tomorrow'");
        QTest::newRow("location: latitude out of range") << QStringList{"check", "--location", "91,10", "Mo"} << QByteArray("'91,10'");
        // The longitude lies half a degree beyond -180, while the latitude of 10 is fine, so only
        // the check of the second number can reject it.
        QTest::newRow("location: longitude out of range") << QStringList{"now", "Mo", "--location", "10,-180.5"} << QByteArray("'10,-180.5'");
        QTest::newRow("location: one number") << QStringList{"week", "Mo", "--location", "52.5"} << QByteArray("'52.5'");
        QTest::newRow("location: not numbers") << QStringList{"check", "--location", "north,east", "Mo"} << QByteArray("'north,east'");
        // Number parsers commonly accept "nan" and "inf", and a comparison with nan is false, so a
        // plain test for being too small or too large would let it through.
        QTest::newRow("location: not finite") << QStringList{"check", "--location", "nan,inf", "Mo"} << QByteArray("'nan,inf'");
        QTest::newRow("mode: unknown") << QStringList{"check", "--mode", "sometimes", "Mo"} << QByteArray("'sometimes'");
        QTest::newRow("jobs: zero") << QStringList{"check", "--jobs", "0", "Mo"} << QByteArray("'0'");
        QTest::newRow("jobs: not a number") << QStringList{"check", "--jobs", "many", "Mo"} << QByteArray("'many'");
        QTest::newRow("days: too many") << QStringList{"week", "Mo", "--days", "367"} << QByteArray("'367'");
        QTest::newRow("time zone: unknown") << QStringList{"week", "Mo", "--tz", "Mars/Olympus_Mons"} << QByteArray("'Mars/Olympus_Mons'");
        QTest::newRow("expression: missing") << QStringList{"week"} << QByteArray("no expression");
        // An expression typed without quotes arrives as two arguments. The now command takes one,
        // and the message names the second.
        QTest::newRow("expression: two for now") << QStringList{"now", "Mo-Fr", "08:00-18:00"} << QByteArray("'08:00-18:00'");
        QTest::newRow("jsonld: no file") << QStringList{"jsonld"} << QByteArray("no file");
    }
    // Checks that a wrong call gives status 2, no standard output and a single line on standard
    // error made of the program's name, the problem and a pointer to the help.
    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, named);

        const Run run = runTool(arguments);
        QCOMPARE(run.status, 2);
        // Nothing may reach standard output, so that a script reading results from a pipe does not
        // take an error message for one.
        QVERIFY(run.out.isEmpty());
        // One line that names the problem and where to read more; not the whole usage text.
        QVERIFY2(run.err.count('\n') == 1 && run.err.endsWith('\n'), run.err.constData());
        QVERIFY2(run.err.startsWith("vantor: ") && run.err.contains(named), run.err.constData());
        // The pointer names a command's own help only if the first argument is one of these four.
        // For "week" alone it is 'vantor week --help'; for "frobnicate", "help frobnicate" or no
        // arguments it is 'vantor --help'. The test for an empty list has to come first, as
        // arguments[0] needs an element.
        const bool commandKnown = !arguments.isEmpty() && QStringList({"check", "week", "now", "jsonld"}).contains(arguments[0]);
        const QByteArray see = commandKnown ? "; see 'vantor " + arguments[0].toLatin1() + " --help'\n" : QByteArray("; see 'vantor --help'\n");
        QVERIFY2(run.err.endsWith(see), run.err.constData());
    }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("overall") << QStringList{"--help"};
        QTest::newRow("check") << QStringList{"check", "--help"};
        QTest::newRow("week") << QStringList{"week", "-h"};
        QTest::newRow("help alone") << QStringList{"help"};
        // Adds one row per command for the "help COMMAND" form, with the command in the row's name
        // so that a failure tells which one it was.
        for (const char *command : {"check", "week", "now", "jsonld"}) {
            QTest::newRow(qPrintable(QStringLiteral("help %1").arg(QLatin1String(command)))) << QStringList{"help", command};
        }
    }
    // Help that was asked for goes to standard output with status 0 and leaves standard error
    // empty, the reverse of what usageErrors() expects of a wrong call.
    void help()
    {
        QFETCH(QStringList, arguments);
        const Run run = runTool(arguments);
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.startsWith("usage: vantor"));
        QVERIFY(run.err.isEmpty());
        // "vantor help COMMAND" is "vantor COMMAND --help"; "vantor help" is "vantor --help".
        if (arguments.value(0) == "help") {
            // Both spellings are run and their full texts compared, so the two ways to the help
            // cannot drift apart. Rows that begin with another word skip this second run.
            const Run direct = runTool(arguments.size() > 1 ? QStringList{arguments[1], "--help"} : QStringList{"--help"});
            QCOMPARE(run.out, direct.out);
            if (arguments.size() > 1) {
                // The space after the command's name makes the match cover the whole word and not
                // just a beginning of it.
                QVERIFY(run.out.startsWith("usage: vantor " + arguments[1].toLatin1() + ' '));
            }
        }
    }

    void version_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("short") << QStringLiteral("-V");
        QTest::newRow("long") << QStringLiteral("--version");
    }
    void version()
    {
        QFETCH(QString, option);
        const Run run = runTool({option});
        QCOMPARE(run.status, 0);
        // The macro is a string literal from the library's header and is joined with its
        // neighbours at compile time. The tool must therefore report the version of the headers
        // this test was built with.
        QCOMPARE(run.out, QByteArray("vantor " VANTOR_VERSION_STRING "\n"));
    }

    // The summary column is a part of standard error that must appear. In these rows status 0
    // means that no value counts as wrong, 1 that at least one does, and 2 that a file could not
    // be read.
    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("summary");

        QTest::newRow("all valid") << QStringList{"check", "Mo-Fr 08:00-18:00", "24/7"} << 0 << QByteArray("NoError 2");
        QTest::newRow("one syntax error") << QStringList{"check", "Mo-Fr 08:00-18:00", "Mo-Fr 08:00-"} << 1 << QByteArray("NoError 1, SyntaxError 1");
        // Valid values that need context to be evaluated are not wrong, except under --strict.
        QTest::newRow("holidays without region") << QStringList{"check", "Mo-Fr 08:00-18:00; PH off"} << 0 << QByteArray("MissingRegion 1");
        QTest::newRow("holidays without region, strict") << QStringList{"check", "--strict", "Mo-Fr 08:00-18:00; PH off"} << 1 << QByteArray("MissingRegion 1");
        QTest::newRow("holidays with region") << QStringList{"check", "--region", "DE-BY", "Mo-Fr 08:00-18:00; PH off"} << 0 << QByteArray("NoError 1");
        QTest::newRow("region in lower case") << QStringList{"check", "--region=de-by", "PH off"} << 0 << QByteArray("NoError 1");
        QTest::newRow("sun without location") << QStringList{"check", "sunrise-sunset"} << 0 << QByteArray("MissingLocation 1");
        QTest::newRow("sun without location, strict") << QStringList{"check", "sunrise-sunset", "--strict"} << 1 << QByteArray("MissingLocation 1");
        // The summary is not in the order of the arguments: the syntax error comes last on the
        // command line and first in the text. It alone makes the status 1, since the other two
        // errors only lack context.
        QTest::newRow("context and a syntax error") << QStringList{"check", "sunrise-sunset", "PH off", "Mo 12:"} << 1 << QByteArray("SyntaxError 1, MissingRegion 1, MissingLocation 1");
        // An empty argument counts as a value with the error Null and fails the run, unlike a
        // blank line of standard input, which noValues() shows is not counted.
        QTest::newRow("empty argument") << QStringList{"check", ""} << 1 << QByteArray("Null 1");
        // The valid "Mo" beside it does not soften the result: a file that cannot be read gives 2.
        QTest::newRow("unreadable file") << QStringList{"check", "Mo", "-f", "does-not-exist.txt"} << 2 << QByteArray("vantor check: cannot read 'does-not-exist.txt'");
        QTest::newRow("jsonld: unreadable file") << QStringList{"jsonld", "does-not-exist.json"} << 2 << QByteArray("vantor jsonld: cannot read 'does-not-exist.json'");
        // A path given without -f is read as an expression and fails as such with 1, not 2.
        // Standard error must then point out the option that reads the file.
        QTest::newRow("file named as an expression") << QStringList{"check", VANTOR_SOURCE_DIR "/README.md"} << 1 << QByteArray("-f " VANTOR_SOURCE_DIR "/README.md reads the file");
        QTest::newRow("sun with location") << QStringList{"check", "--location", "-33.92,18.42", "sunrise-sunset"} << 0 << QByteArray("NoError 1");
        // The value is valid in itself, but it names a moment and not a span, and the tool checks
        // for intervals unless told otherwise with --mode.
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

    // Two blank lines, one with a space and a CRLF ending, hold no value, so the count is 0 and
    // the status is success. In this text form they print nothing; with --json each blank line
    // gets a row, as jobsKeepInputOrder() checks.
    void noValues()
    {
        const Run run = runTool({"check"}, "\n \r\n");
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.startsWith("vantor check: 0 values"), run.err.constData());
    }

    // Each row gives the value, the name of its error, and its normalized and simplified forms.
    // These must agree with the tool's output; the error and the normalized form are also checked
    // against the library.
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
        // Normalizing keeps the two rules apart, while simplifying joins days that have the same
        // hours: Mo and Tu become "Mo,Tu 08:00-12:00".
        QTest::newRow("simplified differs") << QByteArray("Mo 08:00-12:00; Tu 08:00-12:00") << QByteArray("NoError") << QByteArray("Mo 08:00-12:00; Tu 08:00-12:00") << QByteArray("Mo,Tu 08:00-12:00");
        QTest::newRow("comment with quotes") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"") << QByteArray("NoError") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"") << QByteArray("Mo-Fr 08:00-18:00 \"ruf an\"");
        // Nothing is left to normalize after a syntax error. The comparison reads the fields as
        // strings, so an empty string and a JSON null both match the empty expectation.
        QTest::newRow("syntax error") << QByteArray("Mo-Fr 08:00-") << QByteArray("SyntaxError") << QByteArray() << QByteArray();
        // A missing region is found after parsing, so both texts are still filled in, unlike in
        // the row above.
        QTest::newRow("missing region keeps text") << QByteArray("Mo-Fr 08:00-18:00; PH off") << QByteArray("MissingRegion") << QByteArray("Mo-Fr 08:00-18:00; PH off") << QByteArray("Mo-Fr 08:00-18:00; PH off");
    }
    void jsonOutput()
    {
        QFETCH(QByteArray, expression);
        QFETCH(QByteArray, error);
        QFETCH(QByteArray, normalized);
        QFETCH(QByteArray, simplified);

        // As an argument and as a line of standard input: the same object, but for the file.
        const Run fromArgument = runTool({"check", "--json", QString::fromUtf8(expression)});
        const Run fromInput = runTool({"check", "--json"}, expression + '\n');
        QList<QJsonObject> fromInputObjects = jsonLines(fromInput.out);
        QCOMPARE(fromInputObjects.size(), 1);
        // take() also removes the key. What is left must equal the object for the argument, which
        // carries no file at all; "-" stands for standard input.
        QCOMPARE(fromInputObjects[0].take(QLatin1String("file")).toString(), QStringLiteral("-"));
        QCOMPARE(fromInputObjects, jsonLines(fromArgument.out));
        // The condition reads as (NoError or MissingRegion) ? 0 : 1. MissingRegion counts as
        // success because the call does not use --strict.
        QCOMPARE(fromArgument.status, error == "NoError" || error == "MissingRegion" ? 0 : 1);

        const QList<QJsonObject> objects = jsonLines(fromArgument.out);
        QCOMPARE(objects.size(), 1);
        const QJsonObject &object = objects[0];
        // QJsonObject returns its keys sorted, so this list has to stay in alphabetical order. A
        // new key in the tool's output fails here until it is added.
        QCOMPARE(object.keys(), (QStringList{"error", "error_length", "error_message", "error_position", "expression", "line", "message",
                                             "normalized", "simplified", "warnings"}));
        QCOMPARE(object.value(QLatin1String("line")).toInt(), 1);
        // The message must be empty for NoError and filled for every other error, so this compares
        // two truth values and not the text.
        QCOMPARE(object.value(QLatin1String("message")).toString().isEmpty(), error == "NoError");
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
        // toString() turns a JSON null into an empty string, so the line above cannot tell the two
        // apart. This one requires null exactly where the library's message is null.
        QCOMPARE(object.value(QLatin1String("error_message")).isNull(), reference.errorMessage().isNull());
        const QJsonArray warnings = object.value(QLatin1String("warnings")).toArray();
        QCOMPARE(warnings.size(), reference.warnings().size());
        for (qsizetype i = 0; i < warnings.size(); ++i) {
            const QJsonObject w = warnings.at(i).toObject();
            // Of these five keys, kind and message are checked only for being there; position,
            // length and suggestion are compared with the library's warning at the same index,
            // which also fixes the order.
            QCOMPARE(w.keys(), (QStringList{"kind", "length", "message", "position", "suggestion"}));
            QCOMPARE(w.value(QLatin1String("position")).toInt(), reference.warnings().at(i).position());
            QCOMPARE(w.value(QLatin1String("length")).toInt(), reference.warnings().at(i).length());
            QCOMPARE(w.value(QLatin1String("suggestion")).toString(), reference.warnings().at(i).suggestion());
        }
    }

    // Runs once without the option, where a value that needs rewriting must print no warning, and
    // once with it, where each warning shows the value, a marker under the part concerned and an
    // explanation.
    void warningsOutput()
    {
        const Run plain = runTool({"check", "Montag 10:00-12:00"});
        QVERIFY2(!plain.out.contains("warning:"), plain.out.constData());
        const Run run = runTool({"check", "--warnings", "Пн 10:00-12:00;"});
        QCOMPARE(run.status, 0);
        // The markers count characters, not bytes: "Пн" is four bytes in UTF-8 but gets two
        // carets. The second caret comes after the 12 columns of indentation and the 14 characters
        // before the semicolon. The status stays 0, so warnings alone are no failure.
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
        // Only the beginning is compared, so what follows the normalized line is left open.
        QVERIFY2(run.out.startsWith(expected), run.out.constData());
    }

    void textOutput()
    {
        // The third value holds an escape character followed by "[2J"; in the literal, the
        // hexadecimal escape ends at the bracket because that is no hexadecimal digit. The second
        // value is the one that makes the status 1.
        const Run run = runTool({"check", "mo-fr 8:00-18:00", "Mo-Fr 08:00-", "Mo \"a\x1b[2Jb\" 10:00-12:00"});
        QCOMPARE(run.status, 1);
        // Blocks are separated by an empty line. For the unfinished "Mo-Fr 08:00-" the caret
        // stands one column past its 12 characters, because the problem is what is missing there.
        // The escape character must come out as the four visible characters \x1b.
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

    // Covers the three states of an interval in one week of Bavaria that includes a public
    // holiday. The heading repeats the expression with the region and time zone in use, and each
    // day has a bar and a list of intervals.
    void week()
    {
        const Run run = runTool({"week", "Mo-Fr 08:00-18:00; Sa unknown \"ask\"; PH off", "--region", "DE-BY", "--from", "2024-05-27"});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith("Mo-Fr 08:00-18:00; Sa unknown \"ask\"; PH off  (region DE-BY, time zone Europe/Berlin)\n"), run.out.constData());

        // Half-hour cells: 16 closed up to 08:00, 20 open up to 18:00 and 12 closed up to
        // midnight.
        QCOMPARE(barOf(run.out, "Mon 2024-05-27"), repeated("░", 16) + repeated("█", 20) + repeated("░", 12));
        // The closed time after 18:00 runs on into Tuesday, but the list cuts it at 24:00 so that
        // each day stands for itself.
        QCOMPARE(intervalsOf(run.out, "Mon 2024-05-27"), (QList<QByteArray>{"00:00-08:00  closed", "08:00-18:00  open", "18:00-24:00  closed"}));
        // Corpus Christi is a public holiday in Bavaria.
        QCOMPARE(barOf(run.out, "Thu 2024-05-30"), repeated("░", 48));
        // The holiday rule overrides the weekday hours for the whole day, and the interval takes
        // the holiday's name as its comment.
        QCOMPARE(intervalsOf(run.out, "Thu 2024-05-30"), (QList<QByteArray>{"00:00-24:00  closed  \"Fronleichnam\""}));
        // "unknown" has a glyph of its own, so it cannot be mistaken for open or closed. The
        // Saturday rule has no times and therefore fills all 48 cells.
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
        // 08:10-09:50 covers 20 of the 30 minutes in its first and last cell, so all four cells
        // are open. 12:00-12:10 covers only 10 and leaves no mark, while 14:00-14:20 covers 20 and
        // fills one. Hence 16 + 4 + 8 + 1 + 19 = 48.
        QCOMPARE(barOf(run.out, "Mon 2024-06-10"), repeated("░", 16) + repeated("█", 4) + repeated("░", 8) + repeated("█", 1) + repeated("░", 19));
        // The list is exact where the bar is rounded: three open intervals and the four closed
        // ones around them, including the ten minutes at noon that the bar leaves out.
        QCOMPARE(intervalsOf(run.out, "Mon 2024-06-10").size(), 7);
        QVERIFY(barOf(run.out, "Tue 2024-06-11").isEmpty());
    }

    void weekInTimeZone()
    {
        // The night of the change to summer time has 23 hours; the day still ends at 24:00.
        const Run run = runTool({"week", "Su 01:00-04:00", "--from", "2024-03-31", "--days", "1", "--tz", "Europe/Berlin"}, {}, "UTC");
        QCOMPARE(run.status, 0);
        // The process itself runs on UTC here, so the zone in the heading and the times below can
        // only come from --tz.
        QVERIFY2(run.out.contains("time zone Europe/Berlin"), run.out.constData());
        // Clock times are printed as the rule states them. On this date 01:00-04:00 lasts two real
        // hours, because 02:00 to 03:00 does not exist.
        QCOMPARE(intervalsOf(run.out, "Sun 2024-03-31"), (QList<QByteArray>{"00:00-01:00  closed", "01:00-04:00  open", "04:00-24:00  closed"}));
    }

    // These expressions never change state, so the output is the same at whatever moment the test
    // runs.
    void now_data()
    {
        QTest::addColumn<QByteArray>("expression");
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("output");

        // An interval without bounds prints placeholders on both sides, and there is no "next"
        // line because nothing follows it.
        QTest::newRow("always open") << QByteArray("24/7") << QByteArray() << QByteArray("Open\nnow   open     (open begin) - (open end)\n");
        QTest::newRow("always closed") << QByteArray("off") << QByteArray() << QByteArray("Closed\nnow   closed   (open begin) - (open end)\n");
        // The comment shows up twice, in parentheses in the sentence and in quotes after the
        // interval.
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

    // Here the answer depends on the clock, which the tool reads for itself. The test reads the
    // time before and after the run, and uses the result only if both readings lead to the same
    // expectation.
    void nowNextInterval()
    {
        // The tool runs on Berlin time.
        const QTimeZone berlin("Europe/Berlin");
        const QDateTime before = QDateTime::currentDateTime().toTimeZone(berlin);
        const Run run = runTool({"now", "Mo-Su 00:00-12:00"});
        const QDateTime after = QDateTime::currentDateTime().toTimeZone(berlin);
        const bool morning = before.time().hour() < 12;
        // If the readings are 11:59 and 12:01, either state could be right. A change of date would
        // also make the day worked out for tomorrow ambiguous.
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
        // The next interval ends tomorrow in both cases. In the morning it is the closed one from
        // noon to 00:00; after noon it is the open one from 00:00 to 12:00.
        QVERIFY2(lines[2].endsWith(tomorrow + (morning ? " 00:00" : " 12:00")), lines[2].constData());
    }

    void jsonLd()
    {
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write("{\"@type\": \"Store\", \"openingHours\": \"Sa 10:00-14:00\",\n"
            "\"openingHoursSpecification\": [{\"@type\": \"OpeningHoursSpecification\", \"opens\": \"09:00\", \"closes\": \"17:00\",\n"
            "\"dayOfWeek\": \"https://schema.org/Monday\"}]}");
        // Closing flushes the text to disk before the tool reads it. The file itself stays until
        // the object goes out of scope.
        file.close();
        const Run run = runTool({"jsonld", file.fileName()});
        QCOMPARE(run.status, 0);
        // The plain openingHours text comes first and the specification follows as a second rule,
        // with the day taken from the end of its address. No "place:" line appears because the
        // object has neither a name nor an @id.
        QCOMPARE(run.out, QByteArray("error:      NoError\nnormalized: Sa 10:00-14:00; Mo 09:00-17:00 open\nsimplified: Sa 10:00-14:00; Mo 09:00-17:00 open\n"));
        QVERIFY(run.err.isEmpty());
    }

    void jsonLdInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArray>("error");

        // Each object of the outer array gets its own block, separated by an empty line. The
        // strings of an inner array belong to one place and are joined into one expression with ";
        // ".
        QTest::newRow("array of places") << QByteArray("[{\"openingHours\": \"Mo-Fr 08:00-18:00\"}, {\"openingHours\": [\"Sa 10:00-12:00\", \"Su off\"]}]") << QStringList()
                                         << 0
                                         << QByteArray("error:      NoError\nnormalized: Mo-Fr 08:00-18:00\nsimplified: Mo-Fr 08:00-18:00\n\n"
                                                       "error:      NoError\nnormalized: Sa 10:00-12:00; Su off\nsimplified: Sa 10:00-12:00; Su off\n")
                                         << QByteArray();
        // Unlike the check command, jsonld returns 1 for a missing region without any --strict,
        // though it still prints the normalized text.
        QTest::newRow("holidays without region") << QByteArray("{\"openingHours\": \"PH off\"}") << QStringList() << 1
                                                 << QByteArray("error:      MissingRegion\nnormalized: PH off\nsimplified: PH off\n") << QByteArray("MissingRegion");
        QTest::newRow("holidays with region") << QByteArray("{\"openingHours\": \"PH off\"}") << QStringList{"--region", "AT"} << 0
                                              << QByteArray("error:      NoError\nnormalized: PH off\nsimplified: PH off\n") << QByteArray();
        QTest::newRow("no opening hours") << QByteArray("{\"name\": \"Bakery\"}") << QStringList() << 1 << QByteArray() << QByteArray("no place object");
        // The "-" in the message is the name under which standard input was given. The parser's
        // own words after it are left open.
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
        // A row without an expected message demands an empty standard error; otherwise the text
        // only has to occur somewhere in it.
        QVERIFY2(error.isEmpty() ? run.err.isEmpty() : run.err.contains(error), run.err.constData());
    }

    // A whole page's structured data: every object with opening hours is a place, wherever it sits.
    void jsonLdPage_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("output");

        const QByteArray saturday = "{\"@type\": \"OpeningHoursSpecification\", \"opens\": \"10:00\", \"closes\": \"16:00\", \"dayOfWeek\": \"https://schema.org/Saturday\"}";
        // The organization has no hours and prints nothing. The café is found inside the bakery's
        // department and follows it, and the hall inside the event's location. A place without a
        // name is labelled with its @id, as "#hall" shows.
        QTest::newRow("graph with nested places")
            << QByteArray("{\"@context\": \"https://schema.org\", \"@graph\": [{\"@type\": \"Organization\", \"@id\": \"#org\", \"name\": \"Chain\"},\n"
                          " {\"@type\": \"Store\", \"@id\": \"#store\", \"name\": \"Bakery\", \"openingHours\": \"Mo-Fr 08:00-18:00\",\n"
                          "  \"department\": [{\"@type\": \"CafeOrCoffeeShop\", \"name\": \"Café\", \"openingHoursSpecification\": ")
                   + saturday
                   + "}]},\n"
                     " {\"@type\": \"Event\", \"location\": {\"@type\": \"Place\", \"@id\": \"#hall\", \"openingHours\": [\"Sa 10:00-12:00\"]}}]}"
            << 0
            << QByteArray("place:      Bakery\nerror:      NoError\nnormalized: Mo-Fr 08:00-18:00\nsimplified: Mo-Fr 08:00-18:00\n\n"
                          "place:      Caf\xc3\xa9\nerror:      NoError\nnormalized: Sa 10:00-16:00 open\nsimplified: Sa 10:00-16:00 open\n\n"
                          "place:      #hall\nerror:      NoError\nnormalized: Sa 10:00-12:00\nsimplified: Sa 10:00-12:00\n");
        // The outer place is printed first although its hours come after the contained store in
        // the text. Its label is the first entry of the name list, taken from @value. Opening and
        // closing at 00:00 on special dates means closed, hence "2026 Dec 25-26 off".
        QTest::newRow("array with a contained place")
            << QByteArray("[{\"@type\": \"WebPage\", \"name\": \"Home\"}, {\"@type\": \"ShoppingCenter\", \"name\": [{\"@value\": \"Markt\", \"@language\": \"de\"}, \"Market\"],"
                          " \"containsPlace\": {\"@type\": \"Store\", \"specialOpeningHoursSpecification\": [{\"@type\": \"OpeningHoursSpecification\","
                          " \"opens\": \"00:00\", \"closes\": \"00:00\", \"validFrom\": \"2026-12-25\", \"validThrough\": \"2026-12-26\"}]},"
                          " \"openingHours\": \"Mo-Sa 09:00-20:00\"}]")
            << 0
            << QByteArray("place:      Markt\nerror:      NoError\nnormalized: Mo-Sa 09:00-20:00\nsimplified: Mo-Sa 09:00-20:00\n\n"
                          "error:      NoError\nnormalized: 2026 Dec 25-26 off\nsimplified: 2026 Dec 25-26 off\n");
        // An error in one place does not stop the next: both blocks are printed and the status is
        // 1. The syntax error leaves only its error line, without normalized text.
        QTest::newRow("one place fails")
            << QByteArray("{\"@graph\": [{\"@id\": \"https://example.org/#a\", \"openingHours\": \"PH off\"}, {\"name\": \"B\", \"openingHours\": \"Mo 10:00-12:00 ]]\"}]}")
            << 1
            << QByteArray("place:      https://example.org/#a\nerror:      MissingRegion\nnormalized: PH off\nsimplified: PH off\n\n"
                          "place:      B\nerror:      SyntaxError\n");
        // The JSON parser turns the escapes into a real escape character and a real newline. Both
        // must be written out visibly again; a raw newline would also split the "place:" line in
        // two.
        QTest::newRow("name with control characters")
            << QByteArray("{\"name\": \"Bar\\u001b[2J\\nClub\", \"openingHours\": \"Fr,Sa 20:00-04:00\"}") << 0
            << QByteArray("place:      Bar\\x1b[2J\\nClub\nerror:      NoError\nnormalized: Fr,Sa 20:00-04:00\nsimplified: Fr,Sa 20:00-04:00\n");
        // A store without hours is no place for this command, so standard output stays empty. The
        // test then also looks for the message about it.
        QTest::newRow("graph without opening hours") << QByteArray("{\"@graph\": [{\"@type\": \"Store\", \"name\": \"Bakery\"}]}") << 1 << QByteArray();
    }
    void jsonLdPage()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, status);
        QFETCH(QByteArray, output);

        const Run run = runTool({"jsonld", "-"}, input);
        QCOMPARE(run.out, output);
        QCOMPARE(run.status, status);
        if (output.isEmpty()) {
            QVERIFY2(run.err.contains("no place object"), run.err.constData());
        }
    }

    void jobsKeepInputOrder()
    {
        // Distinct values, with some that fail, so that a reordering shows in the output.
        QByteArray input;
        QList<QByteArray> expressions;
        for (int i = 0; i < 3000; ++i) {
            // Every seventh value is a syntax error that holds its own index. The valid ones recur
            // every 120 lines: i = 25 and i = 145 both give "Mo-Fr 01:25-23:59". So it takes the
            // line number as well as the text to tie a row to its input.
            const QByteArray value = i % 7 == 0 ? "Mo " + QByteArray::number(i) + ":xx"
                                                : "Mo-Fr " + QByteArray::number(i % 24).rightJustified(2, '0') + ':' + QByteArray::number(i % 60).rightJustified(2, '0') + "-23:59";
            expressions.append(value);
            // Endings alternate between CRLF and LF. The carriage return must not become part of
            // the value, or the comparison of expressions below would fail on each even index.
            input += value + (i % 2 ? "\n" : "\r\n");
        }
        input += "\n   \n"; // blank lines hold no value

        const Run one = runTool({"check", "--json", "--jobs", "1"}, input);
        const Run four = runTool({"check", "--json", "--jobs", "4"}, input);
        // The run with a single job is the reference. Comparing the whole output also catches a
        // row that is cut or written twice.
        QCOMPARE(four.out, one.out);
        QCOMPARE(four.status, one.status);

        // One row per input line, the two blank ones included; they are not values.
        const QList<QJsonObject> objects = jsonLines(four.out);
        QCOMPARE(objects.size(), expressions.size() + 2);
        for (int i = 0; i < objects.size(); ++i) {
            // Line numbers start at 1 and count blank lines too.
            QCOMPARE(objects[i].value(QLatin1String("line")).toInt(), i + 1);
            if (i < expressions.size()) {
                QCOMPARE(objects[i].value(QLatin1String("expression")).toString().toUtf8(), expressions[i]);
            } else {
                QCOMPARE(objects[i].value(QLatin1String("error")).toString(), QStringLiteral("Null"));
            }
        }
        // The summary counts blank lines apart from the values, although both have rows: 3002
        // rows, of which 3000 are values.
        QVERIFY2(four.err.contains("3000 values") && four.err.contains("2 blank lines"), four.err.constData());
    }

    // Each expected row is a text of fields separated by single spaces, which files() takes apart
    // again. The expression may itself contain spaces, because it is whatever lies between the
    // first two fields and the last.
    void files_data()
    {
        QTest::addColumn<QList<QByteArray>>("files"); // contents of the files given with -f, in order
        QTest::addColumn<QByteArray>("input"); // standard input, read with "-f -"
        QTest::addColumn<QStringList>("arguments");
        // Per output row: the file's index (-1 standard input, -2 an argument), line, expression, error.
        QTest::addColumn<QList<QByteArray>>("rows");
        QTest::addColumn<int>("status");

        // A row with a blank line's text keeps its spaces, while the carriage return is dropped.
        // The last line counts although no newline ends it. The unfinished "Mo 12:" alone accounts
        // for status 1.
        QTest::newRow("one file, blank and CRLF lines")
            << QList<QByteArray>{"Mo-Fr 08:00-18:00\n\r\n  \nMo 12:\r\nPH off"} << QByteArray() << QStringList()
            << QList<QByteArray>{"0 1 Mo-Fr 08:00-18:00 NoError", "0 2  Null", "0 3    Null", "0 4 Mo 12: SyntaxError", "0 5 PH off MissingRegion"} << 1;
        // Numbering starts again at 1 in the second file, so a line is identified by file and
        // number together.
        QTest::newRow("two files, numbered each")
            << QList<QByteArray>{"24/7\noff\n", "Sa 10:00-12:00\n"} << QByteArray() << QStringList()
            << QList<QByteArray>{"0 1 24/7 NoError", "0 2 off NoError", "1 1 Sa 10:00-12:00 NoError"} << 0;
        // Arguments come before files and standard input, and are numbered by their position.
        // Neither the missing location nor the blank line makes the run fail.
        QTest::newRow("arguments, then files and standard input")
            << QList<QByteArray>{"sunrise-sunset\n"} << QByteArray("\nMo\n") << QStringList{"24/7", "Tu"}
            << QList<QByteArray>{"-2 1 24/7 NoError", "-2 2 Tu NoError", "0 1 sunrise-sunset MissingLocation", "-1 1  Null", "-1 2 Mo NoError"} << 0;
        QTest::newRow("an empty file") << QList<QByteArray>{QByteArray()} << QByteArray() << QStringList() << QList<QByteArray>() << 0;
    }
    void files()
    {
        QFETCH(QList<QByteArray>, files);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, arguments);
        QFETCH(QList<QByteArray>, rows);
        QFETCH(int, status);

        // The files are held by pointer because QTemporaryFile can be neither copied nor moved,
        // and they have to outlive the run because each one deletes its file when destroyed.
        std::vector<std::unique_ptr<QTemporaryFile>> temporaries;
        QStringList command{"check", "--json"};
        command += arguments;
        for (qsizetype i = 0; i < files.size(); ++i) {
            temporaries.push_back(std::make_unique<QTemporaryFile>());
            QVERIFY(temporaries.back()->open());
            temporaries.back()->write(files[i]);
            temporaries.back()->close();
            // Both spellings of the option, one after the other.
            command += i % 2 ? QStringList{"--file", temporaries.back()->fileName()} : QStringList{"-f" + temporaries.back()->fileName()};
        }
        // Standard input is named as a source only if the row provides some; otherwise no row with
        // the file "-" is expected.
        if (!input.isEmpty()) {
            command += QStringList{"-f", "-"};
        }

        const Run run = runTool(command, input);
        QCOMPARE(run.status, status);
        const QList<QJsonObject> objects = jsonLines(run.out);
        QCOMPARE(objects.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QList<QByteArray> fields = rows[i].split(' ');
            const int source = fields.first().toInt();
            const QString file = source >= 0 ? temporaries[static_cast<size_t>(source)]->fileName() : source == -1 ? QStringLiteral("-") : QString();
            const QJsonObject &object = objects[i];
            QCOMPARE(object.value(QLatin1String("file")).toString(), file);
            // An absent key also reads as an empty string, so this line checks separately that
            // rows from arguments have no file key at all.
            QCOMPARE(object.contains(QLatin1String("file")), !file.isEmpty());
            QCOMPARE(object.value(QLatin1String("line")).toInt(), fields[1].toInt());
            // Joins everything between the line number and the error. "0 3    Null" splits into
            // six fields; the three in the middle are empty and join to two spaces, which is the
            // text of that line.
            QCOMPARE(object.value(QLatin1String("expression")).toString().toUtf8(), fields.mid(2, fields.size() - 3).join(' '));
            QCOMPARE(object.value(QLatin1String("error")).toString().toUtf8(), fields.last());
            const QString message = object.value(QLatin1String("message")).toString();
            // Each error needs a message, including Null for a blank line and the errors that do
            // not fail the run.
            QVERIFY2(fields.last() == "NoError" ? message.isEmpty() : !message.isEmpty(), qPrintable(message));
        }
    }

    void regionWarning_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QByteArray>("warning");
        QTest::addColumn<QByteArray>("used");

        // A country with an unknown subdivision falls back to the country's calendar with a
        // warning. A region with no calendar at all is a usage error instead, as the XX row of
        // usageErrors_data() shows.
        QTest::newRow("unknown subdivision") << QStringLiteral("DE-XX") << QByteArray("vantor: warning: no holiday calendar for region 'DE-XX'; using 'DE'\n") << QByteArray("DE");
        QTest::newRow("known subdivision") << QStringLiteral("DE-BY") << QByteArray() << QByteArray("DE-BY");
        QTest::newRow("lower case") << QStringLiteral("de-by") << QByteArray() << QByteArray("DE-BY");
        QTest::newRow("country") << QStringLiteral("AT") << QByteArray() << QByteArray("AT");
        // Text from an underscore on is dropped without a warning, since the subdivision before it
        // is known.
        QTest::newRow("text after an underscore") << QStringLiteral("DE-BY_Augsburg") << QByteArray() << QByteArray("DE-BY");
    }
    void regionWarning()
    {
        QFETCH(QString, region);
        QFETCH(QByteArray, warning);
        QFETCH(QByteArray, used);

        const Run run = runTool({"week", "PH off", "--region", region, "--from", "2024-06-10", "--days", "1"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, warning);
        // The comma after the region is part of the match; without it, an expected "DE" would also
        // accept "DE-BY".
        QVERIFY2(run.out.startsWith("PH off  (region " + used + ", "), run.out.constData());
    }

    void nowAt_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QByteArray>("output");

        // With --at the first line begins with "at" instead of "now", and the sentence that now()
        // expects at the top is left out.
        QTest::newRow("open")
            << QStringList{"Mo-Fr 08:00-18:00", "--at", "2024-06-10T12:00"} << QByteArray("Europe/Berlin")
            << QByteArray("at    open     Mon 2024-06-10 08:00 - Mon 2024-06-10 18:00\nnext  closed   Mon 2024-06-10 18:00 - Tue 2024-06-11 08:00\n");
        // A closed interval that no rule bounds begins at the time asked.
        QTest::newRow("closed over the weekend, with seconds and a space")
            << QStringList{"Mo-Fr 08:00-18:00", "--at=2024-06-08 12:00:30"} << QByteArray("Europe/Berlin")
            << QByteArray("at    closed   Sat 2024-06-08 12:00 - Mon 2024-06-10 08:00\nnext  open     Mon 2024-06-10 08:00 - Mon 2024-06-10 18:00\n");
        // The next interval is closed as well: the holiday ends at midnight and the ordinary
        // closed time before 08:00 follows. They stay separate, so "next" means the following
        // interval and not the next change of state.
        QTest::newRow("public holiday of the region")
            << QStringList{"Mo-Fr 08:00-18:00; PH off", "--region", "DE-BY", "--at", "2024-05-30T12:00"} << QByteArray("Europe/Berlin")
            << QByteArray("at    closed   Thu 2024-05-30 00:00 - Fri 2024-05-31 00:00  \"Fronleichnam\"\nnext  closed   Fri 2024-05-31 00:00 - Fri 2024-05-31 08:00\n");
        // The process runs on UTC, but noon must be read as Tokyo time, which lies within
        // 11:00-13:00. Noon in UTC would be 21:00 in Tokyo and give a closed interval.
        QTest::newRow("in the zone of --tz")
            << QStringList{"Mo 11:00-13:00", "--at", "2024-06-10T12:00", "--tz", "Asia/Tokyo"} << QByteArray("UTC")
            << QByteArray("at    open     Mon 2024-06-10 11:00 - Mon 2024-06-10 13:00\nnext  closed   Mon 2024-06-10 13:00 - Mon 2024-06-17 11:00\n");
    }
    void nowAt()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, tz);
        QFETCH(QByteArray, output);
        const Run run = runTool(QStringList{"now"} + arguments, {}, tz);
        QCOMPARE(run.err, QByteArray());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, output);
    }

    // The manual page is written from the help texts: every option of every command is in it.
    void manPage()
    {
        QFile page(QStringLiteral(VANTOR_MANPAGE));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray text = page.readAll();
        QVERIFY(text.startsWith(".TH VANTOR 1 "));
        // Finds the option that starts a line of help text after exactly two spaces.
        // MultilineOption lets ^ match at every line; only the first spelling on a line is
        // captured, and only lower-case letters and hyphens.
        const QRegularExpression option(QStringLiteral("^  (-[-a-z]+)"), QRegularExpression::MultilineOption);
        for (const char *command : {"check", "week", "now", "jsonld"}) {
            QVERIFY2(text.contains(QByteArray(".SS ") + command + '\n'), command);
            const Run help = runTool({QLatin1String(command), "--help"});
            for (auto it = option.globalMatch(QString::fromUtf8(help.out)); it.hasNext();) {
                const QByteArray name = it.next().captured(1).toUtf8();
                // Hyphens are escaped in the page's source, so "--at" has to appear as ".B
                // \-\-at". replace() changes its array in place, hence the copy of the constant
                // name.
                QVERIFY2(text.contains(".B " + QByteArray(name).replace("-", "\\-")), name.constData());
            }
        }
    }

    void completion_data()
    {
        QTest::addColumn<QStringList>("words"); // after "vantor"; the last is the word being completed
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("command") << QStringList{"ch"} << QStringList{"check"};
        // An empty word offers everything. The expected lists are sorted by character code, which
        // puts hyphens before letters and "--version" before "-V".
        QTest::newRow("commands") << QStringList{""} << QStringList{"--help", "--version", "-V", "check", "help", "jsonld", "now", "week"};
        QTest::newRow("option of check") << QStringList{"check", "--st"} << QStringList{"--strict"};
        // An expression typed before the option does not stop the completion. Options are offered
        // for a lone hyphen in both their long and short forms.
        QTest::newRow("short and long file option") << QStringList{"check", "Mo", "-"}
                                                    << QStringList{"--file", "--help", "--jobs", "--json", "--location", "--mode", "--region", "--strict", "--warnings", "-f"};
        QTest::newRow("option of now") << QStringList{"now", "24/7", "--a"} << QStringList{"--at"};
        // Options depend on the command: --strict belongs to check, so after week the same
        // beginning offers nothing.
        QTest::newRow("no option of another command") << QStringList{"week", "--st"} << QStringList();
        QTest::newRow("mode values") << QStringList{"check", "--mode", "p"} << QStringList{"point"};
        QTest::newRow("help's commands") << QStringList{"help", "w"} << QStringList{"week"};
    }
    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);

        // The command itself is word 0, so the number of remaining words is the index of the last
        // one: for "check --st" the array has three entries and the index is 2. The quotes keep an
        // empty word as an entry of its own.
        QStringList quoted{QStringLiteral("'" VANTOR_TOOL "'")};
        for (const QString &word : words) {
            quoted += QLatin1Char('\'') + word + QLatin1Char('\'');
        }
        // Sets the variables bash would set, calls the completion function directly and prints one
        // suggestion per line. With no suggestion printf still prints an empty line, which is
        // skipped when the output is split.
        const QString script = QStringLiteral("source '" VANTOR_SOURCE_DIR "/tools/vantor/vantor.bash' && COMP_WORDS=(%1) && COMP_CWORD=%2 && { _vantor; "
                                              "printf '%s\\n' \"${COMPREPLY[@]}\"; }")
                                   .arg(quoted.join(QLatin1Char(' ')))
                                   .arg(words.size());
        QProcess bash;
        // Bash is named instead of /bin/sh because the script relies on its arrays.
        bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"), script});
        QVERIFY(bash.waitForFinished(30000));
        QCOMPARE(bash.exitCode(), 0);
        QStringList offered = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The order in which suggestions come is not part of the test, so they are sorted like the
        // expected lists.
        offered.sort();
        QCOMPARE(offered, expected);
    }

    // The tool writes its JSON rows itself; they stay the bytes QJsonDocument's compact form gives.
    void jsonRowsAsQtWritesThem_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("plain and failing values") << QByteArray("Mo-Fr 08:00-18:00\nMo 12:\n8:00-18:00; Mo-Fr 8:00-18:00\nPH off\n");
        // Covers characters with short escapes, control characters that need the numeric form, and
        // the quote and backslash that would otherwise end or alter the JSON string.
        QTest::newRow("escapes") << QByteArray("Mo \"a\\\"b\" \x01\x1f\t\b\f\x7f\r\n\"\\\\\" off\n");
        QTest::newRow("UTF-8") << QByteArray("Mo 10:00-12:00 \"caf\xc3\xa9 \xe2\x80\x9cx\xe2\x80\x9d \xf0\x9f\x98\x80 \xc2\x85\"\n\xef\xbb\xbfMo 10:00\n");
        QTest::newRow("bad UTF-8") << QByteArray("Mo \"\xff\xfe \xc3 \xe2\x82 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \x80\"\nTu 10:00 \xe9\n");
        // The lengths are given because a NUL byte would end the literal if it were read as a C
        // string. The first part has 17 bytes, and the second starts with the NUL and has 8.
        QTest::newRow("NUL and blank lines") << QByteArray("Mo 10:00-12:00 \"a", 17) + QByteArray("\0b\"\n\n  \n", 8);
    }
    void jsonRowsAsQtWritesThem()
    {
        QFETCH(QByteArray, input);
        // One and four jobs are both tried, so that rows are checked with and without parallel
        // work. A status of 1 is fine here, since some rows hold failing values on purpose.
        for (const char *jobs : {"1", "4"}) {
            const Run run = runTool({"check", "--json", "--warnings", "--jobs", jobs}, input);
            QVERIFY2(run.status == 0 || run.status == 1, run.err.constData());
            const QList<QByteArray> rows = run.out.split('\n');
            // Every input line ends with a newline and gives one row. Splitting the output adds an
            // empty piece at the end, which the loop below leaves out.
            QCOMPARE(rows.size(), input.count('\n') + 1);
            for (const QByteArray &row : rows.first(rows.size() - 1)) {
                QJsonParseError error;
                const QJsonDocument document = QJsonDocument::fromJson(row, &error);
                QVERIFY2(error.error == QJsonParseError::NoError, row.constData());
                // Parses the row and writes it again. Equal bytes mean that key order, escapes and
                // the absence of spaces all agree with Qt's compact form, which parsing alone
                // would not show.
                QCOMPARE(row, document.toJson(QJsonDocument::Compact));
            }
        }
    }

    // Every code point and every lone surrogate, against QJsonDocument's writing of the same text.
    void jsonStrings()
    {
        QString text;
        for (char32_t code = 0; code <= 0x10FFFF; ++code) {
            // Surrogates are no characters of their own, so they cannot go through fromUcs4().
            // They are added below as single UTF-16 units.
            if (code < 0xD800 || code > 0xDFFF) {
                text += QString::fromUcs4(&code, 1);
            }
        }
        for (char16_t unit : {u'\xD800', u'\xDBFF', u'\xDC00', u'\xDFFF'}) {
            text += QChar(unit);
            // The letter keeps neighbours apart. Without it, the high 0xDBFF would pair with the
            // low 0xDC00 that follows and form a valid character.
            text += u'x';
        }
        text += QChar(0xDC00); // a low surrogate before a high one pairs with nothing
        text += QChar(0xD800);
        const QByteArray qt = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        QByteArray ours = "[";
        // The function appends one quoted string to the array it is given. The brackets around it
        // make the result comparable with Qt's output for an array of one element.
        VantorTool::appendJsonString(ours, text);
        ours += ']';
        QCOMPARE(ours, qt);

        const QByteArray bytes("\x01\"\\ \xc3\xa9 \xff\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80 \xe2\x82");
        ours = "[";
        // This call takes raw bytes instead of a QString. Malformed sequences, including the one
        // cut short at the end, must come out exactly as if QString::fromUtf8() had decoded them
        // first.
        VantorTool::appendJsonString(ours, bytes);
        ours += ']';
        QCOMPARE(ours, QJsonDocument(QJsonArray{QString::fromUtf8(bytes)}).toJson(QJsonDocument::Compact));
    }

    // The library is given the same bytes as the tool, so status, error and text are compared with
    // its answer and not with fixed ones. The normalized bytes are decoded before the comparison,
    // since the JSON value arrives as Unicode text.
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
        // 5000 lines of 15 bytes give the four jobs many results to write, where the other rows
        // print only a few lines.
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
        // On Linux every write to /dev/full fails for lack of space, so even a single line of
        // output meets the error. Standard input always comes from the file, which is empty for
        // the commands that do not read it.
        const Run run = runShell(QStringLiteral("\"$0\" \"$@\" < '%1' > /dev/full").arg(in.fileName()), arguments);
        // A failed write outranks the result: the values are valid and would otherwise give 0.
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
        // The 34-byte line written 200000 times makes 6.8 million bytes. The output is far larger
        // than a pipe can hold, so the tool is still writing when head has taken its one line and
        // closed its end.
        for (int i = 0; i < 200000; ++i) {
            in.write("Mo-Fr 08:00-18:00; Sa 10:00-14:00\n");
        }
        in.close();
        // With SIGPIPE ignored, only the failed write tells the tool that nobody reads any more.
        const Run run = runShell(QStringLiteral("trap '' PIPE; (\"$0\" check --jobs %1 < '%2'; echo \"status $?\" >&2) | head -n 1")
                                     .arg(jobs, in.fileName()));
        QCOMPARE(run.out, QByteArray("input:      Mo-Fr 08:00-18:00; Sa 10:00-14:00\n"));
        // The pipeline's own status is that of head, so the inner shell prints the tool's status
        // to standard error. It must follow the message directly, which leaves no room for other
        // text between them.
        QVERIFY2(run.err.contains("vantor check: cannot write the output: Broken pipe\nstatus 2\n"), run.err.constData());
        // The closing summary must not appear, because not all values were delivered.
        QVERIFY2(!run.err.contains("values in"), run.err.constData());
    }

    void inputLimit()
    {
        // /dev/zero never ends and has no useful size to ask for in advance, so the limit has to
        // be applied while reading. The run ends only because the tool stops by itself.
        const Run run = runShell(QStringLiteral("\"$0\" jsonld /dev/zero"));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("vantor jsonld: '/dev/zero' is larger than 256 MiB\n"), run.err.constData());
        // The same limit holds for standard input, with a message that names it instead of a path.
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
        // The shift binds tighter than the comparison, so this writes 8388608 pieces of 4 bytes:
        // one line of 32 MiB, well below the input limit that inputLimit() tests.
        for (int i = 0; i < 8 << 20; ++i) {
            in.write("Mo, ");
        }
        in.write("\nTu 10:00-12:00\n");
        in.close();
        // The shell counts this limit in KiB, so the address space is a little over 780 MiB. It
        // applies to the shell and is inherited by the tool.
        const Run run = runShell(QStringLiteral("ulimit -v 800000; \"$0\" check --json --jobs %1 < '%2'").arg(jobs, in.fileName()));
        QCOMPARE(run.status, 1);
        const QList<QJsonObject> objects = jsonLines(run.out);
        QCOMPARE(objects.size(), 3);
        QCOMPARE(objects[0].value(QLatin1String("error")).toString(), QStringLiteral("NoError"));
        // The huge value is reported as a syntax error. The rows before and after it are checked
        // as well, to show that the failure stays with its own line.
        QCOMPARE(objects[1].value(QLatin1String("error")).toString(), QStringLiteral("SyntaxError"));
        QCOMPARE(objects[2].value(QLatin1String("normalized")).toString(), QStringLiteral("Tu 10:00-12:00"));
        // The value that failed is still counted.
        QVERIFY2(run.err.contains("3 values"), run.err.constData());
    }

    // Zones of the system's database that Qt's list of names leaves out, and offset names whose sign
    // the C library reads the other way round.
    void timeZones_data()
    {
        QTest::addColumn<QString>("zone");

        QTest::newRow("EST5EDT") << QStringLiteral("EST5EDT");
        // In names of this kind the sign is reversed: Etc/GMT-14 is 14 hours ahead of UTC and
        // Etc/GMT+5 is 5 hours behind. Names such as UTC+05:00 mean what they say, but as a TZ
        // setting the C library would take them for a zone behind UTC.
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
        // For h = 9 this gives 09:00-10:00 "9", and for h = 23 it gives 23:00-24:00 "23". Only the
        // times are padded; the comment has to match the plain number that hourNow returns.
        for (int h = 0; h < 24; ++h) {
            hours += QStringLiteral("%1:00-%2:00 \"%3\"").arg(h, 2, 10, QLatin1Char('0')).arg(h + 1, 2, 10, QLatin1Char('0')).arg(h);
        }
        const QTimeZone timeZone(zone.toLatin1());
        QVERIFY(timeZone.isValid());
        // Takes the hour from UTC and Qt's rules for the zone, independently of the zone this test
        // itself runs in.
        const auto hourNow = [&timeZone] {
            return QByteArray::number(QDateTime::currentDateTimeUtc().toTimeZone(timeZone).time().hour());
        };
        const QByteArray before = hourNow();
        // The process is set to Berlin, so a tool that ignored --tz would name Berlin's hour,
        // which differs from that of each zone in the table.
        const Run run = runTool({"now", hours.join(QStringLiteral(", ")), "--tz", zone}, {}, "Europe/Berlin");
        const QByteArray after = hourNow();
        QCOMPARE(run.status, 0);
        const QByteArray first = run.out.left(run.out.indexOf('\n'));
        // The hour may change while the tool runs, so the reading from before or after is
        // accepted. The first line has to be that number and nothing else.
        QVERIFY2(first == before || first == after, run.out.constData());

        // One letter more makes the name unknown. It must be refused, not quietly replaced by some
        // other zone.
        const Run unknown = runTool({"now", "24/7", "--tz", zone + QStringLiteral("x")});
        QCOMPARE(unknown.status, 2);
    }
};

// Generates a main() with an application object that needs no display. The moc output is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ToolTest)

#include "tst_tool.moc"
