// SPDX-License-Identifier: LGPL-2.1-or-later
// Our side of bench/compare-readings: for every corpus value one JSON line with its error code,
// its normalized text, its week of intervals (the week and place of bench/compare-peer) and the
// spellings it read otherwise, separators it supplied and rules it joined, as [begin, end, read as,
// warning kind] in UTF-16 indices of the value, so that the comparison can give the peer the value
// with only some of them applied.
// With --baseline it writes tests/data/corpus-baseline.txt instead: per block of corpus lines, a
// hash of the error codes and normalized texts of the values that parse, and which ones do not.

#include "corpus.h"
#include <Vantor/interval.h>
#include <Vantor/openinghours.h>
#include <Vantor/warning.h>

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

using namespace Vantor;

namespace {
const char *stateName(Interval::State state)
{
    switch (state) {
    case Interval::Open:
        return "open";
    case Interval::Closed:
        return "closed";
    case Interval::Unknown:
        return "unknown";
    case Interval::Invalid:
        break;
    }
    return "invalid";
}

/// The week as [begin, end, state] triples in milliseconds since the epoch, cut to the week.
QJsonArray week(const OpeningHours &oh, const QDateTime &begin, const QDateTime &end)
{
    QJsonArray result;
    Interval interval = oh.interval(begin);
    for (int count = 0; interval.isValid() && count < 10000; ++count) {
        const QDateTime from = interval.hasOpenBegin() || interval.begin() < begin ? begin : interval.begin();
        const QDateTime to = interval.hasOpenEnd() || interval.end() > end ? end : interval.end();
        result.append(QJsonArray{static_cast<double>(from.toMSecsSinceEpoch()), static_cast<double>(to.toMSecsSinceEpoch()),
                                 QLatin1String(stateName(interval.state()))});
        if (interval.hasOpenEnd() || interval.end() >= end) {
            break;
        }
        interval = oh.nextInterval(interval);
    }
    return result;
}

QJsonArray replacedSpellings(const OpeningHours &oh)
{
    QJsonArray result;
    const QMetaEnum kinds = QMetaEnum::fromType<Warning::Kind>();
    const QList<Warning> warnings = oh.warnings();
    for (const Warning &warning : warnings) {
        if (warning.kind() == Warning::ReplacedSpelling || warning.kind() == Warning::MissingRuleSeparator
            || warning.kind() == Warning::MergedRules) {
            result.append(QJsonArray{oh.stringIndex(warning.position()), oh.stringIndex(warning.position() + warning.length()),
                                     warning.suggestion(), QLatin1String(kinds.valueToKey(warning.kind()))});
        }
    }
    return result;
}
}

int main(int argc, char **argv)
{
    if (qgetenv("TZ") != "Europe/Berlin") {
        qputenv("TZ", "Europe/Berlin");
        execv("/proc/self/exe", argv);
    }
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("org.norvik.vantor.warning=false"));
    QStringList arguments = QCoreApplication::arguments();
    const bool baseline = arguments.removeAll(QStringLiteral("--baseline")) > 0;
    QFile file(arguments.size() > 1 ? arguments.at(1) : QStringLiteral(VANTOR_CORPUS));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "peer_readings: cannot read %s\n", qPrintable(file.fileName()));
        return 2;
    }
    const QDateTime weekBegin(QDate(2024, 6, 10), QTime(0, 0));
    const QDateTime weekEnd(QDate(2024, 6, 17), QTime(0, 0));
    const QMetaEnum errors = QMetaEnum::fromType<OpeningHours::Error>();
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeAll(QByteArray());
    if (baseline) {
        std::printf("# Per %d corpus values: hash of the error codes and normalized texts of those that parse,\n"
                    "# then the positions in the block of those that are a SyntaxError (- for none).\n",
                    static_cast<int>(corpusBaselineBlock));
        for (qsizetype block = 0; block < lines.size(); block += corpusBaselineBlock) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            QByteArrayList rejected;
            for (qsizetype i = block; i < std::min(lines.size(), block + corpusBaselineBlock); ++i) {
                const OpeningHours oh(unescapeCorpusLine(lines[i]), OpeningHours::IntervalMode);
                if (oh.error() == OpeningHours::SyntaxError) {
                    rejected.append(QByteArray::number(i - block));
                } else {
                    addCorpusOutcome(hash, errors.valueToKey(oh.error()), oh.normalizedExpression());
                }
            }
            std::printf("%s %s\n", corpusBlockDigest(hash).constData(), rejected.isEmpty() ? "-" : rejected.join(',').constData());
        }
        return 0;
    }
    for (const QByteArray &line : lines) {
        OpeningHours oh;
        oh.setLocation(52.52f, 13.40f);
        oh.setRegion(u"DE-BE");
        oh.setExpression(unescapeCorpusLine(line), OpeningHours::IntervalMode);
        QJsonObject row{{QStringLiteral("error"), QLatin1String(errors.valueToKey(oh.error()))},
                        {QStringLiteral("normalized"), QString::fromUtf8(oh.normalizedExpression())}};
        if (oh.error() == OpeningHours::NoError) {
            row.insert(QStringLiteral("week"), week(oh, weekBegin, weekEnd));
        }
        if (oh.error() != OpeningHours::SyntaxError && oh.normalizedExpression() != unescapeCorpusLine(line)) {
            const QJsonArray spellings = replacedSpellings(oh);
            if (!spellings.isEmpty()) {
                row.insert(QStringLiteral("spellings"), spellings);
            }
        }
        std::printf("%s\n", QJsonDocument(row).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
