// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_TERMINAL_H
#define VANTOR_TOOL_TERMINAL_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdio>
#include <stdexcept>

namespace VantorTool {

bool isTerminal(std::FILE *stream);

/// Colour only on a terminal, and not when NO_COLOR is set or TERM is "dumb".
bool useColour(std::FILE *stream);

/**
 * @p text with control characters written as escapes (\n, \r, others as \xNN),
 * so that a value cannot move the cursor or recolour the user's terminal.
 */
QByteArray printable(const QByteArray &text);
/// Appends printable(@p text) to @p out.
void appendPrintable(QByteArray &out, const QByteArray &text);

/// A write to the output failed (disk full, pipe closed): the command stops and main() exits with status 2.
class OutputError : public std::runtime_error
{
public:
    explicit OutputError(int error);
    int error() const { return m_error; }

private:
    int m_error;
};

/// Writes @p line and a line feed; throws OutputError as soon as the stream has failed.
void writeLine(std::FILE *stream, const QByteArray &line);
/// Writes @p bytes as they are; throws OutputError as soon as the stream has failed.
void writeBlock(std::FILE *stream, const QByteArray &bytes);
/// Flushes @p stream; throws OutputError when that or an earlier write failed.
void flushOutput(std::FILE *stream);

/// The most one input (standard input or a file) may hold, so that an endless source such as
/// /dev/zero ends with a message instead of taking all memory.
constexpr qint64 inputLimit = qint64(256) << 20;

/**
 * Reads all of @p path ("-" for standard input) into @p data. False, with @p error set to a
 * message naming the input, when it cannot be read or holds more than inputLimit bytes.
 */
bool readInput(const QByteArray &path, QByteArray &data, QString &error);

/// An input read piece by piece, with the messages and the limit of readInput().
class InputReader
{
public:
    /// Opens @p path ("-" for standard input); false, with @p error set, when it cannot be read.
    bool open(const QByteArray &path, QString &error);
    /// Reads at most @p size bytes into @p buffer: how many, 0 at the end, or -1 with @p error set
    /// when reading fails or the input grows past inputLimit.
    qint64 read(char *buffer, qint64 size, QString &error);

private:
    QFile m_file;
    QString m_name;
    qint64 m_total = 0;
};

/// A one-line progress bar on standard error, redrawn at most ten times a second.
class ProgressBar
{
public:
    /// Shows nothing unless standard error is a terminal and @p total reaches @p threshold.
    ProgressBar(qsizetype total, qsizetype threshold);
    ~ProgressBar();
    ProgressBar(const ProgressBar &) = delete;
    ProgressBar &operator=(const ProgressBar &) = delete;

    void update(qsizetype done);
    /// Removes the bar so that the summary line starts on a clean line.
    void finish();

private:
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
    qsizetype m_total;
    bool m_visible;
};

}

#endif
