// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"

using namespace Vantor;

// Interim: the reparsed text comes back without rewriting until simplification lands.
QByteArray OpeningHours::simplifiedExpression() const
{
    const OpeningHours copy(normalizedExpression(), IntervalMode);
    return copy.normalizedExpression();
}
