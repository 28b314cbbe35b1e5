// SPDX-License-Identifier: LGPL-2.1-or-later
// One run over a corpus of real values, printing one table of throughput, memory, input-size
// growth, very large values and the command-line tool's thread scaling, measured once with
// TZ=Europe/Berlin and once with TZ unset, side by side. `--peer` adds the reference
// implementation's figures from bench/compare-peer in the same run. `--peer-figures` prints only
// the figures that comparison sets against the reference, as JSON; `--dump` prints every value's
// outcome (errors, normalized and simplified text, a week of intervals in both settings), to
// compare two builds byte for byte; `--corpus-only` keeps to the rows over the corpus.

#include "corpus.h"
#include <Vantor/openinghours.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include <malloc.h>

using namespace Vantor;

// Heap accounting: malloc and friends are interposed for the whole process (Qt's containers
// allocate with malloc directly, so counting operator new alone would miss most of the heap).
// Counting is off outside the memory measurement, so the other figures pay one branch per call.
extern "C" {
// The C library's own allocator functions. The replacements below call these and not the public
// names, which would lead back into the replacements.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);
}

namespace {
// Atomic because the replaced allocator serves every thread of the process, including any that Qt
// starts. Relaxed order is enough for the flag, as it guards no other data.
std::atomic<bool> heapCounting{false};
// Not reset between values and can be negative, since a block from before counting may be released
// during it. Only differences between two readings mean anything.
std::atomic<long long> heapCurrent{0};
std::atomic<long long> heapPeak{0};

void countAllocation(void *pointer)
{
    if (pointer && heapCounting.load(std::memory_order_relaxed)) {
        // Takes the total this very addition produced, so a change by another thread in between
        // cannot hide a peak.
        const long long now = heapCurrent += static_cast<long long>(malloc_usable_size(pointer));
        long long peak = heapPeak.load(std::memory_order_relaxed);
        // Raises the peak and never lowers it. A failed exchange reloads peak: with a peak of 100
        // and now at 120, another thread storing 130 makes the exchange fail, and the loop ends
        // because 120 is not above 130.
        while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
}

// Has to run before the block is released, while its usable size can still be read.
void countRelease(void *pointer)
{
    if (pointer && heapCounting.load(std::memory_order_relaxed)) {
        heapCurrent -= static_cast<long long>(malloc_usable_size(pointer));
    }
}
}

extern "C" {
void *malloc(size_t size) noexcept
{
    void *pointer = __libc_malloc(size);
    countAllocation(pointer);
    return pointer;
}

void *calloc(size_t count, size_t size) noexcept
{
    void *pointer = __libc_calloc(count, size);
    countAllocation(pointer);
    return pointer;
}

void *realloc(void *pointer, size_t size) noexcept
{
    // Takes the old size off first, because the old pointer may be invalid once the call returns.
    // A null pointer is ignored, so realloc(nullptr, n) counts as a plain allocation.
    countRelease(pointer);
    void *moved = __libc_realloc(pointer, size);
    // When a resize to a non-zero size fails, the old block is still alive and is counted again.
    // With size 0 and a null result the block is gone, so nothing is added.
    countAllocation(moved ? moved : (size ? pointer : nullptr));
    return moved;
}

void *memalign(size_t alignment, size_t size) noexcept
{
    void *pointer = __libc_memalign(alignment, size);
    countAllocation(pointer);
    return pointer;
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    // Goes through the memalign() above, which does the counting, so the block is counted once.
    return memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size) noexcept
{
    *result = memalign(alignment, size);
    return *result ? 0 : 12; // ENOMEM
}

void free(void *pointer) noexcept
{
    countRelease(pointer);
    __libc_free(pointer);
}
}

namespace {

struct Options {
    QString corpus = QStringLiteral(VANTOR_CORPUS);
    QString tool;
    QString peerScript;
    // A negative value means no limit, while 0 is a real limit that loads nothing.
    qsizetype limit = -1;
    bool peerFigures = false;
    // Set by runSetting() for the child processes. Such a run measures in the zone it was started
    // with and prints rows for the parent to read, not a table.
    bool oneSetting = false;
    bool peer = false;
    bool dump = false;
    bool corpusOnly = false;
};

// Both lists have the same length, and index i in one belongs to index i in the other. dump()
// relies on this to print a value's escaped line next to its results.
struct Corpus {
    QList<QByteArray> lines; // as in the file, escaped
    QList<QByteArray> values;
};

Corpus loadCorpus(const QString &path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_suite: cannot read %s\n", qPrintable(path));
        std::exit(2);
    }
    Corpus corpus;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Counts the values kept so far, so blank lines do not use up the limit.
        if (limit >= 0 && corpus.values.size() >= limit) {
            break;
        }
        if (!line.isEmpty()) {
            corpus.lines.append(line);
            corpus.values.append(unescapeCorpusLine(line));
        }
    }
    return corpus;
}

