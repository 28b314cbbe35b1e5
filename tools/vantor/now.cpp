// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <Vantor/display.h>
#include <Vantor/interval.h>

#include <QDateTime>
#include <QLocale>

using namespace VantorTool;
using Vantor::Interval;

namespace {

QByteArray timeText(const QDateTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("ddd yyyy-MM-dd HH:mm")).toLatin1();
}

/// A local date and time such as "2024-06-10T12:00" or "2024-06-10 12:00:30"; invalid when the text is
/// not one or names a time the local clock skips.
QDateTime readDateTime(const QByteArray &text)
{
    QString iso = QString::fromLatin1(text.trimmed());
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) {
        iso[10] = QLatin1Char('T');
    }
    if (iso.size() <= 10 || iso.contains(QLatin1Char('Z')) || iso.indexOf(QLatin1Char('+'), 10) >= 0 || iso.indexOf(QLatin1Char('-'), 10) >= 0) {
        return {}; // a date alone, or a time with a zone offset, is not what is asked for
    }
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODate);
    // A time in the gap of a change to summer time comes back moved; it does not exist.
    if (!time.isValid() || time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm")) != iso.left(16)) {
        return {};
    }
    return time;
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

    // Read after the context, so that the time is taken in the zone that --tz gives.
    QDateTime at;
    if (args.isSet("at")) {
        at = readDateTime(args.value("at"));
        if (!at.isValid()) {
            return Outcome::usage(QStringLiteral("bad time '%1' (expected YYYY-MM-DDTHH:MM, a time that exists in the local time zone)")
                                      .arg(QString::fromLocal8Bit(args.value("at"))));
        }
    }

    OpeningHours oh;
    context.applyTo(oh);
    oh.setExpression(expression, context.modes);
    if (oh.error() != OpeningHours::NoError) {
        return {reportError("now", oh.error()), {}};
    }

    // The sentence speaks of the present, so a time given with --at goes without it.
    if (!at.isValid()) {
        const QString sentence = Vantor::Display::currentState(oh);
        if (!sentence.isEmpty()) {
            writeLine(stdout, printable(sentence.toUtf8()));
        }
    }
    const Interval current = oh.interval(at.isValid() ? at : QDateTime::currentDateTime());
    if (!current.isValid()) {
        writeLine(stdout, at.isValid() ? "nothing applies then" : "nothing applies now");
        return {};
    }
    writeLine(stdout, describe(at.isValid() ? "at" : "now", current));
    if (!current.hasOpenEnd()) {
        const Interval next = oh.nextInterval(current);
        if (next.isValid()) {
            writeLine(stdout, describe("next", next));
        }
    }
    return {};
}
