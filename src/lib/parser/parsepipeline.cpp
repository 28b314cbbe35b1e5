// SPDX-License-Identifier: LGPL-2.1-or-later
#include "parsercontext_p.h"
#include "lexer_p.h"
#include "logging_p.h"
#include "repair_p.h"

#include "grammar.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Vantor;

namespace {
/// Whether a year-bound rule @p a and a rule @p b are two halves of one rule (see addRule).
bool yearTest(const Rule &a, const Rule &b)
{
    if (a.yearSelector && !b.yearSelector) {
        return true;
    }
    return a.monthdaySelector && b.monthdaySelector && a.monthdaySelector->begin.year >= 1
        && b.monthdaySelector->end.year == 0;
}

/// Appends a time chain to @p rule's, walking from @p tail when it is a known element of that chain.
void appendTimes(Rule &rule, std::unique_ptr<Timespan> chain, Timespan *&tail)
{
    if (!rule.timeSelector) {
        rule.timeSelector = std::move(chain);
        tail = rule.timeSelector.get();
    } else {
        if (!tail) {
            tail = rule.timeSelector.get();
        }
        while (tail->next) {
            tail = tail->next.get();
        }
        tail->next = std::move(chain);
    }
    while (tail && tail->next) {
        tail = tail->next.get();
    }
}

/// The private copy of the text that one reading scans in place. The thread keeps the storage of
/// the last copy for the next reading; a reading nested in another takes storage of its own.
/// Its NUL bytes are masked for the scanner once here rather than again at every restart, which
/// cost the rest of the text each time.
class ScanCopy
{
public:
    ScanCopy(const char *data, int length)
        : m_bytes(std::move(spare))
    {
        m_bytes.clear();
        m_bytes.reserve(static_cast<std::size_t>(length) + 2);
        m_bytes.insert(m_bytes.end(), data, data + length);
        if (length > 0 && std::memchr(data, 0, static_cast<std::size_t>(length))) {
            std::replace(m_bytes.begin(), m_bytes.end(), '\0', '\x01');
            m_unmasked = data;
        }
        m_bytes.push_back('\0');
        m_bytes.push_back('\0');
    }
    ScanCopy(const ScanCopy &) = delete;
    ScanCopy &operator=(const ScanCopy &) = delete;
    ~ScanCopy()
    {
        // A copy of a rare long value goes back to the system.
        if (m_bytes.capacity() <= 64 * 1024) {
            spare = std::move(m_bytes);
        }
    }

    char *data() { return m_bytes.data(); }
    /// The text as given, when masking changed the copy.
    const char *unmasked() const { return m_unmasked; }

private:
    static thread_local std::vector<char> spare;
    std::vector<char> m_bytes;
    const char *m_unmasked = nullptr;
};

thread_local std::vector<char> ScanCopy::spare;
}

void Vantor::reportParseError(const SourceLocation *location, ParserContext *context, const char *message)
{
    qCDebug(Log) << "PARSER ERROR:" << message << "at position" << location->firstColumn;
    context->error = OpeningHours::SyntaxError;
}

bool Vantor::isParseErrorLogged()
{
    return Log().isDebugEnabled();
}

void Vantor::reportSyntaxError(const SourceLocation *location, ParserContext *context, int unexpected,
                               const int *expected, int count, const char *message)
{
    if (message) {
        qCDebug(Log) << "PARSER ERROR:" << message << "at position" << location->firstColumn;
    }
    context->error = OpeningHours::SyntaxError;
    if (DiagnosticRecorder *recorder = context->recorder; recorder && !recorder->runs.empty()) {
        // The first error of a run is the one to explain; recovery may report more at the same token.
        auto &error = recorder->runs.back().error;
        if (error.type == DiagnosticRecorder::RunError::None) {
            error.type = DiagnosticRecorder::RunError::Syntax;
            error.range = recorder->inReading(*location);
            error.token = unexpected;
            error.expected.assign(expected, expected + count);
        }
    }
}

void Vantor::rejectRun(ParserContext *context, const SourceLocation &location, Rejection what)
{
    if (DiagnosticRecorder *recorder = context->recorder; recorder && !recorder->runs.empty()) {
        auto &error = recorder->runs.back().error;
        if (error.type == DiagnosticRecorder::RunError::None) {
            error.type = DiagnosticRecorder::RunError::Rejected;
            error.range = recorder->inReading(location);
            error.rejection = what;
        }
    }
}

