// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "openinghours_p.h"
#include "logging_p.h"
#include "parser/parsercontext_p.h"

#include <algorithm>
#include <climits>
#include <new>

using namespace Vantor;

namespace {
bool isTrailingSpace(char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0d);
}
}

void OpeningHoursPrivate::setExpression(const char *data, unsigned int size, OpeningHours::Modes newModes)
{
    modes = newModes;
    if (expression.constData() != data || expression.size() != static_cast<qsizetype>(size)) {
        expression = QByteArray(data, static_cast<qsizetype>(size));
    }
    diagnostics.reset();
    rules.clear();
    error = OpeningHours::Null;

    while (size > 0 && isTrailingSpace(data[size - 1])) {
        --size;
    }
    if (size == 0) {
        return;
    }
    // Columns are 32-bit; a text they cannot address is not an expression.
    if (size > INT_MAX - 2) {
        error = OpeningHours::SyntaxError;
        return;
    }
    outOfMemory = false;
    ParserContext parser;
    parser.recorder = recorder;
    try {
        parser.parse(data, static_cast<int>(size));
    } catch (const std::bad_alloc &) {
        // Half-built or half-merged rules mean nothing; the value gets an error and the caller goes on.
        error = OpeningHours::SyntaxError;
        outOfMemory = true;
        qCWarning(Log) << "Out of memory while reading an expression of" << size << "bytes";
        return;
    }
    rules = std::move(parser.rules);
    error = parser.error;
    validate();
}

/*!
    \class Vantor::OpeningHours
    The parsing, rewriting and evaluation entry points are defined with their subsystems:
    setExpression in parsepipeline.cpp, normalizedExpression and simplifiedExpression in rewrite/,
    interval and nextInterval in evaluation/, fromJsonLd in jsonld.cpp.
*/

OpeningHours::OpeningHours()
    : d(new OpeningHoursPrivate)
{
    d->error = Null;
}

OpeningHours::OpeningHours(const QByteArray &expression, Modes modes)
    : d(new OpeningHoursPrivate)
{
    setExpression(expression, modes);
}

OpeningHours::OpeningHours(const char *expression, unsigned int size, Modes modes)
    : d(new OpeningHoursPrivate)
{
    setExpression(expression, size, modes);
}

OpeningHours::OpeningHours(const OpeningHours &) = default;
OpeningHours::OpeningHours(OpeningHours &&) noexcept = default;
OpeningHours::~OpeningHours() = default;
OpeningHours &OpeningHours::operator=(const OpeningHours &) = default;
OpeningHours &OpeningHours::operator=(OpeningHours &&) noexcept = default;

void OpeningHours::setExpression(const QByteArray &expression, Modes modes)
{
    // An array that owns its bytes is shared rather than copied for the diagnostics; one over
    // raw data may not outlive the caller's bytes, so the parse copies it.
    if (expression.capacity() > 0 && d->expression.constData() != expression.constData()) {
        d->expression = expression;
        d->setExpression(d->expression.constData(), static_cast<unsigned int>(d->expression.size()), modes);
        return;
    }
    // An array without data still parses as the empty text.
    setExpression(expression.constData() ? expression.constData() : "", static_cast<unsigned int>(expression.size()), modes);
}

void OpeningHours::setExpression(const char *expression, unsigned int size, Modes modes)
{
    d->setExpression(expression ? expression : "", expression ? size : 0, modes);
}

OpeningHours::Error OpeningHours::error() const
{
    return d->error;
}

void OpeningHours::setLocation(float latitude, float longitude)
{
    d->latitude = latitude;
    d->longitude = longitude;
    d->validate();
}

float OpeningHours::latitude() const
{
    return d->latitude;
}

void OpeningHours::setLatitude(float latitude)
{
    d->latitude = latitude;
    d->validate();
}

float OpeningHours::longitude() const
{
    return d->longitude;
}

void OpeningHours::setLongitude(float longitude)
{
    d->longitude = longitude;
    d->validate();
}

QString OpeningHours::region() const
{
    return d->region.regionCode();
}

QTimeZone OpeningHours::timeZone() const
{
    return d->effectiveTimeZone();
}

/// Only sun-relative times depend on the zone; the error code is left alone.
void OpeningHours::setTimeZone(const QTimeZone &timeZone)
{
    d->timeZone = timeZone;
}

QString OpeningHours::normalizedExpressionString() const
{
    return QString::fromUtf8(normalizedExpression());
}

QString OpeningHours::timeZoneId() const
{
    return QString::fromUtf8(d->effectiveTimeZone().id());
}

void OpeningHours::setTimeZoneId(const QString &id)
{
    d->timeZone = QTimeZone(id.toUtf8());
}

/*!
    \name Diagnostics
    Where a value that does not parse goes wrong, and what a careful mapper would change in one
    that does. They are made when first asked for, by parsing the expression once more with
    recording switched on, and kept until the next setExpression(); a value nobody asks parses
    as fast as without them. Like evaluation, asking writes the shared record, so copies must not
    ask from several threads at once.

    Positions and lengths count bytes of the expression exactly as given to setExpression(),
    trailing white space included; characterColumn() and stringIndex() convert a position for
    display.
*/

/// The byte offset of the part that makes the expression fail (its length at the end of the
/// text for a value that ends too early, 0 for an empty value); -1 when it parses.
int OpeningHours::errorPosition() const
{
    return d->diagnosticsOnce().errorPosition;
}

/// The number of bytes of the failing part, from errorPosition().
int OpeningHours::errorLength() const
{
    return d->diagnosticsOnce().errorLength;
}

/// What is wrong, translated through the gettext domain "vantor"; null when the expression parses.
QString OpeningHours::errorMessage() const
{
    return d->diagnosticsOnce().errorMessage;
}

/// The warnings about a value that parses, in the order of their positions; empty after a failure.
QList<Warning> OpeningHours::warnings() const
{
    return d->diagnosticsOnce().warnings;
}

/// The number of characters (Unicode code points) of the expression before byte @p position.
int OpeningHours::characterColumn(int position) const
{
    const QByteArray &text = d->expression;
    const int end = std::clamp(position, 0, static_cast<int>(text.size()));
    int column = 0;
    for (int i = 0; i < end; ++i) {
        column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    }
    return column;
}

/// The index into the expression decoded as a QString (UTF-16) of byte @p position, for text fields.
int OpeningHours::stringIndex(int position) const
{
    const QByteArray &text = d->expression;
    const int end = std::clamp(position, 0, static_cast<int>(text.size()));
    return static_cast<int>(QString::fromUtf8(text.constData(), end).size());
}
