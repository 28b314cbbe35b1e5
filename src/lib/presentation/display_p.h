// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_DISPLAY_P_H
#define VANTOR_DISPLAY_P_H

#include <Vantor/openinghours.h>

#include <QDateTime>
#include <QString>

namespace Vantor {

/// Display::currentState as seen at @p now; tests use it to place "now" to the second.
QString currentStateAt(const OpeningHours &oh, const QDateTime &now);

}

#endif
