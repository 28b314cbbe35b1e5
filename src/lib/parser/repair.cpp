// SPDX-License-Identifier: LGPL-2.1-or-later
#include "repair_p.h"
#include "lexer_p.h"

#include "grammar.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vantor {

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether the bytes from @p i are @p bytes, exactly.
template<std::size_t N>
bool bytesAt(const QByteArray &text, qsizetype i, const char (&bytes)[N])
{
    return i >= 0 && i + qsizetype(N - 1) <= text.size() && std::memcmp(text.constData() + i, bytes, N - 1) == 0;
}

bool isDash(const QByteArray &text, qsizetype i)
{
    return text.at(i) == '-' || bytesAt(text, i, "\xE2\x80\x93") || bytesAt(text, i, "\xE2\x80\x94");
}

/// Whether the bytes from @p i spell the @p length bytes of @p word (ASCII, lower case, matched
/// in either case) as a whole word.
bool wordAt(const QByteArray &text, qsizetype i, const char *word, qsizetype length)
{
    if (i + length > text.size() || (i > 0 && isAsciiLetter(text.at(i - 1)))
        || (i + length < text.size() && isAsciiLetter(text.at(i + length)))) {
        return false;
    }
    for (qsizetype k = 0; k < length; ++k) {
        if (lower(text.at(i + k)) != word[k]) {
            return false;
        }
    }
    return true;
}

template<std::size_t N>
bool wordAt(const QByteArray &text, qsizetype i, const char (&word)[N])
{
    return wordAt(text, i, word, qsizetype(N - 1));
}

/// A spelling with its length, known when the word lists are compiled.
struct Spelling {
    template<std::size_t N>
    constexpr Spelling(const char (&bytes)[N])
        : text(bytes)
        , length(qsizetype(N - 1))
    {
    }
    const char *text;
    qsizetype length;
};

struct Word {
    Spelling spelling;
    const char *canonical;
};

// Words that stand for several days; each has one plain meaning. "Open on" says no more than the
// days and times after it do.
constexpr Word dayWords[] = {
    {"weekdays", "Mo-Fr"}, {"weekday", "Mo-Fr"}, {"wd", "Mo-Fr"}, {"weekends", "Sa-Su"}, {"weekend", "Sa-Su"},
    {"daily", "Mo-Su"},    {"everyday", "Mo-Su"}, {"every day", "Mo-Su"}, {"t\xC3\xA4glich", "Mo-Su"},
    {"public holidays", "PH"}, {"public holiday", "PH"}, {"bank holidays", "PH"}, {"holidays", "PH"}, {"holiday", "PH"},
    {"always open", "24/7"}, {"open 24 hours", "24/7"}, {"open 24/7", "24/7"}, {"always", "24/7"}, {"anytime", "24/7"},
    {"nonstop", "24/7"}, {"all day", "00:00-24:00"}, {"all days", "Mo-Su"}, {"closed on", "closed"}, {"open on", ""},
    {"24 hours", "00:00-24:00"}, {"24 hrs", "00:00-24:00"}, {"24hrs", "00:00-24:00"}, {"24hr", "00:00-24:00"},
    {"24 hs", "00:00-24:00"},
};

// Phrases that say how to get in rather than when; they become the rule's comment.
constexpr Spelling commentPhrases[] = {
    "by appointment only", "by appointment", "by appointments", "by_appointment", "on appointment",
    "termine nach vereinbarung", "nach vereinbarung", "nach absprache", "sur rendez-vous", "sur rdv",
};

/// For each lower-case first byte, where in a word list the words beginning with it stand, in list
/// order: a word start tries only those, in the order the list gives them.
template<std::size_t N>
struct FirstByteIndex {
    // The words of first byte b are order[begin[b]] up to order[begin[b + 1]].
    unsigned char begin[257] = {};
    unsigned char order[N] = {};
};

template<std::size_t N, typename Entry, typename FirstOf>
constexpr FirstByteIndex<N> indexByFirstByte(const Entry (&entries)[N], FirstOf firstOf)
{
    FirstByteIndex<N> index;
    for (std::size_t i = 0; i < N; ++i) {
        ++index.begin[firstOf(entries[i]) + 1];
    }
    for (int b = 0; b < 256; ++b) {
        index.begin[b + 1] = static_cast<unsigned char>(index.begin[b + 1] + index.begin[b]);
    }
    unsigned char next[256] = {};
    for (int b = 0; b < 256; ++b) {
        next[b] = index.begin[b];
    }
    for (std::size_t i = 0; i < N; ++i) {
        index.order[next[firstOf(entries[i])]++] = static_cast<unsigned char>(i);
    }
    return index;
}

constexpr auto commentIndex = indexByFirstByte(commentPhrases, [](const Spelling &s) { return static_cast<unsigned char>(s.text[0]); });
constexpr auto dayIndex = indexByFirstByte(dayWords, [](const Word &w) { return static_cast<unsigned char>(w.spelling.text[0]); });

// The words replaceWords looks for besides the two lists, and the letters it reads alone. Each
// spelling it looks for must be here or in a list: the first two bytes of these decide which word
// starts it looks at closer.
constexpr Spelling otherWords[] = {"ab", "noon", "midnight", "late"};
constexpr char loneLetters[] = {'l', 'm', 'f'};

/// What a byte can be to the passes that read the text byte by byte.
struct ByteRoles {
    enum : unsigned char {
        Quote = 1,
        Mark = 2, // "a" or "p", in either case: every 12-hour mark begins with one
        Letter = 4, // an ASCII letter
    };
    constexpr ByteRoles()
    {
        roles[static_cast<unsigned char>('"')] |= Quote;
        for (char c : {'a', 'A', 'p', 'P'}) {
            roles[static_cast<unsigned char>(c)] |= Mark;
        }
        for (char c = 'a'; c <= 'z'; ++c) {
            roles[static_cast<unsigned char>(c)] |= Letter;
            roles[static_cast<unsigned char>(c - 'a' + 'A')] |= Letter;
        }
    }
    unsigned char roles[256] = {};
};

