// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: what a recording parse notes for the diagnostics.
#ifndef VANTOR_RECORDER_P_H
#define VANTOR_RECORDER_P_H

#include "parservalue_p.h"
#include "rule_p.h"

#include <QByteArray>

#include <unordered_map>
#include <vector>

namespace Vantor {

/// Half-open byte range in the text of one reading.
struct ByteRange {
    int begin = 0;
    int end = 0;
};

/// Set on a parser context only while diagnostics are made; the normal parse never has one, so
/// each hook costs it one pointer test.
class DiagnosticRecorder
{
public:
    void beginReading(const char *data, int length, bool romance);
    void beginRun(int offset);

    struct RunError {
        enum Type { None, Syntax, Rejected, Join } type = None;
        ByteRange range; // in the reading
        int token = -1; // unexpected token, -1 when none had been read
        std::vector<int> expected;
        Rejection rejection = Rejection::Time;
    };
    struct Run {
        int offset = 0;
        RunError error;
    };
    struct Restart {
        int position = 0;
        int ruleType = 0;
    };
    struct Join {
        const Rule *survivor = nullptr;
        ByteRange range;
    };

    QByteArray text; // of the current reading
    bool romance = false;
    std::vector<Run> runs;
    std::vector<Restart> restarts;
    std::vector<Join> joins;
    std::unordered_map<const Rule *, ByteRange> ruleRanges;
    mutable std::unordered_map<const Rule *, const Rule *> successor; // a joined rule to the one that took it in
    ByteRange pendingRule;
    bool mixedDayLanguages = false;
    // Rules joined into others while parsing, kept to the end of the reading: the maps above are
    // keyed by address, and a later rule allocated where a joined one was would inherit its joins.
    std::vector<std::unique_ptr<Rule>> retired;

    ByteRange inReading(const SourceLocation &location) const;
    void ruleAdded(const Rule *rule);
    /// @p survivor now holds what @p gone held; @p gone is about to disappear.
    void joined(const Rule *survivor, const Rule *gone);
    /// The rule that finally holds what @p rule held.
    const Rule *finalRule(const Rule *rule) const;
};

}

#endif