void ParserContext::parse(const char *data, int length)
{
    // Most values have one to three rules, and three pointers take no more heap than one.
    rules.reserve(3);
    parseText(data, length);
    if (error != OpeningHours::SyntaxError) {
        return;
    }
    // A value that does not parse as written gets one more reading with the spellings mappers
    // write put into canonical form; values that parse as written are never read this way.
    const QByteArray repaired = repairedExpression(data, length);
    if (repaired.isEmpty()) {
        return;
    }
    // A failed second reading leaves the first one's outcome. Without diagnostics that is its
    // rules and error alone, which stand aside meanwhile instead of the text being read again.
    std::vector<std::unique_ptr<Rule>> firstReading;
    if (!recorder) {
        firstReading.swap(rules);
    }
    parseText(repaired.constData(), static_cast<int>(repaired.size()));
    if (error == OpeningHours::SyntaxError) {
        if (recorder) {
            parseText(data, length);
        } else {
            rules.swap(firstReading);
        }
    }
}

void ParserContext::clearReading()
{
    while (!rules.empty()) {
        rules.pop_back();
    }
    error = OpeningHours::Null;
    recoveryPending = false;
    initialRuleType = 0;
    restartRuleType = 0;
    lastTimeTail = nullptr;
    lastTimeTailOwner = nullptr;
    restartPosition = 0;
}

void ParserContext::parseText(const char *data, int length, bool romanceReading)
{
    clearReading();
    unsigned spellings = 0;
    if (recorder) {
        recorder->beginReading(data, length, romanceReading);
    }

    // One private copy serves every run: each run scans the rest of it in place, so restarting
    // after many missing separators does not copy the remaining text again each time.
    ScanCopy buffer(data, length);

    int offset = 0;
    for (;;) {
        Lexer lexer;
        if (!lexer.isValid()) {
            qCWarning(Log) << "Failed to initialize scanner?!";
            error = OpeningHours::SyntaxError;
            return;
        }
        lexer.setMaskedBuffer(buffer.data() + offset, length - offset, buffer.unmasked() ? buffer.unmasked() + offset : nullptr);
        lexer.setRomanceReading(romanceReading);
        if (recorder) {
            recorder->beginRun(offset);
        }
        const int result = vantorparse(this, lexer.scanner());
        if (lexer.hasFailed()) {
            qCWarning(Log) << "Out of memory while scanning an expression of" << length << "bytes";
            error = OpeningHours::SyntaxError;
            return;
        }
        spellings |= lexer.spellings();
        if (result == 0) {
            if (error != OpeningHours::SyntaxError) {
                error = OpeningHours::NoError;
            }
            break;
        }
        const int column = restartPosition;
        if (column < 2 || offset + column >= length) {
            error = OpeningHours::SyntaxError;
            return;
        }
        error = OpeningHours::NoError;
        initialRuleType = restartRuleType;
        if (recorder) {
            recorder->restarts.push_back({offset + column - 1, restartRuleType});
        }
        restartPosition = 0;
        restartRuleType = 0;
        offset += column - 1;
    }
    // "Di", "Do" and "Ma" read by the language of the days beside them; with none, or with
    // Romance and Dutch or Finnish days together, "Ma" has no plain reading.
    const bool romance = spellings & Lexer::RomanceWeekday;
    const bool northern = spellings & Lexer::NorthernWeekday;
    if (spellings & (Lexer::TwoLetterSunday | Lexer::TwoLetterMa)) {
        if (romance && northern) {
            if (recorder) {
                recorder->mixedDayLanguages = true;
            }
            error = OpeningHours::SyntaxError;
            return;
        }
        if (romance && !romanceReading) {
            parseText(data, length, true);
            return;
        }
        if ((spellings & Lexer::TwoLetterMa) && !romance && !northern) {
            if (recorder) {
                recorder->mixedDayLanguages = true;
            }
            error = OpeningHours::SyntaxError;
            return;
        }
    }

    mergeAdjacentRules();
}