/// The first two bytes, in lower case, of the words replaceWords looks for. A letter read alone
/// may be followed by anything but a letter, or by the end of the text, written as byte 256.
struct WordStarts {
    static constexpr int End = 256;
    constexpr WordStarts()
    {
        for (const Spelling &phrase : commentPhrases) {
            add(phrase.text[0], static_cast<unsigned char>(phrase.text[1]));
        }
        for (const Word &word : dayWords) {
            add(word.spelling.text[0], static_cast<unsigned char>(word.spelling.text[1]));
        }
        for (const Spelling &word : otherWords) {
            add(word.text[0], static_cast<unsigned char>(word.text[1]));
        }
        for (char letter : loneLetters) {
            for (int next = 0; next <= End; ++next) {
                if (!(next < End && ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')))) {
                    add(letter, next);
                }
            }
        }
    }
    /// Whether a word looked for may begin with @p first, in either case, and then @p next in lower case.
    bool mayBegin(char first, int next) const
    {
        const int r = row[static_cast<unsigned char>(first)];
        return r != 0 && follows[r][next];
    }
    /// Whether a word looked for begins with @p first, in either case.
    bool begins(char first) const { return row[static_cast<unsigned char>(first)] != 0; }

private:
    constexpr void add(char first, int next)
    {
        auto &r = row[static_cast<unsigned char>(first)];
        if (r == 0) {
            r = ++rows;
            if (first >= 'a' && first <= 'z') {
                row[static_cast<unsigned char>(first - 'a' + 'A')] = r;
            }
        }
        follows[r][next] = true;
    }
    static constexpr int MaxRows = 24;
    unsigned char rows = 0;
    unsigned char row[256] = {};
    bool follows[MaxRows][End + 1] = {};
};

constexpr ByteRoles byteRoles;
constexpr WordStarts wordStarts;

/// The key written before the value, as pasted from an editor: "opening_hours=Mo-Fr 10:00-12:00".
QByteArray withoutKey(const QByteArray &text)
{
    constexpr char key[] = "opening_hours";
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == ' ') {
        ++i;
    }
    if (text.size() - i <= qsizetype(sizeof key)) {
        return text;
    }
    for (std::size_t k = 0; k + 1 < sizeof key; ++k) {
        if (lower(text.at(i + qsizetype(k))) != key[k]) {
            return text;
        }
    }
    i += sizeof key - 1;
    while (i < text.size() && text.at(i) == ' ') {
        ++i;
    }
    return i < text.size() && text.at(i) == '=' ? text.mid(i + 1) : text;
}

/// Whether the bytes from @p i spell @p word as a whole word, with "24" numbers not part of a longer one.
bool phraseAt(const QByteArray &text, qsizetype i, Spelling word)
{
    if (word.text[0] >= '0' && word.text[0] <= '9' && i > 0) {
        const char before = text.at(i - 1);
        if ((before >= '0' && before <= '9') || before == ':' || before == '-') {
            return false;
        }
    }
    return wordAt(text, i, word.text, word.length);
}

bool endsWithDays(const QByteArray &text);

/// Whether nothing but the end of the rule follows position @p i.
bool endsRuleAt(const QByteArray &text, qsizetype i)
{
    while (i < text.size() && text.at(i) == ' ') {
        ++i;
    }
    return i == text.size() || text.at(i) == ';' || text.at(i) == ',';
}

/// The output of a pass that copies its input with some pieces replaced. The input between the
/// pieces is copied only when the next piece is written, so a pass that replaces nothing copies
/// nothing and hands back its input.
class Splice
{
public:
    explicit Splice(const QByteArray &text)
        : m_text(text)
    {
    }
    /// The output with the input up to @p i copied, to append to or look back at.
    QByteArray &upTo(qsizetype i)
    {
        m_out.append(m_text.constData() + m_copied, i - m_copied);
        m_copied = i;
        return m_out;
    }
    /// Copying goes on at @p i, past what a piece replaced.
    void resumeAt(qsizetype i)
    {
        m_copied = i;
        m_changed = true;
    }
    QByteArray result()
    {
        if (!m_changed) {
            return m_text;
        }
        return upTo(m_text.size());
    }

private:
    const QByteArray &m_text;
    QByteArray m_out;
    qsizetype m_copied = 0;
    bool m_changed = false;
};

/// Replaces the day words, and the one-letter "M" and "F" at either end of a day range.
QByteArray replaceWords(const QByteArray &text, RepairChecks checks)
{
    Splice out(text);
    bool inComment = false;
    const char *bytes = text.constData();
    for (qsizetype i = 0; i < text.size();) {
        const char c = bytes[i];
        const unsigned char role = byteRoles.roles[static_cast<unsigned char>(c)];
        // Digits, spaces and punctuation begin no word looked for, bar the "2" of "24 hours".
        if (!(role & (ByteRoles::Quote | ByteRoles::Letter)) && !wordStarts.begins(c)) {
            ++i;
            continue;
        }
        if (role & ByteRoles::Quote) {
            inComment = !inComment;
        }
        if (!inComment && wordStarts.begins(c) && (i == 0 || !(byteRoles.roles[static_cast<unsigned char>(bytes[i - 1])] & ByteRoles::Letter))
            && (checks == RepairChecks::Off
                || wordStarts.mayBegin(c, i + 1 < text.size() ? static_cast<unsigned char>(lower(bytes[i + 1])) : WordStarts::End))) {
            bool replaced = false;
            const char first = lower(c);
            const auto b = static_cast<unsigned char>(first);
            for (unsigned k = commentIndex.begin[b]; k < commentIndex.begin[b + 1]; ++k) {
                const Spelling &phrase = commentPhrases[commentIndex.order[k]];
                if (wordAt(text, i, phrase.text, phrase.length)) {
                    out.upTo(i) += '"' + text.mid(i, phrase.length) + '"';
                    i += phrase.length;
                    out.resumeAt(i);
                    replaced = true;
                    break;
                }
            }
            if (replaced) {
                continue;
            }
            for (unsigned k = dayIndex.begin[b]; k < dayIndex.begin[b + 1]; ++k) {
                const Word &word = dayWords[dayIndex.order[k]];
                if (phraseAt(text, i, word.spelling)) {
                    const qsizetype length = word.spelling.length;
                    QByteArray &written = out.upTo(i);
                    // "Monday holiday" ending a rule is the shop's day of rest, not holidays on Mondays.
                    const bool dayOfRest = (std::strcmp(word.spelling.text, "holiday") == 0 || std::strcmp(word.spelling.text, "holidays") == 0)
                        && endsWithDays(written) && endsRuleAt(text, i + length);
                    written += dayOfRest ? "off" : word.canonical;
                    i += length;
                    out.resumeAt(i);
                    replaced = true;
                    break;
                }
            }
            if (replaced) {
                continue;
            }
            // "ab 17:00" is German for from 17:00 on.
            if (first == 'a' && wordAt(text, i, "ab")) {
                qsizetype k = i + 2;
                while (k < text.size() && text.at(k) == ' ') {
                    ++k;
                }
                qsizetype e = k;
                while (e < text.size() && ((text.at(e) >= '0' && text.at(e) <= '9') || text.at(e) == ':' || text.at(e) == '.')) {
                    ++e;
                }
                if (e > k && text.at(k) >= '0' && text.at(k) <= '9' && (e >= text.size() || text.at(e) != '-')) {
                    out.upTo(i) += text.mid(k, e - k) + '+';
                    i = e;
                    out.resumeAt(i);
                    continue;
                }
            }
            // "noon" and "midnight", alone or after "12" or "12:00", are 12 pm and 12 am, which the
            // 12-hour reading places: "11 AM to midnight" ends at 24:00, "noon-8" at 20:00.
            if ((first == 'n' || first == 'm') && (wordAt(text, i, "noon") || wordAt(text, i, "midnight"))) {
                QByteArray &written = out.upTo(i);
                qsizetype k = written.size();
                while (k > 0 && written.at(k - 1) == ' ') {
                    --k;
                }
                for (const char *twelve : {"12:00", "12"}) {
                    const auto n = static_cast<qsizetype>(std::strlen(twelve));
                    if (k >= n && written.mid(k - n, n) == twelve
                        && (k == n || !(written.at(k - n - 1) >= '0' && written.at(k - n - 1) <= '9'))) {
                        written.truncate(k - n);
                        break;
                    }
                }
                const bool noon = wordAt(text, i, "noon");
                written += noon ? "12pm" : "12am";
                i += noon ? 4 : 8;
                out.resumeAt(i);
                continue;
            }
            // "10:00-late" is an open end.
            if (first == 'l' && wordAt(text, i, "late")) {
                QByteArray &written = out.upTo(i);
                qsizetype k = written.size() - 1;
                while (k >= 0 && written.at(k) == ' ') {
                    --k;
                }
                if (k >= 0 && written.at(k) == '-') {
                    written.truncate(k);
                    written += '+';
                    i += 4;
                    out.resumeAt(i);
                    continue;
                }
            }
            // "L-V" is Spanish for Monday to Friday, "L-S" to Saturday.
            if (first == 'l' && wordAt(text, i, "l") && i + 2 < text.size()) {
                qsizetype k = i + 1;
                while (k < text.size() && text.at(k) == ' ') {
                    ++k;
                }
                if (k < text.size() && text.at(k) == '-') {
                    ++k;
                    while (k < text.size() && text.at(k) == ' ') {
                        ++k;
                    }
                    const char *end = wordAt(text, k, "v") ? "Mo-Fr" : wordAt(text, k, "s") ? "Mo-Sa" : wordAt(text, k, "d") ? "Mo-Su" : nullptr;
                    if (end) {
                        out.upTo(i) += end;
                        i = k + 1;
                        out.resumeAt(i);
                        continue;
                    }
                }
            }
            // "M-F", "M-Sa", "Mo-F": a lone letter is a day only as one end of a range.
            if (first == 'm' && wordAt(text, i, "m")) {
                qsizetype k = i + 1;
                while (k < text.size() && text.at(k) == ' ') {
                    ++k;
                }
                if (k < text.size() && isDash(text, k)) {
                    out.upTo(i) += "Mo";
                    ++i;
                    out.resumeAt(i);
                    continue;
                }
            }
            if (first == 'f' && wordAt(text, i, "f")) {
                qsizetype k = i - 1;
                while (k >= 0 && text.at(k) == ' ') {
                    --k;
                }
                if (k >= 0 && (text.at(k) == '-' || (k >= 2 && isDash(text, k - 2)))) {
                    out.upTo(i) += "Fr";
                    ++i;
                    out.resumeAt(i);
                    continue;
                }
            }
        }
        // The letters after a letter begin no word, and none is a quote.
        ++i;
        while ((role & ByteRoles::Letter) && i < text.size() && (byteRoles.roles[static_cast<unsigned char>(bytes[i])] & ByteRoles::Letter)) {
            ++i;
        }
    }
    return out.result();
}

