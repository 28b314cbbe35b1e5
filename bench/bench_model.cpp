// SPDX-License-Identifier: LGPL-2.1-or-later
// Rebuild time of the week interval model over the most used values of the real-world corpus.
#include "corpus.h"
#include <Vantor/intervalmodel.h>
#include <Vantor/openinghours.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QMap>
#include <QMetaEnum>

#include <cstdio>

// The corpus holds distinct values, most used first: the first @p count lines are the most used values.
static QList<QByteArray> mostUsed(const QString &path, int count)
{
    QFile file(path);
    // An unreadable file and an empty one both give an empty list, which main reports as a corpus
    // not found.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> values;
    // Stops reading once count values are collected. An empty line counts as a value here.
    while (!file.atEnd() && values.size() < count) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        values.append(unescapeCorpusLine(line));
    }
    return values;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QList<QByteArray> values = mostUsed(QStringLiteral(VANTOR_CORPUS), 1541);
    if (values.isEmpty()) {
        std::fprintf(stderr, "corpus not found: %s\n", VANTOR_CORPUS);
        return 1;
    }

    // A place in Berlin, so that holidays and sun-relative times evaluate as well.
    QList<Vantor::OpeningHours> hours;
    // QMap iterates in key order, so the summary lists the error codes in ascending order.
    QMap<int, int> errors;
    for (const QByteArray &value : values) {
        Vantor::OpeningHours oh(value, Vantor::OpeningHours::IntervalMode);
        oh.setRegion(u"DE-BE");
        oh.setLocation(52.52f, 13.40f);
        ++errors[oh.error()];
        // Values with an error stay in the list, so the rebuild figures cover them as well.
        hours.append(oh);
    }
    std::printf("values: the %d most used; by error code:", static_cast<int>(values.size()));
    for (auto it = errors.cbegin(); it != errors.cend(); ++it) {
        std::printf(" %s %d", QMetaEnum::fromType<Vantor::OpeningHours::Error>().valueToKey(it.key()), it.value());
    }
    std::printf("\n");

    const QDate begin(2024, 1, 1);
    for (const int days : {7, 365}) {
        Vantor::IntervalModel model;
        model.setBeginDate(begin);
        // The date range is set before the clock starts, so each timed rebuild comes from
        // setOpeningHours() alone.
        model.setEndDate(begin.addDays(days));
        long long rows = 0;
        long long intervals = 0;
        QElapsedTimer timer;
        timer.start();
        for (const Vantor::OpeningHours &oh : hours) {
            model.setOpeningHours(oh);
            // Rows and intervals are read inside the timed loop, so work the model does on reading
            // is part of the figure, not just the work done by setOpeningHours().
            rows += model.rowCount();
            for (int row = 0; row < model.rowCount(); ++row) {
                // value() gives an empty vector if the variant holds another type, so such a row
                // adds 0 intervals.
                intervals += static_cast<long long>(model.data(model.index(row, 0), Vantor::IntervalModel::IntervalsRole)
                                                        .value<std::vector<Vantor::Interval>>()
                                                        .size());
            }
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        // The rates divide by the whole loop's time, reads included. For example, 3.082 s over
        // 1541 values print as 2.000 ms per rebuild.
        std::printf("%3d-day model: %d rebuilds, %lld rows, %lld intervals in %.3f s: %.0f rows/s, %.0f intervals/s, %.3f ms per rebuild\n",
                    days, static_cast<int>(hours.size()), rows, intervals, seconds, static_cast<double>(rows) / seconds,
                    static_cast<double>(intervals) / seconds, seconds * 1000.0 / static_cast<double>(hours.size()));
    }
    return 0;
}
