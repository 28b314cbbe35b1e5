// SPDX-License-Identifier: LGPL-2.1-or-later
#include "treebuilder_p.h"
#include "parsercontext_p.h"

namespace Vantor {

namespace {
/// Freed Selectors blocks of one thread, up to a few: a parse holds only some at a time.
class SelectorsPool
{
public:
    // One pool exists per thread, so blocks are taken and given back without locks. A copy would
    // own the same list and free it twice, which is why copying is deleted.
    SelectorsPool() = default;
    SelectorsPool(const SelectorsPool &) = delete;
    SelectorsPool &operator=(const SelectorsPool &) = delete;
    ~SelectorsPool()
    {
        while (m_head) {
            // The link lives inside the block being freed, so it has to be read first.
            Block *next = m_head->next;
            ::operator delete(m_head);
            m_head = next;
        }
    }

    // Returns raw memory, either the block given back last or a fresh one from the global heap.
    // The constructor that a new expression runs afterwards overwrites the old link.
    void *take()
    {
        if (!m_head) {
            return ::operator new(sizeof(Selectors));
        }
        Block *block = m_head;
        m_head = block->next;
        --m_count;
        return block;
    }

    void give(void *memory)
    {
        // A full pool passes the block on to the global heap, so a burst of frees leaves at most
        // Capacity blocks parked here.
        if (m_count == Capacity) {
            ::operator delete(memory);
            return;
        }
        // The Selectors object is already destroyed at this point, so its memory can be reused for
        // the list link.
        auto *block = static_cast<Block *>(memory);
        block->next = m_head;
        m_head = block;
        ++m_count;
    }

private:
    struct Block {
        Block *next;
    };
    static_assert(sizeof(Selectors) >= sizeof(Block), "a freed block holds the link to the next");
    static constexpr int Capacity = 8;
    Block *m_head = nullptr;
    // Equals the length of the list at m_head; take() and give() must change both together.
    int m_count = 0;
};

thread_local SelectorsPool selectorsPool;

// Wraps one node as a chain whose head and tail are the same, the form that the append steps
// expect.
template<typename T>
ChainValue<T> single(T *node)
{
    return ChainValue<T>{node, node};
}

Time toTime(TimeValue value)
{
    return Time{static_cast<Time::Event>(value.event), value.hour, value.minute};
}

Date toDate(const DateValue &value)
{
    Date date;
    date.year = value.year;
    date.month = value.month;
    date.day = value.day;
    date.variableDate = static_cast<Date::VariableDate>(value.variableDate);
    date.offset.dayOffset = value.offset.dayOffset;
    date.offset.weekday = value.offset.weekday;
    date.offset.nthWeekday = value.offset.nthWeekday;
    return date;
}

// Decodes the text into a QString of its own; a null data pointer gives a null string.
QString toString(TextRef text)
{
    return text.data ? QString::fromUtf8(text.data, text.size) : QString();
}

// Moves the selector chains into a new rule, then deletes the emptied holder. With null selectors
// the rule keeps its default members.
Rule *ruleFrom(Selectors *selectors)
{
    auto *rule = new Rule;
    if (selectors) {
        rule->timeSelector = std::move(selectors->time.head);
        rule->weekdaySelector = std::move(selectors->weekday.head);
        rule->weekSelector = std::move(selectors->week.head);
        rule->monthdaySelector = std::move(selectors->monthday.head);
        rule->yearSelector = std::move(selectors->year.head);
        rule->wideRangeSelectorComment = toString(selectors->wideRangeSelectorComment);
        rule->seen24_7 = selectors->seen24_7;
        rule->colonAfterWideRangeSelector = selectors->colonAfterWideRangeSelector;
        delete selectors;
    }
    return rule;
}
}

// A class derived from Selectors would inherit this operator with a different size, and pooled
// blocks fit exactly sizeof(Selectors). Other sizes therefore go to the global heap, and the
// delete operator must make the same distinction.
void *Selectors::operator new(std::size_t size)
{
    return size == sizeof(Selectors) ? selectorsPool.take() : ::operator new(size);
}

void Selectors::operator delete(void *block, std::size_t size) noexcept
{
    if (size == sizeof(Selectors)) {
        selectorsPool.give(block);
    } else {
        ::operator delete(block);
    }
}

void addRuleOfType(ParserContext *context, Rule *rule, Rule::RuleType type)
{
    // Set before the hand-over, so addRule() receives the rule with its type in place.
    rule->ruleType = type;
    context->addRule(rule);
}

void recoverRuleList(ParserContext *context, int column, int ruleType)
{
    context->restartFrom(column, ruleType);
    context->recoveryPending = true;
}

Rule *newRule(Selectors *selectors)
{
    return ruleFrom(selectors);
}

Rule *newRule(Selectors *selectors, TextRef comment)
{
    auto *rule = ruleFrom(selectors);
    rule->comment = toString(comment);
    return rule;
}

Rule *newRule(Selectors *selectors, int32_t state)
{
    auto *rule = ruleFrom(selectors);
    rule->setState(state);
    return rule;
}

Rule *newRule(Selectors *selectors, int32_t state, TextRef comment)
{
    auto *rule = newRule(selectors, comment);
    rule->setState(state);
    return rule;
}

Selectors *selectors24_7()
{
    auto *selectors = new Selectors;
    selectors->seen24_7 = true;
    return selectors;
}

// Changes the given object in place and returns it; the pointer must not be null.
Selectors *withColon(Selectors *selectors)
{
    selectors->colonAfterWideRangeSelector = true;
    return selectors;
}

// Carries over times and weekdays. Whatever else the second argument holds is dropped when it is
// deleted.
Selectors *takeSmallRange(Selectors *into, Selectors *from)
{
    into->time.take(from->time);
    into->weekday.take(from->weekday);
    delete from;
    return into;
}

Selectors *takeMonthday(Selectors *into, Selectors *from)
{
    into->monthday.take(from->monthday);
    delete from;
    return into;
}

Selectors *takeWeek(Selectors *into, Selectors *from)
{
    into->week.take(from->week);
    delete from;
    return into;
}

Selectors *takeTime(Selectors *into, Selectors *from)
{
    into->time.take(from->time);
    delete from;
    return into;
}

// A leading comment counts as a wide range selector followed by a colon, so both fields are set
// together. The comment stays a TextRef until ruleFrom() converts it.
Selectors *commentSelectors(TextRef comment)
{
    auto *selectors = new Selectors;
    selectors->wideRangeSelectorComment = comment;
    selectors->colonAfterWideRangeSelector = true;
    return selectors;
}

Selectors *timeSelectors(ChainValue<Timespan> span)
{
    auto *selectors = new Selectors;
    selectors->time.append(span);
    return selectors;
}

Selectors *appendTime(Selectors *selectors, ChainValue<Timespan> span)
{
    selectors->time.append(span);
    return selectors;
}

// Begin and end are equal here; the flag tells this apart from a span that merely has equal ends.
ChainValue<Timespan> pointInTime(TimeValue time, bool openEnd)
{
    auto *span = new Timespan;
    span->begin = span->end = toTime(time);
    span->pointInTime = true;
    span->openEnd = openEnd;
    return single(span);
}

ChainValue<Timespan> timespan(TimeValue begin, TimeValue end, bool openEnd, int32_t interval)
{
    auto *span = new Timespan;
    span->begin = toTime(begin);
    span->end = toTime(end);
    span->openEnd = openEnd;
    span->interval = interval;
    return single(span);
}

// Applies the sign to hour and minute alike: an offset of 1:30 with sign -1 becomes hour -1,
// minute -30. Such values fail checkTime(), which suits clock times.
TimeValue eventTime(TimeValue event, TimeValue offset, int sign)
{
    return TimeValue{event.event, sign * offset.hour, sign * offset.minute};
}

TimeValue clockTime(int32_t hour, int32_t minute)
{
    return TimeValue{Time::NoEvent, hour, minute};
}

// 12 am is midnight, hour 0; other hours pass through unchanged.
int32_t amHour(int32_t hour)
{
    return hour == 12 ? 0 : hour;
}

// 12 pm is noon and stays 12, while 1 becomes 13. Hours from 12 up are left as they are.
int32_t pmHour(int32_t hour)
{
    return hour < 12 ? hour + 12 : hour;
}

// Hours above 24 are accepted up to 48, so a time past midnight can be written as 26:00.
bool checkTime(TimeValue time)
{
    return time.hour >= 0 && time.hour <= 48 && time.minute >= 0 && time.minute <= 59;
}

Selectors *weekdaySelectors(ChainValue<WeekdayRange> ranges)
{
    auto *selectors = new Selectors;
    selectors->weekday.append(ranges);
    return selectors;
}

// Builds one range that owns both operand chains. The holidays must come first, whatever their
// order in the input.
ChainValue<WeekdayRange> andCombination(ChainValue<WeekdayRange> holidays, ChainValue<WeekdayRange> weekdays)
{
    auto *range = new WeekdayRange;
    range->lhsAndSelector.reset(holidays.head);
    range->rhsAndSelector.reset(weekdays.head);
    return single(range);
}

namespace {
// Empties the source while copying its pointers out, so that two chains do not claim the same
// nodes.
ChainValue<WeekdayRange> takeChain(ChainValue<WeekdayRange> &chain)
{
    const ChainValue<WeekdayRange> taken = chain;
    chain = {nullptr, nullptr};
    return taken;
}

void appendTo(ChainValue<WeekdayRange> &chain, ChainValue<WeekdayRange> more)
{
    // appendChain() dereferences the tail, so an empty chain is replaced instead of extended.
    chain = chain.head ? appendChain(chain, more) : more;
}

/// Closes the open combination: its first operand with @p second.
void closeCombination(WeekdayAnd *list, ChainValue<WeekdayRange> second)
{
    // The flag tells which side the first operand belongs on, since andCombination() expects
    // holidays before weekdays. Taking the operand leaves list->first empty for the caller to
    // refill.
    ChainValue<WeekdayRange> first = takeChain(list->first);
    appendTo(list->done, list->firstIsHolidays ? andCombination(first, second) : andCombination(second, first));
}
}

// Starts a list with one open combination. Finished ones collect in done, while first and pending
// hold the two operands of the open one. Elements of the kind opposite to first go to pending,
// those of the same kind as first to pendingOther, until a later junction shows where the
// combination ends.
WeekdayAnd *newWeekdayAnd(ChainValue<WeekdayRange> first, bool firstIsHolidays, ChainValue<WeekdayRange> second)
{
    auto *list = new WeekdayAnd;
    list->first = first;
    list->firstIsHolidays = firstIsHolidays;
    list->pending = second;
    return list;
}

WeekdayAnd *appendPending(WeekdayAnd *list, ChainValue<WeekdayRange> range)
{
    appendTo(list->pending, range);
    return list;
}

WeekdayAnd *appendPendingOther(WeekdayAnd *list, ChainValue<WeekdayRange> range)
{
    appendTo(list->pendingOther, range);
    return list;
}

// Handles a junction after two pending elements of one kind. With first PH, pending Mo,Tu and
// range SH, PH and Mo are closed as one combination, then Tu becomes the new first operand with SH
// pending. Needs at least two pending elements.
WeekdayAnd *splitAfterFirstPending(WeekdayAnd *list, ChainValue<WeekdayRange> range)
{
    ChainValue<WeekdayRange> pending = takeChain(list->pending);
    // release() cuts the chain after its first node. Without that, the closed combination would
    // also own the nodes that become the next first operand.
    ChainValue<WeekdayRange> second{pending.head->next.release(), pending.tail};
    pending.tail = pending.head;
    closeCombination(list, pending);
    list->first = second;
    // The new first operand comes from pending, which holds the opposite kind, so the flag flips.
    list->firstIsHolidays = !list->firstIsHolidays;
    list->pending = range;
    return list;
}

// Handles a junction after the kind has changed back. With first PH, pending Mo, pendingOther SH
// and range Tu, PH and Mo are closed, then SH is joined with Tu. The flag stays, because
// pendingOther has the same kind as first.
WeekdayAnd *splitAtKindChange(WeekdayAnd *list, ChainValue<WeekdayRange> range)
{
    closeCombination(list, takeChain(list->pending));
    list->first = takeChain(list->pendingOther);
    list->pending = range;
    return list;
}

ChainValue<WeekdayRange> finishWeekdayAnd(WeekdayAnd *list)
{
    closeCombination(list, takeChain(list->pending));
    // Detached before the list is deleted, as the chain goes on to the caller.
    const ChainValue<WeekdayRange> done = takeChain(list->done);
    delete list;
    return done;
}

void ambiguousWeekdayAnd(ParserContext *context, const SourceLocation &location, WeekdayAnd *list, ChainValue<WeekdayRange> range)
{
    // More than one element of the same kind between two junctions: any of them could start the next combination.
    delete list;
    // Deleting the head frees the whole chain, as each node owns the next.
    delete range.head;
    reportParseError(&location, context, "syntax is ambiguous");
}

ChainValue<WeekdayRange> weekdayRange(int32_t beginDay, int32_t endDay)
{
    auto *range = new WeekdayRange;
    range->beginDay = static_cast<uint8_t>(beginDay);
    range->endDay = static_cast<uint8_t>(endDay);
    return single(range);
}

// Stores a single day as a range with equal ends; the range takes ownership of the sequence.
ChainValue<WeekdayRange> nthWeekday(int32_t day, NthSequence *sequence, int32_t offset)
{
    auto chain = weekdayRange(day, day);
    chain.head->nthSequence.reset(sequence);
    chain.head->offset = static_cast<int16_t>(offset);
    return chain;
}

ChainValue<WeekdayRange> holiday(WeekdayRange::HolidayKind kind, int32_t offset)
{
    auto *range = new WeekdayRange;
    range->holiday = kind;
    range->offset = static_cast<int16_t>(offset);
    return single(range);
}

NthSequence *newNthSequence(NthEntryValue entry)
{
    return appendNthEntry(new NthSequence, entry);
}

NthSequence *appendNthEntry(NthSequence *sequence, NthEntryValue entry)
{
    sequence->sequence.push_back(NthEntry{entry.begin, entry.end});
    return sequence;
}

// The entry is written even when the check fails, so use it only if the result is true. The same
// holds for nthRange() and nthFromEnd().
bool nthSingle(int32_t index, NthEntryValue &entry)
{
    entry = NthEntryValue{index, index};
    return index >= 1 && index <= 5;
}

// The begin must be strictly smaller: 2 to 4 passes, 3 to 3 does not.
bool nthRange(int32_t begin, int32_t end, NthEntryValue &entry)
{
    entry = NthEntryValue{begin, end};
    return begin >= 1 && end <= 5 && begin < end;
}

// Counts from the end are stored as negative numbers: index 2 gives the entry -2 to -2. The range
// check applies to the positive index.
bool nthFromEnd(int32_t index, NthEntryValue &entry)
{
    entry = NthEntryValue{-index, -index};
    return index >= 1 && index <= 5;
}

Selectors *weekSelectors(ChainValue<Week> week)
{
    auto *selectors = new Selectors;
    selectors->week.append(week);
    return selectors;
}

Selectors *appendWeek(Selectors *selectors, ChainValue<Week> week)
{
    selectors->week.append(week);
    return selectors;
}

ChainValue<Week> week(int32_t beginWeek, int32_t endWeek, int32_t interval)
{
    // The fields are 8 bits wide; larger numbers keep their low byte.
    auto *w = new Week;
    w->beginWeek = static_cast<uint8_t>(beginWeek);
    w->endWeek = static_cast<uint8_t>(endWeek);
    w->interval = static_cast<uint8_t>(interval);
    return single(w);
}

Selectors *monthdaySelectors(ChainValue<MonthdayRange> range)
{
    auto *selectors = new Selectors;
    selectors->monthday.append(range);
    return selectors;
}

Selectors *appendMonthday(Selectors *selectors, ChainValue<MonthdayRange> range)
{
    selectors->monthday.append(range);
    return selectors;
}

bool addDayRange(Selectors *selectors, int32_t firstDay, int32_t lastDay)
{
    // The action that fails owns its right-hand values, so the selectors go here.
    const MonthdayRange *last = selectors->monthday.tail;
    // A bare day number has a clear month only if the last range stays within one. After Jan 5,
    // the days 7 to 9 become Jan 7 to Jan 9; after Jan 30 to Feb 2 the call fails.
    if (!last || last->begin.year != last->end.year || last->begin.month != last->end.month) {
        delete selectors;
        return false;
    }
    auto *range = new MonthdayRange;
    // Copies year, month and the other date fields from the last range; the days are replaced
    // next.
    range->begin = range->end = last->end;
    range->begin.day = firstDay;
    range->end.day = lastDay;
    selectors->monthday.append(single(range));
    return true;
}

ChainValue<MonthdayRange> monthdayRange(DateValue date)
{
    return monthdayRange(date, date);
}

ChainValue<MonthdayRange> monthdayRange(DateValue begin, DateValue end)
{
    auto *range = new MonthdayRange;
    range->begin = toDate(begin);
    range->end = toDate(end);
    return single(range);
}

ChainValue<MonthdayRange> filledRange(DateValue begin, DateValue end)
{
    // Zero marks a missing part. With begin 2024, month 12, day 24 and an end holding just day 26,
    // the end becomes 2024, month 12, day 26.
    if (end.year == 0) {
        end.year = begin.year;
    }
    if (end.month == 0) {
        end.month = begin.month;
    }
    return monthdayRange(begin, end);
}

ChainValue<MonthdayRange> filledRange(DateValue begin, DateValue end, DateOffsetValue endOffset)
{
    auto chain = filledRange(begin, end);
    // Added to the offset the end date already carries; the begin is left alone.
    chain.head->end.offset += DateOffset{endOffset.dayOffset, endOffset.weekday, endOffset.nthWeekday};
    return chain;
}

// Month and day stay 0, meaning not given.
DateValue yearDate(int32_t year)
{
    return fixedDate(year, 0, 0);
}

DateValue monthDate(int32_t year, int32_t month)
{
    return fixedDate(year, month, 0);
}

DateValue monthDate(int32_t year, int32_t month, DateOffsetValue offset)
{
    auto date = fixedDate(year, month, 0);
    date.offset = offset;
    return date;
}

DateValue fixedDate(int32_t year, int32_t month, int32_t day)
{
    return DateValue{year, month, day, Date::FixedDate, DateOffsetValue{0, 0, 0}};
}

// Has no year, month or day of its own, just the kind and an offset in days; withYear() can set
// the year.
DateValue easterDate(int32_t dayOffset)
{
    return DateValue{0, 0, 0, Date::Easter, DateOffsetValue{static_cast<int16_t>(dayOffset), 0, 0}};
}

DateValue withYear(DateValue date, int32_t year)
{
    date.year = year;
    return date;
}

// Day offsets add up, while weekday and nthWeekday are replaced: a date with day offset 1 given an
// offset of 2 days ends at 3.
DateValue withOffset(DateValue date, DateOffsetValue offset)
{
    date.offset.weekday = offset.weekday;
    date.offset.nthWeekday = offset.nthWeekday;
    date.offset.dayOffset = static_cast<int16_t>(date.offset.dayOffset + offset.dayOffset);
    return date;
}

DateOffsetValue dateOffset(int32_t days, int32_t weekday, int32_t nthWeekday)
{
    return DateOffsetValue{static_cast<int16_t>(days), static_cast<int8_t>(weekday), static_cast<int8_t>(nthWeekday)};
}

Selectors *yearSelectors(ChainValue<YearRange> range)
{
    auto *selectors = new Selectors;
    selectors->year.append(range);
    return selectors;
}

Selectors *appendYear(Selectors *selectors, ChainValue<YearRange> range)
{
    selectors->year.append(range);
    return selectors;
}

ChainValue<YearRange> yearRange(int32_t begin, int32_t end, int32_t interval)
{
    auto *range = new YearRange;
    range->begin = begin;
    range->end = end;
    range->interval = interval;
    return single(range);
}

// Equal years are accepted. On failure nothing is allocated and the output argument keeps its
// value.
bool boundedYearRange(int32_t begin, int32_t end, int32_t interval, ChainValue<YearRange> &range)
{
    if (end < begin) {
        return false;
    }
    range = yearRange(begin, end, interval);
    return true;
}

}
