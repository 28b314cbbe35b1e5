// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <display.h>
#include <interval.h>

#include <QDateTime>
#include <QLocale>

using namespace VantorTool;
using Vantor::Interval;

namespace {

QByteArray timeText(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("ddd yyyy-MM-dd HH:mm")).toLatin1();
}

QByteArray describe(const char *label, const Interval &interval)
{
    QByteArray line = QByteArray(label).leftJustified(6, ' ') + QByteArray(stateName(interval.state())).leftJustified(9, ' ');
    line += interval.hasOpenBegin() ? QByteArray("(open begin)") : timeText(interval.begin());
    line += " - ";
    line += interval.hasOpenEnd() ? QByteArray("(open end)") : timeText(interval.end());
    if (interval.hasOpenEndTime()) {
        line += " (open end time)";
    }
    if (!interval.comment().isEmpty()) {
        line += "  \"" + printable(interval.comment().toUtf8()) + '"';
    }
    return line;
}

}

Outcome VantorTool::runNow(const Arguments &args)
{
    Context context;
    QByteArray expression;
    if (const QString bad = readContextAndExpression(args, &context, &expression); !bad.isEmpty()) {
        return Outcome::usage(bad);
    }

    OpeningHours oh;
    context.applyTo(oh);
    oh.setExpression(expression, context.modes);
    if (oh.error() != OpeningHours::NoError) {
        return {reportError("now", oh.error()), {}};
    }

    const QString sentence = Vantor::Display::currentState(oh);
    if (!sentence.isEmpty()) {
        writeLine(stdout, printable(sentence.toUtf8()));
    }
    const Interval current = oh.interval(QDateTime::currentDateTime());
    if (!current.isValid()) {
        writeLine(stdout, "nothing applies now");
        return {};
    }
    writeLine(stdout, describe("now", current));
    if (!current.hasOpenEnd()) {
        const Interval next = oh.nextInterval(current);
        if (next.isValid()) {
            writeLine(stdout, describe("next", next));
        }
    }
    return {};
}
