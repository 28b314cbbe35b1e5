/* SPDX-License-Identifier: LGPL-2.1-or-later */
%require "3.8"
%glr-parser
%define api.pure
%define api.prefix {vantor}
%define api.value.type {union Vantor::ParserValue}
%define api.location.type {Vantor::SourceLocation}
%define parse.error custom
%locations
%parse-param {Vantor::ParserContext *context} {void *scanner}
%lex-param {void *scanner}

/* The 17 conflicts are resolved at run time by forking; where one reading wins, it wins because the
   other fork dies on the next token:
   T_YEAR starting a selector, on T_SLASH: shift wins, "2020/2" is a year with a step.
   T_YEAR starting a selector, on T_COMMA: month-day "2020" and year list "2020,2021" both go on;
     where both read to the end ("2011,2012 Jan 01"), the year list wins by %dprec, as people mean it.
   T_MONTH starting a range, on T_WEEKDAY: shift wins, "Mar Su[-1]" is an offset month.
   T_MONTH starting a range, on T_INTEGER: shift wins, "Jan 01" is a date.
   TimeSelector alone, on T_SLASH: shift wins, "/" after a time continues the time list.
   MonthdaySelector alone, on ", ": shift wins, a day number continues the date list.
   T_YEAR T_MONTH, on T_INTEGER: shift wins, the day belongs to the date.
   WeekdaySelector TimeSelector, on T_SLASH: shift wins, as for a time list alone.
   T_MINUS after a date, on T_INTEGER: shift wins, "-2 days" is an offset.
   YearSelector MonthdaySelector, on ", ": shift wins, as for a date list alone.
   T_YEAR RangeSeparator T_YEAR, on T_SLASH: shift wins, the step follows the range.
   Time RangeSeparator Time, on T_SLASH: shift wins, the step follows the span.
   WeekdaySelector T_COLON TimeSelector, on T_SLASH: shift wins, as for a time list alone.
   T_YEAR after a comma in a year list, on T_SLASH: shift wins, the step follows the year.
   T_INTEGER T_MINUS T_INTEGER after "week", on T_SLASH: shift wins, the step follows the weeks.
   Month, weekday and index in brackets, on T_MINUS: shift wins, "-1 day" is an offset.
   Month, weekday and negative index in brackets, on T_MINUS: shift wins, as above. */
%expect 16
%expect-rr 1

%code requires {
#include "parservalue_p.h"
namespace Vantor {
class ParserContext;
}
}

%code {
#include "parserstack_p.h"
#include "treebuilder_p.h"
#include "parsercontext_p.h"

// Typical values stay within a few dozen stack entries; a deeper run doubles the stack.
#define YYINITDEPTH 32
#define YYMAXDEPTH 10000
#define YYMALLOC Vantor::parserStackAllocate
#define YYREALLOC Vantor::parserStackReallocate
#define YYFREE Vantor::parserStackRelease

// A reduced symbol spans from its first right-hand symbol to its last.
#define YYLLOC_DEFAULT(Current, Rhs, N) \
    (Current) = Vantor::spanning((N) ? YYRHSLOC(Rhs, 1).firstColumn : YYRHSLOC(Rhs, 0).lastColumn, YYRHSLOC(Rhs, N).lastColumn)

int vantorlex(Vantor::ParserValue *value, Vantor::SourceLocation *location, void *scanner);

// A failed check in an action ends the run; the diagnostics learn where and what.
#define REJECT(location, what) do { rejectRun(context, (location), Rejection::what); YYABORT; } while (false)

static void vantorerror(Vantor::SourceLocation *location, Vantor::ParserContext *context, void *, const char *message)
{
    Vantor::reportParseError(location, context, message);
}

using namespace Vantor;
}

%initial-action { @$ = SourceLocation{1, 1}; }

