// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_ROUNDTRIPEXCEPTIONS_H
#define VANTOR_ROUNDTRIPEXCEPTIONS_H

#include "openinghours_p.h"

#include <QByteArray>

/**
 * Whether @p expression holds a rule that no text spells, so that its normalized text may read back
 * as another rule. Every other value round-trips: its normalized text reads back with the same
 * error, as the same text and with the same meaning. The shapes left (none in the corpus):
 *  - a dated range whose end is nothing at all, not even a month ("1776,1-00" after other dates, read as
 *    "1776 Jan 01-" with an empty end): the end is filled from the begin only when it has a day or a
 *    month, so no spelling reads back an empty one (found by fuzzing, none in the corpus);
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
        for (const MonthdayRange *range = rule->monthdaySelector.get(); range; range = range->next.get()) {
            const Date &end = range->end;
            if (range->begin.year != 0 && end.variableDate == Date::FixedDate && end.year == 0 && end.month == 0 && end.day == 0
                && !(range->begin == end)) {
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
