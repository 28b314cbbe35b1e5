// SPDX-License-Identifier: LGPL-2.1-or-later
#include "diagnostics_p.h"
#include "openinghours_p.h"
#include "parser/lexer_p.h"
#include "parser/parsercontext_p.h"
#include "rewrite/serializer_p.h"

#include "grammar.hpp"

#include <glossa/message.h>

#include <QDate>
#include <QHash>

#include <algorithm>
#include <climits>
#include <new>
#include <cstring>
#include <utility>

using namespace Vantor;

// Explains what became of an opening-hours value: one positioned error message when it cannot be
// read, otherwise warnings about whatever was read differently from how it was written. The
// expression is parsed again with a recorder attached, and the recorded text is lexed again into
// tokens. From these, either the failure is explained or warnings are collected about spelling,
// supplied separators and the rules themselves. This work uses byte positions of the text as read,
// which can differ from the text as given, so warnings are mapped back at the end. The result is
// kept after the first request.
static constexpr const char Domain[] = "vantor";

namespace {

// Adds no quotation marks of its own: the message patterns already carry them around their
// arguments. Positions everywhere are byte offsets, so a range has to be cut from the bytes first
// and decoded here afterwards.
QString quoted(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

// Offsets count from the start of the whole recorded text, not of the run, and end is exclusive.
// The number stays 0 for events and comments, and event is set only for T_EVENT.
struct Token {
    int kind = 0;
    int begin = 0;
    int end = 0;
    int32_t number = 0;
    int32_t event = 0;
};

/// The tokens of every run of a reading, lexed again from each run's start as the parse did.
std::vector<Token> readingTokens(const DiagnosticRecorder &recorder)
{
    std::vector<Token> tokens;
    const int length = static_cast<int>(recorder.text.size());
    for (std::size_t r = 0; r < recorder.runs.size(); ++r) {
        const int offset = recorder.runs[r].offset;
        // A run is lexed only up to where the next one starts; the last run goes to the end of the
        // text.
        const int next = r + 1 < recorder.runs.size() ? recorder.runs[r + 1].offset : length;
        Lexer lexer;
        if (!lexer.isValid()) {
            break;
        }
        // Each run's own stretch and a little beyond, so that many restarts do not lex the rest each time.
        lexer.setInput(recorder.text.constData() + offset, std::min(length, next + 64) - offset);
        // The lexer has to be in the same reading as the recorded parse, or the tokens listed here
        // could differ from those the parser saw.
        lexer.setRomanceReading(recorder.romance);
        ParserValue value{};
        SourceLocation location{1, 1};
        while (const int kind = lexer.next(&value, &location)) {
            Token token;
            token.kind = kind;
            // Columns count from 1 within the input handed to the lexer. In a run at offset 10, a
            // token with columns 1 and 3 covers bytes 10 and 11, so begin is 10 and end is 12.
            token.begin = offset + location.firstColumn - 1;
            token.end = offset + location.lastColumn - 1;
            // The lexer sees up to 64 bytes past the stretch, so that a token near its end is read
            // with what follows it. Tokens that start at or after the next run are left to that
            // run; otherwise they would be listed twice.
            if (token.begin >= next) {
                break;
            }
            if (kind == T_EVENT) {
                token.event = value.time.event;
            } else if (kind != T_COMMENT) {
                token.number = value.number;
            }
            tokens.push_back(token);
        }
    }
    return tokens;
}

// Where the text of a second reading differs from the text as given.
struct Hunk {
    ByteRange given;
    ByteRange read;
};

// Every byte from 0x80 up counts as part of a word, so a multi-byte UTF-8 letter is not torn apart
// when a range is widened to whole words.
bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c & 0x80);
}

