// SPDX-License-Identifier: LGPL-2.1-or-later
// Any bytes as an expression: parse in every mode combination, normalize, reparse, simplify, evaluate a
// week, and walk the intervals from a time and in a zone that the input chooses.
#include "property.h"
#include "roundtripexceptions.h"
#include "walk.h"
#include "weekcheck.h"

#include <openinghours.h>

#include <QByteArray>

using namespace Vantor;

namespace {
// The context that holiday and sun rules need, so that they reach evaluation too.
// The context that holiday and sun rules need, so that they reach evaluation too.
void giveContext(OpeningHours &oh, const QByteArray &zone)
{
    oh.setLocation(52.52f, 13.405f);
    oh.setRegion(u"DE-BE");
    oh.setTimeZone(QTimeZone(zone));
}
}

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024) {
        return 0; // long inputs are covered by the hostile-input tests; keep executions fast here
    }
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const WalkSetting setting = walkSetting(data, size);
    useZone(setting.zone);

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
        if (mayNotRoundTrip(bytes, modes)) {
            continue;
        }
        OpeningHours reparsed(normalized, modes);
        FUZZ_CHECK(reparsed.error() == oh.error(), "normalized text has error %d instead of %d: %s", int(reparsed.error()),
                   int(oh.error()), normalized.constData());
        FUZZ_CHECK(reparsed.normalizedExpression() == normalized, "normalized text does not round-trip:\n  %s\n  %s",
                   normalized.constData(), reparsed.normalizedExpression().constData());
        if (modes != OpeningHours::IntervalMode) {
            continue;
        }
        FUZZ_CHECK(!simplified.isEmpty() || normalized.isEmpty(), "simplified text is empty for %s", normalized.constData());
        giveContext(oh, setting.zone);
        if (oh.error() != OpeningHours::NoError) {
            continue;
        }
        checkWalk(oh, QTimeZone(setting.zone), setting.from, 8);
        const auto week = checkedWeek(oh);
        giveContext(reparsed, setting.zone);
        FUZZ_CHECK(reparsed.error() == OpeningHours::NoError, "normalized text has error %d in context: %s", int(reparsed.error()),
                   normalized.constData());
        FUZZ_CHECK(sameStatesAndComments(week, checkedWeek(reparsed)), "normalized text means something else:\n  %s",
                   normalized.constData());

        OpeningHours simple(simplified, OpeningHours::IntervalMode);
        giveContext(simple, setting.zone);
        FUZZ_CHECK(simple.error() == OpeningHours::NoError, "simplified text has error %d: %s", int(simple.error()), simplified.constData());
        FUZZ_CHECK(sameIntervals(week, checkedWeek(simple)), "simplified text means something else:\n  %s\n  %s",
                   normalized.constData(), simplified.constData());
    }
    return 0;
}