double seconds(const QElapsedTimer &clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

/// The evaluation context of the week figures: Berlin, with its public holidays and sun times.
void placeInBerlin(OpeningHours &oh)
{
    oh.setLocation(52.52f, 13.40f);
    oh.setRegion(u"DE-BE");
}

// A Monday, in the local time of the zone the process started with. dump() changes the zone later
// and therefore takes only the date from it.
const QDateTime weekBegin(QDate(2024, 6, 10), QTime(0, 0));
// Weeks end at a midnight the clock shows: comparing dates costs no zone conversion, whatever
// time representation the intervals carry, so the figure is the evaluation's alone.

/// Walks every interval of one week from @p monday, handing each to @p use; returns how many there were.
template<typename Use>
int walkWeek(const OpeningHours &oh, Use &&use, const QDateTime &monday = weekBegin)
{
    int count = 0;
    // For the default Monday this is 17 June, the first day that no longer belongs to the week.
    const QDate end = monday.date().addDays(7);
    Interval interval = oh.interval(monday);
    // The count is a second stop besides the end of the week, so a walk that did not advance would
    // still finish.
    while (interval.isValid() && count < 100000) {
        ++count;
        use(interval);
        // An open end is tested first, before end() is used. An interval that ends on 17 June at
        // 00:00 has been counted and stops the walk, as does one that runs on past it.
        if (interval.hasOpenEnd() || interval.end().date() >= end) {
            break;
        }
        interval = oh.nextInterval(interval);
    }
    return count;
}

// The callback does nothing, so the time is that of interval() and nextInterval() themselves.
int evaluateWeek(const OpeningHours &oh)
{
    return walkWeek(oh, [](const Interval &) {});
}

// A child process prints the three cells separated by tabs, one row to a line, and runSetting()
// splits them again. No cell may therefore contain a tab or a line break.
struct Row {
    QByteArray measure;
    QByteArray result;
    QByteArray note;
};

// The form matters to printSideBySide(): it reads the number before the space and takes a result
// ending in "/s" for a rate. 1541 values in 0.5 s give "3082 values/s", and an elapsed time of 0
// gives 0 where a division would have no result.
QByteArray rate(double count, double elapsed, const char *unit)
{
    return QByteArray::number(elapsed > 0 ? count / elapsed : 0, 'f', 0) + ' ' + unit;
}

// Picks the unit by size: 0.00025 s becomes "250.0 µs", 0.0123 s "12.30 ms" and 2.5 s "2.50 s".
// None of these ends in "/s", so durations get no ratio in the table.
QByteArray duration(double elapsed)
{
    if (elapsed < 1e-3) {
        return QByteArray::number(elapsed * 1e6, 'f', 1) + " µs";
    }
    if (elapsed < 1) {
        return QByteArray::number(elapsed * 1e3, 'f', 2) + " ms";
    }
    return QByteArray::number(elapsed, 'f', 2) + " s";
}

struct Throughput {
    double parseSeconds = 0;
    double simplifySeconds = 0;
    qsizetype valid = 0;
};

// Works in two timed passes over the same objects: the first parses and normalizes, the second
// simplifies what the first one stored, so parsing is not in the second figure.
Throughput measureRewriting(const QList<QByteArray> &values)
{
    Throughput t;
    std::vector<OpeningHours> parsed;
    // Space for all values is taken before the clock starts, so the timed loop never moves the
    // vector's contents.
    parsed.reserve(static_cast<size_t>(values.size()));
    QElapsedTimer clock;
    clock.start();
    qsizetype bytes = 0;
    for (const QByteArray &value : values) {
        parsed.emplace_back(value);
        bytes += parsed.back().normalizedExpression().size();
    }
    t.parseSeconds = seconds(clock);

    clock.restart();
    for (const OpeningHours &oh : parsed) {
        bytes += oh.simplifiedExpression().size();
    }
    t.simplifySeconds = seconds(clock);
    // Counted in a loop of its own, outside both timings.
    for (const OpeningHours &oh : parsed) {
        t.valid += oh.error() == OpeningHours::NoError;
    }
    if (bytes < 0) { // keeps the results observable
        std::puts("");
    }
    return t;
}

struct WeekFigures {
    double constructSeconds = 0;
    // Covers all values, including those that turn out to have an error and are not walked.
    double weekSeconds = 0; // construct and one week
    double weekOnlySeconds = 0; // one week of the values already constructed
    qsizetype constructed = 0;
    qsizetype evaluated = 0;
    long long intervals = 0;
};

/// The two figures of the peer comparison: construct each value; construct it and walk one week.
WeekFigures measureEvaluation(const QList<QByteArray> &values)
{
    WeekFigures f;
    QElapsedTimer clock;
    clock.start();
    for (const QByteArray &value : values) {
        // Context first, then the expression, in all three loops, so that error() is read with the
        // region and location in place.
        OpeningHours oh;
        placeInBerlin(oh);
        oh.setExpression(value, OpeningHours::IntervalMode);
        f.constructed += oh.error() == OpeningHours::NoError;
    }
    f.constructSeconds = seconds(clock);

    clock.restart();
    // Constructs every value again and does not reuse the first pass, so each walk starts from a
    // new object and the time includes its construction.
    for (const QByteArray &value : values) {
        OpeningHours oh;
        placeInBerlin(oh);
        oh.setExpression(value, OpeningHours::IntervalMode);
        if (oh.error() == OpeningHours::NoError) {
            f.intervals += evaluateWeek(oh);
            ++f.evaluated;
        }
    }
    f.weekSeconds = seconds(clock);

    // The third pass separates evaluation from construction: the values are prepared with the
    // clock's reading ignored, and the restart below begins the part that counts. The count from
    // the second pass sizes the vector.
    std::vector<OpeningHours> evaluable;
    evaluable.reserve(static_cast<size_t>(f.evaluated));
    for (const QByteArray &value : values) {
        OpeningHours oh;
        placeInBerlin(oh);
        oh.setExpression(value, OpeningHours::IntervalMode);
        if (oh.error() == OpeningHours::NoError) {
            evaluable.push_back(oh);
        }
    }
    clock.restart();
    for (const OpeningHours &oh : evaluable) {
        evaluateWeek(oh);
    }
    f.weekOnlySeconds = seconds(clock);
    return f;
}

struct HeapFigures {
    double meanPeak = 0;
    long long maxPeak = 0;
    double meanRetained = 0;
};

// For each value, measures the heap above the level at which it started, once at its highest and
// once with the finished object alive. Suppose the base is 5000 bytes, the peak 9000 and the level
// after construction 6200: the peak is then 4000 and the retained size 1200.
HeapFigures measureHeap(const QList<QByteArray> &values)
{
    HeapFigures h;
    long long peakSum = 0;
    long long retainedSum = 0;
    heapCounting = true;
    for (const QByteArray &value : values) {
        // Taken anew for each value, so memory that an earlier one left in use is part of the base
        // and is not charged again.
        const long long base = heapCurrent.load();
        heapPeak = base;
        {
            OpeningHours oh(value);
            // Read inside the scope, because the destructor at its end gives the object's memory
            // back.
            retainedSum += heapCurrent.load() - base;
        }
        const long long peak = heapPeak.load() - base;
        peakSum += peak;
        h.maxPeak = std::max(h.maxPeak, peak);
    }
    // Switched off before the means are formed, so later measurements do not pay for the
    // accounting.
    heapCounting = false;
    // At least 1, so an empty corpus gives means of 0 and no division by zero.
    const double n = std::max<double>(1, static_cast<double>(values.size()));
    h.meanPeak = static_cast<double>(peakSum) / n;
    h.meanRetained = static_cast<double>(retainedSum) / n;
    return h;
}

/// Joins valid values into one expression of at least @p size bytes.
QByteArray expressionOfSize(const QList<QByteArray> &values, qsizetype size)
{
    QByteArray text;
    // Starts again at the first value when the list is used up, and ends at once for an empty
    // list. Three values of 10 bytes with a size of 30 grow the text to 10, 22 and 34 bytes, so
    // the last one may carry it past the size.
    for (qsizetype i = 0; text.size() < size && !values.isEmpty(); i = (i + 1) % values.size()) {
        if (!text.isEmpty()) {
            text += "; ";
        }
        text += values[i];
    }
    return text;
}

QList<Row> measureGrowth(const QList<QByteArray> &values)
{
    // Plain, valid, one-line values, so that the joined text stays one long valid rule list.
    QList<QByteArray> pieces;
    for (const QByteArray &value : values) {
        // The text tests come first because they are cheap; only values that pass them are parsed.
        // Quotes are excluded as they start comments, and "||" as it separates fallback rules.
        if (!value.contains('"') && !value.contains('\n') && !value.contains("||") && OpeningHours(value).error() == OpeningHours::NoError) {
            pieces.append(value);
        }
        if (pieces.size() >= 5000) {
            break;
        }
    }
    QList<Row> rows;
    double previous = 0;
    // The sizes are 1, 10, 100 and 1024 KiB, so the last step is a factor of 10.24.
    for (const qsizetype size : {qsizetype(1) << 10, qsizetype(10) << 10, qsizetype(100) << 10, qsizetype(1) << 20}) {
        const QByteArray text = expressionOfSize(pieces, size);
        QElapsedTimer clock;
        clock.start();
        int runs = 0;
        OpeningHours::Error error = OpeningHours::Null;
        // Larger than any real duration, so the first run replaces it.
        double best = 1e30;
        // Best of several runs; big inputs get fewer.
        while (runs < 50 && (runs < 3 || seconds(clock) < 1.0)) {
            // The loop makes at least three runs and goes on to 50 while less than a second has
            // passed in total. A parse of 0.4 s is thus run three times.
            QElapsedTimer one;
            one.start();
            const OpeningHours oh(text);
            // Read while the object is still alive, so its destruction is not in the figure.
            best = std::min(best, seconds(one));
            error = oh.error();
            ++runs;
        }
        QByteArray note = "best of " + QByteArray::number(runs) + ", " + QMetaEnum::fromType<OpeningHours::Error>().valueToKey(error);
        // previous is 0 for the first size, which has nothing to be compared with. After 0.2 ms, a
        // best of 2 ms is noted as "×10.0".
        if (previous > 0) {
            note += ", ×" + QByteArray::number(best / previous, 'f', 1) + " for ×10 input";
        }
        rows.append({"one parse at " + (size < (1 << 20) ? QByteArray::number(size >> 10) + " KB" : QByteArray("1 MB")), duration(best), note});
        previous = best;
        // The next input would be about ten times as long, so a size that already takes more than
        // 30 s is the last one.
        if (best > 30) {
            break;
        }
    }
    return rows;
}

/// Ten thousand distinct spans in one rule, all overlapping on every day.
QByteArray manySpans()
{
    QByteArray text = "Mo-Su ";
    for (int k = 0; k < 10000; ++k) {
        const int begin = k % 1380;
        // Each round of 1380 starts makes the spans 7 minutes longer, which keeps them distinct: k
        // = 0 gives 00:00-00:01 and k = 1380 gives 00:00-00:08. The latest end is 1422 minutes, or
        // 23:42, so no span crosses midnight.
        const int end = begin + 1 + k / 1380 * 7;
        text += QByteArray(k ? "," : "") + QString::asprintf("%02d:%02d-%02d:%02d", begin / 60, begin % 60, end / 60, end % 60).toLatin1();
    }
    return text;
}

/// One rule and ten thousand distinct additional rules after it, every one of them on every day.
QByteArray manyRules()
{
    QByteArray text = "Mo-Fr 08:00-18:00";
    for (int k = 0; k < 10000; ++k) {
        const int begin = k % 1380;
        const int end = begin + 1 + k / 1380 * 7;
        // The same spans as in manySpans(), but the comma followed by a weekday range starts an
        // additional rule, which adds to the rules before it where one after ";" would override
        // them.
        text += QString::asprintf(", Mo-Su %02d:%02d-%02d:%02d", begin / 60, begin % 60, end / 60, end % 60).toLatin1();
    }
    return text;
}

/// A whole day closed and 1,439 closed minute spans on it, every day: closed for good, so each walk
/// follows the stretch to the horizon.
QByteArray manyClosedSpans()
{
    QByteArray text = "Mo-Su 00:00-24:00; Mo-Su ";
    for (int m = 0; m < 1439; ++m) {
        // m = 0 writes 00:00-00:01 and m = 1438 the last span, 23:58-23:59. The modifier added at
        // the end applies to the whole second rule.
        text += QByteArray(m ? ", " : "") + QString::asprintf("%02d:%02d-%02d:%02d", m / 60, m % 60, (m + 1) / 60, (m + 1) % 60).toLatin1();
    }
    return text + " off";
}

QList<Row> measureLargeValues()
{
    QList<Row> rows;
    const std::pair<const char *, QByteArray> values[] = {
        {"one week, 10,000 distinct spans", manySpans()},
        {"one week, 10,000 additional rules", manyRules()},
    };
    for (const auto &[measure, text] : values) {
        // Parsed before the clock starts and then walked again in each run, so the figure has no
        // parsing in it.
        OpeningHours oh(text, OpeningHours::IntervalMode);
        placeInBerlin(oh);
        QElapsedTimer clock;
        clock.start();
        double best = 1e30;
        int runs = 0;
        int intervals = 0;
        // Best of three, or of one when a run takes seconds.
        while (runs < 20 && (seconds(clock) < 1.0 || (runs < 3 && seconds(clock) < 5))) {
            // Quick walks repeat up to 20 times within about a second. A walk of 2 s is made three
            // times, since 4 s have passed after the second; a walk of 6 s is made once.
            QElapsedTimer one;
            one.start();
            intervals = evaluateWeek(oh);
            best = std::min(best, seconds(one));
            ++runs;
        }
        rows.append({measure, duration(best),
                     "best of " + QByteArray::number(runs) + ", " + QByteArray::number(intervals) + " intervals, "
                         + QMetaEnum::fromType<OpeningHours::Error>().valueToKey(oh.error())});
    }
    // As `vantor week` asks: each day's interval, on a value set afresh so that nothing of an earlier run is kept.
    OpeningHours closed;
    placeInBerlin(closed);
    double best = 1e30;
    int runs = 0;
    QElapsedTimer clock;
    clock.start();
    while (runs < 20 && (seconds(clock) < 1.0 || (runs < 3 && seconds(clock) < 5))) {
        // Lies outside the inner clock but inside the outer one: parsing uses up the time allowed
        // for the runs without entering the result.
        closed.setExpression(manyClosedSpans(), OpeningHours::IntervalMode);
        QElapsedTimer one;
        one.start();
        // Asks for seven separate days and does not follow nextInterval(), so each call has to
        // find its interval from the given time.
        for (int day = 0; day < 7; ++day) {
            closed.interval(weekBegin.addDays(day));
        }
        best = std::min(best, seconds(one));
        ++runs;
    }
    rows.append({"each day of a week, 1,440 closed spans", duration(best),
                 "best of " + QByteArray::number(runs) + ", closed for good, " + QMetaEnum::fromType<OpeningHours::Error>().valueToKey(closed.error())});
    return rows;
}

QList<Row> measureToolScaling(const Options &options, const Corpus &corpus)
{
    QList<Row> rows;
    // An absent tool gives a row that says so and no failure, so the rest of the table is still
    // printed.
    if (options.tool.isEmpty() || !QFileInfo(options.tool).isExecutable()) {
        rows.append({"vantor check --jobs N", "n/a", "tool not found; give --tool PATH"});
        return rows;
    }
    // The tool reads the escaped lines as they are: the figure is about throughput, not results.
    QTemporaryFile input;
    // Flushed because the child opens the file by name and sees only what has left this process's
    // buffer. The temporary file is removed when input goes out of scope, after the last run.
    if (!input.open() || input.write(corpus.lines.join('\n') + '\n') < 0 || !input.flush()) {
        rows.append({"vantor check --jobs N", "n/a", "cannot write the input file"});
        return rows;
    }
    const auto valueCount = static_cast<double>(corpus.lines.size());
    double single = 0;
    for (const int jobs : {1, 2, 4}) {
        QProcess process;
        process.setStandardInputFile(input.fileName());
        // Output is discarded, so no pipe to this process can slow the tool down or block it.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(options.tool, {QStringLiteral("check"), QStringLiteral("--jobs"), QString::number(jobs)});
        // Waits without a time limit. The elapsed time includes starting the process, which weighs
        // more the smaller the corpus is.
        process.waitForFinished(-1);
        const double elapsed = seconds(clock);
        // The run with one job must come first, since the others are divided into its time: 8 s
        // with one job and 2.5 s with four give ×3.20.
        if (jobs == 1) {
            single = elapsed;
        }
        rows.append({"vantor check --jobs " + QByteArray::number(jobs), rate(valueCount, elapsed, "values/s"),
                     "×" + QByteArray::number(single / elapsed, 'f', 2) + " of --jobs 1, exit " + QByteArray::number(process.exitCode())});
    }
    return rows;
}

Options readOptions(const QStringList &arguments)
{
    Options options;
    // Found relative to the running program, so the QCoreApplication has to exist before this
    // function is called.
    options.tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/vantor/vantor");
    options.peerScript = QStringLiteral(VANTOR_SOURCE_DIR "/bench/compare-peer");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        // An option that needs a value but stands last matches none of the branches that take one.
        // It then reaches the usage message and exit code 2, because it starts with a dash.
        const bool hasValue = i + 1 < arguments.size();
        if (arg == QLatin1String("--peer-figures")) {
            options.peerFigures = true;
        } else if (arg == QLatin1String("--one-setting")) {
            options.oneSetting = true;
        } else if (arg == QLatin1String("--peer")) {
            options.peer = true;
        } else if (arg == QLatin1String("--dump")) {
            options.dump = true;
        } else if (arg == QLatin1String("--corpus-only")) {
            options.corpusOnly = true;
        } else if (arg == QLatin1String("--peer-script") && hasValue) {
            options.peerScript = arguments[++i];
        } else if (arg == QLatin1String("--tool") && hasValue) {
            options.tool = arguments[++i];
        } else if (arg == QLatin1String("--limit") && hasValue) {
            options.limit = arguments[++i].toLongLong();
        } else if (!arg.startsWith(QLatin1Char('-'))) {
            // Anything without a leading dash is the corpus path; if there are several, the last
            // one counts.
            options.corpus = arg;
        } else {
            std::fprintf(stderr,
                         "usage: bench_suite [--peer [--peer-script PATH] | --peer-figures | --dump] [--corpus-only] [--limit N] [--tool PATH] [CORPUS]\n");
            std::exit(2);
        }
    }
    return options;
}

}