// Cuts off the common start and end, compares only the middle, then widens the gaps to words and
// merges those that meet. The hunks come back in text order, and equal texts give none. The
// argument order matters: a is the text as given, b the text that was read.
std::vector<Hunk> differences(const QByteArray &a, const QByteArray &b)
{
    std::vector<Hunk> hunks;
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    int prefix = 0;
    while (prefix < n && prefix < m && a[prefix] == b[prefix]) {
        ++prefix;
    }
    // The suffix may not reach back into the prefix. For "aa" and "aaa" the prefix takes both
    // bytes of the first text, which leaves no room for a suffix, so the middle is 0 rows by 1
    // column.
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && a[n - 1 - suffix] == b[m - 1 - suffix]) {
        ++suffix;
    }
    const int rows = n - prefix - suffix;
    const int columns = m - prefix - suffix;
    if (rows == 0 && columns == 0) {
        return hunks;
    }
    // The table needs a cell for every pair of bytes, some 16 MB at this limit with four-byte
    // integers. Beyond it, or when one middle part is empty, the whole middle becomes a single
    // hunk. The product is formed in long long because two int lengths could overflow.
    if (static_cast<long long>(rows) * columns > 4'000'000 || rows == 0 || columns == 0) {
        hunks.push_back({{prefix, n - suffix}, {prefix, m - suffix}});
    } else {
        // Longest common subsequence of the middle parts; the gaps between matches are the hunks.
        std::vector<int> table(static_cast<std::size_t>(rows + 1) * (columns + 1), 0);
        const auto at = [&](int i, int j) -> int & { return table[static_cast<std::size_t>(i) * (columns + 1) + j]; };
        // Cell (i, j) holds the length of the longest common subsequence of the tails starting
        // there. It depends on the cells below and to the right, hence the backward order; the
        // extra last row and column stay 0 as the base case.
        for (int i = rows - 1; i >= 0; --i) {
            for (int j = columns - 1; j >= 0; --j) {
                at(i, j) = a[prefix + i] == b[prefix + j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
        int i = 0;
        int j = 0;
        Hunk open{{-1, -1}, {-1, -1}};
        // A given.begin of -1 means that no hunk is open, which makes closing twice harmless. Each
        // matching byte closes the hunk before it, and the call after the loop closes one that
        // reaches the end of the middle part.
        const auto close = [&](int ai, int bj) {
            if (open.given.begin >= 0) {
                open.given.end = prefix + ai;
                open.read.end = prefix + bj;
                hunks.push_back(open);
                open.given.begin = -1;
            }
        };
        while (i < rows || j < columns) {
            if (i < rows && j < columns && a[prefix + i] == b[prefix + j] && at(i, j) == at(i + 1, j + 1) + 1) {
                close(i, j);
                ++i;
                ++j;
                continue;
            }
            if (open.given.begin < 0) {
                open.given.begin = prefix + i;
                open.read.begin = prefix + j;
            }
            // Without a match, the side is skipped whose remainder keeps the longer common
            // subsequence; on a tie that is the given text. Once one side is used up, only the
            // other advances.
            if (j >= columns || (i < rows && at(i + 1, j) >= at(i, j + 1))) {
                ++i;
            } else {
                ++j;
            }
        }
        close(rows, columns);
    }
    // Whole words read better than the bytes that changed in them.
    for (Hunk &h : hunks) {
        // Both sides move together and only over equal bytes, so they stay aligned. For given
        // "abXcd" and read "abcd" the raw hunk is bytes 2 to 3 against the empty range at 2;
        // widening makes it "abXcd" against "abcd".
        while (h.given.begin > 0 && h.read.begin > 0 && isWordByte(a[h.given.begin - 1]) && a[h.given.begin - 1] == b[h.read.begin - 1]) {
            --h.given.begin;
            --h.read.begin;
        }
        while (h.given.end < n && h.read.end < m && isWordByte(a[h.given.end]) && a[h.given.end] == b[h.read.end]) {
            ++h.given.end;
            ++h.read.end;
        }
    }
    std::vector<Hunk> merged;
    for (const Hunk &h : hunks) {
        // Widening can make neighbouring hunks touch or overlap. As they are in order, comparing
        // with the last merged one is enough, and merging keeps one changed word from being
        // reported twice.
        if (!merged.empty() && merged.back().given.end >= h.given.begin) {
            merged.back().given.end = std::max(merged.back().given.end, h.given.end);
            merged.back().read.end = std::max(merged.back().read.end, h.read.end);
        } else {
            merged.push_back(h);
        }
    }
    return merged;
}

/// Maps ranges of the reading's text to the text as given, through the hunks of a second reading.
class PositionMap
{
public:
    // The hunks must be in ascending order, because the mapping stops at the first one behind the
    // position. An empty list maps every range to itself.
    explicit PositionMap(std::vector<Hunk> hunks)
        : m_hunks(std::move(hunks))
    {
    }
    const std::vector<Hunk> &hunks() const { return m_hunks; }

    /// Whether @p range of the reading lies outside every changed part.
    bool isUnchanged(ByteRange range) const
    {
        // An empty range is treated as one byte wide on either side. A hunk whose read part is
        // empty at 5, where text was dropped, therefore still counts as touching a range from 5 to
        // 8.
        return std::none_of(m_hunks.begin(), m_hunks.end(), [&](const Hunk &h) {
            return range.begin < std::max(h.read.end, h.read.begin + 1) && h.read.begin < std::max(range.end, range.begin + 1);
        });
    }

    // The begin of a range inside a hunk moves to the hunk's start and the end to the hunk's end,
    // so a partly changed range grows to cover the whole replaced text. The maximum keeps the
    // result from ending before it begins.
    ByteRange given(ByteRange range) const { return {map(range.begin, false), std::max(map(range.begin, false), map(range.end, true))}; }

private:
    // Positions behind a hunk are shifted by the difference of its ends. With given 3 to 6 read as
    // 3 to 4, position 2 stays 2, a begin at 3 stays 3, and 4 becomes 6. An end that lies exactly
    // where a non-empty hunk starts is not drawn into it.
    int map(int position, bool isEnd) const
    {
        int delta = 0;
        for (const Hunk &h : m_hunks) {
            if (position < h.read.begin || (position == h.read.begin && isEnd && h.read.begin < h.read.end)) {
                break;
            }
            if (position < h.read.end || (position == h.read.end && !isEnd && h.read.begin < h.read.end && position == h.read.begin)) {
                return isEnd ? h.given.end : h.given.begin;
            }
            delta = h.given.end - h.read.end;
        }
        return position + delta;
    }

    std::vector<Hunk> m_hunks;
};

// Words users know for the tokens, in the order of the messages' lists.
enum class Word { RuleSeparator, Weekday, Month, Time, Number, Year, Comma, State, Comment, Holiday, Date, End, Literal };

// Kind 0 is the parser's end of input. Kinds without a case come out as Literal, which has no word
// of its own; describe() asks literalText() for their spelling first.
Word wordOf(int token)
{
    switch (token) {
    case 0:
        return Word::End;
    case T_NORMAL_RULE_SEPARATOR:
    case T_ADDITIONAL_RULE_SEPARATOR:
    case T_FALLBACK_SEPARATOR:
        return Word::RuleSeparator;
    case T_WEEKDAY:
        return Word::Weekday;
    case T_MONTH:
        return Word::Month;
    case T_ALT_TIME_AM:
    case T_ALT_TIME_PM:
    case T_4DIGIT_TIME:
    case T_EVENT:
        return Word::Time;
    case T_INTEGER:
        return Word::Number;
    case T_YEAR:
        return Word::Year;
    case T_COMMA:
        return Word::Comma;
    case T_STATE:
        return Word::State;
    case T_COMMENT:
        return Word::Comment;
    case T_PH:
    case T_SH:
        return Word::Holiday;
    case T_EASTER:
    case T_WHITSUN:
        return Word::Date;
    }
    return Word::Literal;
}

// Each phrase stands as a full literal in its own call, because xgettext collects the texts from
// the translate() calls in the source. Literal gives an empty text, which expectedList() leaves
// out.
QString wordText(Word word)
{
    switch (word) {
    case Word::RuleSeparator:
        return Glossa::translate(Domain, "a rule separator").toString();
    case Word::Weekday:
        return Glossa::translate(Domain, "a weekday").toString();
    case Word::Month:
        return Glossa::translate(Domain, "a month").toString();
    case Word::Time:
        return Glossa::translate(Domain, "a time").toString();
    case Word::Number:
        return Glossa::translate(Domain, "a number").toString();
    case Word::Year:
        return Glossa::translate(Domain, "a year").toString();
    case Word::Comma:
        return Glossa::translate(Domain, "a comma").toString();
    case Word::State:
        return Glossa::translate(Domain, "a state").toString();
    case Word::Comment:
        return Glossa::translate(Domain, "a comment").toString();
    case Word::Holiday:
        return Glossa::translate(Domain, "a holiday").toString();
    case Word::Date:
        return Glossa::translate(Domain, "a date").toString();
    case Word::End:
        return Glossa::translate(Domain, "the end of the value").toString();
    case Word::Literal:
        break;
    }
    return {};
}

/// The canonical spelling of a token users recognise by itself: "-" for a range, ":" for minutes.
const char *literalText(int token)
{
    // Null means that the token has no single spelling worth showing; describe() then uses the
    // word for its kind.
    switch (token) {
    case T_24_7:
        return "24/7";
    case T_PLUS:
        return "+";
    case T_MINUS:
    case T_ALT_RANGE_SEP:
        return "-";
    case T_SLASH:
        return "/";
    case T_COLON:
    case T_ALT_TIME_SEP:
    case T_ALT_TIME_SEP_OR_SUFFIX:
        return ":";
    case T_LBRACKET:
        return "[";
    case T_RBRACKET:
        return "]";
    case T_LPAREN:
        return "(";
    case T_RPAREN:
        return ")";
    case T_KEYWORD_DAY:
        return "day";
    case T_KEYWORD_WEEK:
        return "week";
    }
    return nullptr;
}

QString describe(int token)
{
    if (const char *literal = literalText(token)) {
        return Glossa::translate(Domain, "“%1”").arg(QLatin1String(literal)).toString();
    }
    return wordText(wordOf(token));
}

// Rank of a token in a list of expected words, lowest first. A separator, a comma and a time are
// sorted to time (0), comma (8) and separator (11), however the parser numbers its tokens.
int wordOrder(int token)
{
    switch (wordOf(token)) {
    case Word::Time:
        return 0;
    case Word::Weekday:
        return 1;
    case Word::Month:
        return 2;
    case Word::Holiday:
        return 3;
    case Word::Date:
        return 4;
    case Word::Year:
        return 5;
    case Word::Number:
        return 6;
    case Word::Literal:
        return 7;
    case Word::Comma:
        return 8;
    case Word::State:
        return 9;
    case Word::Comment:
        return 10;
    case Word::RuleSeparator:
        return 11;
    case Word::End:
        return 12;
    }
    return 13;
}

/// "a time, a comma or a rule separator": each word once, in the order given.
QString expectedList(const std::vector<int> &expected)
{
    QStringList words;
    for (int token : expected) {
        // Other spellings of ":" would only repeat it, and "h" after a time does not read as one.
        if (token == T_INVALID || token == T_ALT_TIME_SEP || token == T_ALT_TIME_SEP_OR_SUFFIX) {
            continue;
        }
        const QString text = describe(token);
        if (!text.isEmpty() && !words.contains(text)) {
            words.append(text);
        }
    }
    if (words.isEmpty()) {
        return {};
    }
    // Three words first become "A, B" in the loop and then "A, B or C" below; a single word is
    // returned as it is. The joining patterns are messages too, so a translation can use its own
    // punctuation and conjunction.
    QString list = words.constFirst();
    for (qsizetype i = 1; i + 1 < words.size(); ++i) {
        list = Glossa::translate(Domain, "%1, %2").arg(list).arg(words.at(i)).toString();
    }
    if (words.size() > 1) {
        list = Glossa::translate(Domain, "%1 or %2").arg(list).arg(words.constLast()).toString();
    }
    return list;
}

/// An unknown word reads as its letters together rather than as its first byte.
ByteRange unknownWord(const QByteArray &text, ByteRange range)
{
    // With "foo bar" and a range over the first byte, the end moves to 3 and the word reads "foo".
    // If the first byte is a sign such as "#", ASCII letters after it are not taken in, so "#abc"
    // stays "#".
    int end = range.end;
    while (end < text.size() && isWordByte(text[end]) && (text[end] & 0x80 || isWordByte(text[range.begin]))) {
        ++end;
    }
    // Never end inside a UTF-8 sequence.
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return {range.begin, end};
}

// One clock time with the bytes of all tokens that spell it, a suffix such as "h" included. Hour
// and minute are taken over without a range check, and 24:00 keeps the hour 24.
struct ClockTime {
    ByteRange range;
    int hour;
    int minute;
};

/// Clock times as the grammar's ExtendedHourMinute reads them, with their 24-hour spelling.
std::vector<ClockTime> clockTimes(const std::vector<Token> &tokens)
{
    std::vector<ClockTime> times;
    // Looking ahead past the last token yields -1, which matches no token kind, so the tests on up
    // to three following tokens need no bounds checks of their own.
    const auto kindAt = [&](std::size_t i) { return i < tokens.size() ? tokens[i].kind : -1; };
    const auto isMinuteSeparator = [](int kind) { return kind == T_COLON || kind == T_ALT_TIME_SEP || kind == T_ALT_TIME_SEP_OR_SUFFIX; };
    // On the 12-hour clock 12 comes before 1: 12am becomes 0 and 12pm stays 12, while 5pm becomes
    // 17.
    const auto am = [](int hour) { return hour == 12 ? 0 : hour; };
    const auto pm = [](int hour) { return hour < 12 ? hour + 12 : hour; };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.kind == T_4DIGIT_TIME) {
            times.push_back({{t.begin, t.end}, t.number / 100, t.number % 100});
        } else if (t.kind == T_ALT_TIME_AM || t.kind == T_ALT_TIME_PM) {
            times.push_back({{t.begin, t.end}, t.kind == T_ALT_TIME_AM ? am(t.number) : pm(t.number), 0});
        } else if (t.kind == T_INTEGER && isMinuteSeparator(kindAt(i + 1))) {
            const int next = kindAt(i + 2);
            // A pair followed by another colon is not taken as a time. In "1:10:00" the first
            // number is passed over, and the search finds 10:00 from the second one on.
            if (next == T_INTEGER && kindAt(i + 3) != T_COLON) {
                std::size_t last = i + 2;
                if (kindAt(i + 1) == T_COLON && kindAt(i + 3) == T_ALT_TIME_SEP_OR_SUFFIX) {
                    last = i + 3;
                }
                times.push_back({{t.begin, tokens[last].end}, t.number, tokens[i + 2].number});
                // Jumping to the last token used keeps the minutes from being tried as the hour of
                // another time.
                i = last;
            } else if ((next == T_ALT_TIME_AM || next == T_ALT_TIME_PM) && kindAt(i + 1) != T_ALT_TIME_SEP_OR_SUFFIX) {
                // In "9:30pm" the token after the separator holds the minutes and the half of the
                // day together, so the hour 9 becomes 21 and the minute is that token's number,
                // 30.
                times.push_back({{t.begin, tokens[i + 2].end}, next == T_ALT_TIME_AM ? am(t.number) : pm(t.number), tokens[i + 2].number});
                i += 2;
            } else if (kindAt(i + 1) == T_ALT_TIME_SEP_OR_SUFFIX) {
                // A number with only the suffix behind it is a full hour: "10h" gives 10:00.
                times.push_back({{t.begin, tokens[i + 1].end}, t.number, 0});
                ++i;
            }
        }
    }
    return times;
}

