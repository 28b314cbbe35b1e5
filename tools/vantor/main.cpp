// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "terminal.h"

#include <Vantor/version.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <new>

using namespace VantorTool;

// Turns the command line into one call of a command, and its result into an exit status. main()
// answers help and version requests itself, looks up the command in the table below, has Arguments
// parse the rest against that command's options, and calls its run function. The same table
// supplies the help texts. Wrong usage, found before or during the run, goes through usageError()
// and gives 2, as does output that cannot be written; otherwise the status in the Outcome is
// returned.
static const char contextOptions[] =
    "  --region CODE        holiday region, an ISO 3166-1 or 3166-2 code such as DE or DE-BY\n"
    "  --location LAT,LON   position in degrees, for times relative to the sun\n";

// An entry holds the name the user types, the usage text, the accepted options and the function to
// run. In an option, true marks one that takes a value (--mode MODE) and false a plain switch
// (--json); the letter is the short form, as in -f. The first line of a usage text must make sense
// alone, because overallUsage() prints just that line. --region and --location are left out of the
// texts, since commandUsage() adds them.
static const Command commands[] = {
    {"check",
     "vantor check [OPTIONS] [EXPR...] [-f FILE...]\n"
     "  Checks each expression given, each line of each file, or else each line of standard input,\n"
     "  and prints its error code, normalized and simplified text, and for a value that does not parse\n"
     "  the value with a caret line under the failing part and what is wrong there. Exit status 1 when\n"
     "  some value is wrong; values that are fine but need a region or a location count as wrong only\n"
     "  with --strict.\n"
     "  -f, --file FILE      read one expression per line of FILE (- for standard input); repeatable\n"
     "  --json               one JSON object per input line: line, file, expression, error, message,\n"
     "                       normalized, simplified, error_position, error_length, error_message (byte\n"
     "                       offsets) and warnings (a blank line gives a row with the error Null)\n"
     "  --warnings           also print each warning (a replaced spelling, a supplied separator, ...)\n"
     "  --strict             values that need a region or a location make the exit status 1 too\n"
     "  --mode MODE          interval (default), point or both\n"
     "  --jobs N             check on N threads, at most one per core; the output keeps the input order\n",
     {{"file", true, 'f'}, {"json", false}, {"warnings", false}, {"strict", false}, {"mode", true}, {"region", true}, {"location", true}, {"jobs", true}},
     runCheck},
    {"week",
     "vantor week EXPR [OPTIONS]\n"
     "  Shows the intervals of each day and a bar along the 24 hours of the day.\n"
     "  --from DATE          first day, YYYY-MM-DD (default: Monday of this week)\n"
     "  --days N             number of days, 1 to 366 (default 7)\n"
     "  --mode MODE          interval (default), point or both\n"
     "  --tz ZONE            IANA time zone to show the days in, e.g. Europe/Berlin\n",
     {{"from", true}, {"days", true}, {"mode", true}, {"region", true}, {"location", true}, {"tz", true}},
     runWeek},
    {"now",
     "vantor now EXPR [OPTIONS]\n"
     "  Says whether the place is open now, in the user's language, with the current and next interval.\n"
     "  --at DATETIME        the interval at YYYY-MM-DDTHH:MM (local time) instead of now, and the next one\n"
     "  --mode MODE          interval (default), point or both\n"
     "  --tz ZONE            IANA time zone of the place, e.g. Europe/Berlin\n",
     {{"at", true}, {"mode", true}, {"region", true}, {"location", true}, {"tz", true}},
     runNow},
    {"jsonld",
     "vantor jsonld FILE|- [OPTIONS]\n"
     "  Finds every place with opening hours in a page's JSON-LD (an object, an array, \"@graph\" or places\n"
     "  nested in other objects) and prints its name or \"@id\", error, normalized and simplified text.\n",
     {{"region", true}, {"location", true}},
     runJsonLd},
};

