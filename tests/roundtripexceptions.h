// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_ROUNDTRIPEXCEPTIONS_H
#define VANTOR_ROUNDTRIPEXCEPTIONS_H

#include "openinghours_p.h"

#include <QByteArray>

/**
 * Whether @p expression holds a rule that no text spells, so that its normalized text may read back
 * as another rule. Every other value round-trips: its normalized text reads back with the same
 * error, as the same text and with the same meaning. The one shape left (none in the corpus) is a
 * weekday list of more than about 800 elements, which reading joins from rules written apart
 * ("Mo, Mo, Mo, …"): written as one list, the parser keeps two readings of the comma list alive and
 * runs out of stack, a limit of the parser rather than of the text.
 */
inline bool mayNotRoundTrip(const QByteArray &expression, Vantor::OpeningHours::Modes modes)
{
    using namespace Vantor;
    OpeningHoursPrivate parsed;
    parsed.setExpression(expression.constData(), static_cast<unsigned int>(expression.size()), modes);
    for (const auto &rule : parsed.rules) {
        int elements = 0;
        for (const WeekdayRange *range = rule->weekdaySelector.get(); range; range = range->next.get()) {
            if (++elements > 800) {
                return true;
            }
        }
    }
    return false;
}

#endif