void ParserContext::addRule(Rule *newRule)
{
    std::unique_ptr<Rule> rule(newRule);
    if (rule->isEmpty()) {
        return;
    }
    if (initialRuleType != 0 && rule->ruleType == Rule::NormalRule) {
        rule->ruleType = static_cast<Rule::RuleType>(initialRuleType);
        initialRuleType = 0;
    }

    if (recoveryPending && !rules.empty()) {
        Rule &last = *rules.back();
        if (rule->selectorCount() <= 1) {
            if (last.timeSelector && rule->timeSelector && last.effectiveState() == rule->effectiveState()) {
                // Rules are only appended while parsing, so a cached tail belongs to the last rule.
                if (lastTimeTailOwner != &last) {
                    lastTimeTail = nullptr;
                }
                if (recorder) {
                    recorder->ruleAdded(rule.get());
                    recorder->joined(&last, rule.get());
                }
                appendTimes(last, std::move(rule->timeSelector), lastTimeTail);
                lastTimeTailOwner = &last;
                if (recorder) {
                    recorder->retired.push_back(std::move(rule));
                }
                return;
            }
            error = OpeningHours::SyntaxError;
        }
        if (last.hasWideRangeSelector() && rule->hasWideRangeSelector() && !last.hasSmallRangeSelector()
            && rule->hasSmallRangeSelector() && yearTest(*rule, last)) {
            error = OpeningHours::SyntaxError;
        }
        if (last.hasWideRangeSelector() && !rule->hasWideRangeSelector()) {
            error = OpeningHours::SyntaxError;
        }
    }

    recoveryPending = false;
    if (recorder) {
        if (error == OpeningHours::SyntaxError && !recorder->runs.empty()
            && recorder->runs.back().error.type == DiagnosticRecorder::RunError::None) {
            recorder->runs.back().error.type = DiagnosticRecorder::RunError::Join;
            recorder->runs.back().error.range = recorder->pendingRule;
        }
        recorder->ruleAdded(rule.get());
    }
    rules.push_back(std::move(rule));
}

void ParserContext::restartFrom(int column, int ruleType)
{
    restartPosition = column;
    if (ruleType == DeriveRuleType) {
        const Rule *last = rules.empty() ? nullptr : rules.back().get();
        const bool additional = last && last->selectorCount() == 1 && !last->hasComment() && last->hasImplicitState();
        restartRuleType = additional ? Rule::AdditionalRule : Rule::NormalRule;
    } else {
        restartRuleType = static_cast<int16_t>(ruleType);
    }
}