static QByteArray commandUsage(const Command &command)
{
    QByteArray text = QByteArray("usage: ") + command.usage;
    // The options end at an entry whose name is null, so a command's list needs an empty entry
    // after its last option. Finding "region" adds the text for both --region and --location, so a
    // command that takes one should take the other.
    for (const OptionDef *option = command.options; option->name; ++option) {
        if (std::strcmp(option->name, "region") == 0) {
            text += contextOptions;
            break;
        }
    }
    return text;
}

static QByteArray overallUsage()
{
    // The command names in this sentence are written out by hand, unlike the list below it; a new
    // command has to be added here as well.
    QByteArray text = "usage: vantor COMMAND [OPTIONS] [ARGS]\n"
                      "Commands: check, week, now, jsonld. 'vantor help COMMAND' describes each.\n";
    for (const Command &command : commands) {
        // Cuts the usage text at its first line feed; for week this leaves "vantor week EXPR
        // [OPTIONS]". Without a line feed, the length -1 makes QByteArray take the whole string.
        const char *end = std::strchr(command.usage, '\n');
        text += "  " + QByteArray(command.usage, end ? end - command.usage : -1) + '\n';
    }
    text += "  vantor help [COMMAND]\n"
            "  vantor -V | --version\n";
    return text;
}

/// One line: the problem, and where to read more.
static int usageError(const QString &message, const char *command = nullptr)
{
    // With a command the hint names its own help, as in 'vantor week --help'; without one it
    // points to the general help.
    const QByteArray help = command ? QByteArray("vantor ") + command + " --help" : QByteArray("vantor --help");
    std::fprintf(stderr, "vantor: %s; see '%s'\n", message.toLocal8Bit().constData(), help.constData());
    return 2;
}

// Matches the name exactly, including case. The result is null for an unknown name, which callers
// must test before use; otherwise it points into the static table and stays valid for the whole
// run.
static const Command *findCommand(const QByteArray &name)
{
    for (const Command &command : commands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTOR_VERSION_STRING));

    if (argc < 2) {
        return usageError(QStringLiteral("no command given"));
    }
    const QByteArray name(argv[1]);
    // A bare "help" is handled here, so the next branch can rely on argv[2] being there.
    if (name == "-h" || name == "--help" || (name == "help" && argc == 2)) {
        std::fputs(overallUsage().constData(), stdout);
        return 0;
    }
    if (name == "help") {
        const Command *command = findCommand(argv[2]);
        if (!command) {
            return usageError(QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(argv[2])));
        }
        if (argc > 3) {
            return usageError(QStringLiteral("unexpected argument '%1'").arg(QString::fromLocal8Bit(argv[3])));
        }
        std::fputs(commandUsage(*command).constData(), stdout);
        return 0;
    }
    if (name == "-V" || name == "--version") {
        std::printf("vantor %s\n", VANTOR_VERSION_STRING);
        return 0;
    }

    const Command *command = findCommand(name);
    if (!command) {
        return usageError(QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(name)));
    }
    Arguments args;
    // Index 2 skips the program name and the command.
    if (!args.parse(argc, argv, 2, command->options)) {
        return usageError(args.errorMessage(), command->name);
    }
    if (args.helpRequested()) {
        std::fputs(commandUsage(*command).constData(), stdout);
        return 0;
    }
    Outcome outcome;
    try {
        outcome = command->run(args);
        // stdout is buffered, so a full disk may not show until the buffer is written out.
        // Flushing inside the try block turns that into an OutputError and status 2; left to the
        // exit of the process, the failure would go unreported.
        flushOutput(stdout);
    } catch (const OutputError &error) {
        std::fprintf(stderr, "vantor %s: cannot write the output: %s\n", command->name, error.what());
        return 2;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "vantor %s: out of memory\n", command->name);
        return 2;
    }
    // A command hands wrong usage back instead of printing it, so that its message gets the same
    // form and hint as a parse error.
    if (!outcome.usageError.isEmpty()) {
        return usageError(outcome.usageError, command->name);
    }
    return outcome.status;
}
