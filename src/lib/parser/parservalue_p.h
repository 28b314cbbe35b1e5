// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the values shared by the lexer and the grammar.
#ifndef VANTOR_PARSERVALUE_P_H
#define VANTOR_PARSERVALUE_P_H

#include "rule_p.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Vantor {

/// Bytes inside the lexer's buffer; valid until the run's buffer is released, not zero-terminated.
struct TextRef {
    const char *data;
    int32_t size;
};

/// 1-based byte columns within one parse run; `lastColumn` is one past the last byte.
struct SourceLocation {
    int32_t firstColumn;
    int32_t lastColumn;
};

/// The location from @p first to @p last, made in one register. The parser copies each location
/// whole right after it is set; one written field by field would stall that copy.
inline SourceLocation spanning(int32_t first, int32_t last)
{
    const uint64_t bits = uint64_t(uint32_t(first)) | uint64_t(uint32_t(last)) << 32;
    SourceLocation location;
    std::memcpy(&location, &bits, sizeof location);
    return location;
}

// The parser's value stack copies values bytewise and never constructs them, so every member
// of ParserValue is trivial; these mirror the tree's value types without their initialisers.
struct TimeValue {
    int32_t event;
    int32_t hour;
    int32_t minute;
};

struct NthEntryValue {
    int32_t begin;
    int32_t end;
};

struct DateOffsetValue {
    int16_t dayOffset;
    int8_t weekday;
    int8_t nthWeekday;
};

struct DateValue {
    int32_t year;
    int32_t month;
    int32_t day;
    uint8_t variableDate;
    DateOffsetValue offset;
};

/// A chain under construction: the owned head and a borrowed tail, so appending costs O(1).
template<typename T>
struct ChainValue {
    T *head;
    T *tail;
};

/// The same for chains held inside a heap object.
template<typename T>
struct Chain {
    std::unique_ptr<T> head;
    T *tail = nullptr;

    void append(ChainValue<T> other)
    {
        if (!other.head) {
            return;
        }
        if (head) {
            tail->next.reset(other.head);
        } else {
            head.reset(other.head);
        }
        tail = other.tail;
    }
    void take(Chain &other)
    {
        head = std::move(other.head);
        tail = other.tail;
        other.tail = nullptr;
    }
};

/// The selector part of a rule while it is being parsed.
struct Selectors {
    Chain<Timespan> time;
    Chain<WeekdayRange> weekday;
    Chain<Week> week;
    Chain<MonthdayRange> monthday;
    Chain<YearRange> year;
    TextRef wideRangeSelectorComment{nullptr, 0};
    bool seen24_7 = false;
    bool colonAfterWideRangeSelector = false;

    // Nearly every rule read takes one or two of these for the length of its parse, so the thread
    // keeps freed ones for the next rule instead of going to the allocator each time.
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size) noexcept;
};

/// A weekday list with AND combinations while it is being parsed. Where one combination ends and
/// the next begins is known only at the next holiday or weekday written without a comma, so the
/// elements since the last such junction wait in `pending` (and, after a change between weekdays
/// and holidays, in `pendingOther`).
struct WeekdayAnd {
    WeekdayAnd() = default;
    WeekdayAnd(const WeekdayAnd &) = delete;
    WeekdayAnd &operator=(const WeekdayAnd &) = delete;
    ~WeekdayAnd()
    {
        delete done.head;
        delete first.head;
        delete pending.head;
        delete pendingOther.head;
    }

    ChainValue<WeekdayRange> done{nullptr, nullptr}; // the finished combinations
    ChainValue<WeekdayRange> first{nullptr, nullptr}; // the first operand of the open one
    ChainValue<WeekdayRange> pending{nullptr, nullptr};
    ChainValue<WeekdayRange> pendingOther{nullptr, nullptr};
    bool firstIsHolidays = false;
};

union ParserValue {
    int32_t number;
    TimeValue time;
    TextRef text;
    Rule *rule;
    Selectors *selectors;
    ChainValue<Timespan> timespan;
    ChainValue<WeekdayRange> weekdayRange;
    WeekdayAnd *weekdayAnd;
    NthSequence *nthSequence;
    NthEntryValue nthEntry;
    ChainValue<Week> week;
    ChainValue<MonthdayRange> monthdayRange;
    DateValue date;
    DateOffsetValue dateOffset;
    ChainValue<YearRange> yearRange;
};

class ParserContext;

/// Logs a syntax error of the current run and marks the expression as not parsable.
void reportParseError(const SourceLocation *location, ParserContext *context, const char *message);

/// Reports a syntax error at an unexpected token (-1: none read) given the tokens the automaton
/// could shift there; @p message is the line to log, null when the log would drop it.
void reportSyntaxError(const SourceLocation *location, ParserContext *context, int unexpected,
                       const int *expected, int count, const char *message);
/// Whether the debug line of a syntax error would be written.
bool isParseErrorLogged();

/// The checks of the grammar's actions whose failure ends a run.
enum class Rejection { Time, Nth, DayRange, YearRange };
/// Notes, for diagnostics, the check that failed over @p location; the action then aborts.
void rejectRun(ParserContext *context, const SourceLocation &location, Rejection what);

}

#endif
