// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_TERMINAL_H
#define VANTOR_TOOL_TERMINAL_H

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdio>

namespace VantorTool {

bool isTerminal(std::FILE *stream);

/// Colour only on a terminal, and not when NO_COLOR is set or TERM is "dumb".
bool useColour(std::FILE *stream);

/**
 * @p text with control characters written as escapes (\n, \r, others as \xNN),
 * so that a value cannot move the cursor or recolour the user's terminal.
 */
QByteArray printable(const QByteArray &text);

void writeLine(std::FILE *stream, const QByteArray &line);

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