%token T_NORMAL_RULE_SEPARATOR
%token T_ADDITIONAL_RULE_SEPARATOR
%token T_FALLBACK_SEPARATOR
%token <number> T_STATE
%token T_24_7
%token <number> T_YEAR
%token T_PLUS
%token T_MINUS
%token T_SLASH
%token T_COLON
%token T_COMMA
%token T_ALT_TIME_SEP
%token T_ALT_TIME_SEP_OR_SUFFIX
%token <number> T_ALT_TIME_AM
%token <number> T_ALT_TIME_PM
%token <number> T_4DIGIT_TIME
%token T_ALT_RANGE_SEP
%token <time> T_EVENT
%token T_LBRACKET
%token T_RBRACKET
%token T_LPAREN
%token T_RPAREN
%token T_PH
%token T_SH
%token T_KEYWORD_DAY
%token T_KEYWORD_WEEK
%token T_EASTER
%token T_WHITSUN
%token <number> T_WEEKDAY
%token <number> T_MONTH
%token <number> T_INTEGER
%token <text> T_COMMENT
%token T_INVALID

%nterm Ruleset
%nterm <rule> Rule
%nterm <selectors> SelectorSequence WideRangeSelector SmallRangeSelector TimeSelector
%nterm <timespan> Timespan
%nterm <time> Time VariableTime
%nterm <selectors> WeekdaySelector
%nterm <weekdayRange> WeekdayList HolidayList MixedWeekdayList WeekdayRange Holiday
%nterm <weekdayAnd> AndHolidays AndWeekdays AndHolidays1 AndWeekdays1 AndHolidays2 AndWeekdays2 AndHolidaysMore AndWeekdaysMore
%nterm <weekdayAnd> AndHolidaysThenWeekdays AndWeekdaysThenHolidays
%nterm <nthSequence> NthSequence
%nterm <nthEntry> NthEntry
%nterm <number> DayOffset
%nterm <selectors> WeekSelector
%nterm <week> Week
%nterm <selectors> MonthdaySelector
%nterm <monthdayRange> MonthdayRange MonthdayRangeAdditional
%nterm <dateOffset> DateOffset
%nterm <date> DateFrom DateTo VariableDate
%nterm <dateOffset> AltMonthdayOffset
%nterm <selectors> YearSelector YearSelectorCombined
%nterm <yearRange> YearRange YearRangeStandalone
%nterm <time> ExtendedHourMinute
%nterm RangeSeparator

%destructor { delete $$; } <rule> <selectors> <nthSequence> <weekdayAnd>
%destructor { delete $$.head; } <timespan> <weekdayRange> <week> <monthdayRange> <yearRange>

%start Ruleset

%%

Ruleset:
    Rule                                        { context->locateRule(@1); context->addRule($1); }
  | Ruleset T_NORMAL_RULE_SEPARATOR Rule        { context->locateRule(@3); context->addRule($3); }
  | Ruleset T_ADDITIONAL_RULE_SEPARATOR Rule    { context->locateRule(@3); addRuleOfType(context, $3, Rule::AdditionalRule); }
  | Ruleset T_FALLBACK_SEPARATOR Rule           { context->locateRule(@3); addRuleOfType(context, $3, Rule::FallbackRule); }
  | Ruleset T_SLASH error                       { if (context->hasRestartPosition()) YYERROR; recoverRuleList(context, @3.firstColumn, Rule::NormalRule); yyerrok; }
  | Ruleset error                               { if (context->hasRestartPosition()) YYERROR; recoverRuleList(context, @2.firstColumn, DeriveRuleType); yyerrok; }
;

Rule:
    SelectorSequence                            { $$ = newRule($1); }
  | SelectorSequence T_COMMENT                  { $$ = newRule($1, $2); }
  | SelectorSequence T_STATE                    { $$ = newRule($1, $2); }
  | SelectorSequence T_STATE T_COMMENT          { $$ = newRule($1, $2, $3); }
  | T_COMMENT                                   { $$ = newRule(nullptr, $1); }
  | T_STATE                                     { $$ = newRule(nullptr, $1); }
  | T_STATE T_COMMENT                           { $$ = newRule(nullptr, $1, $2); }
;

