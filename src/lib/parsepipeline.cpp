// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"

using namespace Vantor;

// Interim: the lexer, grammar and restart loop land with the expression language.
void OpeningHoursPrivate::setExpression(const char *, unsigned int, OpeningHours::Modes newModes)
{
    modes = newModes;
    rules.clear();
    error = OpeningHours::Null;
    recoveryPending = false;
    initialRuleType = 0;
    restartRuleType = 0;
}

void OpeningHoursPrivate::addRule(Rule *rule)
{
    rules.emplace_back(rule);
}

void OpeningHoursPrivate::restartFrom(int column, int ruleType)
{
    restartPosition = column;
    restartRuleType = static_cast<int16_t>(ruleType);
}

void OpeningHoursPrivate::mergeAdjacentRules()
{
}