// A spelling of each token kind, with what must stand before it so that it lexes as that kind.
struct Sample {
    int token;
    const char *text;
};
// continuations() tries just these samples, so a token kind without an entry here is not found by
// its trials. The plain comma has no space before it, which sets it apart from the " , " of an
// additional rule.
constexpr Sample samples[] = {
    {T_NORMAL_RULE_SEPARATOR, " ;"}, {T_ADDITIONAL_RULE_SEPARATOR, " , "}, {T_FALLBACK_SEPARATOR, " ||"}, {T_STATE, " open"},
    {T_24_7, " 24/7"}, {T_YEAR, " 2030"}, {T_PLUS, " +"}, {T_MINUS, " -"}, {T_SLASH, " /"}, {T_COLON, " :"}, {T_COMMA, ","},
    {T_ALT_TIME_SEP, " ."}, {T_ALT_TIME_SEP_OR_SUFFIX, " h"}, {T_ALT_TIME_AM, " 9am"}, {T_ALT_TIME_PM, " 5pm"},
    {T_4DIGIT_TIME, " 1000"}, {T_ALT_RANGE_SEP, " bis"}, {T_EVENT, " sunset"}, {T_LBRACKET, " ["}, {T_RBRACKET, " ]"},
    {T_LPAREN, " ("}, {T_RPAREN, " )"}, {T_PH, " PH"}, {T_SH, " SH"}, {T_KEYWORD_DAY, " day"}, {T_KEYWORD_WEEK, " week"},
    {T_EASTER, " easter"}, {T_WHITSUN, " whitsun"}, {T_WEEKDAY, " Mo"}, {T_MONTH, " Jan"}, {T_INTEGER, " 1"},
    {T_COMMENT, " \"c\""},
};

