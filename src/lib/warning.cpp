// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/warning.h>

#include <QSharedData>

namespace Vantor {

class WarningPrivate : public QSharedData
{
public:
    Warning::Kind kind = Warning::ReplacedSpelling;
    int position = 0;
    int length = 0;
    QString message;
    QString suggestion;
};

}

using namespace Vantor;

/*!
    \class Vantor::Warning
    A value type; OpeningHours::warnings() lists them in the order of their positions.
*/

Warning::Warning()
    : d(new WarningPrivate)
{
}

Warning::Warning(Kind kind, int position, int length, const QString &message, const QString &suggestion)
    : d(new WarningPrivate)
{
    d->kind = kind;
    d->position = position;
    d->length = length;
    d->message = message;
    d->suggestion = suggestion;
}

Warning::Warning(const Warning &) = default;
Warning::Warning(Warning &&) noexcept = default;
Warning::~Warning() = default;
Warning &Warning::operator=(const Warning &) = default;
Warning &Warning::operator=(Warning &&) noexcept = default;

Warning::Kind Warning::kind() const
{
    return d->kind;
}

/// The byte offset in the expression as given where the warned part begins.
int Warning::position() const
{
    return d->position;
}

/// The number of bytes of the warned part; 0 for a place between two bytes.
int Warning::length() const
{
    return d->length;
}

/// A one-line description in the user's language (gettext domain "vantor").
QString Warning::message() const
{
    return d->message;
}

/// The text to write instead of the warned part, where there is one; empty means leave it out
/// for ReplacedSpelling, and no suggestion for the other kinds.
QString Warning::suggestion() const
{
    return d->suggestion;
}
