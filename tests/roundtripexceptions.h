// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_ROUNDTRIPEXCEPTIONS_H
#define VANTOR_ROUNDTRIPEXCEPTIONS_H

#include "openinghours_p.h"

#include <QByteArray>

/**
 * Whether @p expression holds a rule that no text spells, so that its normalized text may read back
 * as another rule. Every other value round-trips: its normalized text reads back with the same
 * error, as the same text and with the same meaning. The shapes left (none in the corpus):
 *  - a weekday list of more than about 800 elements, which reading joins from rules written apart
 *    ("Mo, Mo, Mo, …"): written as one list, the parser keeps two readings of the comma list alive
 *    and runs out of stack, a limit of the parser rather than of the text;
 *  - an AND combination whose weekday operand holds holidays, beside other elements of its list
 *    ("PH Fr,Fr,SH,Fr,SH Fr-Sa" as read after recovery): the grammar reads only weekdays in an
 *    operand, and reading a rule split at the holidays puts all that follows into the first
 *    operand, so "PH and (Friday or SH)" beside another element has no spelling.
 */
inline bool mayNotRoundTrip(const QByteArray &expression, Vantor::OpeningHours::Modes modes)
{
    using namespace Vantor;
    OpeningHoursPrivate parsed;
    parsed.setExpression(expression.constData(), static_cast<unsigned int>(expression.size()), modes);
    for (const auto &rule : parsed.rules) {
        const WeekdayRange *head = rule->weekdaySelector.get();
        int elements = 0;
        for (const WeekdayRange *range = head; range; range = range->next.get()) {
            if (++elements > 800) {
                return true;
            }
        }
        for (const WeekdayRange *range = head; range && head->next; range = range->next.get()) {
            for (const WeekdayRange *operand = range->rhsAndSelector.get(); operand; operand = operand->next.get()) {
                if (operand->holiday != WeekdayRange::NoHoliday || operand->rhsAndSelector) {
                    return true;
                }
            }
        }
    }
    return false;
}

#endif