/// Whether one run over @p text reports no syntax error before byte @p from.
bool parsesUpTo(const QByteArray &text, int from)
{
    // The trial has its own context and recorder, so it leaves the recording being explained
    // untouched. Errors other than syntax errors count as success: the question is whether a token
    // may stand there, not whether its value is allowed.
    ParserContext scratch;
    DiagnosticRecorder recorder;
    recorder.text = text;
    recorder.beginRun(0);
    scratch.recorder = &recorder;
    Lexer lexer;
    if (!lexer.isValid()) {
        return false;
    }
    lexer.setInput(text.constData(), static_cast<int>(text.size()));
    vantorparse(&scratch, lexer.scanner());
    // The recorder is declared after the context and so destroyed before it; clearing the pointer
    // keeps the context from holding a dead one.
    scratch.recorder = nullptr;
    const auto &error = recorder.runs.back().error;
    return error.type != DiagnosticRecorder::RunError::Syntax || error.range.begin >= from;
}

/// The tokens that could stand at @p position of the run from @p offset: the automaton's own
/// list stops at the first state without a default reduction, so each kind is tried in turn.
std::vector<int> continuations(const QByteArray &text, int offset, int position)
{
    std::vector<int> expected;
    // Each kind of token is tried by a parse of the whole run before the failure; past this length
    // that would cost seconds and gigabytes for one value, so such a value's message names no
    // expected words.
    constexpr int longestTriedRun = 64 * 1024;
    if (position - offset > longestTriedRun) {
        return expected;
    }
    const QByteArray prefix = text.mid(offset, position - offset);
    const int end = static_cast<int>(prefix.size());
    for (const Sample &sample : samples) {
        // A byte no token starts with ends the sample, so a separator at the very end still counts.
        const QByteArray trial = prefix + sample.text + '\x01';
        // The sample's token starts after its leading spaces. For the prefix "Mo" and the sample "
        // open" that is byte 3: an error at 3 means that the token does not fit, while one at byte
        // 7, on the closing \x01, means that it was accepted. Passing at + 1 draws that line.
        const int at = end + static_cast<int>(std::strspn(sample.text, " "));
        if (parsesUpTo(trial, at + 1)) {
            expected.push_back(sample.token);
        }
    }
    // The end of the value is expected only if the prefix parses on its own, without a syntax
    // error up to and including its end.
    if (parsesUpTo(prefix, end + 1)) {
        expected.push_back(0);
    }
    return expected;
}

