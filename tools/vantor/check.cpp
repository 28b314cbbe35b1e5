// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "json.h"
#include "terminal.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

using namespace VantorTool;
using Vantor::Warning;

namespace {

/// One input line or argument, and where it came from, for the rows of --json.
struct Input {
    QByteArray expression;
    const QByteArray *file = nullptr; // null for a command-line argument, "-" for standard input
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

/// How many characters printable() makes of the bytes [begin, end), counting code points.
int printedWidth(const char *begin, const char *end)
{
    qsizetype width = 0;
    for (const char *p = begin; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7f) {
            width += byte == '\n' || byte == '\r' ? 2 : 4; // "\n", "\r", "\xNN"
        } else if ((byte & 0xC0) != 0x80) {
            ++width; // not a continuation byte of UTF-8
        }
    }
    return static_cast<int>(width);
}

/// The bytes QByteArray::mid(@p position, @p length) would copy, as a range of @p text.
std::pair<const char *, const char *> midRange(const QByteArray &text, qsizetype position, qsizetype length)
{
    const qsizetype size = text.size();
    if (position > size) {
        return {text.cend(), text.cend()};
    }
    if (position < 0) {
        if (length < 0 || length + position >= size) {
            return {text.cbegin(), text.cend()};
        }
        if (length + position <= 0) {
            return {text.cbegin(), text.cbegin()};
        }
        length += position;
        position = 0;
    } else if (static_cast<size_t>(length) > static_cast<size_t>(size - position)) {
        length = size - position;
    }
    return {text.cbegin() + position, text.cbegin() + position + length};
}

/// Appends the value, a caret line under bytes [position, position + length) and the message, indented.
void appendCaretBlock(QByteArray &out, const QByteArray &expression, int position, int length, const QString &message)
{
    // Carets count characters as printed, so escaped control bytes and UTF-8 keep the columns.
    // Counted in place, since a copy of a huge value may not fit in memory.
    const int column = printedWidth(expression.cbegin(), expression.cbegin() + std::clamp<qsizetype>(position, 0, expression.size()));
    const auto [begin, end] = midRange(expression, position, length);
    const int carets = std::max(1, printedWidth(begin, end));
    const QByteArray indent(12, ' ');
    out += indent;
    appendPrintable(out, expression);
    out += '\n';
    out += indent;
    out.append(column, ' ');
    out.append(carets, '^');
    out += '\n';
    out += indent;
    appendPrintable(out, message.toUtf8());
    out += '\n';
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
            // The keys in QJsonObject's order, which the rows have always had.
            const Diagnosis &diagnosis = result.diagnosis;
            text += "{\"error\":";
            appendJsonString(text, errorName(result.error));
            text += ",\"error_length\":";
            appendJsonNumber(text, diagnosis.errorLength);
            text += ",\"error_message\":";
            if (diagnosis.errorMessage.isNull()) {
                text += "null";
            } else {
                appendJsonString(text, diagnosis.errorMessage);
            }
            text += ",\"error_position\":";
            appendJsonNumber(text, diagnosis.errorPosition);
            text += ",\"expression\":";
            appendJsonString(text, expression);
            if (input.file) {
                text += ",\"file\":";
                appendJsonString(text, QFile::decodeName(*input.file));
            }
            text += ",\"line\":";
            appendJsonNumber(text, input.line);
            text += ",\"message\":";
            appendJsonString(text, input.blank ? QByteArray("blank line") : errorMessage(result.error));
            text += ",\"normalized\":";
            appendJsonString(text, result.normalized);
            text += ",\"simplified\":";
            appendJsonString(text, result.simplified);
            text += ",\"warnings\":[";
            const QMetaEnum kinds = QMetaEnum::fromType<Warning::Kind>();
            for (qsizetype i = 0; i < diagnosis.warnings.size(); ++i) {
                const Warning &w = diagnosis.warnings[i];
                text += i == 0 ? "{\"kind\":" : ",{\"kind\":";
                appendJsonString(text, QByteArray(kinds.valueToKey(w.kind())));
                text += ",\"length\":";
                appendJsonNumber(text, w.length());
                text += ",\"message\":";
                appendJsonString(text, w.message());
                text += ",\"position\":";
                appendJsonNumber(text, w.position());
                text += ",\"suggestion\":";
                appendJsonString(text, w.suggestion());
                text += '}';
            }
            text += "]}\n";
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
Input takeLine(QByteArray line, const QByteArray *file, qsizetype number)
{
    if (line.endsWith('\r')) {
        line.chop(1);
    }
    const bool blank = isBlank(line.cbegin(), line.cend());
    return {std::move(line), file, number, blank};
}

/// Consecutive lines of one file, or consecutive arguments: one worker checks them and formats their rows as one block.
struct Piece {
    const char *begin = nullptr; // whole lines, each with its line feed but perhaps the file's last
    const char *end = nullptr;
    const QByteArray *file = nullptr;
    const QByteArray *arguments = nullptr; // the first argument, when these are arguments
    qsizetype firstLine = 0; // the number of the first line or argument, from 1
    qsizetype lines = 0;
};

void checkPiece(Checker &checker, const Report &report, const Piece &piece, Batch &batch)
{
    if (piece.arguments) {
        for (qsizetype i = 0; i < piece.lines; ++i) {
            const Input input{piece.arguments[i], nullptr, piece.firstLine + i, false};
            report.format(batch, input, checker.check(input));
        }
        return;
    }
    qsizetype line = piece.firstLine;
    for (const char *begin = piece.begin; begin < piece.end; ++line) {
        const auto *newline = static_cast<const char *>(std::memchr(begin, '\n', static_cast<size_t>(piece.end - begin)));
        const char *stop = newline ? newline : piece.end;
        const char *last = stop > begin && stop[-1] == '\r' ? stop - 1 : stop;
        // A view: the lines stay where the reader put them until the run ends.
        const Input input{QByteArray::fromRawData(begin, last - begin), piece.file, line, isBlank(begin, last)};
        report.format(batch, input, checker.check(input));
        begin = stop + 1;
    }
}

/**
 * Checks the arguments and then every line of the files on @p jobs threads, which also format the
 * rows and write them in input order. The calling thread starts the others, reads the files while
 * they check what it has read so far, and then checks too. Nothing is written before every file is
 * read, so that an input that cannot be read or is too large stops the run with no row written.
 * Returns the message of such an input, or an empty string.
 */
class Run
{
public:
    Run(const Context &context, int jobs, Report &report)
        : m_context(context)
        , m_report(report)
        , m_jobs(jobs)
        , m_window(16 * static_cast<qsizetype>(jobs))
        , m_spare(static_cast<size_t>(jobs))
    {
    }

    QString check(const QList<QByteArray> &arguments, const QList<QByteArray> &files)
    {
        std::vector<std::thread> threads;
        const auto join = [&] {
            for (std::thread &thread : threads) {
                thread.join();
            }
            threads.clear();
        };
        const auto stopWorkers = [&] {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_stopping = true;
            }
            m_changed.notify_all();
            join();
        };
        QString readError;
        try {
            threads.reserve(static_cast<size_t>(m_jobs - 1));
            for (int t = 1; t < m_jobs; ++t) {
                try {
                    threads.emplace_back([this, t] { guardedWork(t); });
                } catch (const std::system_error &) {
                    // No more threads to be had: the ones started do the work.
                    break;
                }
            }
            constexpr qsizetype argumentsPerPiece = 64;
            for (qsizetype i = 0; i < arguments.size(); i += argumentsPerPiece) {
                Piece piece;
                piece.arguments = arguments.constData() + i;
                piece.firstLine = i + 1;
                piece.lines = std::min(argumentsPerPiece, arguments.size() - i);
                publish(piece);
            }
            for (const QByteArray &file : files) {
                readError = read(file);
                if (!readError.isEmpty() || stopped()) {
                    break;
                }
            }
            if (readError.isEmpty()) {
                std::unique_lock<std::mutex> lock(m_mutex);
                qsizetype total = 0;
                for (const Slot &slot : m_pieces) {
                    total += slot.piece.lines;
                }
                m_progress.emplace(total, 2000);
                m_inputComplete = true;
                m_changed.notify_all();
                writeReady(lock);
            }
        } catch (...) {
            stopWorkers();
            throw;
        }
        if (!readError.isEmpty()) {
            stopWorkers();
            return readError;
        }
        // The last thread to finish a piece writes what is left.
        guardedWork(0);
        join();
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
        m_progress.reset();
        return {};
    }

private:
    struct Slot {
        Piece piece;
        Batch batch;
        int worker = 0;
        bool done = false;
    };

    bool stopped()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_stopping;
    }

