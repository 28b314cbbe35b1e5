// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the record shared by all copies of one OpeningHours value.
#ifndef VANTOR_OPENINGHOURS_P_H
#define VANTOR_OPENINGHOURS_P_H

#include "diagnostics_p.h"
#include <Vantor/openinghours.h>
#include "parser/rule_p.h"

#include <feriale/holidayregion.h>

#include <QJsonObject>
#include <QJsonValue>
#include <QSharedData>
#include <QTimeZone>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace Vantor {

class OpeningHoursPrivate : public QSharedData
{
public:
    // Parses the bytes into `rules` and `error`, then validates them.
    void setExpression(const char *data, unsigned int size, OpeningHours::Modes modes);
    // Recomputes `error` from the rules, modes, location and region.
    void validate();
    void forgetRecursionLimit();
    /// Gives the record a new serial: evaluation keeps what it worked out for a day under the serial.
    void touch();

    std::vector<std::unique_ptr<Rule>> rules;
    OpeningHours::Modes modes = OpeningHours::IntervalMode;
    OpeningHours::Error error = OpeningHours::NoError;
    float latitude = std::numeric_limits<float>::quiet_NaN();
    float longitude = std::numeric_limits<float>::quiet_NaN();
    Feriale::HolidayRegion region{QString()};
    // Empty until a caller sets a zone: looking up the system zone costs more than parsing a
    // typical value, and only sun-relative times and timeZone() need it.
    std::optional<QTimeZone> timeZone;
    // 0 until the first change; a record freed and another made at its address never share one.
    uint64_t serial = 0;
    QTimeZone effectiveTimeZone() const { return timeZone ? *timeZone : QTimeZone::systemTimeZone(); }

    // The expression as given, for diagnostics made when first asked for.
    QByteArray expression;
    std::unique_ptr<Diagnostics> diagnostics;
    // Handed to the parser while diagnostics are made.
    DiagnosticRecorder *recorder = nullptr;
    // Set when reading the text ran out of memory; diagnostics then do not read it again.
    bool outOfMemory = false;
    const Diagnostics &diagnosticsOnce();
};

// JSON-LD import (jsonld.cpp).
/// The expression text of an "openingHours" string or array of strings.
QByteArray jsonLdExpression(const QJsonValue &value);
/// Appends the rules of the usable entries of @p obj to the rules read from its expression text.
void appendJsonLdEntries(std::vector<std::unique_ptr<Rule>> &rules, const QJsonObject &obj);

}

#endif