// Fills in position, length and message for a value that failed. Ambiguous day names come first,
// then a failure without any recorded error, then the furthest error by its type. Branches that
// return early set the position themselves; the others share the assignment at the end.
void explainFailure(Diagnostics &out, const DiagnosticRecorder &recorder, const std::vector<Token> &tokens)
{
    const QByteArray &text = recorder.text;
    // The run that got furthest failed closest to the mistake: a restart may begin before it.
    // At one place the last run says best why the value fails.
    const DiagnosticRecorder::RunError *error = nullptr;
    for (const auto &run : recorder.runs) {
        if (run.error.type != DiagnosticRecorder::RunError::None && (!error || run.error.range.begin >= error->range.begin)) {
            error = &run.error;
        }
    }
    // Only the first such day is reported, compared and shown in lower case. If none is among the
    // tokens, the ordinary explanation below takes over.
    if (recorder.mixedDayLanguages) {
        // "Di", "Do" and "Ma" that neither the other days nor their absence tell how to read.
        for (const Token &token : tokens) {
            const QByteArray spelling = text.mid(token.begin, token.end - token.begin).toLower();
            if (token.kind == T_WEEKDAY && (spelling == "di" || spelling == "do" || spelling == "ma")) {
                out.errorPosition = token.begin;
                out.errorLength = token.end - token.begin;
                out.errorMessage = Glossa::translate(Domain, "“%1” means different days in the languages of this value").arg(quoted(spelling)).toString();
                return;
            }
        }
    }
    if (!error) {
        out.errorPosition = 0;
        out.errorLength = static_cast<int>(text.size());
        out.errorMessage = Glossa::translate(Domain, "this value cannot be read as opening hours").toString();
        return;
    }
    ByteRange range = error->range;
    switch (error->type) {
    case DiagnosticRecorder::RunError::Syntax: {
        const bool atEnd = error->token <= 0;
        if (atEnd) {
            // A value that stops too early has no faulty text to mark, so the range is empty and
            // sits just behind the last byte.
            range = {static_cast<int>(text.size()), static_cast<int>(text.size())};
        } else if (error->token == T_INVALID) {
            range = unknownWord(text, range);
        }
        const Token *before = nullptr;
        for (const Token &token : tokens) {
            // Tokens are visited in order without stopping, so the last one that lies wholly
            // before the error remains. A token of no width at the error itself does not count as
            // standing before it.
            if (token.end <= range.begin && token.begin < range.begin) {
                before = &token;
            }
        }
        const QString found = quoted(text.mid(range.begin, range.end - range.begin));
        // The earliest run that failed at this place sees the most of what stands before it.
        int offset = recorder.runs.back().offset;
        // Going backwards without stopping leaves the earliest matching run. The run of the chosen
        // error is itself among the matches, so the value set above is only a starting point.
        for (auto run = recorder.runs.rbegin(); run != recorder.runs.rend(); ++run) {
            if (run->error.type == DiagnosticRecorder::RunError::Syntax && run->error.range.begin == error->range.begin) {
                offset = run->offset;
            }
        }
        std::vector<int> candidates = continuations(text, offset, atEnd ? static_cast<int>(text.size()) : range.begin);
        // If the trials yield nothing, the list recorded with the error stands in. If that names
        // nothing either, the message variant without an expected part is chosen below.
        if (candidates.empty()) {
            candidates = error->expected;
        }
        // The words users know come in a fixed order, whatever the token numbers.
        std::stable_sort(candidates.begin(), candidates.end(), [](int a, int b) { return wordOrder(a) < wordOrder(b); });
        const QString expected = expectedList(candidates);
        QString after = before ? describe(before->kind) : QString();
        // After "10:00" the preceding token is the number 00, but "after a number" would puzzle
        // the reader. A token inside a clock time is therefore called a time.
        for (const auto &time : clockTimes(tokens)) {
            if (before && before->begin >= time.range.begin && before->end <= time.range.end) {
                after = wordText(Word::Time);
            }
        }
        // Only the mark itself is highlighted, not the word the range was widened to. The test for
        // the end must come first, since there range.begin equals the size of the text and at()
        // would be out of bounds.
        if (!atEnd && error->token == T_INVALID && text.at(range.begin) == '"') {
            out.errorPosition = range.begin;
            out.errorLength = 1;
            out.errorMessage = Glossa::translate(Domain, "this quotation mark opens a comment that is never closed").toString();
            return;
        }
        // Whole sentences are listed instead of being assembled from pieces, so that translations
        // can order the words freely. Message numbers its arguments in the order of the arg()
        // calls, so the calls below have to follow the chosen pattern: found, after, expected,
        // with those it lacks skipped.
        Glossa::Message message = atEnd
            ? (expected.isEmpty() ? Glossa::translate(Domain, "the value ends too early after %1")
                                  : Glossa::translate(Domain, "the value ends too early after %1; expected %2"))
            : before ? (expected.isEmpty() ? Glossa::translate(Domain, "unexpected “%1” after %2")
                                           : Glossa::translate(Domain, "unexpected “%1” after %2; expected %3"))
                     : (expected.isEmpty() ? Glossa::translate(Domain, "unexpected “%1” at the start")
                                           : Glossa::translate(Domain, "unexpected “%1” at the start; expected %2"));
        if (!atEnd) {
            message.arg(found);
        }
        if (before || atEnd) {
            message.arg(before ? after : Glossa::translate(Domain, "the start").toString());
        }
        if (!expected.isEmpty()) {
            message.arg(expected);
        }
        out.errorMessage = message.toString();
        break;
    }
    case DiagnosticRecorder::RunError::Rejected: {
        const QString part = quoted(text.mid(range.begin, range.end - range.begin));
        switch (error->rejection) {
        case Rejection::Time:
            out.errorMessage = Glossa::translate(Domain, "the time “%1” is out of range").arg(part).toString();
            break;
        case Rejection::Nth:
            out.errorMessage = Glossa::translate(Domain, "“%1” is not an occurrence of a weekday in a month (1 to 5, or -1 to -5 from the end)").arg(part).toString();
            break;
        case Rejection::DayRange:
            out.errorMessage = Glossa::translate(Domain, "the day “%1” follows a range of several months").arg(part).toString();
            break;
        case Rejection::YearRange:
            out.errorMessage = Glossa::translate(Domain, "the year range “%1” ends before it begins").arg(part).toString();
            break;
        }
        break;
    }
    case DiagnosticRecorder::RunError::Join:
        out.errorMessage = Glossa::translate(Domain, "the rule “%1” cannot continue the rule before it").arg(quoted(text.mid(range.begin, range.end - range.begin))).toString();
        break;
    // Not reached, since the search above picks only runs that have an error; the case keeps the
    // switch complete.
    case DiagnosticRecorder::RunError::None:
        break;
    }
    out.errorPosition = range.begin;
    out.errorLength = range.end - range.begin;
}

// Warnings, collected in the reading's positions and mapped to the text as given at the end.
struct Pending {
    Warning::Kind kind;
    ByteRange range;
    QString message;
    // Text to put in place of the range; a null string where the warning has no replacement to
    // offer.
    QString suggestion;
};

