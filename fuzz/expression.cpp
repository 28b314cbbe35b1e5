// SPDX-License-Identifier: LGPL-2.1-or-later
// Any bytes as an expression: parse in every mode combination, normalize, reparse, simplify, evaluate a
// week, and walk the intervals from a time and in a zone that the input chooses.
#include "property.h"
#include "walk.h"
#include "weekcheck.h"

#include <Vantor/openinghours.h>

#include <QByteArray>

using namespace Vantor;

namespace {
// The context that holiday and sun rules need, so that they reach evaluation too.
void giveContext(OpeningHours &oh, const QByteArray &zone)
{
    oh.setLocation(52.52f, 13.405f);
    oh.setRegion(u"DE-BE");
    oh.setTimeZone(QTimeZone(zone));
}

/// Diagnostics stay inside the text, always say something, and never change what the parse decided.
void checkDiagnostics(const OpeningHours &oh, const QByteArray &bytes)
{
    const OpeningHours::Error error = oh.error();
    const int size = static_cast<int>(bytes.size());
    // Negative when there is no error to point at; the check below demands a position for
    // SyntaxError and Null, and none for other errors.
    const int position = oh.errorPosition();
    const bool failed = error == OpeningHours::SyntaxError || error == OpeningHours::Null;
    FUZZ_CHECK(failed == (position >= 0), "error position %d for error %d", position, int(error));
    if (failed) {
        // The end may equal the size, so an error at the end of the text, or position 0 with
        // length 0 in an empty one, passes.
        FUZZ_CHECK(position + oh.errorLength() <= size && oh.errorLength() >= 0 && !oh.errorMessage().isEmpty(),
                   "error %d+%d outside %d bytes or without a message", position, oh.errorLength(), size);
    }
    for (const Warning &w : oh.warnings()) {
        FUZZ_CHECK(w.position() >= 0 && w.length() >= 0 && w.position() + w.length() <= size && !w.message().isEmpty(),
                   "warning %d+%d outside %d bytes or without a message", w.position(), w.length(), size);
    }
    // Asked again after the messages and warnings were fetched, to catch a getter that alters the
    // stored error.
    FUZZ_CHECK(oh.error() == error, "asking for diagnostics changed the error");
}
}

// Every mode set gets the text checks; only IntervalMode goes on to evaluation. There the week of
// the original expression is the reference that the weeks of its normalized and simplified texts
// must match, all three under the same location, region and zone.
int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024) {
        return 0; // long inputs are covered by the hostile-input tests; keep executions fast here
    }
    // Wraps the input without copying it, so data must stay alive as long as bytes is in use.
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const WalkSetting setting = walkSetting(data, size);
    useZone(setting.zone);

    const OpeningHours::Modes modeSets[] = {OpeningHours::IntervalMode, OpeningHours::PointInTimeMode,
                                            OpeningHours::IntervalMode | OpeningHours::PointInTimeMode, {}};
    for (const auto modes : modeSets) {
        OpeningHours oh(bytes, modes);
        if (modes == OpeningHours::IntervalMode) {
            checkDiagnostics(oh, bytes);
        }
        const auto normalized = oh.normalizedExpression();
        const auto simplified = oh.simplifiedExpression();
        if (oh.error() == OpeningHours::SyntaxError) {
            FUZZ_CHECK(normalized.isEmpty() && simplified.isEmpty(), "text after a syntax error");
            continue;
        }
        // Compared before either object gets its context, since setting a location or region can
        // change the error and the two would no longer be on equal terms.
        OpeningHours reparsed(normalized, modes);
        FUZZ_CHECK(reparsed.error() == oh.error(), "normalized text has error %d instead of %d: %s", int(reparsed.error()),
                   int(oh.error()), normalized.constData());
        // Normalizing is idempotent: normalizing text that is already normalized must give the
        // same bytes.
        FUZZ_CHECK(reparsed.normalizedExpression() == normalized, "normalized text does not round-trip:\n  %s\n  %s",
                   normalized.constData(), reparsed.normalizedExpression().constData());
        if (modes != OpeningHours::IntervalMode) {
            continue;
        }
        // An empty simplified text is accepted only where the normalized one is empty too.
        FUZZ_CHECK(!simplified.isEmpty() || normalized.isEmpty(), "simplified text is empty for %s", normalized.constData());
        giveContext(oh, setting.zone);
        // Errors that remain with the full context rule out evaluation, so there is no week to
        // compare.
        if (oh.error() != OpeningHours::NoError) {
            continue;
        }
        checkWalk(oh, QTimeZone(setting.zone), setting.from, 8);
        const auto week = checkedWeek(oh);
        // The same context as the original, otherwise holidays, sun times or the zone could make
        // the weeks differ although the text is right.
        giveContext(reparsed, setting.zone);
        FUZZ_CHECK(reparsed.error() == OpeningHours::NoError, "normalized text has error %d in context: %s", int(reparsed.error()),
                   normalized.constData());
        FUZZ_CHECK(sameStatesAndComments(week, checkedWeek(reparsed)), "normalized text means something else:\n  %s",
                   normalized.constData());

        // Parsed from the simplified text alone, so the comparison below tests what that text
        // means when read back, not what the original object knows.
        OpeningHours simple(simplified, OpeningHours::IntervalMode);
        giveContext(simple, setting.zone);
        FUZZ_CHECK(simple.error() == OpeningHours::NoError, "simplified text has error %d: %s", int(simple.error()), simplified.constData());
        FUZZ_CHECK(sameIntervals(week, checkedWeek(simple)), "simplified text means something else:\n  %s\n  %s",
                   normalized.constData(), simplified.constData());
    }
    return 0;
}
