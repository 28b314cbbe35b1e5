// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the record shared by all copies of one OpeningHours value.
#ifndef VANTOR_OPENINGHOURS_P_H
#define VANTOR_OPENINGHOURS_P_H

#include "diagnostics_p.h"
#include <Vantor/openinghours.h>
#include "parser/rule_p.h"

#include <feriale/holidayregion.h>

#include <QSharedData>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Vantor {

class OpeningHoursPrivate : public QSharedData
{
public:
    // Parse pipeline: run on the bytes, turning them into `rules` and `error`.
    void setExpression(const char *data, unsigned int size, OpeningHours::Modes modes);
    // One reading of the trimmed bytes: the restart loop, merging and validation.
    void parseText(const char *data, int length, bool romanceReading = false);
    // Drops the rules and the parser state of an earlier reading.
    void clearReading();
    // Parser context, called from the grammar's actions.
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
    // Recomputes `error` from the rules, modes, location and region.
    void validate();

    std::vector<std::unique_ptr<Rule>> rules;
    OpeningHours::Modes modes = OpeningHours::IntervalMode;
    OpeningHours::Error error = OpeningHours::NoError;
    float latitude = std::numeric_limits<float>::quiet_NaN();
    float longitude = std::numeric_limits<float>::quiet_NaN();
    int32_t restartPosition = 0;
    int16_t initialRuleType = 0;
    int16_t restartRuleType = 0;
    bool recoveryPending = false;
    Feriale::HolidayRegion region{QString()};
    // Empty until a caller sets a zone: looking up the system zone costs more than parsing a
    // typical value, and only sun-relative times and timeZone() need it.
    std::optional<QTimeZone> timeZone;
    QTimeZone effectiveTimeZone() const { return timeZone ? *timeZone : QTimeZone::systemTimeZone(); }

    // The expression as given, for diagnostics made when first asked for.
    QByteArray expression;
    std::unique_ptr<Diagnostics> diagnostics;
    DiagnosticRecorder *recorder = nullptr;
    // Set when reading the text ran out of memory; diagnostics then do not read it again.
    bool outOfMemory = false;
    const Diagnostics &diagnosticsOnce();

    // Parse pipeline only: the end of the last rule's time chain while recovery appends to it.
    Timespan *lastTimeTail = nullptr;
    const Rule *lastTimeTailOwner = nullptr;
};

}

#endif