const char *const weekdayNames[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
const char *const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Returns the written bytes unchanged when the kind has no canonical form or its value is out of
// range, which spellingWarnings() takes as nothing to report. Values count from 1: weekday 1 is
// "Mo". The tables for states and events must keep the order of their enums.
QByteArray canonicalSpelling(const Token &token, const QByteArray &written)
{
    switch (token.kind) {
    case T_WEEKDAY:
        return token.number >= 1 && token.number <= 7 ? QByteArray(weekdayNames[token.number - 1]) : written;
    case T_MONTH:
        return token.number >= 1 && token.number <= 12 ? QByteArray(monthNames[token.number - 1]) : written;
    case T_STATE: {
        const char *states[] = {"open", "closed", "unknown", "off"};
        return token.number >= Rule::WrittenOpen && token.number <= Rule::WrittenOff ? QByteArray(states[token.number - 1]) : written;
    }
    case T_EVENT: {
        const char *events[] = {"dawn", "sunrise", "sunset", "dusk"};
        return token.event >= Time::Dawn && token.event <= Time::Dusk ? QByteArray(events[token.event - 1]) : written;
    }
    case T_PH:
        return "PH";
    case T_SH:
        return "SH";
    case T_KEYWORD_WEEK:
        return "week";
    case T_EASTER:
        return "easter";
    case T_MINUS:
    case T_ALT_RANGE_SEP:
        return "-";
    case T_ADDITIONAL_RULE_SEPARATOR:
        return ", ";
    case T_KEYWORD_DAY:
        // The leading space is part of the canonical text and counts in the comparison with what
        // was written; the message trims it away.
        return written.endsWith('s') || written.endsWith('S') ? " days" : " day";
    case T_COMMENT:
        // A typographic opening mark takes three bytes, and so does the closing one unless it is a
        // plain quotation mark. A comment of 7 bytes, one letter between two such marks, gives
        // mid(3, 1): the letter, which is then put between plain marks.
        if (written.startsWith('\xE2')) {
            const int close = written.endsWith('"') ? 1 : 3;
            return '"' + written.mid(3, written.size() - 3 - close) + '"';
        }
        return written;
    }
    return written;
}

// Pads both numbers to two digits: hour 9 and minute 5 give "09:05".
QByteArray clockText(int hour, int minute)
{
    return QByteArray::number(hour).rightJustified(2, '0') + ':' + QByteArray::number(minute).rightJustified(2, '0');
}

bool isSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Three passes: single tokens, whole clock times, and the gaps between tokens. Tokens that only
// spell a time come back unchanged from canonicalSpelling(), so a time is reported once as a whole
// and not again by its pieces. The warnings are not in text order yet; diagnoseText() sorts them.
void spellingWarnings(std::vector<Pending> &out, const QByteArray &text, const std::vector<Token> &tokens, const std::vector<ClockTime> &times)
{
    for (const Token &token : tokens) {
        const QByteArray written = text.mid(token.begin, token.end - token.begin);
        const QByteArray canonical = canonicalSpelling(token, written);
        if (canonical != written) {
            out.push_back({Warning::ReplacedSpelling, {token.begin, token.end},
                           Glossa::translate(Domain, "“%1” is read as “%2”").arg(quoted(written.trimmed())).arg(quoted(canonical.trimmed())).toString(),
                           quoted(canonical)});
        }
    }
    for (const ClockTime &time : times) {
        const QByteArray written = text.mid(time.range.begin, time.range.end - time.range.begin);
        const QByteArray canonical = clockText(time.hour, time.minute);
        // "9:00" is reported as well, because its canonical form is "09:00"; "10:00" is not.
        if (written != canonical) {
            out.push_back({Warning::ReplacedSpelling, time.range,
                           Glossa::translate(Domain, "“%1” is read as “%2”").arg(quoted(written)).arg(quoted(canonical)).toString(), quoted(canonical)});
        }
    }
    // Text between tokens is what the lexer skips: spaces, filler words and separators at the end.
    int from = 0;
    for (std::size_t i = 0; i <= tokens.size(); ++i) {
        const int to = i < tokens.size() ? tokens[i].begin : static_cast<int>(text.size());
        int k = from;
        while (k < to) {
            if (isSpaceByte(text[k])) {
                ++k;
                continue;
            }
            int end = k;
            while (end < to && !isSpaceByte(text[end])) {
                ++end;
            }
            const QByteArray word = text.mid(k, end - k);
            const bool typographicSpace = word == "\xC2\xA0" || word == "\xE2\x80\xAF" || word == "\xE3\x80\x80";
            if (word == ";" || word == ",") {
                // The extra round of the loop, with i equal to the number of tokens, looks at the
                // text behind the last token. Only there is a separator reported as trailing; in a
                // gap between tokens it is passed over without a warning.
                if (i == tokens.size()) {
                    out.push_back({Warning::TrailingSeparator, {k, end}, Glossa::translate(Domain, "the separator at the end is left out").toString(), QString()});
                }
            } else if (typographicSpace) {
                out.push_back({Warning::ReplacedSpelling, {k, end}, Glossa::translate(Domain, "a typographic space is read as a space").toString(), QStringLiteral(" ")});
            } else {
                out.push_back({Warning::ReplacedSpelling, {k, end}, Glossa::translate(Domain, "“%1” is left out").arg(quoted(word)).toString(), QString()});
            }
            k = end;
        }
        if (i < tokens.size()) {
            from = tokens[i].end;
        }
    }
}

void restartWarnings(std::vector<Pending> &out, const DiagnosticRecorder &recorder, const std::vector<Token> &tokens)
{
    for (const auto &restart : recorder.restarts) {
        // The written stand-ins for a separator ("/", a comma without a space) are part of what is replaced.
        int begin = restart.position;
        // The binary search relies on the tokens being sorted by their begin. The token found at
        // the restart gives the word quoted in the message; without one, the quoted text is empty.
        auto it = std::lower_bound(tokens.begin(), tokens.end(), restart.position, [](const Token &t, int position) { return t.begin < position; });
        const int tokenEnd = it != tokens.end() ? it->end : restart.position;
        // Walks back over commas and slashes and stops behind the last other token. In "Mo
        // 10:00-12:00/Tu" the restart is at 15 and the slash at 14, so the range to replace is 14
        // to 15. If nothing stands in for a separator, it covers just the gap between the two
        // tokens.
        while (it != tokens.begin()) {
            const Token &previous = *(it - 1);
            begin = previous.end;
            if (previous.kind != T_COMMA && previous.kind != T_SLASH) {
                break;
            }
            begin = previous.begin;
            --it;
        }
        const char *separator = restart.ruleType == Rule::AdditionalRule ? ", " : restart.ruleType == Rule::FallbackRule ? " || " : "; ";
        const QString next = quoted(recorder.text.mid(restart.position, tokenEnd - restart.position));
        out.push_back({Warning::MissingRuleSeparator, {begin, restart.position},
                       Glossa::translate(Domain, "a rule separator is supplied before “%1”").arg(next).toString(), QString::fromLatin1(separator)});
    }
}

// February counts 29 days whatever the year, so February 29 passes as an existing date. A month
// outside 1 to 12 gets 31 days.
int daysInMonth(int month)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month >= 1 && month <= 12 ? days[month - 1] : 31;
}

/// The day selectors of a rule as text: everything but its times, state and comment.
QByteArray daysOf(Rule &rule)
{
    // toExpression() writes the whole rule, so the parts that do not select days are taken out and
    // put back afterwards; the checks in ruleWarnings() still need the times. An empty result
    // means that the rule holds for every day.
    auto times = std::move(rule.timeSelector);
    const QString comment = std::exchange(rule.comment, QString());
    const Interval::State state = std::exchange(rule.state, Interval::Invalid);
    const bool off = std::exchange(rule.writtenAsOff, false);
    const bool whole = std::exchange(rule.seen24_7, false);
    const QByteArray days = toExpression(rule);
    rule.timeSelector = std::move(times);
    rule.comment = comment;
    rule.state = state;
    rule.writtenAsOff = off;
    rule.seen24_7 = whole;
    return days;
}