/// Whether the text holds "am" or "pm", in any case, where every rewrite of markAfterTime begins.
bool hasMark(const QByteArray &text)
{
    const char *end = text.constData() + text.size();
    for (const char m : {'m', 'M'}) {
        for (const char *p = text.constData() + 1; p < end; ++p) {
            p = static_cast<const char *>(std::memchr(p, m, static_cast<std::size_t>(end - p)));
            if (!p) {
                break;
            }
            if ((p[-1] | 0x20) == 'a' || (p[-1] | 0x20) == 'p') {
                return true;
            }
        }
    }
    return false;
}

/// "AM9:00", "pm 6:30": the 12-hour mark written before the time goes after it.
QByteArray markAfterTime(const QByteArray &text, RepairChecks checks)
{
    if (checks == RepairChecks::On && !hasMark(text)) {
        return text;
    }
    Splice out(text);
    bool inComment = false;
    const char *bytes = text.constData();
    for (qsizetype i = 0; i < text.size();) {
        const char c = bytes[i];
        const unsigned char role = byteRoles.roles[static_cast<unsigned char>(c)];
        if (!(role & (ByteRoles::Quote | ByteRoles::Mark))) {
            ++i;
            continue;
        }
        if (role & ByteRoles::Quote) {
            inComment = !inComment;
        }
        // Every reading of a mark begins with "a" or "p" and then "m".
        if (!inComment && (role & ByteRoles::Mark) && i + 1 < text.size() && lower(text.at(i + 1)) == 'm' && (wordAt(text, i, "am") || wordAt(text, i, "pm") || (i + 2 < text.size() && (lower(c) == 'a' || lower(c) == 'p')
                                                                            && lower(text.at(i + 1)) == 'm' && text.at(i + 2) >= '0' && text.at(i + 2) <= '9'
                                                                            && (i == 0 || !isAsciiLetter(text.at(i - 1)))))) {
            // "12 pm 1-5 pm": a mark right after a number belongs to that number, also across the
            // narrow or thin no-break space that systems write there.
            qsizetype before = i - 1;
            while (before >= 0 && text.at(before) == ' ') {
                --before;
            }
            while (before >= 2 && (bytesAt(text, before - 2, "\xE2\x80\xAF") || bytesAt(text, before - 2, "\xE2\x80\x89"))) {
                before -= 3;
            }
            if (before >= 1 && bytesAt(text, before - 1, "\xC2\xA0")) {
                before -= 2;
            }
            const bool afterNumber = before >= 0 && text.at(before) >= '0' && text.at(before) <= '9';
            qsizetype k = afterNumber ? text.size() : i + 2;
            while (k < text.size() && text.at(k) == ' ') {
                ++k;
            }
            qsizetype digits = k;
            while (digits < text.size() && text.at(digits) >= '0' && text.at(digits) <= '9') {
                ++digits;
            }
            if (digits - k >= 1 && digits - k <= 2) {
                qsizetype e = digits;
                if (e + 2 < text.size() && text.at(e) == ':' && text.at(e + 1) >= '0' && text.at(e + 1) <= '9'
                    && text.at(e + 2) >= '0' && text.at(e + 2) <= '9') {
                    e += 3;
                }
                if (e >= text.size() || !((text.at(e) >= '0' && text.at(e) <= '9') || isAsciiLetter(text.at(e)))) {
                    out.upTo(i) += text.mid(k, e - k) + text.mid(i, 2).toLower();
                    i = e;
                    out.resumeAt(i);
                    continue;
                }
            }
        }
        ++i;
    }
    return out.result();
}

struct Token {
    int kind;
    int value;
    int begin; // byte offsets in the scanned text
    int end;
};

