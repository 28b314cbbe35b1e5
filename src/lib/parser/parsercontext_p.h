// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the state of one parse, handed to the grammar's actions.
#ifndef VANTOR_PARSERCONTEXT_P_H
#define VANTOR_PARSERCONTEXT_P_H

#include "recorder_p.h"
#include "rule_p.h"

#include <Vantor/openinghours.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantor {

/// Rule type argument of restartFrom() asking to derive the type from the last rule.
constexpr int DeriveRuleType = 3;

/// Turns the bytes of one value into `rules` and `error` (NoError, SyntaxError, or Null for no rule
/// read); the value's modes, location and region take no part.
class ParserContext
{
public:
    /// Reads @p length bytes without trailing white space, once more with the spellings mappers
    /// write put into canonical form when they do not parse as written. May throw std::bad_alloc.
    void parse(const char *data, int length);
    // One reading of the bytes: the restart loop and merging.
    void parseText(const char *data, int length, bool romanceReading = false);
    // Drops the rules and the state of an earlier reading.
    void clearReading();
    // Called from the grammar's actions.
    void addRule(Rule *rule);
    void restartFrom(int column, int ruleType);
    /// The location of the rule the grammar hands over next, kept only for diagnostics.
    void locateRule(const SourceLocation &location)
    {
        if (recorder) {
            recorder->pendingRule = recorder->inReading(location);
        }
    }
    bool hasRestartPosition() const { return restartPosition > 0; }
    void mergeAdjacentRules();

    std::vector<std::unique_ptr<Rule>> rules;
    OpeningHours::Error error = OpeningHours::Null;
    DiagnosticRecorder *recorder = nullptr;
    int32_t restartPosition = 0;
    int16_t initialRuleType = 0;
    int16_t restartRuleType = 0;
    bool recoveryPending = false;
    // The end of the last rule's time chain while recovery appends to it.
    Timespan *lastTimeTail = nullptr;
    const Rule *lastTimeTailOwner = nullptr;
};

}

#endif