SelectorSequence:
    T_24_7                                      { $$ = selectors24_7(); }
  | SmallRangeSelector                          { $$ = $1; }
  | WideRangeSelector                           { $$ = $1; }
  | WideRangeSelector T_COLON                   { $$ = withColon($1); }
  | WideRangeSelector SmallRangeSelector        { $$ = takeSmallRange($1, $2); }
  | WideRangeSelector T_COLON SmallRangeSelector { $$ = withColon(takeSmallRange($1, $3)); }
;

WideRangeSelector:
    YearSelector                                { $$ = $1; }
  | MonthdaySelector %dprec 1                   { $$ = $1; }
  | WeekSelector                                { $$ = $1; }
  | YearSelector MonthdaySelector %dprec 2      { $$ = takeMonthday($1, $2); }
  | YearSelector WeekSelector                   { $$ = takeWeek($1, $2); }
  | MonthdaySelector WeekSelector %dprec 1      { $$ = takeWeek($1, $2); }
  | YearSelector MonthdaySelector WeekSelector %dprec 2 { $$ = takeWeek(takeMonthday($1, $2), $3); }
  | T_COMMENT T_COLON                           { $$ = commentSelectors($1); }
;

SmallRangeSelector:
    TimeSelector                                { $$ = $1; }
  | WeekdaySelector                             { $$ = $1; }
  | WeekdaySelector T_COLON                     { $$ = $1; }
  | WeekdaySelector TimeSelector                { $$ = takeTime($1, $2); }
  | WeekdaySelector T_COLON TimeSelector        { $$ = takeTime($1, $3); }
;

TimeSelector:
    Timespan                                    { $$ = timeSelectors($1); }
  | TimeSelector T_COMMA Timespan               { $$ = appendTime($1, $3); }
  | TimeSelector T_COMMA error                  { $$ = $1; context->restartFrom(@3.firstColumn, Rule::AdditionalRule); yyerrok; }
  | TimeSelector T_SLASH Time error             { $$ = $1; context->restartFrom(@3.firstColumn, Rule::AdditionalRule); yyerrok; }
;

Timespan:
    Time                                        { $$ = pointInTime($1, false); }
  | Time T_PLUS                                 { $$ = pointInTime($1, true); }
  | Time RangeSeparator Time                    { $$ = timespan($1, $3, false, 0); }
  | Time RangeSeparator Time T_PLUS             { $$ = timespan($1, $3, true, 0); }
  | Time RangeSeparator Time T_SLASH T_INTEGER  { $$ = timespan($1, $3, false, $5); }
  | Time RangeSeparator Time T_SLASH ExtendedHourMinute { $$ = timespan($1, $3, false, $5.hour * 60 + $5.minute); }
;

Time:
    ExtendedHourMinute                          { $$ = $1; }
  | VariableTime                                { $$ = $1; }
;

VariableTime:
    T_EVENT                                     { $$ = $1; }
  | T_LPAREN T_EVENT T_PLUS ExtendedHourMinute T_RPAREN  { $$ = eventTime($2, $4, 1); }
  | T_LPAREN T_EVENT T_MINUS ExtendedHourMinute T_RPAREN { $$ = eventTime($2, $4, -1); }
;

WeekdaySelector:
    WeekdayList                                 { $$ = weekdaySelectors($1); }
  | HolidayList                                 { $$ = weekdaySelectors($1); }
  | MixedWeekdayList                            { $$ = weekdaySelectors($1); }
  | AndHolidays                                 { $$ = weekdaySelectors(finishWeekdayAnd($1)); }
  | AndWeekdays                                 { $$ = weekdaySelectors(finishWeekdayAnd($1)); }
;

/* Weekday lists read without forking, so that a list of any length parses in one pass. A list
   is plain while all its separators are commas; a holiday written after weekdays without one, or
   weekdays after holidays, makes the list AND combinations. Past the first such junction, the
   elements up to the next one wait: one of a kind ends the open combination, two split between
   it and the next, more are ambiguous; after a change of kind the combination ends at the change. */
WeekdayList:
    WeekdayRange                                { $$ = $1; }
  | WeekdayList T_COMMA WeekdayRange            { $$ = appendChain($1, $3); }
;

