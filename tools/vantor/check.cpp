// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaEnum>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

using namespace VantorTool;
using Vantor::Warning;

namespace {

/// One input line or argument, and where it came from, for the rows of --json.
struct Input {
    QByteArray expression;
    QByteArray file; // empty for a command-line argument, "-" for standard input
    qsizetype line = 0; // the line in the file, or the position among the arguments, from 1
    bool blank = false; // a blank line holds no value, yet gives a row
};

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

/// Appends the value, a caret line under bytes [position, position + length) and the message, indented.
void appendCaretBlock(QByteArray &out, const QByteArray &expression, int position, int length, const QString &message)
{
    // Carets count characters as printed, so escaped control bytes and UTF-8 keep the columns.
    // Code points are the bytes that do not continue a UTF-8 sequence; counted in place, since a
    // converted copy of a huge value may not fit in memory.
    const auto width = [](const QByteArray &bytes) {
        const QByteArray shown = printable(bytes);
        return static_cast<int>(std::count_if(shown.cbegin(), shown.cend(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    };
    const QByteArray indent(12, ' ');
    const int column = width(expression.left(position));
    const int carets = std::max(1, width(expression.mid(position, length)));
    out += indent;
    appendPrintable(out, expression);
    out += '\n' + indent + QByteArray(column, ' ') + QByteArray(carets, '^') + '\n' + indent;
    appendPrintable(out, message.toUtf8());
    out += '\n';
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

    Checked check(const Input &input)
    {
        if (input.blank) {
            return {};
        }
        const QByteArray &expression = input.expression;
        m_oh.setExpression(expression, m_modes);
        Diagnosis diagnosis;
        try {
            diagnosis = diagnose(m_oh, m_withWarnings);
        } catch (const std::bad_alloc &) {
            // Explaining a value takes more memory than reading it; the value keeps its error.
            diagnosis.errorMessage = QStringLiteral("out of memory while explaining the value");
        }
        return {m_oh.error(), m_oh.normalizedExpression(), m_oh.simplifiedExpression(), diagnosis};
    }

private:
    OpeningHours m_oh;
    OpeningHours::Modes m_modes;
    bool m_withWarnings;
};

constexpr int errorCount = OpeningHours::EvaluationError + 1;

/// The output of consecutive rows and the counts behind the closing line; each worker fills its own.
struct Batch {
    QByteArray text;
    qsizetype counts[errorCount] = {};
    qsizetype blank = 0;
};

class Report
{
public:
    Report(bool json, bool strict, bool warnings)
        : m_json(json)
        , m_strict(strict)
        , m_warnings(warnings)
    {
    }

    /// Warnings are made for --json and --warnings only: they cost a second parse of every value.
    bool wantsWarnings() const { return m_json || m_warnings; }

    /// Appends the row of @p input to @p batch; the workers call it at the same time.
    void format(Batch &batch, const Input &input, const Checked &result) const
    {
        const QByteArray &expression = input.expression;
        if (input.blank) {
            ++batch.blank;
        } else {
            ++batch.counts[result.error];
        }
        QByteArray &text = batch.text;
        if (m_json) {
            QJsonObject object{
                {QStringLiteral("line"), input.line},
                {QStringLiteral("expression"), QString::fromUtf8(expression)},
                {QStringLiteral("error"), QString::fromLatin1(errorName(result.error))},
                {QStringLiteral("message"), QString::fromUtf8(input.blank ? QByteArray("blank line") : errorMessage(result.error))},
                {QStringLiteral("normalized"), QString::fromUtf8(result.normalized)},
                {QStringLiteral("simplified"), QString::fromUtf8(result.simplified)},
            };
            if (!input.file.isEmpty()) {
                object.insert(QStringLiteral("file"), QFile::decodeName(input.file));
            }
            const QJsonObject diagnosis = diagnosisJson(result.diagnosis);
            for (auto it = diagnosis.begin(); it != diagnosis.end(); ++it) {
                object.insert(it.key(), it.value());
            }
            text += QJsonDocument(object).toJson(QJsonDocument::Compact);
            text += '\n';
            return;
        }
        if (input.blank) {
            return;
        }
        text += "input:      ";
        appendPrintable(text, expression);
        text += "\nerror:      " + errorName(result.error) + '\n';
        appendDiagnosis(text, expression, result.diagnosis);
        if (!result.normalized.isEmpty()) {
            text += "normalized: ";
            appendPrintable(text, result.normalized);
            text += '\n';
        }
        if (!result.simplified.isEmpty()) {
            text += "simplified: ";
            appendPrintable(text, result.simplified);
            text += '\n';
        }
        text += '\n';
    }

    /// Counts the rows of @p batch, written in input order, towards the summary and the status.
    void add(const Batch &batch)
    {
        for (int error = 0; error < errorCount; ++error) {
            m_counts[error] += batch.counts[error];
        }
        m_blank += batch.blank;
    }

    /// 1 when some value is wrong. A value that only lacks a region or a location is fine as it is
    /// written, and counts as wrong under --strict only.
    int status() const
    {
        for (int error = 0; error < errorCount; ++error) {
            if (error == OpeningHours::NoError || (!m_strict && needsContext(static_cast<OpeningHours::Error>(error)))) {
                continue;
            }
            if (m_counts[error] > 0) {
                return 1;
            }
        }
        return 0;
    }

    static bool needsContext(OpeningHours::Error error) { return error == OpeningHours::MissingRegion || error == OpeningHours::MissingLocation; }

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
        if (m_blank > 0) {
            perError += ", " + QByteArray::number(m_blank) + (m_blank == 1 ? " blank line" : " blank lines");
        }
        std::fprintf(stderr, "vantor check: %s %s in %.3f s (%.0f values/s)%s\n", QByteArray::number(total).constData(),
                     total == 1 ? "value" : "values", seconds, rate, perError.constData());
        for (const OpeningHours::Error error : {OpeningHours::MissingRegion, OpeningHours::MissingLocation}) {
            if (m_counts[error] > 0) {
                std::fprintf(stderr, "vantor check: %s: %s\n", errorName(error).constData(), errorMessage(error).constData());
            }
        }
    }

private:
    static void appendDiagnosis(QByteArray &text, const QByteArray &expression, const Diagnosis &diagnosis)
    {
        if (diagnosis.errorPosition >= 0) {
            appendCaretBlock(text, expression, diagnosis.errorPosition, diagnosis.errorLength, diagnosis.errorMessage);
        }
        for (const Warning &w : diagnosis.warnings) {
            QString message = w.message();
            if (!w.suggestion().isEmpty()) {
                message += QStringLiteral(" → ") + w.suggestion().trimmed();
            }
            text += "warning:\n";
            appendCaretBlock(text, expression, w.position(), w.length(), message);
        }
    }

    qsizetype m_counts[errorCount] = {};
    qsizetype m_blank = 0;
    bool m_json;
    bool m_strict;
    bool m_warnings;
};

/// A line of only the bytes QByteArray::trimmed() removes holds no value.
bool isBlank(const char *begin, const char *end)
{
    return std::all_of(begin, end, [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

/// An input line without its line ending.
Input takeLine(QByteArray line, const QByteArray &file, qsizetype number)
{
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    const bool blank = isBlank(line.cbegin(), line.cend());
    return {std::move(line), file, number, blank};
}

/**
 * Appends the lines of @p data to @p lines, as views into it that must not outlive it. Nothing is
 * copied: this runs before the workers start, and copying every line here took a tenth of an
 * eight-job run.
 */
void splitValues(const QByteArray &data, const QByteArray &file, QList<Input> &lines)
{
    // Grown geometrically, so that many small files do not move the list once each.
    const qsizetype needed = lines.size() + std::count(data.cbegin(), data.cend(), '\n') + 1;
    if (needed > lines.capacity()) {
        lines.reserve(std::max(needed, 2 * lines.capacity()));
    }
    const qsizetype first = lines.size();
    const char *const end = data.cend();
    for (const char *begin = data.cbegin(); begin < end;) {
        const auto *newline = static_cast<const char *>(std::memchr(begin, '\n', static_cast<size_t>(end - begin)));
        const char *stop = newline ? newline : end;
        const char *last = stop > begin && stop[-1] == '\r' ? stop - 1 : stop;
        lines.append({QByteArray::fromRawData(begin, last - begin), file, lines.size() - first + 1, isBlank(begin, last)});
        begin = stop + 1;
    }
}

/// Checks a known list of values on @p jobs threads, which also format the rows; this thread writes
/// each chunk's bytes in input order as they come, in one block per chunk.
void checkAll(const QList<Input> &values, const Context &context, int jobs, Report &report)
{
    constexpr qsizetype chunkSize = 128;
    const qsizetype chunkCount = (values.size() + chunkSize - 1) / chunkSize;
    ProgressBar progress(values.size(), 2000);

    const auto checkChunk = [&](Checker &checker, qsizetype c) {
        Batch batch;
        const qsizetype end = std::min(values.size(), (c + 1) * chunkSize);
        for (qsizetype i = c * chunkSize; i < end; ++i) {
            report.format(batch, values[i], checker.check(values[i]));
        }
        return batch;
    };
    const auto write = [&](const Batch &batch, qsizetype c) {
        writeBlock(stdout, batch.text);
        report.add(batch);
        progress.update(std::min(values.size(), (c + 1) * chunkSize));
    };
    const auto checkInOrder = [&] {
        Checker checker(context, report.wantsWarnings());
        for (qsizetype c = 0; c < chunkCount; ++c) {
            write(checkChunk(checker, c), c);
        }
    };
    if (jobs <= 1 || chunkCount <= 1) {
        checkInOrder();
        return;
    }

    struct Chunk {
        Batch batch;
        int worker = 0;
        bool done = false;
    };
    std::vector<Chunk> chunks(static_cast<size_t>(chunkCount));
    std::atomic<qsizetype> nextChunk{0};
    std::mutex mutex;
    std::condition_variable chunkDone;
    std::condition_variable chunkPrinted;
    qsizetype printed = 0; // chunks written
    qsizetype taken = 0; // chunks the writer holds or has written
    bool stopping = false;
    // Workers stay within this many chunks of the writer, so a slow reader of the output
    // does not make the rows of millions of values pile up in memory.
    const qsizetype window = 16 * jobs;

    // Written rows go back to the worker that made them to be freed there: freed by the writer,
    // each buffer took the lock of its worker's malloc arena while that worker allocated.
    std::vector<std::vector<QByteArray>> spent(static_cast<size_t>(jobs));

    const auto work = [&](int worker) {
        Checker checker(context, report.wantsWarnings());
        for (qsizetype c = nextChunk++; c < chunkCount; c = nextChunk++) {
            std::vector<QByteArray> written;
            {
                std::unique_lock<std::mutex> lock(mutex);
                chunkPrinted.wait(lock, [&] { return stopping || c < printed + window; });
                if (stopping) {
                    return;
                }
                written.swap(spent[static_cast<size_t>(worker)]);
            }
            written.clear();
            Batch batch = checkChunk(checker, c);
            const std::lock_guard<std::mutex> lock(mutex);
            chunks[static_cast<size_t>(c)].batch = std::move(batch);
            chunks[static_cast<size_t>(c)].worker = worker;
            chunks[static_cast<size_t>(c)].done = true;
            // The writer waits for the first chunk it has not taken, and then takes all that are done.
            if (c == taken) {
                chunkDone.notify_one();
            }
        }
    };
    std::exception_ptr failure;
    const auto guardedWork = [&](int worker) {
        try {
            work(worker);
        } catch (...) {
            // Out of memory in one worker: the writer reports it; the others stop at their next chunk.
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
            threads.emplace_back(guardedWork, t);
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
        std::vector<Batch> ready;
        std::vector<int> readyFrom;
        for (qsizetype c = 0; c < chunkCount;) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                const auto isDone = [&] { return chunks[static_cast<size_t>(c)].done; };
                while (!chunkDone.wait_for(lock, std::chrono::milliseconds(100), [&] { return isDone() || failure; })) {
                    lock.unlock();
                    progress.update(c * chunkSize);
                    lock.lock();
                }
                if (!isDone()) {
                    std::rethrow_exception(failure);
                }
                for (; c < chunkCount && isDone(); ++c) {
                    ready.push_back(std::move(chunks[static_cast<size_t>(c)].batch));
                    readyFrom.push_back(chunks[static_cast<size_t>(c)].worker);
                }
                taken = c;
            }
            const qsizetype first = c - static_cast<qsizetype>(ready.size());
            for (size_t i = 0; i < ready.size(); ++i) {
                write(ready[i], first + static_cast<qsizetype>(i));
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                for (size_t i = 0; i < ready.size(); ++i) {
                    spent[static_cast<size_t>(readyFrom[i])].push_back(std::move(ready[i].text));
                }
                printed = c;
            }
            ready.clear();
            readyFrom.clear();
            chunkPrinted.notify_all();
        }
    } catch (...) {
        // A failed write or an allocation failure: no thread may outlive this function.
        stopWorkers();
        throw;
    }
    stopWorkers();
}

}

/**
 * Names the C library's default zone file in TZ when TZ is unset. Unset, every local-time
 * conversion (Qt's takes a process-wide lock around it) and every look-up of the system zone
 * stats /etc/localtime to see whether the zone changed: eight workers then spent most of their
 * time waiting for each other. Named, the C library and Qt read the same zone as before, and a
 * change of the zone during one check goes unseen, which no check needs.
 */
static void pinSystemZone()
{
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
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

    Report report(args.isSet("json"), args.isSet("strict"), args.isSet("warnings"));
    QList<Input> inputs;
    for (const QByteArray &expression : args.positional()) {
        inputs.append({expression, {}, inputs.size() + 1, false});
        // "vantor check hours.txt" checks the text "hours.txt"; someone who meant the file learns how.
        if (QFileInfo(QFile::decodeName(expression)).isFile()) {
            std::fprintf(stderr, "vantor check: note: '%s' is checked as an expression; -f %s reads the file\n", printable(expression).constData(),
                         printable(expression).constData());
        }
    }
    // Every file opens before anything is checked, so that a mistyped name stops the run at once.
    const QList<QByteArray> files = args.values("file");
    for (const QByteArray &file : files) {
        std::FILE *stream = file == "-" ? stdin : std::fopen(file.constData(), "rb");
        if (!stream) {
            std::fprintf(stderr, "vantor check: cannot read '%s': %s\n", printable(file).constData(), std::strerror(errno));
            return {2, {}};
        }
        if (stream != stdin) {
            std::fclose(stream);
        }
    }
    // The inputs are views into these.
    QList<QByteArray> contents;
    for (const QByteArray &file : files) {
        QByteArray data;
        QString readError;
        if (!readInput(file, data, readError)) {
            std::fprintf(stderr, "vantor check: %s\n", readError.toLocal8Bit().constData());
            return {2, {}};
        }
        splitValues(data, file, inputs);
        contents.append(std::move(data));
    }

    pinSystemZone();
    QElapsedTimer clock;
    clock.start();
    if (!args.positional().isEmpty() || !files.isEmpty()) {
        checkAll(inputs, context, jobs, report);
    } else if (isTerminal(stdin)) {
        // Someone typing values gets each answer at once.
        Checker checker(context, report.wantsWarnings());
        char *buffer = nullptr;
        size_t capacity = 0;
        ssize_t length;
        qsizetype number = 0;
        while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
            QByteArray line(buffer, length);
            if (line.endsWith('\n')) {
                line.chop(1);
            }
            const Input input = takeLine(line, "-", ++number);
            Batch batch;
            report.format(batch, input, checker.check(input));
            writeBlock(stdout, batch.text);
            report.add(batch);
            flushOutput(stdout);
        }
        std::free(buffer);
    } else {
        QByteArray input;
        QString readError;
        if (!readInput("-", input, readError)) {
            std::fprintf(stderr, "vantor check: %s\n", readError.toLocal8Bit().constData());
            return {2, {}};
        }
        QList<Input> values;
        splitValues(input, "-", values);
        checkAll(values, context, jobs, report);
    }
    flushOutput(stdout);
    report.summarize(clock.nsecsElapsed());
    return {report.status(), {}};
}