namespace {

/// A date-time as the clock shows it, with its offset and moment, whatever its time representation.
QByteArray dumpSide(const QDateTime &dt)
{
    // An invalid side still prints one mark, so the columns of a dump line keep their places.
    if (!dt.isValid()) {
        return "-";
    }
    // Midnight on 10 June 2024 in Berlin reads 2024-06-10T00:00:00.000/7200/1717970400000: local
    // clock, offset in seconds, and milliseconds since the epoch. Two builds that differ in any of
    // the three differ in the dump.
    return dt.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1() + '/' + QByteArray::number(dt.offsetFromUtc()) + '/'
        + QByteArray::number(dt.toMSecsSinceEpoch());
}

void setZone(const char *zone)
{
    if (zone) {
        qputenv("TZ", zone);
    } else {
        qunsetenv("TZ");
    }
    // Makes the C library read TZ again, as changing the environment variable alone does not
    // ensure that its later conversions use the new zone.
    tzset();
}

/// Every value's errors, texts and weeks in Berlin; then every week again with TZ unset.
int dump(const Corpus &corpus)
{
    QByteArray out;
    const auto flush = [&out] {
        std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
        out.clear();
    };
    // The null pointer stands for TZ unset; the cast gives both list elements the same type.
    for (const char *zone : {"Europe/Berlin", static_cast<const char *>(nullptr)}) {
        setZone(zone);
        // Built anew after each setZone(), because a local date-time depends on the zone in force.
        const QDateTime mondays[] = {QDateTime(weekBegin.date(), QTime(0, 0)), QDateTime(QDate(2024, 3, 25), QTime(0, 0)),
                                     QDateTime(QDate(2024, 10, 21), QTime(0, 0))};
        out += zone ? QByteArray("== TZ=") + zone + '\n' : QByteArray("== TZ unset\n");
        for (qsizetype i = 0; i < corpus.values.size(); ++i) {
            // A new object in each pass, so nothing evaluated under the first zone is carried into
            // the second.
            OpeningHours oh;
            placeInBerlin(oh);
            oh.setExpression(corpus.values[i], OpeningHours::IntervalMode);
            out += corpus.lines[i] + '\n';
            // Errors and texts are written in the first pass; the second adds nothing but the
            // weeks.
            if (zone) {
                out += "  error " + QByteArray::number(int(oh.error())) + ' ' + oh.errorMessage().toUtf8() + '\n';
                out += "  normalized " + oh.normalizedExpression() + '\n';
                out += "  simplified " + oh.simplifiedExpression() + '\n';
            }
            // The June week is the benchmarks'; the other two hold Berlin's clock changes.
            for (const QDateTime &monday : mondays) {
                // Checked before each week and not just once, since a walk can itself leave an
                // evaluation error. The remaining weeks of that value are then left out.
                if (oh.error() != OpeningHours::NoError) {
                    break;
                }
                walkWeek(oh, [&out](const Interval &interval) {
                    out += "  " + QByteArray::number(int(interval.state())) + ' ' + dumpSide(interval.begin()) + ' ' + dumpSide(interval.end())
                        + ' ' + dumpSide(interval.estimatedEnd()) + (interval.hasOpenEndTime() ? " +" : "") + ' ' + interval.comment().toUtf8()
                        + '\n';
                }, monday);
            }
            // Writes whenever more than 1 MiB has gathered, so memory does not grow with the size
            // of the corpus.
            if (out.size() > (1 << 20)) {
                flush();
            }
        }
    }
    flush();
    return 0;
}

QList<Row> measureOneSetting(const Options &options, const Corpus &corpus)
{
    const QList<QByteArray> &values = corpus.values;
    const auto count = static_cast<double>(values.size());
    QList<Row> rows;
    rows.append({"zone of the local clock", QTimeZone::systemTimeZoneId(), {}});
    const Throughput t = measureRewriting(values);
    // printSideBySide() finds this row and "construct + one week" by their exact text when it
    // fills in the peer's figures, so the names have to change in both places.
    rows.append({"parse + validate + normalize", rate(count, t.parseSeconds, "values/s"),
                 QByteArray::number(t.valid) + " of them NoError"});
    rows.append({"simplify", rate(count, t.simplifySeconds, "values/s"), {}});

    const WeekFigures f = measureEvaluation(values);
    // Uses the time of the third pass, which holds walks and no construction, and divides only the
    // evaluable values by it.
    rows.append({"one-week evaluation", rate(static_cast<double>(f.evaluated), f.weekOnlySeconds, "value-weeks/s"),
                 QByteArray::number(f.evaluated) + " values evaluable in Berlin, " + QByteArray::number(f.intervals) + " intervals"});
    rows.append({"construct + one week", rate(count, f.weekSeconds, "values/s"), "all values; the peer comparison's figure"});
    if (options.corpusOnly) {
        return rows;
    }

    const HeapFigures h = measureHeap(values);
    rows.append({"peak heap per parsed value", QByteArray::number(h.meanPeak, 'f', 0) + " bytes",
                 "mean; max " + QByteArray::number(h.maxPeak) + ", retained " + QByteArray::number(h.meanRetained, 'f', 0) + " on average"});

    rows.append(measureGrowth(values));
    rows.append(measureLargeValues());
    rows.append(measureToolScaling(options, corpus));
    return rows;
}

/// Runs this program for one zone setting; its rows come back as tab-separated lines.
QList<Row> runSetting(const QStringList &arguments, const char *zone)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (zone) {
        environment.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    } else {
        // Removed explicitly, because the child would otherwise inherit a TZ set for this process.
        environment.remove(QStringLiteral("TZ"));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Passes on this run's own arguments without the program name, so the child uses the same
    // corpus, limit and tool. The added option makes it print rows and start no children itself.
    process.start(QCoreApplication::applicationFilePath(), arguments.mid(1) << QStringLiteral("--one-setting"));
    process.waitForFinished(-1);
    QList<Row> rows;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        // A row with an empty note still has two tabs and so three cells. The empty piece after
        // the last line break has one and is dropped.
        if (cells.size() == 3) {
            rows.append({cells[0], cells[1], cells[2]});
        }
    }
    // A failed child, or one without rows, ends the whole program, as there would be nothing to
    // set side by side.
    if (process.exitCode() != 0 || rows.isEmpty()) {
        std::fprintf(stderr, "bench_suite: the run with %s failed\n", zone ? zone : "TZ unset");
        std::exit(1);
    }
    return rows;
}