HolidayList:
    Holiday                                     { $$ = $1; }
  | HolidayList T_COMMA Holiday                 { $$ = appendChain($1, $3); }
;

MixedWeekdayList:
    WeekdayList T_COMMA Holiday                 { $$ = appendChain($1, $3); }
  | HolidayList T_COMMA WeekdayRange            { $$ = appendChain($1, $3); }
  | MixedWeekdayList T_COMMA WeekdayRange       { $$ = appendChain($1, $3); }
  | MixedWeekdayList T_COMMA Holiday            { $$ = appendChain($1, $3); }
;

/* The open combination's second operand is holidays (AndHolidays) or weekdays (AndWeekdays),
   with one, two or more elements of that kind since the junction. */
AndHolidays:
    AndHolidays1                                { $$ = $1; }
  | AndHolidays2                                { $$ = $1; }
  | AndHolidaysMore                             { $$ = $1; }
;

AndWeekdays:
    AndWeekdays1                                { $$ = $1; }
  | AndWeekdays2                                { $$ = $1; }
  | AndWeekdaysMore                             { $$ = $1; }
;

AndHolidays1:
    WeekdayList Holiday                         { $$ = newWeekdayAnd($1, false, $2); }
  | AndWeekdays2 Holiday                        { $$ = splitAfterFirstPending($1, $2); }
  | AndHolidaysThenWeekdays Holiday             { $$ = splitAtKindChange($1, $2); }
  | AndWeekdaysMore Holiday                     { $$ = nullptr; ambiguousWeekdayAnd(context, @$, $1, $2); YYABORT; }
;

AndWeekdays1:
    HolidayList WeekdayRange                    { $$ = newWeekdayAnd($1, true, $2); }
  | AndHolidays2 WeekdayRange                   { $$ = splitAfterFirstPending($1, $2); }
  | AndWeekdaysThenHolidays WeekdayRange        { $$ = splitAtKindChange($1, $2); }
  | AndHolidaysMore WeekdayRange                { $$ = nullptr; ambiguousWeekdayAnd(context, @$, $1, $2); YYABORT; }
;

AndHolidays2:
    AndHolidays1 T_COMMA Holiday                { $$ = appendPending($1, $3); }
;

AndWeekdays2:
    AndWeekdays1 T_COMMA WeekdayRange           { $$ = appendPending($1, $3); }
;

AndHolidaysMore:
    AndHolidays2 T_COMMA Holiday                { $$ = appendPending($1, $3); }
  | AndHolidaysMore T_COMMA Holiday             { $$ = appendPending($1, $3); }
;

AndWeekdaysMore:
    AndWeekdays2 T_COMMA WeekdayRange           { $$ = appendPending($1, $3); }
  | AndWeekdaysMore T_COMMA WeekdayRange        { $$ = appendPending($1, $3); }
;

/* Holidays since the junction, then weekdays: the open combination ends at the change. */
AndHolidaysThenWeekdays:
    AndHolidays1 T_COMMA WeekdayRange           { $$ = appendPendingOther($1, $3); }
  | AndHolidays2 T_COMMA WeekdayRange           { $$ = appendPendingOther($1, $3); }
  | AndHolidaysMore T_COMMA WeekdayRange        { $$ = appendPendingOther($1, $3); }
  | AndHolidaysThenWeekdays T_COMMA WeekdayRange { $$ = appendPendingOther($1, $3); }
;

AndWeekdaysThenHolidays:
    AndWeekdays1 T_COMMA Holiday                { $$ = appendPendingOther($1, $3); }
  | AndWeekdays2 T_COMMA Holiday                { $$ = appendPendingOther($1, $3); }
  | AndWeekdaysMore T_COMMA Holiday             { $$ = appendPendingOther($1, $3); }
  | AndWeekdaysThenHolidays T_COMMA Holiday     { $$ = appendPendingOther($1, $3); }
;

