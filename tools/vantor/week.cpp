// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <Vantor/interval.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <array>
#include <cstdio>
#include <vector>

using namespace VantorTool;
using Vantor::Interval;

namespace {

// Prints a calendar view of an expression: for the days asked for, a bar of half-hour cells and
// below it a line per interval. runWeek() settles the first day and the number of days, sets up
// the expression, and day by day calls intervalsOfDay(), which steps from interval to interval and
// cuts the results to the day. The pieces it returns feed both bar() and the text lines, so the
// two show the same data. Axis, bars and lines start after the same labelWidth columns and have to
// be changed together.
constexpr int cellsPerDay = 48; // half an hour each
constexpr qint64 cellMsecs = 30 * 60 * 1000;
// Bounds the loop in intervalsOfDay() for an expression with a huge number of short intervals.
constexpr int maxIntervalsPerDay = 500;

// begin and end are cut to the day; interval stays uncut and supplies the state, the comment and
// the open end time.
struct Piece {
    QDateTime begin;
    QDateTime end;
    Interval interval;
};

/// The intervals that meet @p date, each cut to the day.
std::vector<Piece> intervalsOfDay(const OpeningHours &oh, const QDate &date)
{
    const QDateTime dayBegin = date.startOfDay();
    // Taken from the next date rather than by adding 24 hours, as a day with a clock change can
    // last 23 or 25 hours.
    const QDateTime dayEnd = date.addDays(1).startOfDay();
    std::vector<Piece> pieces;
    Interval interval = oh.interval(dayBegin);
    while (interval.isValid() && pieces.size() < maxIntervalsPerDay) {
        if (!interval.hasOpenBegin() && interval.begin() >= dayEnd) {
            break;
        }
        // An interval from 22:00 to 06:00 becomes 22:00 to 24:00 on its first day and 00:00 to
        // 06:00 on the next. An open side has no time to compare, so it takes the edge of the day.
        const QDateTime begin = interval.hasOpenBegin() || interval.begin() < dayBegin ? dayBegin : interval.begin();
        const QDateTime end = interval.hasOpenEnd() || interval.end() > dayEnd ? dayEnd : interval.end();
        pieces.push_back({begin, end, interval});
        if (interval.hasOpenEnd() || interval.end() >= dayEnd) {
            break;
        }
        const Interval next = oh.nextInterval(interval);
        // An evaluation that does not move on would repeat itself for ever.
        if (next.begin() == interval.begin() && next.end() == interval.end()) {
            break;
        }
        interval = next;
    }
    return pieces;
}

// Distinct shapes, so that the bar reads without colour as well.
const char *glyph(Interval::State state)
{
    switch (state) {
    case Interval::Open:
        return "█";
    case Interval::Closed:
        return "░";
    case Interval::Unknown:
        return "▒";
    case Interval::Invalid:
        break;
    }
    return " ";
}

const char *colourOf(Interval::State state)
{
    switch (state) {
    case Interval::Open:
        return "\033[32m";
    case Interval::Closed:
        return "\033[90m";
    case Interval::Unknown:
        return "\033[33m";
    case Interval::Invalid:
        break;
    }
    return "";
}

/// Each cell shows the state that covers most of its half hour.
QByteArray bar(const std::vector<Piece> &pieces, const QDate &date, bool colour)
{
    const qint64 dayBegin = date.startOfDay().toMSecsSinceEpoch();
    QByteArray text;
    Interval::State previous = Interval::Invalid;
    for (int cell = 0; cell < cellsPerDay; ++cell) {
        const qint64 cellBegin = dayBegin + cell * cellMsecs;
        const qint64 cellEnd = cellBegin + cellMsecs;
        // Indexed by Interval::State, so the state values have to lie between 0 and 3.
        std::array<qint64, 4> cover{};
        for (const Piece &piece : pieces) {
            // The time that cell and piece share, zero or negative when they do not meet. Cell 17
            // runs from 08:30 to 09:00; a piece from 08:40 to 12:00 covers 20 minutes of it.
            const qint64 overlap = std::min(cellEnd, piece.end.toMSecsSinceEpoch()) - std::max(cellBegin, piece.begin.toMSecsSinceEpoch());
            if (overlap > 0) {
                cover[piece.interval.state()] += overlap;
            }
        }
        Interval::State state = Interval::Invalid;
        for (const Interval::State candidate : {Interval::Open, Interval::Unknown, Interval::Closed}) {
            // Strictly greater, so on a tie the earlier candidate stays: 15 minutes Open and 15
            // minutes Closed show Open. A cell that nothing covers remains Invalid and is drawn as
            // a space.
            if (cover[candidate] > cover[state]) {
                state = candidate;
            }
        }
        // Codes are written where the state changes, not per cell. The reset comes first because
        // colourOf() gives nothing for Invalid, which would otherwise keep the previous colour.
        if (colour && state != previous) {
            text += "\033[0m";
            text += colourOf(state);
        }
        previous = state;
        text += glyph(state);
    }
    if (colour) {
        text += "\033[0m";
    }
    return text;
}

QByteArray clock(const QDateTime &time, const QDate &date)
{
    // A piece cut at the end of the day ends on the next date; "24:00" keeps that from reading as
    // the start of this day.
    if (time.date() > date) {
        return "24:00";
    }
    return time.toString(QStringLiteral("HH:mm")).toLatin1();
}

}

