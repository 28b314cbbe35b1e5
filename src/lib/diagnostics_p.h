// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: what a diagnostic parse records, and the diagnostics made from it.
#ifndef VANTOR_DIAGNOSTICS_P_H
#define VANTOR_DIAGNOSTICS_P_H

#include "parser/parservalue_p.h"
#include "parser/rule_p.h"
#include <Vantor/warning.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <unordered_map>
#include <vector>

namespace Vantor {

class OpeningHoursPrivate;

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