/// Token kinds as bits of a set. A kind past the set's width has no bit, and no pass asks for one.
constexpr uint64_t kindBit(int kind)
{
    return kind >= T_NORMAL_RULE_SEPARATOR && kind < T_NORMAL_RULE_SEPARATOR + 64 ? uint64_t(1) << (kind - T_NORMAL_RULE_SEPARATOR) : 0;
}

// The kinds whose tokens carry a number.
constexpr uint64_t numericKinds = kindBit(T_INTEGER) | kindBit(T_ALT_TIME_AM) | kindBit(T_ALT_TIME_PM) | kindBit(T_4DIGIT_TIME)
    | kindBit(T_WEEKDAY) | kindBit(T_MONTH);

/// What a text's tokens hold, for the passes to see at once that they have nothing to rewrite.
struct TokenKinds {
    uint64_t kinds = 0; // the kindBit of every token's kind
    bool hour = false; // an integer that may stand for an hour alone (isHourToken)
};

bool isHourToken(const Token &t, const QByteArray &text)
{
    return t.kind == T_INTEGER && t.value <= 24 && t.end - t.begin <= 2 && text.at(t.begin) >= '0' && text.at(t.begin) <= '9';
}

/// Storage a thread keeps for the next call. It is taken while in use, so a nested call takes
/// storage of its own; a rare large one goes back to the system.
template<typename Vector>
class Kept
{
public:
    Kept()
        : m_vector(std::move(spare()))
    {
        m_vector.clear();
    }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;
    ~Kept()
    {
        if (m_vector.capacity() * sizeof(typename Vector::value_type) <= 64 * 1024) {
            spare() = std::move(m_vector);
        }
    }
    Vector &operator*() { return m_vector; }
    const Vector &operator*() const { return m_vector; }

private:
    static Vector &spare()
    {
        static thread_local Vector vector;
        return vector;
    }
    Vector m_vector;
};

TokenKinds tokenize(const QByteArray &text, std::vector<Token> &tokens)
{
    TokenKinds seen;
    tokens.clear();
    // About one token for every three bytes, so the list seldom grows.
    tokens.reserve(static_cast<std::size_t>(text.size()) / 3 + 4);
    // The scanner reads a copy in place; it must outlive the lexer, which puts back what it held.
    Kept<std::vector<char>> copy;
    (*copy).reserve(static_cast<std::size_t>(text.size()) + 2);
    (*copy).insert((*copy).end(), text.constData(), text.constData() + text.size());
    (*copy).push_back('\0');
    (*copy).push_back('\0');
    Lexer lexer;
    if (!lexer.isValid()) {
        return seen;
    }
    lexer.setBuffer((*copy).data(), static_cast<int>(text.size()));
    SourceLocation location{1, 1};
    for (;;) {
        ParserValue value;
        value.number = 0;
        const int kind = lexer.next(&value, &location);
        if (kind == 0) {
            break;
        }
        const uint64_t bit = kindBit(kind);
        tokens.push_back({kind, (bit & numericKinds) ? value.number : 0, location.firstColumn - 1, location.lastColumn - 1});
        seen.kinds |= bit;
        seen.hour = seen.hour || isHourToken(tokens.back(), text);
    }
    return seen;
}

/// The tokens of the text the passes read. Most passes leave the text as it was, so the next
/// pass reads the same text and takes the same tokens instead of scanning it again.
class TokenCache
{
public:
    explicit TokenCache(RepairChecks checks)
        : m_checked(checks == RepairChecks::On)
    {
    }
    /// Whether a pass whose rewrites each need what @p needed says is there goes on to look: when
    /// it is not there, the pass would hand back its input unchanged.
    bool mayApply(bool needed) const { return needed || !m_checked; }

    /// Takes @p tokens, which a pass worked out without a scan, as the tokens of @p text. With the
    /// checks off the next pass scans the text instead, so that a test compares the two.
    void adopt(const QByteArray &text, std::vector<Token> &tokens)
    {
        if (!m_checked) {
            return;
        }
        m_text = text;
        (*m_tokens).swap(tokens);
        m_seen = TokenKinds();
        for (const Token &t : *m_tokens) {
            m_seen.kinds |= kindBit(t.kind);
            m_seen.hour = m_seen.hour || isHourToken(t, text);
        }
        m_filled = true;
    }

    const std::vector<Token> &of(const QByteArray &text)
    {
        const bool same = m_filled && text.size() == m_text.size()
            && (text.constData() == m_text.constData() || std::memcmp(text.constData(), m_text.constData(), std::size_t(text.size())) == 0);
        if (!same) {
            m_text = text;
            m_seen = tokenize(text, *m_tokens);
            m_filled = true;
        }
        return *m_tokens;
    }
    /// Whether the tokens last taken hold a token of each kind in @p kinds.
    bool hasAll(uint64_t kinds) const { return (m_seen.kinds & kinds) == kinds; }
    /// Whether they hold a token of any kind in @p kinds.
    bool hasAny(uint64_t kinds) const { return (m_seen.kinds & kinds) != 0; }
    bool hasHour() const { return m_seen.hour; }
    /// Whether some token may end a clock time (endsClockTime).
    bool hasClockEnd() const
    {
        return hasAny(kindBit(T_ALT_TIME_AM) | kindBit(T_ALT_TIME_PM) | kindBit(T_4DIGIT_TIME) | kindBit(T_ALT_TIME_SEP_OR_SUFFIX))
            || (hasAll(kindBit(T_INTEGER)) && hasAny(kindBit(T_COLON) | kindBit(T_ALT_TIME_SEP)));
    }

private:
    QByteArray m_text;
    Kept<std::vector<Token>> m_tokens;
    TokenKinds m_seen;
    bool m_filled = false;
    bool m_checked;
};

/// One end of a time span as written: an hour alone, or a full clock time.
struct End {
    std::size_t first = 0;
    std::size_t last = 0; // one past
    bool bare = false;
    int hour = -1; // of a 12-hour time, on the 24-hour clock; -1 otherwise
    bool twelveHour = false;
    bool clock = false; // hour and minutes on no stated clock: "4:30"
};

bool readEnd(const std::vector<Token> &tokens, const QByteArray &text, std::size_t i, End &end)
{
    if (i >= tokens.size()) {
        return false;
    }
    const Token &t = tokens[i];
    end.first = i;
    if (t.kind == T_ALT_TIME_AM || t.kind == T_ALT_TIME_PM) {
        end.last = i + 1;
        end.twelveHour = true;
        end.hour = (t.value % 12) + (t.kind == T_ALT_TIME_PM ? 12 : 0);
        return true;
    }
    if (t.kind == T_4DIGIT_TIME) {
        end.last = i + 1;
        return true;
    }
    if (t.kind != T_INTEGER) {
        return false;
    }
    if (i + 1 < tokens.size()) {
        const int next = tokens[i + 1].kind;
        if (next == T_COLON || next == T_ALT_TIME_SEP) {
            if (i + 2 < tokens.size() && (tokens[i + 2].kind == T_ALT_TIME_AM || tokens[i + 2].kind == T_ALT_TIME_PM)) {
                end.last = i + 3;
                end.twelveHour = true;
                end.hour = (t.value % 12) + (tokens[i + 2].kind == T_ALT_TIME_PM ? 12 : 0);
                return true;
            }
            if (i + 2 < tokens.size() && tokens[i + 2].kind == T_INTEGER) {
                end.last = i + 3;
                end.clock = true;
                return true;
            }
            return false;
        }
        if (next == T_ALT_TIME_SEP_OR_SUFFIX) {
            end.last = i + 2 + (i + 2 < tokens.size() && tokens[i + 2].kind == T_INTEGER ? 1 : 0);
            return true;
        }
    }
    if (!isHourToken(t, text)) {
        return false;
    }
    end.last = i + 1;
    end.bare = true;
    return true;
}

