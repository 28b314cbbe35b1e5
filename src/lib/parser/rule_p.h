// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the parsed form of an expression.
#ifndef VANTOR_RULE_P_H
#define VANTOR_RULE_P_H

#include <Vantor/interval.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vantor {

// Chains are singly linked through owning `next` pointers. Destruction unlinks iteratively, so
// a chain of any length is released without one stack frame per element.
template<typename T>
void releaseChain(std::unique_ptr<T> &head)
{
    while (head) {
        auto next = std::move(head->next);
        head = std::move(next);
    }
}

/// Attach @p tail behind the last element of the chain starting at @p head (or make it the head).
template<typename T>
void appendToChain(std::unique_ptr<T> &head, std::unique_ptr<T> &&tail)
{
    if (!head) {
        head = std::move(tail);
        return;
    }
    T *last = head.get();
    while (last->next) {
        last = last->next.get();
    }
    last->next = std::move(tail);
}

/// The last element of a chain, or null for an empty one.
template<typename T>
T *chainTail(T *head)
{
    if (!head) {
        return nullptr;
    }
    while (head->next) {
        head = head->next.get();
    }
    return head;
}

struct Time {
    enum Event : int32_t {
        NoEvent = 0,
        Dawn = 1,
        Sunrise = 2,
        Sunset = 3,
        Dusk = 4,
    };
    Event event = NoEvent;
    int32_t hour = 0;
    int32_t minute = 0;

    bool operator==(const Time &other) const
    {
        return event == other.event && hour == other.hour && minute == other.minute;
    }
    bool operator!=(const Time &other) const { return !(*this == other); }
};

struct Timespan {
    Time begin{Time::NoEvent, -1, -1};
    Time end{Time::NoEvent, -1, -1};
    int32_t interval = 0;
    bool openEnd = false;
    bool pointInTime = false;
    std::unique_ptr<Timespan> next;

    ~Timespan() { releaseChain(next); }

    /// The end used for evaluation: a span that begins where it ends lasts a full day.
    Time adjustedEnd() const;
};

/// Element-wise comparison of two time chains; `pointInTime` takes no part.
bool timespanChainsEqual(const Timespan *lhs, const Timespan *rhs);

struct NthEntry {
    int32_t begin = 0;
    int32_t end = 0;

    bool operator==(const NthEntry &other) const { return begin == other.begin && end == other.end; }
};

struct NthSequence {
    std::vector<NthEntry> sequence;

    bool operator==(const NthSequence &other) const { return sequence == other.sequence; }
};

struct WeekdayRange {
    enum HolidayKind : uint8_t {
        NoHoliday = 0,
        PublicHoliday = 1,
        SchoolHoliday = 2,
    };

    uint8_t beginDay = 0;
    uint8_t endDay = 0;
    std::unique_ptr<NthSequence> nthSequence;
    int16_t offset = 0;
    HolidayKind holiday = NoHoliday;
    std::unique_ptr<WeekdayRange> next;
    std::unique_ptr<WeekdayRange> lhsAndSelector;
    std::unique_ptr<WeekdayRange> rhsAndSelector;

    ~WeekdayRange() { releaseChain(next); }

    /// Element-wise comparison of the chains from here on, sequences and AND operands included.
    bool operator==(const WeekdayRange &other) const;
    bool operator!=(const WeekdayRange &other) const { return !(*this == other); }
};

struct Week {
    uint8_t beginWeek = 0;
    uint8_t endWeek = 0;
    uint8_t interval = 1;
    std::unique_ptr<Week> next;

    ~Week() { releaseChain(next); }
};

struct DateOffset {
    int16_t dayOffset = 0;
    int8_t weekday = 0;
    int8_t nthWeekday = 0;

    /// Adding an offset replaces the weekday part and sums the day offsets.
    DateOffset &operator+=(const DateOffset &other);
    bool operator==(const DateOffset &other) const
    {
        return dayOffset == other.dayOffset && weekday == other.weekday && nthWeekday == other.nthWeekday;
    }
};

struct Date {
    enum VariableDate : uint8_t {
        FixedDate = 0,
        Easter = 1,
    };

    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    VariableDate variableDate = FixedDate;
    DateOffset offset;

    /// Easter dates compare without year, month and day.
    bool operator==(const Date &other) const;
    bool operator!=(const Date &other) const { return !(*this == other); }
};

struct MonthdayRange {
    Date begin;
    Date end;
    std::unique_ptr<MonthdayRange> next;

    ~MonthdayRange() { releaseChain(next); }
};

struct YearRange {
    int32_t begin = 0;
    int32_t end = 0; // 0 = open-ended
    int32_t interval = 1;
    std::unique_ptr<YearRange> next;

    ~YearRange() { releaseChain(next); }
};

struct Rule {
    enum RuleType : int16_t {
        NormalRule = 0,
        AdditionalRule = 1,
        FallbackRule = 2,
    };

    QString comment;
    QString wideRangeSelectorComment;
    // Declaration order fixes destruction order: year, month-day, week, weekday, time, then the strings.
    std::unique_ptr<Timespan> timeSelector;
    std::unique_ptr<WeekdayRange> weekdaySelector;
    std::unique_ptr<Week> weekSelector;
    std::unique_ptr<MonthdayRange> monthdaySelector;
    std::unique_ptr<YearRange> yearSelector;
    bool seen24_7 = false;
    bool colonAfterWideRangeSelector = false;
    bool writtenAsOff = false;
    RuleType ruleType = NormalRule;
    Interval::State state = Interval::Invalid;

    /// The states the grammar reads: those of an interval, and "off", closed and written so.
    enum WrittenState : int32_t {
        WrittenOpen = Interval::Open,
        WrittenClosed = Interval::Closed,
        WrittenUnknown = Interval::Unknown,
        WrittenOff = 4,
    };

    Interval::State effectiveState() const;
    bool hasImplicitState() const { return state == Interval::Invalid; }
    /// Takes a WrittenState, as the grammar's number.
    void setState(int value);
    void copyStateFrom(const Rule &other);
    bool hasComment() const { return !comment.isEmpty(); }
    int selectorCount() const;
    bool hasSmallRangeSelector() const { return timeSelector || weekdaySelector; }
    bool hasWideRangeSelector() const;
    bool isEmpty() const;
};

}

#endif
