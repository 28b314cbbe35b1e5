// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaEnum>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace VantorTool;
using Vantor::Warning;

namespace {

// Where a value fails and what a careful mapper would change, only made when printed.
struct Diagnosis {
    int errorPosition = -1;
    int errorLength = 0;
    QString errorMessage;
    QList<Warning> warnings;
};

struct Checked {
    OpeningHours::Error error = OpeningHours::Null;
    QByteArray normalized;
    QByteArray simplified;
    Diagnosis diagnosis;
};

Diagnosis diagnose(const OpeningHours &oh, bool withWarnings)
{
    if (!withWarnings && oh.error() != OpeningHours::SyntaxError && oh.error() != OpeningHours::Null) {
        return {};
    }
    return {oh.errorPosition(), oh.errorLength(), oh.errorMessage(), withWarnings ? oh.warnings() : QList<Warning>()};
}

/// The value, a caret line under bytes [position, position + length) and the message, indented.
QByteArray caretBlock(const QByteArray &expression, int position, int length, const QString &message)
{
    // Carets count characters as printed, so escaped control bytes and UTF-8 keep the columns.
    const auto width = [](const QByteArray &bytes) { return static_cast<int>(QString::fromUtf8(printable(bytes)).toUcs4().size()); };
    const QByteArray indent(12, ' ');
    const int column = width(expression.left(position));
    const int carets = std::max(1, width(expression.mid(position, length)));
    return indent + printable(expression) + '\n' + indent + QByteArray(column, ' ') + QByteArray(carets, '^') + '\n' + indent
        + printable(message.toUtf8()) + '\n';
}

QJsonObject diagnosisJson(const Diagnosis &diagnosis)
{
    const QMetaEnum kinds = QMetaEnum::fromType<Warning::Kind>();
    QJsonArray warnings;
    for (const Warning &w : diagnosis.warnings) {
        warnings.append(QJsonObject{
            {QStringLiteral("kind"), QString::fromLatin1(kinds.valueToKey(w.kind()))},
            {QStringLiteral("position"), w.position()},
            {QStringLiteral("length"), w.length()},
            {QStringLiteral("message"), w.message()},
            {QStringLiteral("suggestion"), w.suggestion()},
        });
    }
    return {
        {QStringLiteral("error_position"), diagnosis.errorPosition},
        {QStringLiteral("error_length"), diagnosis.errorLength},
        {QStringLiteral("error_message"), diagnosis.errorMessage.isNull() ? QJsonValue() : QJsonValue(diagnosis.errorMessage)},
        {QStringLiteral("warnings"), warnings},
    };
}

/// One value per thread: separately constructed values share no state.
class Checker
{
public:
    Checker(const Context &context, bool withWarnings)
        : m_modes(context.modes)
        , m_withWarnings(withWarnings)
    {
        context.applyTo(m_oh);
    }

    Checked check(const QByteArray &expression)
    {
        m_oh.setExpression(expression, m_modes);
        return {m_oh.error(), m_oh.normalizedExpression(), m_oh.simplifiedExpression(), diagnose(m_oh, m_withWarnings)};
    }

private:
    OpeningHours m_oh;
    OpeningHours::Modes m_modes;
    bool m_withWarnings;
};

class Report
{
public:
    Report(bool json, bool warnings)
        : m_json(json)
        , m_warnings(warnings)
    {
    }

    /// Warnings are made for --json and --warnings only: they cost a second parse of every value.
    bool wantsWarnings() const { return m_json || m_warnings; }

    void print(const QByteArray &expression, const Checked &result)
    {
        ++m_counts[result.error];
        if (m_json) {
            QJsonObject object{
                {QStringLiteral("expression"), QString::fromUtf8(expression)},
                {QStringLiteral("error"), QString::fromLatin1(errorName(result.error))},
                {QStringLiteral("normalized"), QString::fromUtf8(result.normalized)},
                {QStringLiteral("simplified"), QString::fromUtf8(result.simplified)},
            };
            const QJsonObject diagnosis = diagnosisJson(result.diagnosis);
            for (auto it = diagnosis.begin(); it != diagnosis.end(); ++it) {
                object.insert(it.key(), it.value());
            }
            writeLine(stdout, QJsonDocument(object).toJson(QJsonDocument::Compact));
            return;
        }
        QByteArray text = "input:      " + printable(expression) + "\nerror:      " + errorName(result.error) + '\n';
        text += diagnosisText(expression, result.diagnosis);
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
    static QByteArray diagnosisText(const QByteArray &expression, const Diagnosis &diagnosis)
    {
        QByteArray text;
        if (diagnosis.errorPosition >= 0) {
            text += caretBlock(expression, diagnosis.errorPosition, diagnosis.errorLength, diagnosis.errorMessage);
        }
        for (const Warning &w : diagnosis.warnings) {
            QString message = w.message();
            if (!w.suggestion().isEmpty()) {
                message += QStringLiteral(" → ") + w.suggestion().trimmed();
            }
            text += "warning:\n" + caretBlock(expression, w.position(), w.length(), message);
        }
        return text;
    }

    static constexpr int errorCount = OpeningHours::EvaluationError + 1;
    qsizetype m_counts[errorCount] = {};
    bool m_json;
    bool m_warnings;
};

/// A line of standard input without its line ending; blank lines hold no expression.
bool takeLine(QByteArray &line)
{
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    return !line.trimmed().isEmpty();
}

QList<QByteArray> readValues(std::FILE *stream)
{
    QByteArray data;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
        data.append(buffer, static_cast<qsizetype>(n));
    }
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

    if (jobs <= 1 || chunkCount <= 1) {
        Checker checker(context, report.wantsWarnings());
        for (qsizetype i = 0; i < values.size(); ++i) {
            report.print(values[i], checker.check(values[i]));
            if (i % chunkSize == 0) {
                progress.update(i);
            }
        }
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
    // Workers stay within this many chunks of the printer, so a slow reader of the output
    // does not make the results of millions of values pile up in memory.
    const qsizetype window = 16 * jobs;

    const auto work = [&] {
        Checker checker(context, report.wantsWarnings());
        for (qsizetype c = nextChunk++; c < chunkCount; c = nextChunk++) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                chunkPrinted.wait(lock, [&] { return c < printed + window; });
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
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(jobs));
    for (int t = 0; t < jobs; ++t) {
        threads.emplace_back(work);
    }

    for (qsizetype c = 0; c < chunkCount; ++c) {
        std::vector<Checked> results;
        {
            std::unique_lock<std::mutex> lock(mutex);
            Chunk &chunk = chunks[static_cast<size_t>(c)];
            while (!chunkDone.wait_for(lock, std::chrono::milliseconds(100), [&chunk] { return chunk.done; })) {
                lock.unlock();
                progress.update(c * chunkSize);
                lock.lock();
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
    for (std::thread &thread : threads) {
        thread.join();
    }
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
    }

    Report report(args.isSet("json"), args.isSet("warnings"));
    QElapsedTimer clock;
    clock.start();
    if (!args.positional().isEmpty()) {
        checkAll(args.positional(), context, jobs, report);
    } else if (isTerminal(stdin)) {
        // Someone typing values gets each answer at once.
        Checker checker(context, report.wantsWarnings());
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
                std::fflush(stdout);
            }
        }
        std::free(buffer);
    } else {
        checkAll(readValues(stdin), context, jobs, report);
    }
    std::fflush(stdout);
    report.summarize(clock.nsecsElapsed());
    return {report.status(), {}};
}