bool endsClockTime(const std::vector<Token> &tokens, std::size_t i);

/// Whether a time span may start after token @p i (the one before it, or none).
bool spanMayFollow(const std::vector<Token> &tokens, std::size_t i, std::size_t lastSpanEnd)
{
    const auto endsSpan = [&](std::size_t k) { return k == lastSpanEnd || endsClockTime(tokens, k); };
    switch (tokens[i].kind) {
    case T_INTEGER:
    case T_ALT_TIME_AM:
    case T_ALT_TIME_PM:
    case T_4DIGIT_TIME:
    case T_ALT_TIME_SEP_OR_SUFFIX:
        // Another span after a space: "9-12 14-18", "9 am-12 pm 1-5 pm".
        return endsSpan(i);
    case T_MONTH:
        // After a range of months, but not after one month, where "Jun 10-19" is a range of days.
        return i >= 2 && tokens[i - 2].kind == T_MONTH && (tokens[i - 1].kind == T_MINUS || tokens[i - 1].kind == T_ALT_RANGE_SEP);
    case T_WEEKDAY:
    case T_PH:
    case T_SH:
    case T_NORMAL_RULE_SEPARATOR:
    case T_ADDITIONAL_RULE_SEPARATOR:
    case T_FALLBACK_SEPARATOR:
        return true;
    case T_COMMA:
        return i >= 1 && endsSpan(i - 1);
    case T_COLON:
        return i == 0 || tokens[i - 1].kind != T_INTEGER;
    default:
        return false;
    }
}

bool spanMayPrecede(const std::vector<Token> &tokens, std::size_t i)
{
    if (i >= tokens.size()) {
        return true;
    }
    switch (tokens[i].kind) {
    case T_NORMAL_RULE_SEPARATOR:
    case T_ADDITIONAL_RULE_SEPARATOR:
    case T_FALLBACK_SEPARATOR:
    case T_COMMA:
    case T_WEEKDAY:
    case T_STATE:
    case T_COMMENT:
    case T_PH:
    case T_SH:
    case T_PLUS:
    case T_INTEGER:
        return true;
    default:
        return false;
    }
}

/// Appends @p hour as a number, or with @p withMinutes as a clock time ("09:00"); returns the
/// number of digits of the hour.
int appendHour(QByteArray &out, int hour, bool withMinutes)
{
    if (hour < 0 || hour > 99) {
        const QByteArray digits = QByteArray::number(hour);
        out += digits;
        if (withMinutes) {
            out += ":00";
        }
        return static_cast<int>(digits.size());
    }
    const bool twoDigits = withMinutes || hour >= 10;
    if (twoDigits) {
        out += static_cast<char>('0' + hour / 10);
    }
    out += static_cast<char>('0' + hour % 10);
    if (withMinutes) {
        out += ":00";
    }
    return twoDigits ? 2 : 1;
}

/// Writes hours without minutes as clock times where they are one end of a time span.
QByteArray completeHours(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    // An hour written anew is one end of a span: an hour alone, or a clock time before a 12-hour end.
    if (!cache.mayApply(cache.hasAny(kindBit(T_MINUS) | kindBit(T_ALT_RANGE_SEP))
                        && (cache.hasHour() || (cache.hasAll(kindBit(T_INTEGER)) && cache.hasAny(kindBit(T_ALT_TIME_AM) | kindBit(T_ALT_TIME_PM)))))) {
        return text;
    }
    // Whether "Uhr" is written anywhere, looked for when a span first asks.
    int uhr = -1;
    const auto twentyFourHour = [&text, &uhr] {
        if (uhr < 0) {
            uhr = 0;
            for (qsizetype i = 0; i + 3 <= text.size() && uhr == 0; ++i) {
                uhr = lower(text.at(i)) == 'u' && lower(text.at(i + 1)) == 'h' && lower(text.at(i + 2)) == 'r';
            }
        }
        return uhr == 1;
    };
    const auto leadingZero = [&text](const Token &t) { return t.end - t.begin == 2 && text.at(t.begin) == '0'; };
    struct Hour {
        std::size_t token;
        int hour;
        bool withMinutes; // the token is an hour alone and gets ":00"
    };
    std::vector<Hour> hours;
    std::size_t lastSpanEnd = static_cast<std::size_t>(-1);
    int lastEndHour = -1; // of the last span written with an hour alone, on the 24-hour clock
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0 && !spanMayFollow(tokens, i - 1, lastSpanEnd)) {
            continue;
        }
        End begin;
        End end;
        if (!readEnd(tokens, text, i, begin) || begin.last >= tokens.size()) {
            continue;
        }
        const int separator = tokens[begin.last].kind;
        if ((separator != T_MINUS && separator != T_ALT_RANGE_SEP) || !readEnd(tokens, text, begin.last + 1, end)
            || !spanMayPrecede(tokens, end.last)) {
            continue;
        }
        if (begin.clock && end.twelveHour) {
            // "4:30-11PM" begins in the afternoon, as "1-5pm" does.
            const int hour = tokens[begin.first].value;
            if (hour < 12 && hour + 12 < end.hour && !twentyFourHour()) {
                hours.push_back({begin.first, hour + 12, false});
            }
            lastEndHour = end.hour;
            lastSpanEnd = end.last - 1;
            i = end.last - 1;
            continue;
        }
        if (!begin.bare && !end.bare) {
            continue;
        }
        int from = begin.bare ? tokens[begin.first].value : begin.hour;
        int to = end.bare ? tokens[end.first].value : end.hour;
        if (begin.bare && end.bare) {
            // A shorter day than the end hour says is a 12-hour reading: "10-5" closes at 17:00.
            // A leading zero ("11-04") or "Uhr" is the 24-hour clock, so the span runs overnight.
            const bool twelveHourClock = !twentyFourHour() && !leadingZero(tokens[begin.first]) && !leadingZero(tokens[end.first]);
            // Mappers list the spans of a day in order, so in "9-12, 4-6" a span that begins before
            // the one just before it ended is in the afternoon.
            const bool listed = begin.first == lastSpanEnd + 1
                || (begin.first == lastSpanEnd + 2
                    && (tokens[lastSpanEnd + 1].kind == T_COMMA || tokens[lastSpanEnd + 1].kind == T_ADDITIONAL_RULE_SEPARATOR));
            if (to < from && from < 13 && to + 12 > from && twelveHourClock) {
                to += 12;
            } else if (listed && from < lastEndHour && lastEndHour <= 13 && from < to && to < 12 && twelveHourClock) {
                from += 12;
                to += 12;
            }
        } else if (begin.bare && end.twelveHour) {
            // "1-5pm" starts in the afternoon, "9-5pm" in the morning.
            if (from < 12 && from + 12 < to) {
                from += 12;
            }
        } else if (end.bare && begin.twelveHour) {
            if (to < 12 && to < begin.hour) {
                to += 12;
            }
        } else if ((begin.bare && from > 23) || (end.bare && to > 24)) {
            continue;
        }
        // "10-10" or "24-00" says nothing plain about how long the day is.
        if (from > 24 || to > 24 || from == to || (from == 24 && to == 0)) {
            continue;
        }
        if (begin.bare) {
            hours.push_back({begin.first, from, true});
        }
        if (end.bare) {
            hours.push_back({end.first, to, true});
        }
        lastEndHour = to;
        lastSpanEnd = end.last - 1;
        i = end.last - 1;
    }
    if (hours.empty()) {
        return text;
    }
    // An hour written anew scans as the integer, or integer, colon and integer, it is written as,
    // and the text around it as before: it stands where an integer stood that no longer token took
    // in, and it begins with a digit other than the 7 of "24/7". So the tokens are worked out here
    // instead of scanning the new text again.
    QByteArray out;
    out.reserve(text.size() + 4 * static_cast<qsizetype>(hours.size()));
    Kept<std::vector<Token>> rewritten;
    (*rewritten).reserve(tokens.size() + 2 * hours.size());
    int copied = 0;
    int shift = 0;
    std::size_t next = 0;
    for (const Hour &hour : hours) {
        const Token &t = tokens[hour.token];
        for (; next < hour.token; ++next) {
            (*rewritten).push_back({tokens[next].kind, tokens[next].value, tokens[next].begin + shift, tokens[next].end + shift});
        }
        ++next;
        out.append(text.constData() + copied, t.begin - copied);
        const int begin = t.begin + shift;
        const qsizetype before = out.size();
        const int digits = appendHour(out, hour.hour, hour.withMinutes);
        (*rewritten).push_back({T_INTEGER, hour.hour, begin, begin + digits});
        if (hour.withMinutes) {
            (*rewritten).push_back({T_COLON, 0, begin + digits, begin + digits + 1});
            (*rewritten).push_back({T_INTEGER, 0, begin + digits + 1, begin + digits + 3});
        }
        shift += static_cast<int>(out.size() - before) - (t.end - t.begin);
        copied = t.end;
    }
    for (; next < tokens.size(); ++next) {
        (*rewritten).push_back({tokens[next].kind, tokens[next].value, tokens[next].begin + shift, tokens[next].end + shift});
    }
    out.append(text.constData() + copied, text.size() - copied);
    cache.adopt(out, *rewritten);
    return out;
}


