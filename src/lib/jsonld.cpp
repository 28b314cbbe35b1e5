// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"

#include <QJsonObject>

using namespace Vantor;

// Interim: structured-data import lands with its own change.
OpeningHours OpeningHours::fromJsonLd(const QJsonObject &)
{
    return OpeningHours();
}
