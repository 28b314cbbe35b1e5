// SPDX-License-Identifier: LGPL-2.1-or-later
// One week of intervals for every corpus expression that can be evaluated, on one thread.
#include "corpus.h"
#include <Vantor/openinghours.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

using namespace Vantor;

namespace {

// Sets the region and location before main reads error(), so the count of evaluable expressions
// holds for this context. Expressions that do not parse are returned too; main filters them out.
OpeningHours load(const QByteArray &expression)
{
    OpeningHours oh(expression, OpeningHours::IntervalMode);
    // The context a typical application has: a holiday region and a location.
    oh.setRegion(u"DE");
    oh.setLocation(48.78f, 9.18f);
    return oh;
}

/// interval() at Monday 00:00, then nextInterval() until the week is over; returns the interval count.
int week(const OpeningHours &oh, const QDateTime &monday, const QDateTime &nextMonday)
{
    int count = 0;
    // Starts with the interval that covers Monday 00:00, which may have begun in the week before.
    Interval current = oh.interval(monday);
    // A week has at most a few hundred state changes in any real expression.
    for (int guard = 0; guard < 2000 && current.isValid(); ++guard) {
        ++count;
        // The open end is tested first, so end() is compared only for an interval without one. An
        // interval ending exactly at nextMonday is counted and stops the walk, because the one
        // after it belongs to the next week.
        if (current.hasOpenEnd() || current.end() >= nextMonday) {
            break;
        }
        current = oh.nextInterval(current);
    }
    return count;
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(VANTOR_CORPUS);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    std::vector<QByteArray> expressions;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // readLine() keeps the line break, and the last line of a file may have none, so the chop
        // depends on finding it.
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        expressions.push_back(unescapeCorpusLine(line));
    }

    // The timed loop covers every expression, including those dropped afterwards; the last figure
    // in main corrects for that.
    QElapsedTimer timer;
    timer.start();
    std::vector<OpeningHours> values;
    for (const QByteArray &expression : expressions) {
        OpeningHours oh = load(expression);
        // A rejected expression leaves the list here, so the week loop below measures evaluation
        // alone.
        if (oh.error() == OpeningHours::NoError) {
            values.push_back(std::move(oh));
        }
    }
    const double parseSeconds = double(timer.nsecsElapsed()) / 1e9;

    const QDateTime monday(QDate(2024, 1, 8), QTime(0, 0));
    const QDateTime nextMonday(QDate(2024, 1, 15), QTime(0, 0));
    long long intervals = 0;
    timer.restart();
    for (const OpeningHours &oh : values) {
        intervals += week(oh, monday, nextMonday);
    }
    const double weekSeconds = double(timer.nsecsElapsed()) / 1e9;

    int evaluationErrors = 0;
    for (const OpeningHours &oh : values) {
        // Each stored value had NoError when it was loaded, so an EvaluationError found now arose
        // during the walks. That is why this loop comes after them; the comparison adds 0 or 1.
        evaluationErrors += oh.error() == OpeningHours::EvaluationError;
    }
    const char *zone = std::getenv("TZ");
    std::printf("TZ=%s\n", zone ? zone : "(unset)");
    std::printf("expressions: %zu, evaluable: %zu (%d hit the recursion limit)\n", expressions.size(), values.size(), evaluationErrors);
    std::printf("parse all: %.2f s\n", parseSeconds);
    std::printf("weeks: %.2f s, %.0f value-weeks/s, %.1f intervals per week, %.2f us per interval\n", weekSeconds,
                double(values.size()) / weekSeconds, double(intervals) / double(values.size()), weekSeconds * 1e6 / double(intervals));
    // parseSeconds covers all expressions, so it is scaled to the evaluable share: 10 s for 1000
    // expressions of which 800 are evaluable count as 8 s.
    std::printf("parse and week: %.0f values/s\n", double(values.size()) / (weekSeconds + parseSeconds * double(values.size()) / double(expressions.size())));
    return 0;
}