/// Whether the text ends with days ("Su", "Sa-Su", "Tue:"), as the day words of a rule.
bool endsWithDays(const QByteArray &text)
{
    qsizetype end = text.size();
    while (end > 0 && (text.at(end - 1) == ' ' || text.at(end - 1) == ':')) {
        --end;
    }
    qsizetype begin = end;
    while (begin > 0 && text.at(begin - 1) != ' ' && text.at(begin - 1) != ',' && text.at(begin - 1) != ';') {
        --begin;
    }
    std::vector<Token> tokens;
    tokenize(text.mid(begin, end - begin), tokens);
    return !tokens.empty() && tokens.front().kind == T_WEEKDAY && tokens.back().kind == T_WEEKDAY
        && std::all_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == T_WEEKDAY || t.kind == T_MINUS; });
}

bool endsTime(int kind)
{
    return kind == T_ALT_TIME_AM || kind == T_ALT_TIME_PM || kind == T_4DIGIT_TIME || kind == T_ALT_TIME_SEP_OR_SUFFIX;
}

bool isDaySelectorToken(int kind)
{
    return kind == T_WEEKDAY || kind == T_MINUS || kind == T_ALT_RANGE_SEP || kind == T_COMMA || kind == T_PH || kind == T_SH;
}

bool isTimeToken(int kind)
{
    return kind == T_INTEGER || kind == T_COLON || kind == T_ALT_TIME_SEP || kind == T_ALT_TIME_AM || kind == T_ALT_TIME_PM
        || kind == T_4DIGIT_TIME || kind == T_MINUS || kind == T_ALT_RANGE_SEP || kind == T_COMMA
        || kind == T_ALT_TIME_SEP_OR_SUFFIX || kind == T_PLUS || kind == T_ADDITIONAL_RULE_SEPARATOR;
}

/// Whether token @p i ends a clock time ("10:00", "10am", "1000", "10h").
bool endsClockTime(const std::vector<Token> &tokens, std::size_t i)
{
    if (endsTime(tokens[i].kind)) {
        return true;
    }
    return tokens[i].kind == T_INTEGER && i >= 2 && (tokens[i - 1].kind == T_COLON || tokens[i - 1].kind == T_ALT_TIME_SEP)
        && tokens[i - 2].kind == T_INTEGER;
}

bool startsClockTime(const std::vector<Token> &tokens, std::size_t i)
{
    if (i >= tokens.size()) {
        return false;
    }
    const int kind = tokens[i].kind;
    if (kind == T_4DIGIT_TIME || kind == T_ALT_TIME_AM || kind == T_ALT_TIME_PM) {
        return true;
    }
    if (kind == T_INTEGER && i + 1 < tokens.size() && tokens[i + 1].kind == T_ALT_TIME_SEP_OR_SUFFIX) {
        return true;
    }
    return kind == T_INTEGER && i + 2 < tokens.size() && (tokens[i + 1].kind == T_COLON || tokens[i + 1].kind == T_ALT_TIME_SEP)
        && (tokens[i + 2].kind == T_INTEGER || tokens[i + 2].kind == T_ALT_TIME_AM || tokens[i + 2].kind == T_ALT_TIME_PM);
}

/// Whether the clock time ending at token @p i is the end of a span ("10:00-12:00").
bool endsSpanAt(const std::vector<Token> &tokens, std::size_t i)
{
    std::size_t start = i;
    while (start > 0 && i - start < 3
           && (tokens[start - 1].kind == T_INTEGER || tokens[start - 1].kind == T_COLON || tokens[start - 1].kind == T_ALT_TIME_SEP)) {
        --start;
    }
    if (tokens[start].kind != T_INTEGER && tokens[start].kind != T_4DIGIT_TIME && tokens[start].kind != T_ALT_TIME_AM
        && tokens[start].kind != T_ALT_TIME_PM) {
        return false;
    }
    return start > 0 && (tokens[start - 1].kind == T_MINUS || tokens[start - 1].kind == T_ALT_RANGE_SEP);
}

