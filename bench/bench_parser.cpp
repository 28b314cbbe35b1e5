// SPDX-License-Identifier: LGPL-2.1-or-later
// Parse + validate + normalize throughput over the real-world corpus, heap use per parsed value,
// and parse time against input length. Run it with and without TZ set: every new value asks for
// the system time zone, whose cost depends on that.
#include "corpus.h"
#include <Vantor/openinghours.h>

#include <QElapsedTimer>
#include <QFile>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Vantor;

// Counting allocator: interposes the C allocator, which Qt's containers use as well as operator new.
extern "C" {
// The C library's own entry points. The replacements below must call these, since calling malloc()
// from malloc() would recurse without end.
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
}

namespace {
// Plain variables without synchronisation, so the code measured while this is true must allocate
// from one thread.
bool counting = false;
long long allocatedBytes = 0;
long long freedBytes = 0;
long long allocationCount = 0;
// Can fall below zero when a block from before counting began is freed during it. peakBytes starts
// at 0 and is only ever raised by std::max, so it does not follow.
long long liveBytes = 0;
long long peakBytes = 0;

// Counts the usable size of the block, which can exceed the size asked for. countFree() can ask
// for the same number later, so no size has to be stored with the block.
void countAllocation(void *pointer)
{
    if (counting && pointer) {
        allocatedBytes += static_cast<long long>(malloc_usable_size(pointer));
        ++allocationCount;
        liveBytes += static_cast<long long>(malloc_usable_size(pointer));
        peakBytes = std::max(peakBytes, liveBytes);
    }
}

// Must run before the block is given back, because malloc_usable_size() needs a live block.
void countFree(void *pointer)
{
    if (counting && pointer) {
        freedBytes += static_cast<long long>(malloc_usable_size(pointer));
        liveBytes -= static_cast<long long>(malloc_usable_size(pointer));
    }
}
}

extern "C" {
void *malloc(size_t size)
{
    void *pointer = __libc_malloc(size);
    countAllocation(pointer);
    return pointer;
}

void *calloc(size_t count, size_t size)
{
    void *pointer = __libc_calloc(count, size);
    countAllocation(pointer);
    return pointer;
}

void *realloc(void *pointer, size_t size)
{
    // The old block is counted as freed first, since the pointer may no longer be valid after the
    // call. A resize thus adds one to allocationCount, and the running total holds the new size in
    // place of the old.
    countFree(pointer);
    void *result = __libc_realloc(pointer, size);
    countAllocation(result);
    return result;
}

void free(void *pointer)
{
    countFree(pointer);
    __libc_free(pointer);
}
}

namespace {
void throughput(const QList<QByteArray> &values)
{
    double best = 0;
    // Sums over all five rounds, so the printed number of output bytes is five times that of one
    // pass.
    long long bytes = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const auto &value : values) {
            const OpeningHours oh(value, OpeningHours::IntervalMode);
            bytes += oh.normalizedExpression().size();
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // The fastest round is the one least disturbed by other load on the machine.
        best = std::max(best, double(values.size()) / seconds);
    }
    std::printf("parse+validate+normalize: %.0f values/s (best of 5 over %lld values; %lld output bytes)\n", best,
                values.size(), bytes);
}

void heapPerValue(const QList<QByteArray> &values)
{
    const qsizetype count = std::min<qsizetype>(values.size(), 1541);
    std::vector<OpeningHours> kept;
    // Reserved before counting starts, so the vector's own storage stays out of the figures and no
    // regrowth moves the values.
    kept.reserve(size_t(count));
    counting = true;
    allocatedBytes = freedBytes = allocationCount = 0;
    for (qsizetype i = 0; i < count; ++i) {
        kept.emplace_back(values[i], OpeningHours::IntervalMode);
    }
    // Counting stops while kept still holds every value, so allocated minus freed is what the
    // values retain: 2000 bytes allocated and 1200 freed leave 800 kept.
    counting = false;
    std::printf("heap for the %lld most used values: %.0f bytes allocated and %.1f allocations per value while parsing, "
                "%.0f bytes per value kept by the parsed value\n",
                static_cast<long long>(count), double(allocatedBytes) / double(count), double(allocationCount) / double(count),
                double(allocatedBytes - freedBytes) / double(count));
}

