// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the tree-building steps behind the grammar's actions.
#ifndef VANTOR_TREEBUILDER_P_H
#define VANTOR_TREEBUILDER_P_H

#include "parservalue_p.h"

namespace Vantor {

class ParserContext;

// Rule list.
void addRuleOfType(ParserContext *context, Rule *rule, Rule::RuleType type);
void recoverRuleList(ParserContext *context, int column, int ruleType);

// Rules take ownership of the selectors and delete them; null stands for empty selectors.
Rule *newRule(Selectors *selectors);
Rule *newRule(Selectors *selectors, TextRef comment);
Rule *newRule(Selectors *selectors, int32_t state);
Rule *newRule(Selectors *selectors, int32_t state, TextRef comment);

// Selector sequences; the `take` steps move chains out of the second argument and delete it.
Selectors *selectors24_7();
Selectors *withColon(Selectors *selectors);
Selectors *takeSmallRange(Selectors *into, Selectors *from);
Selectors *takeMonthday(Selectors *into, Selectors *from);
Selectors *takeWeek(Selectors *into, Selectors *from);
Selectors *takeTime(Selectors *into, Selectors *from);
Selectors *commentSelectors(TextRef comment);

// Times.
Selectors *timeSelectors(ChainValue<Timespan> span);
Selectors *appendTime(Selectors *selectors, ChainValue<Timespan> span);
ChainValue<Timespan> pointInTime(TimeValue time, bool openEnd);
ChainValue<Timespan> timespan(TimeValue begin, TimeValue end, bool openEnd, int32_t interval);
TimeValue eventTime(TimeValue event, TimeValue offset, int sign);
TimeValue clockTime(int32_t hour, int32_t minute);
int32_t amHour(int32_t hour);
int32_t pmHour(int32_t hour);
bool checkTime(TimeValue time);

// Weekdays and holidays.
Selectors *weekdaySelectors(ChainValue<WeekdayRange> ranges);
ChainValue<WeekdayRange> andCombination(ChainValue<WeekdayRange> holidays, ChainValue<WeekdayRange> weekdays);
// AND combinations of weekdays and holidays, read left to right without forking the parser.
WeekdayAnd *newWeekdayAnd(ChainValue<WeekdayRange> first, bool firstIsHolidays, ChainValue<WeekdayRange> second);
WeekdayAnd *appendPending(WeekdayAnd *list, ChainValue<WeekdayRange> range);
WeekdayAnd *appendPendingOther(WeekdayAnd *list, ChainValue<WeekdayRange> range);
WeekdayAnd *splitAfterFirstPending(WeekdayAnd *list, ChainValue<WeekdayRange> range);
WeekdayAnd *splitAtKindChange(WeekdayAnd *list, ChainValue<WeekdayRange> range);
ChainValue<WeekdayRange> finishWeekdayAnd(WeekdayAnd *list);
void ambiguousWeekdayAnd(ParserContext *context, const SourceLocation &location, WeekdayAnd *list, ChainValue<WeekdayRange> range);
ChainValue<WeekdayRange> weekdayRange(int32_t beginDay, int32_t endDay);
ChainValue<WeekdayRange> nthWeekday(int32_t day, NthSequence *sequence, int32_t offset);
ChainValue<WeekdayRange> holiday(WeekdayRange::HolidayKind kind, int32_t offset);
NthSequence *newNthSequence(NthEntryValue entry);
NthSequence *appendNthEntry(NthSequence *sequence, NthEntryValue entry);
bool nthSingle(int32_t index, NthEntryValue &entry);
bool nthRange(int32_t begin, int32_t end, NthEntryValue &entry);
bool nthFromEnd(int32_t index, NthEntryValue &entry);

// Weeks.
Selectors *weekSelectors(ChainValue<Week> week);
Selectors *appendWeek(Selectors *selectors, ChainValue<Week> week);
ChainValue<Week> week(int32_t beginWeek, int32_t endWeek, int32_t interval);

// Month-day ranges and dates.
Selectors *monthdaySelectors(ChainValue<MonthdayRange> range);
Selectors *appendMonthday(Selectors *selectors, ChainValue<MonthdayRange> range);
/// Appends days in the month of the last range; on failure deletes @p selectors and returns false.
bool addDayRange(Selectors *selectors, int32_t firstDay, int32_t lastDay);
ChainValue<MonthdayRange> monthdayRange(DateValue date);
ChainValue<MonthdayRange> monthdayRange(DateValue begin, DateValue end);
/// A range whose end takes the year and month it lacks from the begin.
ChainValue<MonthdayRange> filledRange(DateValue begin, DateValue end);
ChainValue<MonthdayRange> filledRange(DateValue begin, DateValue end, DateOffsetValue endOffset);
DateValue yearDate(int32_t year);
DateValue monthDate(int32_t year, int32_t month);
DateValue monthDate(int32_t year, int32_t month, DateOffsetValue offset);
DateValue fixedDate(int32_t year, int32_t month, int32_t day);
DateValue easterDate(int32_t dayOffset);
DateValue withYear(DateValue date, int32_t year);
DateValue withOffset(DateValue date, DateOffsetValue offset);
DateOffsetValue dateOffset(int32_t days, int32_t weekday, int32_t nthWeekday);

// Years.
Selectors *yearSelectors(ChainValue<YearRange> range);
Selectors *appendYear(Selectors *selectors, ChainValue<YearRange> range);
ChainValue<YearRange> yearRange(int32_t begin, int32_t end, int32_t interval);
bool boundedYearRange(int32_t begin, int32_t end, int32_t interval, ChainValue<YearRange> &range);

template<typename T>
ChainValue<T> appendChain(ChainValue<T> chain, ChainValue<T> more)
{
    chain.tail->next.reset(more.head);
    chain.tail = more.tail;
    return chain;
}

}

#endif