Outcome VantorTool::runWeek(const Arguments &args)
{
    Context context;
    QByteArray expression;
    if (const QString bad = readContextAndExpression(args, &context, &expression); !bad.isEmpty()) {
        return Outcome::usage(bad);
    }

    // Asked after the context has been read, so that today is the date in the zone that --tz
    // gives.
    const QDate today = QDate::currentDate();
    // dayOfWeek() is 1 for Monday: on a Wednesday, 1 - 3 goes back two days.
    QDate from = today.addDays(1 - today.dayOfWeek());
    if (args.isSet("from")) {
        const QByteArray text = args.value("from");
        from = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd"));
        if (!from.isValid()) {
            return Outcome::usage(QStringLiteral("bad date '%1' (expected YYYY-MM-DD)").arg(QString::fromLocal8Bit(text)));
        }
    }
    int days = 7;
    if (args.isSet("days")) {
        days = readCount(args.value("days"), 366);
        if (days == 0) {
            return Outcome::usage(QStringLiteral("bad number of days '%1' (expected 1 to 366)").arg(QString::fromLocal8Bit(args.value("days"))));
        }
    }

    OpeningHours oh;
    context.applyTo(oh);
    oh.setExpression(expression, context.modes);
    if (oh.error() != OpeningHours::NoError) {
        return {reportError("week", oh.error()), {}};
    }

    const bool colour = useColour(stdout);
    QByteArray header = printable(oh.normalizedExpression());
    QByteArray where;
    if (!oh.region().isEmpty()) {
        where += "region " + oh.region().toUtf8();
    }
    where += QByteArray(where.isEmpty() ? "" : ", ") + "time zone " + QTimeZone::systemTimeZoneId();
    writeLine(stdout, header + "  (" + where + ')');

    constexpr int labelWidth = 16; // "Mon 2024-06-10" and two spaces
    QByteArray axis(labelWidth, ' ');
    for (int hour = 0; hour < 24; hour += 3) {
        // Two digits and four spaces are as wide as six cells, or three hours; eight such labels
        // span the 48 cells of the bar.
        axis += QByteArray::number(hour).rightJustified(2, '0') + "    ";
    }
    // trimmed() drops the spaces after the last label but also the indent, which is put back.
    writeLine(stdout, axis.trimmed().prepend(QByteArray(labelWidth, ' ')));

    const QLocale c = QLocale::c();
    const QByteArray indent(labelWidth, ' ');
    for (int day = 0; day < days; ++day) {
        const QDate date = from.addDays(day);
        const std::vector<Piece> pieces = intervalsOfDay(oh, date);
        const QByteArray label = c.toString(date, QStringLiteral("ddd yyyy-MM-dd")).toLatin1().leftJustified(labelWidth, ' ');
        writeLine(stdout, label + bar(pieces, date, colour));
        for (const Piece &piece : pieces) {
            QByteArray line = indent + clock(piece.begin, date) + '-' + clock(piece.end, date);
            if (piece.interval.hasOpenEndTime()) {
                line += '+';
            }
            // The longest time text, "00:00-24:00+", has 12 characters, so 13 columns leave a
            // space before the state.
            line = line.leftJustified(labelWidth + 13, ' ') + stateName(piece.interval.state());
            if (!piece.interval.comment().isEmpty()) {
                line = line.leftJustified(labelWidth + 21, ' ') + '"' + printable(piece.interval.comment().toUtf8()) + '"';
            }
            writeLine(stdout, line);
        }
    }
    writeLine(stdout, indent + glyph(Interval::Open) + " open  " + glyph(Interval::Closed) + " closed  " + glyph(Interval::Unknown) + " unknown");
    return {};
}
