// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace VantorTool;

namespace {

struct Checked {
    OpeningHours::Error error = OpeningHours::Null;
    QByteArray normalized;
    QByteArray simplified;
};

/// One value per thread: separately constructed values share no state.
class Checker
{
public:
    explicit Checker(const Context &context)
        : m_modes(context.modes)
    {
        context.applyTo(m_oh);
    }

    Checked check(const QByteArray &expression)
    {
        m_oh.setExpression(expression, m_modes);
        return {m_oh.error(), m_oh.normalizedExpression(), m_oh.simplifiedExpression()};
    }

private:
    OpeningHours m_oh;
    OpeningHours::Modes m_modes;
};

class Report
{
public:
    explicit Report(bool json)
        : m_json(json)
    {
    }

    void print(const QByteArray &expression, const Checked &result)
    {
        ++m_counts[result.error];
        if (m_json) {
            const QJsonObject object{
                {QStringLiteral("expression"), QString::fromUtf8(expression)},
                {QStringLiteral("error"), QString::fromLatin1(errorName(result.error))},
                {QStringLiteral("normalized"), QString::fromUtf8(result.normalized)},
                {QStringLiteral("simplified"), QString::fromUtf8(result.simplified)},
            };
            writeLine(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact));
            return;
        }
        QByteArray text = "input:      " + printable(expression) + "\nerror:      " + errorName(result.error) + '\n';
        if (!result.normalized.isEmpty()) {
            text += "normalized: " + printable(result.normalized) + '\n';
        }
        if (!result.simplified.isEmpty()) {
            text += "simplified: " + printable(result.simplified) + '\n';
        }
        writeLine(stdout, text);
    }

    int status() const
    {
        for (int error = 0; error < errorCount; ++error) {
            if (error != OpeningHours::NoError && m_counts[error] > 0) {
                return 1;
            }
        }
        return 0;
    }

    /// The closing line on standard error: how many values, how fast, and how many of each error code.
    void summarize(qint64 elapsedNanoseconds) const
    {
        qsizetype total = 0;
        QByteArray perError;
        for (int error = 0; error < errorCount; ++error) {
            total += m_counts[error];
            if (m_counts[error] > 0) {
                perError += ", " + errorName(static_cast<OpeningHours::Error>(error)) + ' ' + QByteArray::number(m_counts[error]);
            }
        }
        const double seconds = static_cast<double>(elapsedNanoseconds) / 1e9;
        const double rate = seconds > 0 ? static_cast<double>(total) / seconds : 0;
        std::fprintf(stderr, "vantor check: %s %s in %.3f s (%.0f values/s)%s\n", QByteArray::number(total).constData(),
                     total == 1 ? "value" : "values", seconds, rate, perError.constData());
    }

private:
    static constexpr int errorCount = OpeningHours::EvaluationError + 1;
    qsizetype m_counts[errorCount] = {};
    bool m_json;
};

/// A line of standard input without its line ending; blank lines hold no expression.
bool takeLine(QByteArray &line)
{
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return !line.trimmed().isEmpty();
}

QList<QByteArray> splitValues(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype begin = 0;
    while (begin < data.size()) {
        qsizetype end = data.indexOf('\n', begin);
        if (end < 0) {
            end = data.size();
        }
        QByteArray line = data.mid(begin, end - begin);
        if (takeLine(line)) {
            lines.append(line);
        }
        begin = end + 1;
    }
    return lines;
}