// Judges the parsed rules, not their spelling. Tokens and clock times serve only to narrow a
// warning to the words concerned; when the search for them fails, the warning covers the whole
// rule. A rule without a recorded range is taken to span the whole text.
void ruleWarnings(std::vector<Pending> &out, const DiagnosticRecorder &recorder, OpeningHoursPrivate &parsed,
                  const std::vector<Token> &tokens, const std::vector<ClockTime> &times)
{
    const QByteArray &text = recorder.text;
    const auto rangeOf = [&](const Rule *rule) {
        const auto it = recorder.ruleRanges.find(rule);
        return it != recorder.ruleRanges.end() ? it->second : ByteRange{0, static_cast<int>(text.size())};
    };
    const auto part = [&](ByteRange range) { return quoted(text.mid(range.begin, range.end - range.begin)); };
    const auto inside = [](ByteRange inner, ByteRange outer) { return inner.begin >= outer.begin && inner.end <= outer.end; };

    // One warning per rule that took others in, over all of the text they were written in.
    std::unordered_map<const Rule *, ByteRange> joinedRanges;
    for (const auto &join : recorder.joins) {
        // The survivor of one join may have been taken in by a later one, so ranges are gathered
        // under the final rule. Joins over 0 to 10 and 8 to 20 give one warning over 0 to 20.
        const Rule *holder = recorder.finalRule(join.survivor);
        const auto [it, added] = joinedRanges.try_emplace(holder, join.range);
        it->second = {std::min(it->second.begin, join.range.begin), std::max(it->second.end, join.range.end)};
    }
    // Going through the rules instead of the unordered map makes the order of the warnings follow
    // the rules.
    for (const auto &rule : parsed.rules) {
        const auto it = joinedRanges.find(rule.get());
        if (it != joinedRanges.end()) {
            const QString joinedText = quoted(toExpression(*rule));
            out.push_back({Warning::MergedRules, it->second, Glossa::translate(Domain, "these rules are read as one rule: “%1”").arg(joinedText).toString(), joinedText});
        }
    }

    const int thisYear = QDate::currentDate().year();
    std::vector<QByteArray> days;
    for (auto &rule : parsed.rules) {
        days.push_back(daysOf(*rule));
    }
    // The last normal rule for each set of days, and the last one for every day.
    QHash<QByteArray, std::size_t> lastNormal;
    std::size_t lastEveryDay = 0;
    bool hasEveryDay = false;
    for (std::size_t r = 0; r < parsed.rules.size(); ++r) {
        if (parsed.rules[r]->ruleType == Rule::NormalRule) {
            // Later rules overwrite earlier ones, so each set of days ends up with the index of
            // its last normal rule. Additional and fallback rules are left out, as they neither
            // replace a rule nor are reported as replaced.
            lastNormal[days[r]] = r;
            if (days[r].isEmpty()) {
                lastEveryDay = r;
                hasEveryDay = true;
            }
        }
    }
    std::size_t timeCursor = 0;
    std::size_t tokenCursor = 0;
    for (std::size_t r = 0; r < parsed.rules.size(); ++r) {
        const Rule &rule = *parsed.rules[r];
        const ByteRange range = rangeOf(&rule);

        for (const Timespan *span = rule.timeSelector.get(); span; span = span->next.get()) {
            // Spans bound to a sun event have no fixed clock time to compare, and a point in time
            // has no length to check.
            if (span->pointInTime || span->begin.event != Time::NoEvent || span->end.event != Time::NoEvent) {
                continue;
            }
            // "10:00-10:00" and "24:00-00:00"; "00:00-24:00" is the whole day.
            const int begin = span->begin.hour * 60 + span->begin.minute;
            const int end = span->end.hour * 60 + span->end.minute;
            // In minutes, 10:00-10:00 is 600 and 600, and 24:00-00:00 is 1440 and 0 + 1440: both
            // are empty. For 00:00-24:00, 0 equals neither 1440 nor 2880, so the span is not
            // reported.
            if (begin != end && begin != end + 1440) {
                continue;
            }
            // Spans come in text order, so the search goes on from the last one found.
            ByteRange where = range;
            while (timeCursor < times.size() && times[timeCursor].range.begin < range.begin) {
                ++timeCursor;
            }
            for (std::size_t t = timeCursor; t + 1 < times.size() && times[t].range.end <= range.end; ++t) {
                if (times[t].hour == span->begin.hour && times[t].minute == span->begin.minute
                    && times[t + 1].hour == span->end.hour && times[t + 1].minute == span->end.minute && inside(times[t + 1].range, range)) {
                    where = {times[t].range.begin, times[t + 1].range.end};
                    // Moving on past both times lets a second span with the same hours find its
                    // own text instead of the first one again.
                    timeCursor = t + 2;
                    break;
                }
            }
            out.push_back({Warning::EmptySpan, where, Glossa::translate(Domain, "the span “%1” begins where it ends").arg(part(where)).toString(), QString()});
        }

        for (const MonthdayRange *md = rule.monthdaySelector.get(); md; md = md->next.get()) {
            for (const Date *date : {&md->begin, &md->end}) {
                // Movable dates have no day of the month to check. If begin and end are the same
                // date, only the begin is reported, so a single "Feb 30" (30 against 29 days)
                // gives one warning and not two.
                if (date->variableDate != Date::FixedDate || date->day <= daysInMonth(date->month) || (date == &md->end && md->end == md->begin)) {
                    continue;
                }
                ByteRange where = range;
                while (tokenCursor < tokens.size() && tokens[tokenCursor].begin < range.begin) {
                    ++tokenCursor;
                }
                for (std::size_t t = tokenCursor; t + 1 < tokens.size() && tokens[t].end <= range.end; ++t) {
                    // Finds only a month directly followed by its day. A day written without its
                    // month, such as the end in "Feb 10-30", does not match, and the warning then
                    // covers the whole rule.
                    if (tokens[t].kind == T_MONTH && tokens[t].number == date->month && tokens[t + 1].kind == T_INTEGER
                        && tokens[t + 1].number == date->day && inside({tokens[t].begin, tokens[t + 1].end}, range)) {
                        where = {tokens[t].begin, tokens[t + 1].end};
                        tokenCursor = t + 2;
                        break;
                    }
                }
                out.push_back({Warning::InvalidDate, where, Glossa::translate(Domain, "the date “%1” does not exist").arg(part(where)).toString(), QString()});
            }
        }

        // An end year of 0 is open-ended ("2020+", "2020/2").
        bool pastYears = rule.yearSelector != nullptr;
        for (const YearRange *y = rule.yearSelector.get(); y; y = y->next.get()) {
            // Every year range has to lie in the past; one that is open or reaches this year keeps
            // the rule alive. The starting value makes sure that a rule without years is not taken
            // for a past one.
            pastYears = pastYears && y->end != 0 && y->end < thisYear;
        }
        bool pastDates = rule.monthdaySelector != nullptr;
        for (const MonthdayRange *md = rule.monthdaySelector.get(); md; md = md->next.get()) {
            // A range whose end has no year uses that of its begin. Dates without a year at the
            // begin recur, so they can never be past.
            const int lastYear = md->end.year ? md->end.year : md->begin.year;
            pastDates = pastDates && md->begin.year > 0 && lastYear < thisYear;
        }
        pastYears = pastYears || pastDates;
        bool noWeek = rule.weekSelector != nullptr;
        for (const Week *w = rule.weekSelector.get(); w; w = w->next.get()) {
            // The range must touch weeks 1 to 53. Weeks 54-60 do not, while 50-2 runs over the
            // turn of the year and is accepted through its begin.
            const bool exists = w->beginWeek <= w->endWeek ? (w->beginWeek <= 53 && w->endWeek >= 1) : (w->beginWeek <= 53 || w->endWeek >= 1);
            noWeek = noWeek && !exists;
        }
        if (pastYears) {
            out.push_back({Warning::NeverApplies, range, Glossa::translate(Domain, "the rule “%1” can never apply: its years are past").arg(part(range)).toString(), QString()});
        } else if (noWeek) {
            out.push_back({Warning::NeverApplies, range, Glossa::translate(Domain, "the rule “%1” can never apply: no year has its week numbers").arg(part(range)).toString(), QString()});
        }

        if (rule.ruleType == Rule::NormalRule) {
            // The nearer replacement is named. With rule 0 for Monday, rule 1 for every day and
            // rule 2 for Monday again, the lookup gives 2, but the every-day rule at 1 comes
            // sooner, so rule 0 is reported as replaced by rule 1.
            std::size_t later = lastNormal.value(days[r]);
            if (hasEveryDay && lastEveryDay > r && (later <= r || lastEveryDay < later)) {
                later = lastEveryDay;
            }
            if (later > r) {
                const ByteRange nextRange = rangeOf(parsed.rules[later].get());
                out.push_back({Warning::ReplacedRule, range,
                               Glossa::translate(Domain, "the rule “%1” is replaced on all of its days by the later rule “%2”").arg(part(range)).arg(part(nextRange)).toString(),
                               QString()});
            }
        }
    }
}

}