WeekdayRange:
    T_WEEKDAY                                   { $$ = weekdayRange($1, $1); }
  | T_WEEKDAY RangeSeparator T_WEEKDAY          { $$ = weekdayRange($1, $3); }
  | T_WEEKDAY T_LBRACKET NthSequence T_RBRACKET { $$ = nthWeekday($1, $3, 0); }
  | T_WEEKDAY T_LBRACKET NthSequence T_RBRACKET DayOffset { $$ = nthWeekday($1, $3, $5); }
;

Holiday:
    T_PH                                        { $$ = holiday(WeekdayRange::PublicHoliday, 0); }
  | T_PH DayOffset                              { $$ = holiday(WeekdayRange::PublicHoliday, $2); }
  | T_SH                                        { $$ = holiday(WeekdayRange::SchoolHoliday, 0); }
;

NthSequence:
    NthEntry                                    { $$ = newNthSequence($1); }
  | NthSequence T_COMMA NthEntry                { $$ = appendNthEntry($1, $3); }
;

NthEntry:
    T_INTEGER                                   { if (!nthSingle($1, $$)) REJECT(@$, Nth); }
  | T_INTEGER T_MINUS T_INTEGER                 { if (!nthRange($1, $3, $$)) REJECT(@$, Nth); }
  | T_MINUS T_INTEGER                           { if (!nthFromEnd($2, $$)) REJECT(@$, Nth); }
;

DayOffset:
    T_PLUS T_INTEGER T_KEYWORD_DAY              { $$ = $2; }
  | T_MINUS T_INTEGER T_KEYWORD_DAY             { $$ = -$2; }
;

WeekSelector:
    T_KEYWORD_WEEK Week                         { $$ = weekSelectors($2); }
  | WeekSelector T_COMMA Week                   { $$ = appendWeek($1, $3); }
;

Week:
    T_INTEGER                                   { $$ = week($1, $1, 1); }
  | T_INTEGER T_MINUS T_INTEGER                 { $$ = week($1, $3, 1); }
  | T_INTEGER T_MINUS T_INTEGER T_SLASH T_INTEGER { $$ = week($1, $3, $5); }
;

MonthdaySelector:
    MonthdayRange                               { $$ = monthdaySelectors($1); }
  | MonthdaySelector T_COMMA MonthdayRangeAdditional { $$ = appendMonthday($1, $3); }
  | MonthdaySelector T_COMMA T_INTEGER          { $$ = $1; if (!addDayRange($1, $3, $3)) REJECT(@$, DayRange); }
  | MonthdaySelector T_ADDITIONAL_RULE_SEPARATOR T_INTEGER { $$ = $1; if (!addDayRange($1, $3, $3)) REJECT(@$, DayRange); }
  | MonthdaySelector T_COMMA T_INTEGER T_MINUS T_INTEGER { $$ = $1; if (!addDayRange($1, $3, $5)) REJECT(@$, DayRange); }
  | MonthdaySelector T_ADDITIONAL_RULE_SEPARATOR T_INTEGER T_MINUS T_INTEGER { $$ = $1; if (!addDayRange($1, $3, $5)) REJECT(@$, DayRange); }
;

MonthdayRange:
    T_YEAR                                      { $$ = monthdayRange(yearDate($1)); }
  | MonthdayRangeAdditional                     { $$ = $1; }
;

