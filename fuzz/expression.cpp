// SPDX-License-Identifier: LGPL-2.1-or-later
// Any bytes as an expression: parse in every mode combination, normalize, reparse, simplify, evaluate a week.
#include "property.h"
#include "roundtripexceptions.h"
#include "weekcheck.h"

#include <Vantor/openinghours.h>

#include <QByteArray>

using namespace Vantor;

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024) {
        return 0; // long inputs are covered by the hostile-input tests; keep executions fast here
    }
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const OpeningHours::Modes modeSets[] = {OpeningHours::IntervalMode, OpeningHours::PointInTimeMode,
                                            OpeningHours::IntervalMode | OpeningHours::PointInTimeMode, {}};
    for (const auto modes : modeSets) {
        OpeningHours oh(bytes, modes);
        const auto normalized = oh.normalizedExpression();
        const auto simplified = oh.simplifiedExpression();
        if (oh.error() == OpeningHours::SyntaxError) {
            FUZZ_CHECK(normalized.isEmpty() && simplified.isEmpty(), "text after a syntax error");
            continue;
        }
        const OpeningHours reparsed(normalized, modes);
        const bool roundTrips = reparsed.normalizedExpression() == normalized;
        FUZZ_CHECK(roundTrips || mayNotRoundTrip(bytes, modes), "normalized text does not round-trip:\n  %s\n  %s",
                   normalized.constData(), reparsed.normalizedExpression().constData());

        // Simplification starts from the normalized text, so it can only keep a meaning that survives it;
        // the known exceptions are texts whose normalized form may read as something else.
        if (modes != OpeningHours::IntervalMode || !roundTrips || mayNotRoundTrip(bytes, modes)) {
            continue;
        }
        // Give the context that holiday and sun rules need, so that they reach evaluation too.
        oh.setLocation(52.52f, 13.405f);
        oh.setRegion(u"DE-BE");
        if (oh.error() != OpeningHours::NoError) {
            continue;
        }
        const auto week = checkedWeek(oh);

        OpeningHours simple(simplified, OpeningHours::IntervalMode);
        simple.setLocation(52.52f, 13.405f);
        simple.setRegion(u"DE-BE");
        FUZZ_CHECK(simple.error() == OpeningHours::NoError, "simplified text has error %d: %s", int(simple.error()), simplified.constData());
        FUZZ_CHECK(sameIntervals(week, checkedWeek(simple)), "simplified text means something else:\n  %s\n  %s",
                   normalized.constData(), simplified.constData());
    }
    return 0;
}