namespace {

// Either an error or warnings come back, not both: an empty value, a failed parse and a value
// without rules each return before any warning is collected. The order is fixed, since the tokens
// need the recorded runs and the warnings need both the tokens and the parsed rules.
Diagnostics diagnoseText(const OpeningHoursPrivate &d)
{
    Diagnostics out;
    QByteArray given = d.expression;
    while (!given.isEmpty() && isSpaceByte(given.back())) {
        given.chop(1);
    }
    if (d.error == OpeningHours::Null && given.trimmed().isEmpty()) {
        out.errorPosition = 0;
        out.errorMessage = Glossa::translate(Domain, "the value is empty").toString();
        return out;
    }

    // A second object parses the same expression in the same modes with the recorder attached, so
    // the object being diagnosed stays untouched, and ruleWarnings() may take rules apart for a
    // moment.
    OpeningHoursPrivate probe;
    DiagnosticRecorder recorder;
    probe.recorder = &recorder;
    probe.setExpression(d.expression.constData(), static_cast<unsigned int>(d.expression.size()), d.modes);
    probe.recorder = nullptr;
    const std::vector<Token> tokens = readingTokens(recorder);

    if (probe.error == OpeningHours::SyntaxError) {
        explainFailure(out, recorder, tokens);
        return out;
    }
    if (probe.rules.empty()) {
        out.errorPosition = 0;
        out.errorLength = static_cast<int>(given.size());
        out.errorMessage = Glossa::translate(Domain, "the value holds no rule").toString();
        return out;
    }

    // Equal texts need no comparison and give an empty map, which leaves positions as they are.
    const PositionMap map(recorder.text == given ? std::vector<Hunk>{} : differences(given, recorder.text));
    std::vector<Pending> pending;
    const std::vector<ClockTime> times = clockTimes(tokens);
    spellingWarnings(pending, recorder.text, tokens, times);
    restartWarnings(pending, recorder, tokens);
    ruleWarnings(pending, recorder, probe, tokens, times);

    // Each repaired stretch gives one warning, already in positions of the given text, with the
    // text that was read as the suggestion.
    for (const Hunk &h : map.hunks()) {
        const QString written = quoted(given.mid(h.given.begin, h.given.end - h.given.begin));
        const QString read = quoted(recorder.text.mid(h.read.begin, h.read.end - h.read.begin));
        out.warnings.append(Warning(Warning::ReplacedSpelling, h.given.begin, h.given.end - h.given.begin,
                                    Glossa::translate(Domain, "“%1” is read as “%2”").arg(written).arg(read).toString(), read));
    }
    for (const Pending &p : pending) {
        const bool spelling = p.kind == Warning::ReplacedSpelling || p.kind == Warning::TrailingSeparator;
        // The repairs of a second reading already say what became of the text they changed.
        if (spelling && !map.isUnchanged(p.range)) {
            continue;
        }
        // Warnings about rules and missing separators are kept even where they touch changed text;
        // their range then grows to the whole changed part.
        const ByteRange range = map.given(p.range);
        out.warnings.append(Warning(p.kind, range.begin, range.end - range.begin, p.message, p.suggestion));
    }
    // At equal positions the stable sort keeps the order of collection: repairs first, then
    // spelling, supplied separators and rules.
    std::stable_sort(out.warnings.begin(), out.warnings.end(), [](const Warning &a, const Warning &b) { return a.position() < b.position(); });
    return out;
}

}

Diagnostics Vantor::diagnose(const OpeningHoursPrivate &d)
{
    // The recording parse and its analysis need more memory than the plain one; without it the
    // whole value is what cannot be explained.
    const auto unexplained = [&d] {
        Diagnostics out;
        // A value that did parse gets an empty result here: its warnings are lost, but no error is
        // claimed for it.
        if (d.error == OpeningHours::SyntaxError || d.error == OpeningHours::Null) {
            out.errorPosition = 0;
            out.errorLength = static_cast<int>(d.expression.size());
            // Deliberately not translated: the literal's data is built into the program, while a
            // catalogue lookup would need memory at the moment it has run out.
            out.errorMessage = QStringLiteral("this value cannot be read as opening hours: out of memory");
        }
        return out;
    };
    // If the plain parse already ran out of memory, the more costly recording parse is not tried.
    if (d.outOfMemory) {
        return unexplained();
    }
    try {
        return diagnoseText(d);
    } catch (const std::bad_alloc &) {
        return unexplained();
    }
}

const Diagnostics &OpeningHoursPrivate::diagnosticsOnce()
{
    // The first call computes the result and stores it; later calls return the stored one. The
    // reference stays valid as long as that stored object does, so it must not be kept beyond a
    // reset of the member.
    if (!diagnostics) {
        diagnostics = std::make_unique<Diagnostics>(diagnose(*this));
    }
    return *diagnostics;
}