/// Days and their times written after another rule's times, with no separator, start a rule of
/// their own: "Mo-Fr 10:00-18:00 Sa 10:00-14:00 Su closed".
QByteArray separateRules(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    // A separator goes after a clock time or after a state that follows days, and before a full
    // stop, another span or days.
    const bool mayFollowDays = cache.hasAll(kindBit(T_STATE))
        && cache.hasAny(kindBit(T_WEEKDAY) | kindBit(T_PH) | kindBit(T_SH) | kindBit(T_RBRACKET));
    if (!cache.mayApply((cache.hasClockEnd() || mayFollowDays)
                        && cache.hasAny(kindBit(T_ALT_TIME_SEP) | kindBit(T_MINUS) | kindBit(T_ALT_RANGE_SEP) | kindBit(T_WEEKDAY) | kindBit(T_PH)))) {
        return text;
    }
    std::vector<std::pair<int, char>> inserts;
    // Whether the days that follow belong under a month or year written before is not plain.
    bool wideRange = false;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const int kind = tokens[i].kind;
        if (kind == T_NORMAL_RULE_SEPARATOR || kind == T_ADDITIONAL_RULE_SEPARATOR || kind == T_FALLBACK_SEPARATOR) {
            wideRange = false;
        } else if (kind == T_MONTH || kind == T_YEAR || kind == T_KEYWORD_WEEK || kind == T_EASTER || kind == T_WHITSUN
                   || kind == T_COMMENT) {
            wideRange = true;
        }
        // "Sa off Su off": a state right after its days ends the rule as times do.
        const bool stateAfterDays = kind == T_STATE && i > 0
            && (tokens[i - 1].kind == T_WEEKDAY || tokens[i - 1].kind == T_PH || tokens[i - 1].kind == T_SH
                || tokens[i - 1].kind == T_RBRACKET);
        if (!stateAfterDays && !endsClockTime(tokens, i)) {
            continue;
        }
        const bool fullStop = i + 2 < tokens.size() && tokens[i + 1].kind == T_ALT_TIME_SEP && tokens[i + 1].begin == tokens[i].end
            && text.at(tokens[i + 1].begin) == '.';
        // "10:00-18:00. Su 10:00-14:00": a full stop ends the rule.
        if (!stateAfterDays && !wideRange && fullStop && tokens[i + 2].kind == T_WEEKDAY) {
            inserts.emplace_back(tokens[i + 1].begin, ';');
            continue;
        }
        // "09:00-13:00. 14:00-18:00": between two spans, with a space after it, it lists them.
        if (!stateAfterDays && fullStop && endsSpanAt(tokens, i) && startsClockTime(tokens, i + 2)
            && tokens[i + 2].begin > tokens[i + 1].end) {
            inserts.emplace_back(tokens[i + 1].begin, ',');
            continue;
        }
        // "09:00-12:00 14:00-18:00": a second span after a space continues the list.
        if (!stateAfterDays && endsSpanAt(tokens, i) && startsClockTime(tokens, i + 1) && tokens[i + 1].begin > tokens[i].end) {
            inserts.emplace_back(tokens[i].end, ',');
            continue;
        }
        if (wideRange || (tokens[i + 1].kind != T_WEEKDAY && tokens[i + 1].kind != T_PH)) {
            continue;
        }
        std::size_t k = i + 1;
        while (k < tokens.size() && (isDaySelectorToken(tokens[k].kind) || tokens[k].kind == T_COLON)) {
            ++k;
        }
        if (k < tokens.size()
            && (tokens[k].kind == T_STATE || tokens[k].kind == T_INTEGER || tokens[k].kind == T_4DIGIT_TIME
                || tokens[k].kind == T_ALT_TIME_AM || tokens[k].kind == T_ALT_TIME_PM)) {
            inserts.emplace_back(tokens[i].end, ';');
        }
    }
    if (inserts.empty()) {
        return text;
    }
    QByteArray out;
    int copied = 0;
    for (const auto &[at, separator] : inserts) {
        out += text.mid(copied, at - copied) + separator;
        copied = text.at(at) == '.' ? at + 1 : at;
    }
    return out + text.mid(copied);
}

/// "lun., mar., jeu.": among French or Spanish days, "mar" is Tuesday, not March.
QByteArray tuesdayNotMarch(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    if (!cache.mayApply(cache.hasAll(kindBit(T_MONTH) | kindBit(T_WEEKDAY)))) {
        return text;
    }
    const auto isDayJoin = [&](std::size_t k) {
        const int kind = tokens[k].kind;
        return kind == T_COMMA || kind == T_ADDITIONAL_RULE_SEPARATOR || kind == T_MINUS || kind == T_ALT_RANGE_SEP;
    };
    QByteArray out;
    int copied = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind != T_MONTH || t.value != 3 || text.mid(t.begin, 3).toLower() != "mar"
            || (t.end - t.begin > 3 && text.at(t.begin + 3) != '.')) {
            continue;
        }
        std::size_t next = i + 1;
        if (next < tokens.size() && tokens[next].kind == T_ALT_TIME_SEP) {
            ++next; // "mar." read as month and dot
        }
        const bool dayBefore = i >= 2 && isDayJoin(i - 1) && tokens[i - 2].kind == T_WEEKDAY;
        const bool dayAfter = next + 1 < tokens.size() && isDayJoin(next) && tokens[next + 1].kind == T_WEEKDAY;
        if (dayBefore || dayAfter) {
            out += text.mid(copied, t.begin - copied) + "Tu";
            copied = t.end;
        }
    }
    return copied == 0 ? text : out + text.mid(copied);
}

/// "Apr-Oct 24/7", "Mo-Fr 24/7": after days or months, "24/7" is the whole of each day.
QByteArray wholeDays(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    if (!cache.mayApply(cache.hasAll(kindBit(T_24_7)))) {
        return text;
    }
    QByteArray out;
    int copied = 0;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        if (tokens[i].kind != T_24_7) {
            continue;
        }
        std::size_t k = i - 1;
        if (tokens[k].kind == T_COLON && k > 0) {
            --k;
        }
        const int before = tokens[k].kind;
        if (before == T_WEEKDAY || before == T_MONTH || before == T_PH || before == T_SH || before == T_YEAR
            || (before == T_INTEGER && k > 0 && tokens[k - 1].kind != T_COLON && tokens[k - 1].kind != T_ALT_TIME_SEP)) {
            out += text.mid(copied, tokens[i].begin - copied) + "00:00-24:00";
            copied = tokens[i].end;
        }
    }
    return copied == 0 ? text : out + text.mid(copied);
}

