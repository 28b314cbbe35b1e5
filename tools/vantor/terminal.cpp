// SPDX-License-Identifier: LGPL-2.1-or-later
#include "terminal.h"

#include <QFile>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

using namespace VantorTool;

// Input and output helpers for the commands: escaping text for display, writing with error checks,
// reading input up to a limit, and drawing a progress bar. The write functions clear errno, write,
// and then look at the stream's error flag, which stays set, so that an earlier failure is noticed
// too and becomes an OutputError. readInput() is a loop around InputReader, which keeps the
// running total for the limit and the name used in messages.
bool VantorTool::isTerminal(std::FILE *stream)
{
    return isatty(fileno(stream)) == 1;
}

bool VantorTool::useColour(std::FILE *stream)
{
    return isTerminal(stream) && !qEnvironmentVariableIsSet("NO_COLOR") && qgetenv("TERM") != "dumb";
}

static bool needsEscape(char c)
{
    // Where char is signed, the bytes of a UTF-8 sequence are negative and would count as below
    // 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

void VantorTool::appendPrintable(QByteArray &out, const QByteArray &text)
{
    // Nearly every value has no control byte: the runs between escapes are copied whole.
    static constexpr char hex[] = "0123456789abcdef";
    const char *run = text.cbegin();
    const char *const end = text.cend();
    for (const char *p = std::find_if(run, end, needsEscape); p != end; p = std::find_if(run, end, needsEscape)) {
        out.append(run, p - run);
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == '\n') {
            out.append("\\n", 2);
        } else if (byte == '\r') {
            out.append("\\r", 2);
        } else {
            // The two halves of the byte pick the hex digits: 0x1b gives 1 and 11, written as
            // \x1b.
            const char escape[] = {'\\', 'x', hex[byte >> 4], hex[byte & 0xf]};
            out.append(escape, sizeof escape);
        }
        run = p + 1;
    }
    out.append(run, end - run);
}

QByteArray VantorTool::printable(const QByteArray &text)
{
    // A view of raw data is copied all the same: its bytes need not end in a NUL, and callers
    // hand constData() to printf.
    if (text.capacity() > 0 && std::none_of(text.cbegin(), text.cend(), needsEscape)) {
        return text;
    }
    QByteArray out;
    // An escape is one byte (\n) or three bytes (\x1b) longer than what it replaces; the 16 spare
    // bytes hold a few before out has to grow.
    out.reserve(text.size() + 16);
    appendPrintable(out, text);
    return out;
}

OutputError::OutputError(int error)
    : std::runtime_error(std::strerror(error))
    , m_error(error)
{
}

void VantorTool::writeLine(std::FILE *stream, const QByteArray &line)
{
    errno = 0;
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stream);
    std::fputc('\n', stream);
    if (std::ferror(stream)) {
        // errno can still be 0 when the flag comes from an earlier write; EIO then keeps the
        // message from reading as success.
        throw OutputError(errno ? errno : EIO);
    }
}

void VantorTool::writeBlock(std::FILE *stream, const QByteArray &bytes)
{
    errno = 0;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    if (std::ferror(stream)) {
        throw OutputError(errno ? errno : EIO);
    }
}

void VantorTool::flushOutput(std::FILE *stream)
{
    errno = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) {
        throw OutputError(errno ? errno : EIO);
    }
}

bool InputReader::open(const QByteArray &path, QString &error)
{
    const bool isStdin = path == "-";
    m_name = isStdin ? QStringLiteral("standard input") : QStringLiteral("'%1'").arg(QFile::decodeName(path));
    m_total = 0;
    // The file name has to be set before open(), hence the comma expression; standard input uses
    // the stdin stream that is already there.
    const bool opened = isStdin ? m_file.open(stdin, QIODevice::ReadOnly) : (m_file.setFileName(QFile::decodeName(path)), m_file.open(QIODevice::ReadOnly));
    if (!opened) {
        error = QStringLiteral("cannot read %1: %2").arg(m_name, m_file.errorString());
    }
    return opened;
}

qint64 InputReader::read(char *buffer, qint64 size, QString &error)
{
    const qint64 n = m_file.read(buffer, size);
    if (n < 0) {
        error = QStringLiteral("cannot read %1: %2").arg(m_name, m_file.errorString());
        return -1;
    }
    // Checked as it grows, so that a device or pipe that never ends stops at the limit.
    m_total += n;
    // The limit is 256 << 20 = 268435456 bytes; exactly that many still pass.
    if (m_total > inputLimit) {
        error = QStringLiteral("%1 is larger than %2 MiB").arg(m_name).arg(inputLimit >> 20);
        return -1;
    }
    return n;
}

bool VantorTool::readInput(const QByteArray &path, QByteArray &data, QString &error)
{
    InputReader reader;
    if (!reader.open(path, error)) {
        return false;
    }
    data.clear();
    constexpr qint64 chunk = 1 << 16;
    for (;;) {
        const qsizetype used = data.size();
        // Grows by 64 KiB, reads straight into the new space and cuts off what was not filled: 100
        // bytes read take the size from 0 to 65536 and back to 100. A short read is not the end; a
        // read of 0 is.
        data.resize(used + chunk);
        const qint64 n = reader.read(data.data() + used, chunk, error);
        if (n < 0) {
            data.clear();
            return false;
        }
        data.resize(used + n);
        if (n == 0) {
            return true;
        }
    }
}

ProgressBar::ProgressBar(qsizetype total, qsizetype threshold)
    : m_total(total)
    , m_visible(total >= threshold && isTerminal(stderr))
{
    m_clock.start();
}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update(qsizetype done)
{
    if (!m_visible) {
        return;
    }
    const qint64 now = m_clock.elapsed();
    // m_lastDraw is -1 until the first draw, so the first call gets through at once.
    if (m_lastDraw >= 0 && now - m_lastDraw < 100) {
        return;
    }
    m_lastDraw = now;

    constexpr int width = 30;
    // With 50 of 200 done, 30 * 50 / 200 gives 7 filled cells. A total of 0 counts as complete,
    // which avoids a division by zero.
    const int filled = m_total > 0 ? static_cast<int>(width * done / m_total) : width;
    QByteArray bar = '\r' + QByteArray::number(m_total > 0 ? 100 * done / m_total : 100).rightJustified(3, ' ') + "% [";
    for (int i = 0; i < width; ++i) {
        bar += i < filled ? "█" : "░";
    }
    const qint64 rate = now > 0 ? done * 1000 / now : 0;
    bar += "] " + QByteArray::number(done) + '/' + QByteArray::number(m_total) + "  " + QByteArray::number(rate) + " values/s";
    std::fwrite(bar.constData(), 1, static_cast<size_t>(bar.size()), stderr);
    std::fflush(stderr);
}

void ProgressBar::finish()
{
    if (m_visible && m_lastDraw >= 0) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
    }
    // Makes later update() calls, and the finish() in the destructor, do nothing.
    m_visible = false;
}
