// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/openinghours.h>
#include "openinghours_p.h"

using namespace Vantor;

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
    return d->timeZone;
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
    return QString::fromUtf8(d->timeZone.id());
}

void OpeningHours::setTimeZoneId(const QString &id)
{
    d->timeZone = QTimeZone(id.toUtf8());
}
