// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_CONTEXT_H
#define VANTOR_TOOL_CONTEXT_H

#include "arguments.h"

#include <Vantor/openinghours.h>

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace VantorTool {

using Vantor::OpeningHours;

/// The evaluation context shared by the subcommands: modes, region, location and time zone.
struct Context {
    OpeningHours::Modes modes = OpeningHours::IntervalMode;
    QString region;
    std::optional<std::pair<float, float>> location;
    QTimeZone timeZone; // invalid: the system zone

    /**
     * Reads "--mode", "--region", "--location" and "--tz" from @p args, those present.
     * Returns an empty string, or the one-line message naming the bad value.
     */
    QString read(const Arguments &args);

    /// Gives @p oh this context; call before setExpression so that validation sees it.
    void applyTo(OpeningHours &oh) const;
};

/// The text name of an error code, e.g. "NoError".
QByteArray errorName(OpeningHours::Error error);

/// The lower-case name of an interval state as the tool prints it, e.g. "open".
const char *stateName(Vantor::Interval::State state);

/// A hint on how to fix a context error (a missing region or location, a mode mismatch); empty otherwise.
QByteArray errorHint(OpeningHours::Error error);

/// A short message on what an error code means for the value, for the rows of check; empty for NoError.
QByteArray errorMessage(OpeningHours::Error error);

/// Prints "vantor COMMAND: ERROR" and its hint to standard error; returns the exit status 1.
int reportError(const char *command, OpeningHours::Error error);

/**
 * The context options and the single expression argument of a command that takes exactly one, or
 * an error message when an option is wrong or there is no expression or more than one.
 */
QString readContextAndExpression(const Arguments &args, Context *context, QByteArray *expression);

/// Reads a strictly positive integer no larger than @p maximum; 0 when the text is not one.
int readCount(const QByteArray &text, int maximum);

}

#endif
