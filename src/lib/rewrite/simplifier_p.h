// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_SIMPLIFIER_P_H
#define VANTOR_SIMPLIFIER_P_H

#include <memory>
#include <vector>

namespace Vantor {

struct MonthdayRange;
struct Rule;
struct WeekdayRange;

enum class SimplifyScope {
    All,
    KeepWeekdays, ///< no weekday merge and no weekday rewriting
};

/// Rewrites the rule list of a value without syntax error into a shorter one with the same meaning.
void simplifyRules(std::vector<std::unique_ptr<Rule>> &rules, SimplifyScope scope = SimplifyScope::All);
/// Rewrites a plain weekday chain into the fewest runs; a chain with holidays, sequences or offsets stays.
void simplifyWeekdays(WeekdayRange &head);
/// Turns a first element that spans exactly one whole month into that month.
void foldMonth(MonthdayRange &range);

}

#endif
