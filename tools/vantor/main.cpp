// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "terminal.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

using namespace VantorTool;

static const char contextOptions[] =
    "  --region CODE        holiday region, an ISO 3166-1 or 3166-2 code such as DE or DE-BY\n"
    "  --location LAT,LON   position in degrees, for times relative to the sun\n";

static const Command commands[] = {
    {"check",
     "vantor check [OPTIONS] [EXPR...]\n"
     "  Checks each expression, or each line of standard input when none is given, and prints\n"
     "  its error code, normalized and simplified text, and for a value that does not parse the\n"
     "  value with a caret line under the failing part and what is wrong there.\n"
     "  Exit status 0 when every value is NoError.\n"
     "  --json               one JSON object per line: expression, error, normalized, simplified,\n"
     "                       error_position, error_length, error_message (byte offsets) and warnings\n"
     "  --warnings           also print each warning (a replaced spelling, a supplied separator, ...)\n"
     "  --mode MODE          interval (default), point or both\n"
     "  --jobs N             check on N threads; the output keeps the input order\n",
     {{"json", false}, {"warnings", false}, {"mode", true}, {"region", true}, {"location", true}, {"jobs", true}},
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
     "  --mode MODE          interval (default), point or both\n"
     "  --tz ZONE            IANA time zone of the place, e.g. Europe/Berlin\n",
     {{"mode", true}, {"region", true}, {"location", true}, {"tz", true}},
     runNow},
    {"jsonld",
     "vantor jsonld FILE|- [OPTIONS]\n"
     "  Prints the expression built from a JSON-LD place object (or each object of an array).\n",
     {{"region", true}, {"location", true}},
     runJsonLd},
};

static QByteArray commandUsage(const Command &command)
{
    QByteArray text = QByteArray("usage: ") + command.usage;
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
    QByteArray text = "usage: vantor COMMAND [OPTIONS] [ARGS]\n"
                      "Commands: check, week, now, jsonld. 'vantor COMMAND --help' describes each.\n";
    for (const Command &command : commands) {
        const char *end = std::strchr(command.usage, '\n');
        text += "  " + QByteArray(command.usage, end ? end - command.usage : -1) + '\n';
    }
    return text;
}

static int usageError(const QString &message, const QByteArray &usage)
{
    std::fprintf(stderr, "vantor: %s\n", message.toLocal8Bit().constData());
    std::fputs(usage.constData(), stderr);
    return 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTOR_VERSION));

    if (argc < 2) {
        return usageError(QStringLiteral("no command given"), overallUsage());
    }
    const QByteArray name(argv[1]);
    if (name == "-h" || name == "--help" || name == "help") {
        std::fputs(overallUsage().constData(), stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("vantor %s\n", VANTOR_VERSION);
        return 0;
    }

    for (const Command &command : commands) {
        if (name != command.name) {
            continue;
        }
        Arguments args;
        if (!args.parse(argc, argv, 2, command.options)) {
            return usageError(args.errorMessage(), commandUsage(command));
        }
        if (args.helpRequested()) {
            std::fputs(commandUsage(command).constData(), stdout);
            return 0;
        }
        const Outcome outcome = command.run(args);
        std::fflush(stdout);
        if (!outcome.usageError.isEmpty()) {
            return usageError(outcome.usageError, commandUsage(command));
        }
        return outcome.status;
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(name)), overallUsage());
}