    void publish(const Piece &piece)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_pieces.push_back({piece, {}, 0, false});
        }
        m_changed.notify_one();
    }

    /// Publishes [begin, end), whole lines of @p file from line @p line on, in pieces of about pieceBytes.
    void cut(const char *begin, const char *end, const QByteArray *file, qsizetype &line)
    {
        // Small enough that the last pieces of a run keep every thread busy, large enough that
        // taking and writing one costs nothing beside checking it.
        constexpr qsizetype pieceBytes = 4096;
        while (begin < end) {
            const char *stop = end;
            if (end - begin > pieceBytes) {
                const auto *newline = static_cast<const char *>(std::memchr(begin + pieceBytes, '\n', static_cast<size_t>(end - begin - pieceBytes)));
                stop = newline ? newline + 1 : end;
            }
            Piece piece;
            piece.begin = begin;
            piece.end = stop;
            piece.file = file;
            piece.firstLine = line;
            piece.lines = std::count(begin, stop, '\n') + (stop[-1] == '\n' ? 0 : 1);
            publish(piece);
            line += piece.lines;
            begin = stop;
        }
    }

    /// Reads @p file in blocks and publishes its lines as soon as they are whole; the blocks live until the run ends.
    QString read(const QByteArray &file)
    {
        constexpr qsizetype blockBytes = qsizetype(1) << 20;
        m_names.push_back(file);
        const QByteArray *name = &m_names.back();
        InputReader reader;
        QString error;
        if (!reader.open(file, error)) {
            return error;
        }
        Block block;
        qsizetype capacity = 0;
        qsizetype used = 0;
        qsizetype start = 0; // the first byte not published
        qsizetype line = 1;
        for (;;) {
            if (used == capacity && start == 0 && block) {
                // A line longer than the block: the block doubles in place, as one value may be
                // nearly as large as the memory the process may have.
                char *grown = static_cast<char *>(std::realloc(block.get(), static_cast<size_t>(2 * capacity)));
                if (!grown) {
                    throw std::bad_alloc();
                }
                static_cast<void>(block.release());
                block.reset(grown);
                capacity *= 2;
            } else if (used == capacity) {
                // Published lines point into the block: the unfinished line moves to a new one.
                const qsizetype tail = used - start;
                const qsizetype size = std::max(blockBytes, 2 * tail);
                Block next(static_cast<char *>(std::malloc(static_cast<size_t>(size))));
                if (!next) {
                    throw std::bad_alloc();
                }
                if (tail > 0) {
                    std::memcpy(next.get(), block.get() + start, static_cast<size_t>(tail));
                }
                if (block) {
                    m_blocks.push_back(std::move(block));
                }
                block = std::move(next);
                capacity = size;
                used = tail;
                start = 0;
            }
            const qint64 n = reader.read(block.get() + used, capacity - used, error);
            if (n < 0) {
                return error;
            }
            if (n == 0) {
                break;
            }
            used += n;
            const auto *newline = static_cast<const char *>(memrchr(block.get() + start, '\n', static_cast<size_t>(used - start)));
            if (newline) {
                cut(block.get() + start, newline + 1, name, line);
                start = newline + 1 - block.get();
            }
            if (stopped()) {
                return {};
            }
        }
        // The last line may lack its line feed.
        cut(block.get() + start, block.get() + used, name, line);
        if (block) {
            m_blocks.push_back(std::move(block));
        }
        return {};
    }

    void guardedWork(int worker)
    {
        try {
            work(worker);
        } catch (...) {
            // Out of memory or a failed write: the first failure is rethrown by the caller; the
            // others stop at their next piece.
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_failure) {
                    m_failure = std::current_exception();
                }
                m_stopping = true;
            }
            m_changed.notify_all();
        }
    }

    void work(int worker)
    {
        Checker checker(m_context, m_report.wantsWarnings());
        std::vector<QByteArray> &spare = m_spare[static_cast<size_t>(worker)];
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // Workers stay within a window of the writer, so that a slow reader of the output does
            // not make the rows of millions of values pile up in memory.
            const auto size = [&] { return static_cast<qsizetype>(m_pieces.size()); };
            m_changed.wait(lock, [&] { return m_stopping || (m_next < size() && m_next < m_written + m_window) || (m_inputComplete && m_next >= size()); });
            if (m_stopping || m_next >= size()) {
                return;
            }
            const qsizetype c = m_next++;
            const Piece piece = m_pieces[static_cast<size_t>(c)].piece;
            Batch batch;
            // Buffers come back from the writer and are filled again: no allocation, and no free
            // into another thread's malloc arena.
            if (!spare.empty()) {
                batch.text = std::move(spare.back());
                spare.pop_back();
                batch.text.resize(0);
            }
            lock.unlock();
            checkPiece(checker, m_report, piece, batch);
            lock.lock();
            Slot &slot = m_pieces[static_cast<size_t>(c)];
            slot.batch = std::move(batch);
            slot.worker = worker;
            slot.done = true;
            if (c == m_written) {
                writeReady(lock);
            }
        }
    }

    /// Writes the pieces done from the first unwritten one on, unless another thread does.
    void writeReady(std::unique_lock<std::mutex> &lock)
    {
        if (m_writing || !m_inputComplete || m_stopping) {
            return;
        }
        m_writing = true;
        for (;;) {
            m_ready.clear();
            for (qsizetype c = m_written; c < static_cast<qsizetype>(m_pieces.size()) && m_pieces[static_cast<size_t>(c)].done; ++c) {
                Slot &slot = m_pieces[static_cast<size_t>(c)];
                m_ready.push_back({std::move(slot.batch), slot.worker, slot.piece.lines});
            }
            if (m_ready.empty()) {
                break;
            }
            lock.unlock();
            for (Written &ready : m_ready) {
                writeBlock(stdout, ready.batch.text);
                m_report.add(ready.batch);
                m_linesWritten += ready.lines;
                m_progress->update(m_linesWritten);
            }
            lock.lock();
            for (Written &ready : m_ready) {
                m_spare[static_cast<size_t>(ready.worker)].push_back(std::move(ready.batch.text));
            }
            m_written += static_cast<qsizetype>(m_ready.size());
            m_changed.notify_all();
        }
        m_writing = false;
    }

    struct Written {
        Batch batch;
        int worker;
        qsizetype lines;
    };

    const Context &m_context;
    Report &m_report;
    const int m_jobs;
    const qsizetype m_window;

    std::mutex m_mutex;
    std::condition_variable m_changed; // a piece was published or written, the input is complete, or the run stops
    std::deque<Slot> m_pieces;
    qsizetype m_next = 0; // the first piece no worker has taken
    qsizetype m_written = 0; // the first piece not written
    bool m_inputComplete = false;
    bool m_writing = false;
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::vector<std::vector<QByteArray>> m_spare; // written buffers, by the worker that filled them

    // The writer's, one at a time.
    std::vector<Written> m_ready;
    qsizetype m_linesWritten = 0;
    std::optional<ProgressBar> m_progress;

    // The reader's.
    struct Free {
        void operator()(char *bytes) const { std::free(bytes); }
    };
    using Block = std::unique_ptr<char, Free>;
    std::deque<QByteArray> m_names;
    std::vector<Block> m_blocks;
};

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
    for (const QByteArray &expression : args.positional()) {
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

    pinSystemZone();
    QElapsedTimer clock;
    clock.start();
    if (args.positional().isEmpty() && files.isEmpty() && isTerminal(stdin)) {
        // Someone typing values gets each answer at once.
        Checker checker(context, report.wantsWarnings());
        const QByteArray standardInput("-");
        char *buffer = nullptr;
        size_t capacity = 0;
        ssize_t length;
        qsizetype number = 0;
        while ((length = getline(&buffer, &capacity, stdin)) >= 0) {
            QByteArray line(buffer, length);
            if (line.endsWith('\n')) {
                line.chop(1);
            }
            const Input input = takeLine(line, &standardInput, ++number);
            Batch batch;
            report.format(batch, input, checker.check(input));
            writeBlock(stdout, batch.text);
            report.add(batch);
            flushOutput(stdout);
        }
        std::free(buffer);
    } else {
        const bool fromStandardInput = args.positional().isEmpty() && files.isEmpty();
        Run run(context, jobs, report);
        const QString readError = run.check(args.positional(), fromStandardInput ? QList<QByteArray>{"-"} : files);
        if (!readError.isEmpty()) {
            std::fprintf(stderr, "vantor check: %s\n", readError.toLocal8Bit().constData());
            return {2, {}};
        }
    }
    flushOutput(stdout);
    report.summarize(clock.nsecsElapsed());
    return {report.status(), {}};
}