MonthdayRangeAdditional:
    T_MONTH                                     { $$ = monthdayRange(monthDate(0, $1)); }
  | T_YEAR T_MONTH                              { $$ = monthdayRange(monthDate($1, $2)); }
  | T_MONTH RangeSeparator T_MONTH              { $$ = monthdayRange(monthDate(0, $1), monthDate(0, $3)); }
  | T_YEAR T_MONTH RangeSeparator T_MONTH       { $$ = monthdayRange(monthDate($1, $2), monthDate($1, $4)); }
  | T_YEAR T_MONTH RangeSeparator T_YEAR T_MONTH { $$ = monthdayRange(monthDate($1, $2), monthDate($4, $5)); }
  | T_MONTH AltMonthdayOffset RangeSeparator T_MONTH AltMonthdayOffset { $$ = monthdayRange(monthDate(0, $1, $2), monthDate(0, $4, $5)); }
  | DateFrom                                    { $$ = monthdayRange($1); }
  | DateFrom DateOffset                         { $$ = monthdayRange(withOffset($1, $2)); }
  | DateFrom RangeSeparator DateTo              { $$ = filledRange($1, $3); }
  | DateFrom DateOffset RangeSeparator DateTo   { $$ = filledRange(withOffset($1, $2), $4); }
  | DateFrom RangeSeparator DateTo DateOffset   { $$ = filledRange($1, $3, $4); }
  | DateFrom RangeSeparator T_MONTH AltMonthdayOffset { $$ = monthdayRange($1, monthDate($1.year, $3, $4)); }
  | T_MONTH AltMonthdayOffset RangeSeparator DateTo { $$ = monthdayRange(monthDate(0, $1, $2), $4); }
  | DateFrom DateOffset RangeSeparator T_MONTH AltMonthdayOffset { $$ = monthdayRange(withOffset($1, $2), monthDate($1.year, $4, $5)); }
  | T_MONTH AltMonthdayOffset RangeSeparator DateTo DateOffset { $$ = monthdayRange(monthDate(0, $1, $2), withOffset($4, $5)); }
  | DateFrom DateOffset RangeSeparator DateTo DateOffset { $$ = filledRange(withOffset($1, $2), $4, $5); }
;

DateOffset:
    T_PLUS T_WEEKDAY                            { $$ = dateOffset(0, $2, 1); }
  | T_MINUS T_WEEKDAY                           { $$ = dateOffset(0, $2, -1); }
  | DayOffset                                   { $$ = dateOffset($1, 0, 0); }
;

DateFrom:
    T_MONTH T_INTEGER                           { $$ = fixedDate(0, $1, $2); }
  | T_YEAR T_MONTH T_INTEGER                    { $$ = fixedDate($1, $2, $3); }
  | VariableDate                                { $$ = $1; }
  | T_YEAR VariableDate                         { $$ = withYear($2, $1); }
;

DateTo:
    DateFrom                                    { $$ = $1; }
  | T_INTEGER                                   { $$ = fixedDate(0, 0, $1); }
;

VariableDate:
    T_EASTER                                    { $$ = easterDate(0); }
  | T_WHITSUN                                   { $$ = easterDate(49); }
;

AltMonthdayOffset:
    T_WEEKDAY T_LBRACKET T_INTEGER T_RBRACKET   { $$ = dateOffset(0, $1, $3); }
  | T_WEEKDAY T_LBRACKET T_MINUS T_INTEGER T_RBRACKET { $$ = dateOffset(0, $1, -$4); }
  | T_WEEKDAY T_LBRACKET T_INTEGER T_RBRACKET DayOffset { $$ = dateOffset($5, $1, $3); }
  | T_WEEKDAY T_LBRACKET T_MINUS T_INTEGER T_RBRACKET DayOffset { $$ = dateOffset($6, $1, -$4); }
;

YearSelector:
    YearRangeStandalone                         { $$ = yearSelectors($1); }
  | YearSelectorCombined T_COMMA YearRange      { $$ = appendYear($1, $3); }
;

YearSelectorCombined:
    YearRange                                   { $$ = yearSelectors($1); }
  | YearSelectorCombined T_COMMA YearRange      { $$ = appendYear($1, $3); }
;

YearRange:
    T_YEAR                                      { $$ = yearRange($1, $1, 1); }
  | YearRangeStandalone                         { $$ = $1; }
;

YearRangeStandalone:
    T_YEAR RangeSeparator T_YEAR                { if (!boundedYearRange($1, $3, 1, $$)) REJECT(@$, YearRange); }
  | T_YEAR T_SLASH T_INTEGER                    { $$ = yearRange($1, 0, $3); }
  | T_YEAR RangeSeparator T_YEAR T_SLASH T_INTEGER { if (!boundedYearRange($1, $3, $5, $$)) REJECT(@$, YearRange); }
  | T_YEAR T_PLUS                               { $$ = yearRange($1, 0, 1); }
;

