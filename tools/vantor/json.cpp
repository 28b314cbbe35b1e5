// SPDX-License-Identifier: LGPL-2.1-or-later
#include "json.h"

#include <QString>

#include <algorithm>
#include <charconv>

using namespace VantorTool;

static constexpr char hexDigits[] = "0123456789abcdef";

static bool needsEscape(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the "below 0x20" test
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || c == '"' || c == '\\';
}

// Escapes whatever it is given; deciding whether an escape is needed is left to the callers.
static void appendEscaped(QByteArray &out, char16_t unit)
{
    out += '\\';
    switch (unit) {
    case '"':
        out += '"';
        return;
    case '\\':
        out += '\\';
        return;
    case '\b':
        out += 'b';
        return;
    case '\f':
        out += 'f';
        return;
    case '\n':
        out += 'n';
        return;
    case '\r':
        out += 'r';
        return;
    case '\t':
        out += 't';
        return;
    default:
        break;
    }
    const char escape[] = {'u', hexDigits[unit >> 12], hexDigits[(unit >> 8) & 0xf], hexDigits[(unit >> 4) & 0xf], hexDigits[unit & 0xf]};
    out.append(escape, sizeof escape);
}

void VantorTool::appendJsonString(QByteArray &out, QStringView text)
{
    out += '"';
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            if (needsEscape(static_cast<char>(unit))) {
                appendEscaped(out, unit);
            } else {
                out += static_cast<char>(unit);
            }
        } else if (unit < 0x800) {
            // Two bytes: U+00E9 gives 0xc0 | 3 and 0x80 | 0x29, that is C3 A9.
            const char bytes[] = {static_cast<char>(0xc0 | (unit >> 6)), static_cast<char>(0x80 | (unit & 0x3f))};
            out.append(bytes, sizeof bytes);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The increment consumes the low half, so the loop does not meet it again as a lone
            // surrogate. D83D DE00 combines to U+1F600 and is written as F0 9F 98 80.
            const char32_t code = QChar::surrogateToUcs4(unit, text[++i].unicode());
            const char bytes[] = {static_cast<char>(0xf0 | (code >> 18)), static_cast<char>(0x80 | ((code >> 12) & 0x3f)),
                                  static_cast<char>(0x80 | ((code >> 6) & 0x3f)), static_cast<char>(0x80 | (code & 0x3f))};
            out.append(bytes, sizeof bytes);
        } else if (QChar::isSurrogate(unit)) {
            // A surrogate without its partner has no UTF-8 form; Qt writes it as an escape.
            appendEscaped(out, unit);
        } else {
            // Three bytes for the rest of the 16-bit range: U+20AC gives E2 82 AC.
            const char bytes[] = {static_cast<char>(0xe0 | (unit >> 12)), static_cast<char>(0x80 | ((unit >> 6) & 0x3f)),
                                  static_cast<char>(0x80 | (unit & 0x3f))};
            out.append(bytes, sizeof bytes);
        }
    }
    out += '"';
}

void VantorTool::appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    const char *const end = utf8.cend();
    // One byte outside ASCII sends the whole text through the UTF-16 overload, so the loop below
    // can treat each byte as a character.
    if (std::any_of(utf8.cbegin(), end, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        // Which bytes Qt replaces, and how many U+FFFD it makes of them, is its decoder's to say.
        appendJsonString(out, QString::fromUtf8(utf8));
        return;
    }
    // ASCII, the common case: the runs between escapes are copied whole.
    out += '"';
    const char *run = utf8.cbegin();
    // For a"b this copies a, escapes the quote and restarts the run at b, which is left for the
    // append after the loop.
    for (const char *p = std::find_if(run, end, needsEscape); p != end; p = std::find_if(run, end, needsEscape)) {
        out.append(run, p - run);
        appendEscaped(out, static_cast<char16_t>(*p));
        run = p + 1;
    }
    // Also covers text without escapes, copied here in one piece, and empty text, which adds
    // nothing between the quotes.
    out.append(run, end - run);
    out += '"';
}

void VantorTool::appendJsonNumber(QByteArray &out, qint64 value)
{
    // The longest qint64, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room. It writes no terminating zero, hence the length taken from its end pointer.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}