/// A dot after a day name ("Di.", "пн.") is an abbreviation mark; the grammar never reads a day
/// followed by a dot, so it is dropped.
QByteArray dropDotsAfterDays(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    // The dot is read as a separator of its own after a day or a holiday, or as the end of a day.
    if (!cache.mayApply((cache.hasAll(kindBit(T_WEEKDAY)) || cache.hasAll(kindBit(T_PH) | kindBit(T_ALT_TIME_SEP))) && text.contains('.'))) {
        return text;
    }
    QByteArray out;
    int copied = 0;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if ((tokens[i].kind == T_WEEKDAY || tokens[i].kind == T_PH) && tokens[i + 1].kind == T_ALT_TIME_SEP
            && tokens[i + 1].begin == tokens[i].end && text.at(tokens[i + 1].begin) == '.') {
            out += text.mid(copied, tokens[i].end - copied);
            // "Sa.Su" lists the days.
            const bool list = i + 2 < tokens.size() && tokens[i + 2].begin == tokens[i + 1].end
                && (tokens[i + 2].kind == T_WEEKDAY || tokens[i + 2].kind == T_PH);
            if (list) {
                out += ',';
            }
            copied = tokens[i + 1].end;
        } else if (tokens[i].kind == T_WEEKDAY && text.at(tokens[i].end - 1) == '.' && tokens[i + 1].begin == tokens[i].end
                   && (tokens[i + 1].kind == T_WEEKDAY || tokens[i + 1].kind == T_PH)) {
            // The same with the dot read as part of the day ("Sa.").
            out += text.mid(copied, tokens[i].end - 1 - copied) + ',';
            copied = tokens[i].end;
        }
    }
    return copied == 0 ? text : out + text.mid(copied);
}

/// "Sa Su PH off": days with only spaces between them, before a state, are a list of days. A
/// holiday before a weekday is left alone: "PH Su" is the holidays that fall on a Sunday.
QByteArray listDaysBeforeState(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    if (!cache.mayApply(cache.hasAll(kindBit(T_STATE) | kindBit(T_WEEKDAY)))) {
        return text;
    }
    const auto isDay = [&](std::size_t k) { return tokens[k].kind == T_WEEKDAY || tokens[k].kind == T_PH || tokens[k].kind == T_SH; };
    QByteArray out;
    int copied = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::size_t end = i;
        while (end < tokens.size() && isDay(end)
               && (end == i || (tokens[end - 1].kind == T_WEEKDAY && tokens[end].begin > tokens[end - 1].end))) {
            ++end;
        }
        if (end > i + 1 && end < tokens.size() && tokens[end].kind == T_STATE && (i == 0 || !isDay(i - 1))) {
            for (std::size_t k = i; k + 1 < end; ++k) {
                out += text.mid(copied, tokens[k].end - copied) + ',';
                copied = tokens[k + 1].begin;
            }
        }
        // A run that begins after a day never qualifies, so the scan goes on after this one: each
        // token is looked at once, however long a list of days without a state is.
        if (end > i + 1) {
            i = end - 1;
        }
    }
    return copied == 0 ? text : out + text.mid(copied);
}

/// A rule written as times followed by its days or months is the rule with the days first:
/// "06:00-16:00 Mo-Su", "8:00-16:00 Apr-Sep".
QByteArray moveTrailingSelectors(const QByteArray &text, TokenCache &cache)
{
    const std::vector<Token> &tokens = cache.of(text);
    // Either a state before days only, or a clock time before days or months only.
    const bool stateFirst = cache.hasAll(kindBit(T_STATE))
        && cache.hasAny(kindBit(T_WEEKDAY) | kindBit(T_ALT_RANGE_SEP) | kindBit(T_PH) | kindBit(T_SH));
    if (!cache.mayApply(stateFirst || (cache.hasClockEnd() && cache.hasAny(kindBit(T_WEEKDAY) | kindBit(T_PH) | kindBit(T_SH) | kindBit(T_MONTH))))) {
        return text;
    }
    QByteArray out;
    int copied = 0;
    std::size_t first = 0;
    while (first < tokens.size()) {
        std::size_t end = first;
        while (end < tokens.size() && tokens[end].kind != T_NORMAL_RULE_SEPARATOR) {
            ++end;
        }
        std::size_t k = first;
        // "Closed Mondays": a state before the days it applies to.
        if (k < end && tokens[k].kind == T_STATE) {
            std::size_t d = k + 1;
            while (d < end && isDaySelectorToken(tokens[d].kind)) {
                ++d;
            }
            if (d == end && d > k + 1 && tokens[k + 1].kind != T_COMMA && tokens[k + 1].kind != T_MINUS) {
                out += text.mid(copied, tokens[k].begin - copied);
                out += text.mid(tokens[k + 1].begin, tokens[end - 1].end - tokens[k + 1].begin);
                out += ' ';
                out += text.mid(tokens[k].begin, tokens[k].end - tokens[k].begin);
                copied = tokens[end - 1].end;
                first = end + 1;
                continue;
            }
        }
        while (k < end && isTimeToken(tokens[k].kind)) {
            ++k;
        }
        std::size_t timesEnd = k;
        // "8 - 4, Monday to Friday": the comma only joins the days to the times.
        const bool comma = timesEnd > first + 1 && timesEnd < end && tokens[timesEnd - 1].kind == T_ADDITIONAL_RULE_SEPARATOR;
        if (comma) {
            --timesEnd;
        }
        while (k < end && (isDaySelectorToken(tokens[k].kind) || tokens[k].kind == T_MONTH)) {
            ++k;
        }
        const std::size_t selectorsBegin = comma ? timesEnd + 1 : timesEnd;
        if (k == end && timesEnd > first && selectorsBegin < end && endsClockTime(tokens, timesEnd - 1)
            && tokens[selectorsBegin].kind != T_MINUS && tokens[selectorsBegin].kind != T_COMMA) {
            out += text.mid(copied, tokens[first].begin - copied);
            out += text.mid(tokens[selectorsBegin].begin, tokens[end - 1].end - tokens[selectorsBegin].begin);
            out += ' ';
            out += text.mid(tokens[first].begin, tokens[timesEnd - 1].end - tokens[first].begin);
            copied = tokens[end - 1].end;
        }
        first = end + 1;
    }
    return copied == 0 ? text : out + text.mid(copied);
}
}

QByteArray repairedExpression(const char *data, int size, RepairChecks checks)
{
    // The passes copy the text only where they change it.
    const QByteArray original = QByteArray::fromRawData(data, size);
    TokenCache tokens(checks);
    QByteArray text = markAfterTime(replaceWords(withoutKey(original), checks), checks);
    text = tuesdayNotMarch(text, tokens);
    text = dropDotsAfterDays(text, tokens);
    text = completeHours(text, tokens);
    text = separateRules(text, tokens);
    text = moveTrailingSelectors(text, tokens);
    text = wholeDays(text, tokens);
    text = listDaysBeforeState(text, tokens);
    return text == original ? QByteArray() : text;
}

}