ExtendedHourMinute:
    T_INTEGER T_COLON T_INTEGER                 { $$ = clockTime($1, $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_ALT_TIME_SEP T_INTEGER          { $$ = clockTime($1, $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_COLON T_INTEGER T_ALT_TIME_SEP_OR_SUFFIX { $$ = clockTime($1, $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_ALT_TIME_SEP_OR_SUFFIX T_INTEGER { $$ = clockTime($1, $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_ALT_TIME_SEP_OR_SUFFIX          { $$ = clockTime($1, 0); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_COLON T_ALT_TIME_AM             { $$ = clockTime(amHour($1), $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_ALT_TIME_SEP T_ALT_TIME_AM      { $$ = clockTime(amHour($1), $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_COLON T_ALT_TIME_PM             { $$ = clockTime(pmHour($1), $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_INTEGER T_ALT_TIME_SEP T_ALT_TIME_PM      { $$ = clockTime(pmHour($1), $3); if (!checkTime($$)) REJECT(@$, Time); }
  | T_ALT_TIME_AM                               { $$ = clockTime(amHour($1), 0); if (!checkTime($$)) REJECT(@$, Time); }
  | T_ALT_TIME_PM                               { $$ = clockTime(pmHour($1), 0); if (!checkTime($$)) REJECT(@$, Time); }
  | T_4DIGIT_TIME                               { $$ = clockTime($1 / 100, $1 % 100); }
;

RangeSeparator:
    T_MINUS
  | T_ALT_RANGE_SEP
;

%%

// The report of one syntax error: the debug line the log has always had, and, through the parser
// context, the unexpected token and the tokens the automaton could have shifted instead.
static int yyreport_syntax_error(const yypcontext_t *yyctx, Vantor::ParserContext *context, void *)
{
    static_assert(YYSYMBOL_T_NORMAL_RULE_SEPARATOR + 255 == T_NORMAL_RULE_SEPARATOR, "symbol kinds follow token numbers");
    const auto tokenNumber = [](yysymbol_kind_t kind) { return kind == YYSYMBOL_YYEOF ? 0 : static_cast<int>(kind) + 255; };
    const yysymbol_kind_t unexpected = yypcontext_token(yyctx);
    // The value is only marked as not parsable: listing what could have come there is left to
    // the diagnostics and the log, and costs more than the rest of the report.
    if (!context->recorder && !Vantor::isParseErrorLogged()) {
        Vantor::reportSyntaxError(yypcontext_location(yyctx), context, unexpected == YYSYMBOL_YYEMPTY ? -1 : tokenNumber(unexpected), nullptr, 0, nullptr);
        return 0;
    }
    yysymbol_kind_t expected[YYNTOKENS];
    int count = unexpected == YYSYMBOL_YYEMPTY ? 0 : yypcontext_expected_tokens(yyctx, expected, YYNTOKENS);
    if (count < 0) {
        count = 0;
    }
    int expectedTokens[YYNTOKENS];
    for (int i = 0; i < count; ++i) {
        expectedTokens[i] = tokenNumber(expected[i]);
    }
    if (!Vantor::isParseErrorLogged()) {
        Vantor::reportSyntaxError(yypcontext_location(yyctx), context, unexpected == YYSYMBOL_YYEMPTY ? -1 : tokenNumber(unexpected), expectedTokens, count, nullptr);
        return 0;
    }
    // As Bison's own verbose messages: at most four expected tokens, quotes dropped from names.
    const auto name = [](yysymbol_kind_t kind) {
        std::string text = yysymbol_name(kind);
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            text = text.substr(1, text.size() - 2);
        }
        return text;
    };
    std::string message = "syntax error";
    if (unexpected != YYSYMBOL_YYEMPTY) {
        message += ", unexpected " + name(unexpected);
        if (count <= 4) {
            for (int i = 0; i < count; ++i) {
                message += (i == 0 ? ", expecting " : " or ") + name(expected[i]);
            }
        }
    }
    Vantor::reportSyntaxError(yypcontext_location(yyctx), context, unexpected == YYSYMBOL_YYEMPTY ? -1 : tokenNumber(unexpected), expectedTokens, count, message.c_str());
    return 0;
}
