// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_SIMPLIFIER_P_H
#define VANTOR_SIMPLIFIER_P_H

namespace Vantor {

class OpeningHoursPrivate;
struct MonthdayRange;
struct WeekdayRange;

enum class SimplifyScope {
    All,
    KeepWeekdays, ///< no weekday merge and no weekday rewriting
};

/// Rewrites the rule list into a shorter one with the same meaning. Leaves a list with a syntax error alone.
void simplifyRules(OpeningHoursPrivate &d, SimplifyScope scope = SimplifyScope::All);
/// Rewrites a plain weekday chain into the fewest runs; a chain with holidays, sequences or offsets stays.
void simplifyWeekdays(WeekdayRange &head);
/// Turns a first element that spans exactly one whole month into that month.
void foldMonth(MonthdayRange &range);

}

#endif
