// SPDX-License-Identifier: LGPL-2.1-or-later
// Any bytes as JSON: import what is a JSON object, normalize it, read the text back, evaluate a week.
#include "property.h"
#include "weekcheck.h"

#include <Vantor/openinghours.h>

#include <QJsonDocument>
#include <QJsonObject>

using namespace Vantor;

int fuzzOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024) {
        return 0;
    }
    const auto doc = QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    if (!doc.isObject()) {
        return 0;
    }
    auto oh = OpeningHours::fromJsonLd(doc.object());
    const auto normalized = oh.normalizedExpression();
    if (oh.error() == OpeningHours::SyntaxError) {
        FUZZ_CHECK(normalized.isEmpty(), "text after a syntax error");
        return 0;
    }
    // Saved as text and read again, an import stays what it was.
    const OpeningHours reread(normalized);
    FUZZ_CHECK(reread.normalizedExpression() == normalized, "imported text does not round-trip:\n  %s\n  %s", normalized.constData(),
               reread.normalizedExpression().constData());
    oh.setLocation(48.78f, 9.18f);
    oh.setRegion(u"DE-BW");
    if (oh.error() == OpeningHours::NoError) {
        checkedWeek(oh);
    }
    return 0;
}
