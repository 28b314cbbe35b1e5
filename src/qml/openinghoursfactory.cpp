// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghoursfactory.h"

using namespace Vantor;

/// Errors are not reported here: the returned value carries them in its error property.
OpeningHours OpeningHoursFactory::parse(const QString &expression, int modes) const
{
    return OpeningHours(expression.toUtf8(), OpeningHours::Modes(modes));
}