/// Checks a known list of values on @p jobs threads and prints the results in input order as they come.
void checkAll(const QList<QByteArray> &values, const Context &context, int jobs, Report &report)
{
    constexpr qsizetype chunkSize = 128;
    const qsizetype chunkCount = (values.size() + chunkSize - 1) / chunkSize;
    ProgressBar progress(values.size(), 2000);

    const auto checkInOrder = [&] {
        Checker checker(context);
        for (qsizetype i = 0; i < values.size(); ++i) {
            report.print(values[i], checker.check(values[i]));
            if (i % chunkSize == 0) {
                progress.update(i);
            }
        }
    };
    if (jobs <= 1 || chunkCount <= 1) {
        checkInOrder();
        return;
    }

    struct Chunk {
        std::vector<Checked> results;
        bool done = false;
    };
    std::vector<Chunk> chunks(static_cast<size_t>(chunkCount));
    std::atomic<qsizetype> nextChunk{0};
    std::mutex mutex;
    std::condition_variable chunkDone;
    std::condition_variable chunkPrinted;
    qsizetype printed = 0;
    bool stopping = false;
    // Workers stay within this many chunks of the printer, so a slow reader of the output
    // does not make the results of millions of values pile up in memory.
    const qsizetype window = 16 * jobs;

    const auto work = [&] {
        Checker checker(context);
        for (qsizetype c = nextChunk++; c < chunkCount; c = nextChunk++) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                chunkPrinted.wait(lock, [&] { return stopping || c < printed + window; });
                if (stopping) {
                    return;
                }
            }
            std::vector<Checked> results;
            const qsizetype end = std::min(values.size(), (c + 1) * chunkSize);
            results.reserve(static_cast<size_t>(end - c * chunkSize));
            for (qsizetype i = c * chunkSize; i < end; ++i) {
                results.push_back(checker.check(values[i]));
            }
            const std::lock_guard<std::mutex> lock(mutex);
            chunks[static_cast<size_t>(c)].results = std::move(results);
            chunks[static_cast<size_t>(c)].done = true;
            chunkDone.notify_one();
        }
    };
    std::exception_ptr failure;
    const auto guardedWork = [&] {
        try {
            work();
        } catch (...) {
            // Out of memory in one worker: the printer reports it; the others stop at their next chunk.
            const std::lock_guard<std::mutex> lock(mutex);
            if (!failure) {
                failure = std::current_exception();
            }
            chunkDone.notify_one();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(jobs));
    for (int t = 0; t < jobs; ++t) {
        try {
            threads.emplace_back(guardedWork);
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started do the work.
            break;
        }
    }
    if (threads.empty()) {
        checkInOrder();
        return;
    }
    const auto stopWorkers = [&] {
        nextChunk = chunkCount;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        chunkPrinted.notify_all();
        for (std::thread &thread : threads) {
            thread.join();
        }
        threads.clear();
    };

    try {
        for (qsizetype c = 0; c < chunkCount; ++c) {
            std::vector<Checked> results;
            {
                std::unique_lock<std::mutex> lock(mutex);
                Chunk &chunk = chunks[static_cast<size_t>(c)];
                while (!chunkDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return chunk.done || failure; })) {
                    lock.unlock();
                    progress.update(c * chunkSize);
                    lock.lock();
                }
                if (!chunk.done) {
                    std::rethrow_exception(failure);
                }
                results = std::move(chunk.results);
                printed = c + 1;
            }
            chunkPrinted.notify_all();
            for (size_t i = 0; i < results.size(); ++i) {
                report.print(values[c * chunkSize + static_cast<qsizetype>(i)], results[i]);
            }
            progress.update(c * chunkSize + static_cast<qsizetype>(results.size()));
        }
    } catch (...) {
        // A failed write or an allocation failure: no thread may outlive this function.
        stopWorkers();
        throw;
    }
    stopWorkers();
}

}

Outcome VantorTool::runCheck(const Arguments &args)
{
    Context context;
    const QString bad = context.read(args);
    if (!bad.isEmpty()) {
        return Outcome::usage(bad);
    }
    int jobs = 1;
    if (args.isSet("jobs")) {
        jobs = readCount(args.value("jobs"), 256);
        if (jobs == 0) {
            return Outcome::usage(QStringLiteral("bad number of jobs '%1' (expected 1 to 256)").arg(QString::fromLocal8Bit(args.value("jobs"))));
        }
        // More threads than cores only add switching and memory.
        jobs = std::min(jobs, static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    }

    Report report(args.isSet("json"));
    QElapsedTimer clock;
    clock.start();
    if (!args.positional().isEmpty()) {
        checkAll(args.positional(), context, jobs, report);
    } else if (isTerminal(stdin)) {
        // Someone typing values gets each answer at once.
        Checker checker(context);
        char *buffer = nullptr;
        size_t capacity = 0;
        ssize_t length;
        while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
            QByteArray line(buffer, length);
            if (line.endsWith('\n')) {
                line.chop(1);
            }
            if (takeLine(line)) {
                report.print(line, checker.check(line));
                flushOutput(stdout);
            }
        }
        std::free(buffer);
    } else {
        QByteArray input;
        QString readError;
        if (!readInput("-", input, readError)) {
            std::fprintf(stderr, "vantor check: %s\n", readError.toLocal8Bit().constData());
            return {2, {}};
        }
        const QList<QByteArray> values = splitValues(input);
        input = QByteArray();
        checkAll(values, context, jobs, report);
    }
    flushOutput(stdout);
    report.summarize(clock.nsecsElapsed());
    return {report.status(), {}};
}
