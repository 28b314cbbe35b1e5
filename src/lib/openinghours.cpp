// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "openinghours_p.h"
#include "evaluation/evaluation_p.h"
#include "logging_p.h"
#include "parser/parsercontext_p.h"
#include "rewrite/capability_p.h"
#include "rewrite/serializer_p.h"
#include "rewrite/simplifier_p.h"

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
    touch();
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

void OpeningHoursPrivate::validate()
{
    touch();
    if (error == OpeningHours::SyntaxError) {
        return;
    }
    if (rules.empty()) {
        error = OpeningHours::Null;
        return;
    }

    int caps = Capability::None;
    for (const auto &rule : rules) {
        caps |= requiredCapabilities(*rule);
    }

    if ((caps & Capability::Location) && (std::isnan(latitude) || std::isnan(longitude))) {
        error = OpeningHours::MissingLocation;
    } else if ((caps & Capability::PublicHoliday) && !region.isValid()) {
        error = OpeningHours::MissingRegion;
    } else if (((caps & Capability::PointInTime) && !modes.testFlag(OpeningHours::PointInTimeMode))
               || ((caps & Capability::Interval) && !modes.testFlag(OpeningHours::IntervalMode))) {
        error = OpeningHours::IncompatibleMode;
    } else if (caps & (Capability::SchoolHoliday | Capability::NotImplemented | Capability::PointInTime)) {
        error = OpeningHours::UnsupportedFeature;
    } else {
        error = OpeningHours::NoError;
    }
}

void OpeningHoursPrivate::touch()
{
    // Each thread takes its serials in blocks: one shared counter bumped by every change of every
    // value kept the threads of `vantor check --jobs` waiting on its cache line. The top bit keeps
    // them apart from serials that other code takes from the counter one by one.
    constexpr uint64_t blockBits = 16;
    thread_local uint64_t next = 0;
    thread_local uint64_t end = 0;
    if (next == end) {
        next = (uint64_t(1) << 63) | (newEvaluationSerial() << blockBits);
        end = next + (uint64_t(1) << blockBits);
    }
    serial = next++;
}

/// The recursion limit is reported for the call that met it; a later call for another time starts afresh.
void OpeningHoursPrivate::forgetRecursionLimit()
{
    if (error == OpeningHours::EvaluationError) {
        error = OpeningHours::NoError;
    }
}

/*!
    \class Vantor::OpeningHours
    The members hand the work to the layers: parser/ reads the text, rewrite/ validates and writes
    it, evaluation/ answers for a time, jsonld.cpp reads JSON-LD.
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

QByteArray OpeningHours::normalizedExpression() const
{
    if (d->error == SyntaxError) {
        return {};
    }
    return toExpression(d->rules);
}

/*!
    A shorter expression for the same opening hours: the normalized text, re-parsed in interval
    mode, with adjacent rules merged, weekday lists written as the fewest runs and a first date
    range that covers one whole month written as the month. This value is not changed.
*/
QByteArray OpeningHours::simplifiedExpression() const
{
    const QByteArray normalized = normalizedExpression();
    // Reading a text joins adjacent normal rules whose weekdays are written alike, while apart
    // the later one replaces the earlier. Rewritten weekdays can make two such rules alike, so a
    // result must read back as itself, with the same error; otherwise the weekdays stay as they
    // were, and failing that the normalized text is the answer.
    for (const SimplifyScope scope : {SimplifyScope::All, SimplifyScope::KeepWeekdays}) {
        OpeningHours copy(normalized, IntervalMode);
        const Error error = copy.error();
        if (error == SyntaxError) {
            break;
        }
        simplifyRules(copy.d->rules, scope);
        const QByteArray text = copy.normalizedExpression();
        // Nothing rewritten: the text is the one just read, so reading it again gives the same.
        if (text == normalized) {
            return text;
        }
        const OpeningHours readBack(text, IntervalMode);
        if (readBack.error() == error && readBack.normalizedExpression() == text && text.isEmpty() == normalized.isEmpty()) {
            return text;
        }
    }
    return normalized;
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

void OpeningHours::setRegion(QStringView region)
{
    d->region = resolveRegion(region);
    d->validate();
}

QTimeZone OpeningHours::timeZone() const
{
    return d->effectiveTimeZone();
}

/// Only sun-relative times depend on the zone; the error code is left alone.
void OpeningHours::setTimeZone(const QTimeZone &timeZone)
{
    d->timeZone = timeZone;
    d->touch();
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
    d->touch();
}

/*!
    The interval that contains @p dt; invalid when the expression cannot be evaluated.
    Only the wall-clock reading of @p dt counts, cut to the minute; a local time in the first pass
    through readings the clock shows twice counts as the last reading before them.
*/
Interval OpeningHours::interval(const QDateTime &dt) const
{
    d->forgetRecursionLimit();
    if (d->error != NoError || !dt.isValid()) {
        return {};
    }
    EvaluationContext context(d->rules, d->region, d->latitude, d->longitude, d->timeZone);
    context.serial = d->serial;
    const Interval result = intervalContaining(context, dt);
    if (context.limitReported) {
        d->error = EvaluationError;
    }
    return result;
}

/*!
    The interval that follows @p interval; invalid after an open end.
*/
Interval OpeningHours::nextInterval(const Interval &interval) const
{
    if (interval.hasOpenEnd()) {
        return {};
    }
    d->forgetRecursionLimit();
    if (d->error != NoError) {
        return {};
    }
    EvaluationContext context(d->rules, d->region, d->latitude, d->longitude, d->timeZone);
    context.serial = d->serial;
    const Interval result = intervalAfter(context, interval);
    if (context.limitReported) {
        d->error = EvaluationError;
    }
    return result;
}

/*!
    An OpeningHours value from the JSON-LD object that describes a place: the expression text of
    "openingHours" (a string or an array of strings), followed by the rules of each usable
    "openingHoursSpecification" and "specialOpeningHoursSpecification" entry (a list of them, or a
    single one). Entries that open and close at midnight are closed days. Unusable parts, and
    entries whose days or dates cannot be read, are skipped; a syntax error in the expression text
    is kept.
*/
OpeningHours OpeningHours::fromJsonLd(const QJsonObject &obj)
{
    OpeningHours result;
    const QJsonValue text = obj.value(QLatin1String("openingHours"));
    if (text.isString() || text.isArray()) {
        result = OpeningHours(jsonLdExpression(text), IntervalMode);
    }
    appendJsonLdEntries(result.d->rules, obj);
    result.d->validate();
    return result;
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
