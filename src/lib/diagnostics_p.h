// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: what a diagnostic parse records, and the diagnostics made from it.
#ifndef VANTOR_DIAGNOSTICS_P_H
#define VANTOR_DIAGNOSTICS_P_H

#include "parser/recorder_p.h"
#include <Vantor/warning.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <unordered_map>
#include <vector>

namespace Vantor {

class OpeningHoursPrivate;

/// What OpeningHours reports about its expression when asked.
struct Diagnostics {
    int errorPosition = -1;
    int errorLength = 0;
    QString errorMessage;
    QList<Warning> warnings;
};

/// Parses the expression of @p d again with a recorder and explains the outcome.
Diagnostics diagnose(const OpeningHoursPrivate &d);

}

#endif