struct PeerFigures {
    QByteArray construct;
    QByteArray week;
    QByteArray note;
};

/// The reference implementation's two figures over the same values, from bench/compare-peer.
PeerFigures runPeer(const Options &options)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--peer-only"), options.corpus};
    if (options.limit >= 0) {
        arguments << QString::number(options.limit);
    }
    process.start(options.peerScript, arguments);
    process.waitForFinished(-1);
    // Reads just the last line, so the script may print other text before it. Text that is not
    // valid JSON gives an empty object, which is reported below as a peer that did not run.
    const QJsonObject figures = QJsonDocument::fromJson(process.readAllStandardOutput().trimmed().split('\n').last()).object();
    if (process.exitCode() != 0 || figures.isEmpty()) {
        return {"n/a", "n/a", "the peer did not run (needs Node.js and the npm registry)"};
    }
    const double values = figures.value(QStringLiteral("values")).toDouble();
    // The peer's figures are already per second; an elapsed time of 1 leaves them as they are and
    // has rate() do the formatting.
    return {rate(figures.value(QStringLiteral("constructPerSecond")).toDouble(), 1, "values/s"),
            rate(figures.value(QStringLiteral("weekPerSecond")).toDouble(), 1, "values/s"),
            "peer: " + QByteArray::number(figures.value(QStringLiteral("constructed")).toInt()) + " of " + QByteArray::number(values, 'f', 0)
                + " accepted, " + QByteArray::number(figures.value(QStringLiteral("intervals")).toDouble(), 'f', 0) + " intervals"};
}