/// The most heap in use at once while one value is constructed, above what was in use before it;
/// memory a thread keeps between values counts towards the value that first needed it.
void peakHeapPerValue(const QList<QByteArray> &values)
{
    long long total = 0;
    long long worst = 0;
    long long over4k = 0;
    for (const QByteArray &value : values) {
        counting = true;
        // Both restart at zero for each value, which makes the peak relative to what was in use
        // before the constructor ran.
        liveBytes = peakBytes = 0;
        {
            const OpeningHours oh(value, OpeningHours::IntervalMode);
        }
        counting = false;
        total += peakBytes;
        worst = std::max(worst, peakBytes);
        over4k += peakBytes > 4096;
    }
    std::printf("peak heap while constructing one value: %.0f bytes on average, %lld at most, %lld of %lld values over 4 KiB\n",
                double(total) / double(values.size()), worst, over4k, values.size());
}

void lengthScaling()
{
    const QByteArray piece("Mo 10:00-12:00,14:00-18:00 \"n\"; Tu-Fr 08:00-12:00; Sa 10:00-14:00 off; ");
    // Lengths are 1, 4, 16, 64, 256 and 1024 KiB. The text may overshoot by part of a piece, so
    // the cost per byte divides by its real size.
    for (int kilobytes = 1; kilobytes <= 1024; kilobytes *= 4) {
        QByteArray text;
        while (text.size() < kilobytes * 1024) {
            text += piece;
        }
        QElapsedTimer timer;
        timer.start();
        int runs = 0;
        // The body runs before the time is checked, so even an input that takes longer than 300 ms
        // is parsed once and runs is at least 1.
        do {
            const OpeningHours oh(text, OpeningHours::IntervalMode);
            ++runs;
        } while (timer.elapsed() < 300);
        const double nanoseconds = double(timer.nsecsElapsed()) / runs;
        std::printf("length %5d KiB: %10.0f us per parse, %.1f ns per byte\n", kilobytes, nanoseconds / 1000,
                    nanoseconds / double(text.size()));
    }
}

/// Long lists that the parser joins item by item: time and peak heap per byte must stay flat.
void hostileScaling()
{
    // Each piece is repeated alone to fill the whole input, so every row of output shows the
    // growth of one pattern.
    const char *const pieces[] = {"Tu ", "Jan 01, ", "PH ", "Mo, ", "Вт ", "Mo,", "10:00-11:00,", "Mo 10:00-11:00; "};
    for (const char *piece : pieces) {
        for (int kilobytes = 16; kilobytes <= 4096; kilobytes *= 4) {
            QByteArray text;
            while (text.size() < kilobytes * 1024) {
                text += piece;
            }
            QElapsedTimer timer;
            timer.start();
            // Switched on after the text is built, so the input is not part of the peak. The
            // normalized text is, since it is created while counting; the time includes the
            // accounting too.
            counting = true;
            liveBytes = peakBytes = 0;
            OpeningHours oh(text, OpeningHours::IntervalMode);
            const QByteArray normalized = oh.normalizedExpression();
            counting = false;
            const double nanoseconds = double(timer.nsecsElapsed());
            // The quoted piece is a temporary that lives until the end of the full expression, so
            // its constData() stays valid during the call.
            std::printf("%-18s %5d KiB: %8.0f us, %6.1f ns per byte, peak heap %5.1f bytes per byte\n",
                        ('"' + QByteArray(piece) + '"').constData(), kilobytes, nanoseconds / 1000, nanoseconds / double(text.size()),
                        double(peakBytes) / double(text.size()));
        }
    }
}
}

int main(int argc, char **argv)
{
    // "--throughput" runs only the first figure, for a profiler.
    const bool throughputOnly = argc > 1 && std::strcmp(argv[1], "--throughput") == 0;
    QFile file(QStringLiteral(VANTOR_CORPUS));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", VANTOR_CORPUS);
        return 1;
    }
    QList<QByteArray> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // split() leaves an empty piece after the final line break; it and blank lines are
        // skipped.
        if (!line.isEmpty()) {
            values += unescapeCorpusLine(line);
        }
    }
    std::printf("TZ %s\n", std::getenv("TZ") ? std::getenv("TZ") : "(not set)");
    // Runs with counting off, so each allocation costs little more than a test of the flag.
    throughput(values);
    if (throughputOnly) {
        return 0;
    }
    heapPerValue(values);
    peakHeapPerValue(values);
    lengthScaling();
    hostileScaling();
    return 0;
}