namespace {
enum class Merge {
    None,
    IntoPrevious, // the later rule was folded into the earlier one and is gone
    IntoCurrent, // the earlier rule was folded into the later one, which takes its place
};

/// Known last elements of the earlier rule's chains; null when not known yet. Merging a long list
/// one item at a time must not walk the growing chain again at every step.
struct ChainTails {
    Timespan *time = nullptr;
    WeekdayRange *weekday = nullptr;
    MonthdayRange *monthday = nullptr;
};

Merge mergePair(Rule &p, Rule &c, ChainTails &tails)
{
    Timespan *&pTail = tails.time;
    if (c.hasComment() || p.hasComment() || !p.hasImplicitState()) {
        return Merge::None;
    }
    const int pCount = p.selectorCount();
    const int cCount = c.selectorCount();
    const bool sameState = p.effectiveState() == c.effectiveState();

    if (c.ruleType == Rule::NormalRule) {
        if (cCount == 1 && c.timeSelector && pCount >= 2 && p.timeSelector && sameState) {
            appendTimes(p, std::move(c.timeSelector), pTail);
            return Merge::IntoPrevious;
        }
        if (pCount == 2 && cCount == 2 && p.timeSelector && c.timeSelector && p.weekdaySelector && c.weekdaySelector && sameState
            && *p.weekdaySelector == *c.weekdaySelector) {
            appendTimes(p, std::move(c.timeSelector), pTail);
            return Merge::IntoPrevious;
        }
        return Merge::None;
    }
    if (c.ruleType != Rule::AdditionalRule) {
        return Merge::None;
    }

    if (!p.timeSelector && p.weekdaySelector && c.weekdaySelector && !c.hasWideRangeSelector()) {
        WeekdayRange *end = tails.weekday;
        if (!end) {
            end = p.weekdaySelector.get();
            while (end->rhsAndSelector) {
                end = end->rhsAndSelector.get();
            }
            end = chainTail(end);
        }
        end->next = std::move(c.weekdaySelector);
        tails.weekday = chainTail(end);
        c.weekdaySelector = std::move(p.weekdaySelector);
        c.weekSelector = std::move(p.weekSelector);
        c.monthdaySelector = std::move(p.monthdaySelector);
        c.yearSelector = std::move(p.yearSelector);
        c.colonAfterWideRangeSelector = p.colonAfterWideRangeSelector;
        // Dropping it would lose written text; the later rule never has one of its own here.
        c.wideRangeSelectorComment = std::move(p.wideRangeSelectorComment);
        c.ruleType = p.ruleType;
        return Merge::IntoCurrent;
    }
    // A state written after the later part applies to the joined rule, as in the weekday case above.
    if (cCount == 1 && c.timeSelector && p.timeSelector) {
        appendTimes(p, std::move(c.timeSelector), pTail);
        p.copyStateFrom(c);
        return Merge::IntoPrevious;
    }
    if (cCount == 1 && c.timeSelector && !p.timeSelector && pCount == 1 && p.weekdaySelector) {
        p.timeSelector = std::move(c.timeSelector);
        p.copyStateFrom(c);
        pTail = nullptr;
        return Merge::IntoPrevious;
    }
    if (pCount == 1 && p.monthdaySelector && c.monthdaySelector && !yearTest(p, c)) {
        MonthdayRange *end = tails.monthday ? tails.monthday : chainTail(p.monthdaySelector.get());
        end->next = std::move(c.monthdaySelector);
        tails.monthday = chainTail(end);
        c.monthdaySelector = std::move(p.monthdaySelector);
        c.ruleType = p.ruleType;
        tails.weekday = nullptr;
        return Merge::IntoCurrent;
    }
    if (cCount == 0 && c.seen24_7 && !p.timeSelector) {
        auto span = std::make_unique<Timespan>();
        span->begin = Time{Time::NoEvent, 0, 0};
        span->end = Time{Time::NoEvent, 24, 0};
        p.timeSelector = std::move(span);
        p.copyStateFrom(c);
        pTail = nullptr;
        return Merge::IntoPrevious;
    }
    return Merge::None;
}
}

void ParserContext::mergeAdjacentRules()
{
    lastTimeTail = nullptr;
    lastTimeTailOwner = nullptr;
    if (rules.size() < 2 || error == OpeningHours::SyntaxError) {
        return;
    }
    // Compacts in place: `out` is the earlier rule of the current pair, so a long run of merges
    // neither erases from the middle of the vector nor walks the growing time chain again.
    std::size_t out = 0;
    ChainTails tails;
    for (std::size_t in = 1; in < rules.size(); ++in) {
        const Merge merge = mergePair(*rules[out], *rules[in], tails);
        switch (merge) {
        case Merge::IntoPrevious:
            if (recorder) {
                recorder->joined(rules[out].get(), rules[in].get());
            }
            rules[in].reset();
            break;
        case Merge::IntoCurrent:
            // The joined weekday or month-day chain moved with its tail; the time chain is the later rule's own.
            if (recorder) {
                recorder->joined(rules[in].get(), rules[out].get());
            }
            rules[out] = std::move(rules[in]);
            tails.time = nullptr;
            break;
        case Merge::None:
            ++out;
            if (out != in) {
                rules[out] = std::move(rules[in]);
            }
            tails = ChainTails();
            break;
        }
        // A rule joined from parts may now match the rule before it, as it does when its text is
        // read again; without this look back the two would override each other instead.
        while (merge != Merge::None && out > 0) {
            ChainTails previousTails;
            const Merge back = mergePair(*rules[out - 1], *rules[out], previousTails);
            if (back == Merge::None) {
                break;
            }
            if (back == Merge::IntoPrevious) {
                if (recorder) {
                    recorder->joined(rules[out - 1].get(), rules[out].get());
                }
                rules[out].reset();
            } else {
                if (recorder) {
                    recorder->joined(rules[out].get(), rules[out - 1].get());
                }
                rules[out - 1] = std::move(rules[out]);
            }
            --out;
            tails = ChainTails();
        }
    }
    rules.resize(out + 1);
}