double leadingNumber(const QByteArray &result)
{
    // "3082 values/s" gives 3082. A result that does not start with a number, such as "n/a", gives
    // 0.
    return result.left(result.indexOf(' ')).toDouble();
}

void printSideBySide(const QList<Row> &berlin, const QList<Row> &unset, const PeerFigures *peer)
{
    QList<QList<QByteArray>> table;
    QList<QByteArray> header{"measure", "TZ=Europe/Berlin", "TZ unset", "unset/set"};
    if (peer) {
        header << "the peer";
    }
    header << "note";
    table.append(header);
    for (qsizetype i = 0; i < berlin.size(); ++i) {
        const Row &b = berlin[i];
        // Rows are paired by position and then checked by name. The lists can differ when
        // measureGrowth() stops earlier in one setting; a row without its counterpart shows "n/a"
        // and no ratio.
        const Row *u = i < unset.size() && unset[i].measure == b.measure ? &unset[i] : nullptr;
        const QByteArray other = u ? u->result : QByteArray("n/a");
        QByteArray ratio;
        // A ratio says something only for rates, where more is better.
        if (u && b.result.endsWith("/s") && leadingNumber(b.result) > 0) {
            // The unset rate as a share of the set one: 1500 against 3000 values/s is 50 %.
            ratio = QByteArray::number(100 * leadingNumber(u->result) / leadingNumber(b.result), 'f', 0) + " %";
        }
        QList<QByteArray> line{b.measure, b.result, other, ratio};
        if (peer) {
            line << (b.measure == "parse + validate + normalize" ? peer->construct : b.measure == "construct + one week" ? peer->week : QByteArray());
        }
        line << b.note;
        table.append(line);
    }
    if (peer) {
        // Six cells, as many as the header has with the peer's column, so the note falls into the
        // last one.
        table.append({"the peer's run", {}, {}, {}, {}, peer->note});
    }
    QList<int> widths(table.first().size(), 0);
    for (const auto &line : table) {
        for (qsizetype c = 0; c < line.size(); ++c) {
            // Measured in characters, not bytes: "µ" and "×" take two bytes each in UTF-8 and
            // would otherwise push the columns out of line.
            widths[c] = std::max(widths[c], static_cast<int>(QString::fromUtf8(line[c]).size()));
        }
    }
    for (qsizetype r = 0; r < table.size(); ++r) {
        QByteArray text;
        for (qsizetype c = 0; c < table[r].size(); ++c) {
            const QByteArray &cell = table[r][c];
            const QByteArray pad(widths[c] - QString::fromUtf8(cell).size(), ' ');
            // The last column gets no padding, so lines do not end in spaces.
            const bool last = c + 1 == table[r].size();
            // Figures are right-aligned, words left-aligned.
            text += c == 0 || last ? cell + (last ? QByteArray() : pad) : pad + cell;
            text += last ? "" : "  ";
        }
        std::printf("%s\n", text.constData());
        if (r == 0) {
            int total = 0;
            for (int w : widths) {
                // The 2 stands for the gap between columns.
                total += w + 2;
            }
            std::printf("%s\n", QByteArray(total, '-').constData());
        }
    }
}

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Values that hit the evaluation's recursion limit say so once each; the table is the output here.
    QLoggingCategory::setFilterRules(QStringLiteral("org.norvik.vantor.warning=false"));
    // Needs the application object created above, both for the argument list and for the program's
    // directory.
    const Options options = readOptions(QCoreApplication::arguments());
    const Corpus corpus = loadCorpus(options.corpus, options.limit);
    const QList<QByteArray> &values = corpus.values;
    const auto count = static_cast<double>(values.size());

    // The modes are tested in this order and each returns, so --dump takes precedence over
    // --peer-figures if both are given.
    if (options.dump) {
        return dump(corpus);
    }
    if (options.peerFigures) {
        const WeekFigures f = measureEvaluation(values);
        // Both rates divide the number of all values by the time, the ones with errors included,
        // so they compare with a peer given the same list.
        const QJsonObject figures{
            {QStringLiteral("values"), values.size()},
            {QStringLiteral("constructed"), f.constructed},
            {QStringLiteral("constructPerSecond"), count / f.constructSeconds},
            {QStringLiteral("evaluated"), f.evaluated},
            {QStringLiteral("intervals"), static_cast<double>(f.intervals)},
            {QStringLiteral("weekPerSecond"), count / f.weekSeconds},
        };
        std::printf("%s\n", QJsonDocument(figures).toJson(QJsonDocument::Compact).constData());
        return 0;
    }
    if (options.oneSetting) {
        for (const Row &row : measureOneSetting(options, corpus)) {
            // The format that runSetting() in the parent process reads back.
            std::printf("%s\t%s\t%s\n", row.measure.constData(), row.result.constData(), row.note.constData());
        }
        return 0;
    }

    // Each setting runs in a process started with it, as a program would be: the C library reads
    // TZ when it first converts a time, and a change afterwards costs conversions more.
    std::printf("libVantor benchmarks: %s values from %s, one thread\n\n", QByteArray::number(values.size()).constData(),
                qPrintable(QFileInfo(options.corpus).fileName()));
    // Sends the heading out before the long runs begin, as output to a pipe or file would
    // otherwise stay in the buffer.
    std::fflush(stdout);
    const QStringList arguments = QCoreApplication::arguments();
    // runSetting() waits for its child, so the two settings and then the peer run one after
    // another and do not compete for the processor.
    const QList<Row> berlin = runSetting(arguments, "Europe/Berlin");
    const QList<Row> unset = runSetting(arguments, nullptr);
    PeerFigures peer;
    if (options.peer) {
        peer = runPeer(options);
    }
    // A null pointer leaves out the peer's column and its closing row.
    printSideBySide(berlin, unset, options.peer ? &peer : nullptr);
    return 0;
}
