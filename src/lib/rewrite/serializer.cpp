// SPDX-License-Identifier: LGPL-2.1-or-later
#include "serializer_p.h"
#include "lexer_p.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Vantor;

// Chains are written with loops: a chain's length is the input's business, not the stack's.
namespace {
/// Text as it is written: one growing buffer whose appends are inlined. Appending to a QByteArray
/// piece by piece, and one array per rule, cost more than the rest of the writing. The string is
/// only storage: its size is its capacity, and `m_size` bytes of it are the text.
class Text
{
public:
    Text() = default;
    /// Writes into @p buffer, whose bytes are overwritten.
    explicit Text(std::string &buffer)
        : m_bytes(buffer)
    {
    }
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    void operator+=(char c)
    {
        reserve(1);
        m_bytes[m_size++] = c;
    }
    /// A literal, whose length the compiler knows.
    template<std::size_t N>
    void operator+=(const char (&text)[N])
    {
        append(text, N - 1);
    }
    // Named, so that a pointer to text never turns into a temporary QByteArray here.
    void appendBytes(const QByteArray &bytes) { append(bytes.constData(), bytes.size()); }
    void operator+=(const Text &text) { append(text.m_bytes.data(), static_cast<std::ptrdiff_t>(text.m_size)); }
    void append(const char *data, std::ptrdiff_t size)
    {
        const auto count = static_cast<std::size_t>(size);
        reserve(count);
        std::memcpy(&m_bytes[m_size], data, count);
        m_size += count;
    }
    void appendString(const char *text) { append(text, static_cast<std::ptrdiff_t>(std::strlen(text))); }
    /// Two bytes at once, as a weekday name or two digits.
    void appendPair(const char *pair)
    {
        reserve(2);
        std::memcpy(&m_bytes[m_size], pair, 2);
        m_size += 2;
    }
    std::size_t size() const { return m_size; }
    void truncate(std::size_t size) { m_size = size; }
    bool operator==(const Text &other) const
    {
        return m_size == other.m_size && std::memcmp(m_bytes.data(), other.m_bytes.data(), m_size) == 0;
    }
    QByteArray toByteArray() const { return QByteArray(m_bytes.data(), static_cast<qsizetype>(m_size)); }

private:
    void reserve(std::size_t count)
    {
        if (m_bytes.size() - m_size < count) {
            m_bytes.resize(std::max<std::size_t>(2 * m_bytes.size(), m_size + count + 64));
        }
    }

    std::string m_own;
    std::string &m_bytes = m_own;
    std::size_t m_size = 0;
};

void appendWeekdayName(Text &out, int day)
{
    static const char names[] = "MoTuWeThFrSaSu";
    if (day >= 1 && day <= 7) {
        out.appendPair(names + 2 * (day - 1));
    } else {
        out += "ERROR";
    }
}

void appendMonthName(Text &out, int month)
{
    static const char names[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    if (month >= 1 && month <= 12) {
        out.append(names + 3 * (month - 1), 3);
    } else {
        out += "ERROR";
    }
}

// Numbers are formatted into a local buffer: a temporary array per number was the writer's main cost.
void appendNumber(Text &out, int value, int minimumDigits)
{
    char digits[12];
    char *end = digits + sizeof(digits);
    char *p = end;
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (end - p < minimumDigits) {
        *--p = '0';
    }
    if (value < 0) {
        *--p = '-';
    }
    out.append(p, end - p);
}

void appendPlain(Text &out, int value)
{
    appendNumber(out, value, 1);
}

/// A count the lexer must read as a plain number: four digits alone may read as a year or a time
/// of day ("2013", "1200"), so those that would get one more "0" in front.
void appendCount(Text &out, int value)
{
    const bool yearOrTime = value >= 1000 && value <= 9999 && classifyFourDigits(value) != FourDigits::Integer;
    appendNumber(out, value, yearOrTime ? 5 : 1);
}

const char twoDigits[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                        "4041424344454647484950515253545556575859606162636465666768697071727374757677787980"
                        "81828384858687888990919293949596979899";

/// A single character gets a "0" in front; a negative one-digit number has two characters already.
void appendTwoDigit(Text &out, int value)
{
    if (value >= 0 && value <= 99) {
        out.appendPair(twoDigits + 2 * value);
        return;
    }
    appendNumber(out, value, value < 0 ? 1 : 2);
}

void appendDayOffset(Text &out, int offset)
{
    if (offset == 0) {
        return;
    }
    out += offset > 0 ? " +" : " -";
    appendCount(out, std::abs(offset));
    out.appendString(std::abs(offset) == 1 ? " day" : " days");
}

/// A begin of 24:00 or later lies on the next day, where an end of 00:00 and one of 24:00 differ.
bool beginsOnNextDay(const Time &time)
{
    return time.event == Time::NoEvent && time.hour >= 24;
}

void appendTime(Text &out, const Time &time, bool isEnd, bool afterNextDayBegin = false)
{
    static const char *const events[] = {"", "dawn", "sunrise", "sunset", "dusk"};
    if (time.event == Time::NoEvent) {
        // An end of 48:00 stays as written: it lasts into the second day, which 24:00 does not.
        // After a begin of 24:00 or later an end of 00:00 stays too: "24:00-24:00" would last a
        // whole day, "24:00-00:00" lasts nothing.
        if (isEnd && time.minute == 0 && (time.hour == 24 || (time.hour == 0 && !afterNextDayBegin))) {
            out += "24:00";
            return;
        }
        if (time.hour >= 0 && time.hour <= 99 && time.minute >= 0 && time.minute <= 99) {
            const char clock[] = {twoDigits[2 * time.hour], twoDigits[2 * time.hour + 1], ':', twoDigits[2 * time.minute],
                                  twoDigits[2 * time.minute + 1]};
            out.append(clock, sizeof clock);
            return;
        }
        appendTwoDigit(out, time.hour);
        out += ':';
        appendTwoDigit(out, time.minute);
        return;
    }
    const char *name = time.event >= Time::Dawn && time.event <= Time::Dusk ? events[time.event] : "ERROR";
    const int offset = time.hour * 60 + time.minute;
    if (offset == 0) {
        out.appendString(name);
        return;
    }
    out += '(';
    out.appendString(name);
    out += offset < 0 ? '-' : '+';
    appendTwoDigit(out, std::abs(time.hour));
    out += ':';
    appendTwoDigit(out, std::abs(time.minute));
    out += ')';
}

void appendTimespans(Text &out, const Timespan *span)
{
    for (bool first = true; span; span = span->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendTime(out, span->begin, false);
        if (!span->pointInTime) {
            out += '-';
            appendTime(out, span->end, true, beginsOnNextDay(span->begin));
        }
        if (span->openEnd) {
            out += '+';
        }
        if (span->interval != 0) {
            out += '/';
            if (span->interval > 48 * 60 + 59) {
                // No clock time holds more than 48 hours; minutes written with five digits or
                // more read back as minutes, never as a year or a time of day.
                appendNumber(out, span->interval, 5);
            } else if (span->interval > 59) {
                appendTwoDigit(out, span->interval / 60);
                out += ':';
                appendTwoDigit(out, span->interval % 60);
            } else {
                appendTwoDigit(out, span->interval);
            }
        }
    }
}

/// The elements from @p range up to @p stop (not included) as one list.
void appendWeekdays(Text &out, const WeekdayRange *range, const WeekdayRange *stop)
{
    for (bool first = true; range != stop; range = range->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        if (range->lhsAndSelector && range->rhsAndSelector) {
            // The operands are plain holiday and weekday chains; this recursion is one level deep.
            appendWeekdays(out, range->lhsAndSelector.get(), nullptr);
            out += ' ';
            appendWeekdays(out, range->rhsAndSelector.get(), nullptr);
            continue;
        }
        switch (range->holiday) {
        case WeekdayRange::SchoolHoliday:
            out += "SH";
            break;
        case WeekdayRange::PublicHoliday:
            out += "PH";
            break;
        case WeekdayRange::NoHoliday:
            appendWeekdayName(out, range->beginDay);
            if (range->endDay != range->beginDay) {
                out += '-';
                appendWeekdayName(out, range->endDay);
            }
            break;
        }
        if (range->nthSequence) {
            out += '[';
            bool firstEntry = true;
            for (const auto &entry : range->nthSequence->sequence) {
                if (!firstEntry) {
                    out += ',';
                }
                firstEntry = false;
                appendPlain(out, entry.begin);
                if (entry.begin != entry.end) {
                    out += '-';
                    appendPlain(out, entry.end);
                }
            }
            out += ']';
        }
        appendDayOffset(out, range->offset);
    }
}

bool isAndElement(const WeekdayRange &range)
{
    return range.lhsAndSelector && range.rhsAndSelector;
}

/// The chain from @p range in lists of one kind: the grammar reads plain weekdays and holidays in
/// one list and AND combinations in another, so where the kind changes the chain goes on as an
/// additional rule (", "), which reading joins back into one chain.
void appendWeekdayLists(Text &out, const WeekdayRange *range)
{
    while (range) {
        const bool andKind = isAndElement(*range);
        const WeekdayRange *stop = range->next.get();
        while (stop && isAndElement(*stop) == andKind) {
            stop = stop->next.get();
        }
        appendWeekdays(out, range, stop);
        if (stop) {
            out += ", ";
        }
        range = stop;
    }
}

bool plainWeekdays(const WeekdayRange *range)
{
    for (; range; range = range->next.get()) {
        if (range->holiday != WeekdayRange::NoHoliday || isAndElement(*range)) {
            return false;
        }
    }
    return true;
}

/// A weekday selector. Reading appends what follows an AND combination that starts a selector to its
/// weekday operand, also past the combinations listed after it, so holidays or combinations in that
/// operand go on after the list the same way.
void appendWeekdaySelector(Text &out, const WeekdayRange *head)
{
    if (isAndElement(*head) && (!head->next || isAndElement(*head->next))) {
        const WeekdayRange *operand = head->rhsAndSelector.get();
        while (operand && operand->holiday == WeekdayRange::NoHoliday && !isAndElement(*operand)) {
            operand = operand->next.get();
        }
        if (operand && operand != head->rhsAndSelector.get()) {
            Text holidays;
            appendWeekdays(holidays, head->lhsAndSelector.get(), nullptr);
            out += holidays;
            out += ' ';
            appendWeekdays(out, head->rhsAndSelector.get(), operand);
            if (head->next) {
                out += ',';
                appendWeekdayLists(out, head->next.get());
                out += ", ";
                appendWeekdayLists(out, operand);
                return;
            }
            // Combinations of the same holidays mean the same as one list of them ("SH Tu,SH Th").
            bool sameHolidays = true;
            for (const WeekdayRange *rest = operand; rest && sameHolidays; rest = rest->next.get()) {
                Text restHolidays;
                if (isAndElement(*rest)) {
                    appendWeekdays(restHolidays, rest->lhsAndSelector.get(), nullptr);
                }
                sameHolidays = restHolidays == holidays && plainWeekdays(rest->rhsAndSelector.get());
            }
            out.appendString(sameHolidays ? "," : ", ");
            appendWeekdayLists(out, operand);
            return;
        }
    }
    appendWeekdayLists(out, head);
}

void appendWeeks(Text &out, const Week *week)
{
    for (bool first = true; week; week = week->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendTwoDigit(out, week->beginWeek);
        // The grammar reads a step only after a range, so a single week keeps its range to keep it.
        if (week->endWeek != week->beginWeek || week->interval >= 2) {
            out += '-';
            appendTwoDigit(out, week->endWeek);
        }
        if (week->interval >= 2) {
            out += '/';
            appendPlain(out, week->interval);
        }
    }
}

/// A day of the month; one that no month has may have four digits, which must still read as a day.
void appendDay(Text &out, int day)
{
    if (day >= 1000 && day <= 9999 && classifyFourDigits(day) != FourDigits::Integer) {
        appendNumber(out, day, 5);
    } else {
        appendTwoDigit(out, day);
    }
}

bool hasWeekdayOffset(const Date &date)
{
    return date.offset.weekday != 0 || date.offset.nthWeekday != 0;
}

bool hasOffset(const Date &date)
{
    return hasWeekdayOffset(date) || date.offset.dayOffset != 0;
}

/// A month without a day whose weekday offset is written in the bracket form ("Mar Su[-1]"): the
/// grammar reads it without a year of its own, as a range's begin or as an end in the begin's year.
/// Other offsets of a month follow its day 0 ("2023 Jul 00 -Su", "Jul 00 -2 days").
bool isOffsetMonth(const Date &date, const Date *begin = nullptr)
{
    return date.variableDate == Date::FixedDate && date.day == 0 && date.month != 0 && date.offset.weekday != 0
        && date.year == (begin ? begin->year : 0);
}

/// The offset after a date with a day or after easter: the grammar reads a weekday as "+Su" or
/// "-Su" there, while "Su[1]" after a date is a weekday selector of its own.
void appendDateOffset(Text &out, const Date &date)
{
    if (date.offset.nthWeekday == 1 || date.offset.nthWeekday == -1) {
        out += date.offset.nthWeekday > 0 ? " +" : " -";
        appendWeekdayName(out, date.offset.weekday);
    } else if (date.offset.nthWeekday != 0) {
        out += ' ';
        appendWeekdayName(out, date.offset.weekday);
        out += '[';
        appendPlain(out, date.offset.nthWeekday);
        out += ']';
    }
    appendDayOffset(out, date.offset.dayOffset);
}

/// The bracket form of a month's weekday offset, with its day offset after it. The grammar reads
/// the index 0 only as "-0".
void appendMonthOffset(Text &out, const Date &date)
{
    out += ' ';
    appendWeekdayName(out, date.offset.weekday);
    out += '[';
    if (date.offset.nthWeekday == 0) {
        out += '-';
    }
    appendPlain(out, date.offset.nthWeekday);
    out += ']';
    appendDayOffset(out, date.offset.dayOffset);
}

/// @p date written in full, or, as the end of a range (@p begin set), without what the grammar
/// fills in from the begin. With @p zeroDay a whole month is written with the day 0, as the grammar
/// reads a month beside a date only in that form.
void appendDate(Text &out, const Date &date, const Date *begin, bool zeroDay = false)
{
    if (date.variableDate == Date::Easter) {
        if (date.year != 0) {
            appendPlain(out, date.year);
            out += ' ';
        }
        // "whitsun -Sa" has no spelling with easter: the grammar takes a weekday offset or a day
        // offset after a date, not both.
        if (date.offset.dayOffset == 49 && date.offset.nthWeekday != 0) {
            out += "whitsun";
            Date weekdayOnly = date;
            weekdayOnly.offset.dayOffset = 0;
            appendDateOffset(out, weekdayOnly);
            return;
        }
        out += "easter";
        appendDateOffset(out, date);
        return;
    }
    bool empty = true;
    auto part = [&]() {
        if (!empty) {
            out += ' ';
        }
        empty = false;
    };
    const int referenceYear = begin ? begin->year : 0;
    const int referenceMonth = begin ? begin->month : 0;
    const bool writeYear = date.year != 0
        && (date.year != referenceYear || (date.day != 0 && date.month != 0 && date.month != referenceMonth));
    if (writeYear) {
        part();
        appendPlain(out, date.year);
    }
    if (date.month != 0) {
        // A whole month (day 0) has nothing but its month to write: leaving it out would drop the element.
        // After a month with a bracket offset the grammar takes the end as written, without filling it.
        const bool skipMonth = !writeYear && date.month == referenceMonth && !hasOffset(date) && date.day != 0
            && !(begin && isOffsetMonth(*begin));
        if (!skipMonth) {
            part();
            appendMonthName(out, date.month);
        }
    }
    const bool bracketOffset = isOffsetMonth(date, begin);
    const bool offsetAfterDay = date.month != 0 && date.day == 0 && hasOffset(date) && !bracketOffset;
    if ((date.day != 0 && !(begin && date == *begin)) || zeroDay || offsetAfterDay) {
        part();
        appendDay(out, date.day);
    }
    if (bracketOffset) {
        appendMonthOffset(out, date);
    } else {
        appendDateOffset(out, date);
    }
}

/// Whether @p range can be written as a bare day or day range after @p previous: the grammar then
/// copies everything but the day from the previous element's end. A previous day of no month is
/// written as a day of January, so what follows it is written in full too.
bool continuesDayList(const MonthdayRange &previous, const MonthdayRange &range)
{
    const Date &last = previous.end;
    if (previous.begin.year != last.year || previous.begin.month != last.month || last.variableDate != Date::FixedDate
        || hasOffset(last)) {
        return false;
    }
    // A day of a dated month keeps its year and month written, as it always has; a day 0 alone is
    // the whole month, written as such.
    auto sameButDay = [&last](const Date &date) {
        return date.variableDate == Date::FixedDate && date.year == last.year && date.month == last.month
            && (date.year == 0 || date.month == 0) && !hasOffset(date);
    };
    return sameButDay(range.begin) && sameButDay(range.end) && (range.begin.day != 0 || range.begin.month == 0);
}

/// A whole month without an offset.
bool isPlainMonth(const Date &date)
{
    return date.variableDate == Date::FixedDate && date.month != 0 && date.day == 0 && !hasOffset(date);
}

/// A whole year as an element after another one: the grammar reads a bare year only first.
bool isBareYear(const Date &date)
{
    return date.variableDate == Date::FixedDate && date.year != 0 && date.month == 0 && date.day == 0 && !hasOffset(date);
}

/// A day of no month, which only a day list after a year gives: evaluation takes it as a day of
/// January, and so does the nearest spelling of it. With @p toDay set the day 0 of a range to such
/// a day is moved too, as its year alone would read as a year selector before the range.
Date withMonthOfDay(Date date, bool toDay = false)
{
    if (date.variableDate == Date::FixedDate && date.month == 0 && (date.day != 0 || toDay)) {
        date.month = 1;
    }
    return date;
}

void appendMonthdays(Text &out, const MonthdayRange *range)
{
    const MonthdayRange *previous = nullptr;
    bool previousAsMonths = false; // the previous element, a whole year, was written as its months
    bool previousInJanuary = false; // the previous element, days of no month, was written in January
    for (; range; previous = range, range = range->next.get()) {
        if (previous) {
            out += ',';
        }
        if (previous && !previousAsMonths && !previousInJanuary && continuesDayList(*previous, *range)) {
            previousInJanuary = false;
            appendDay(out, range->begin.day);
            if (range->end.day != range->begin.day) {
                out += '-';
                appendDay(out, range->end.day);
            }
            continue;
        }
        // A first year before a dated element would read as a year selector ("2023,2013 Jan").
        const bool yearsFollow = !previous && range->next && range->next->begin.year != 0 && !continuesDayList(*range, *range->next);
        previousAsMonths = (previous || yearsFollow) && range->begin == range->end && isBareYear(range->begin);
        previousInJanuary = false;
        if (previousAsMonths) {
            appendPlain(out, range->begin.year);
            out += " Jan-Dec";
            continue;
        }
        const Date &rawEnd = range->end;
        const bool toDay = rawEnd.variableDate == Date::FixedDate && rawEnd.month == 0 && rawEnd.day != 0 && !hasOffset(range->begin);
        Date begin = withMonthOfDay(range->begin, toDay);
        // A begin of no month and no day with an offset (a day 0 listed after a day of no month)
        // starts from January 1st, but its offset alone would not read back.
        if (begin.variableDate == Date::FixedDate && begin.month == 0 && begin.day == 0 && hasOffset(begin)) {
            begin.month = 1;
            begin.day = 1;
        }
        previousInJanuary = begin.month != range->begin.month;
        Date end = begin.month != range->begin.month ? withMonthOfDay(range->end) : range->end;
        // An end of nothing but a year lasts to that year's end; after a begin in January the grammar
        // would take the day 0 as January's, so the last day of the year is written. A day offset
        // moves both ends alike. A weekday offset of the year's end counts from January, which no
        // spelling has: the year's last day with that offset is the nearest text that reads back.
        const bool wholeYear = end.variableDate == Date::FixedDate && end.month == 0 && end.day == 0
            && (end.year != 0 || hasOffset(end));
        if (previousInJanuary && wholeYear && end.year == begin.year) {
            end.month = 12;
            end.day = 31;
        }
        // Months are read as a range of their own only beside each other, and with a year on the
        // end only when the begin has one too.
        const bool beginMonth = isPlainMonth(begin);
        const bool endMonth = isPlainMonth(end);
        const bool asDays = begin != end && (beginMonth != endMonth || (beginMonth && begin.year == 0 && end.year != 0));
        appendDate(out, begin, nullptr, asDays && beginMonth);
        // A month with a bracket offset alone would read as a month and a weekday selector.
        if (end != begin || isOffsetMonth(begin)) {
            out += '-';
            // An end of nothing but the day 0 (and the begin's year) after easter or a month with a
            // bracket offset, which the grammar does not fill, still needs that day to be read.
            const bool emptyEnd = end.variableDate == Date::FixedDate && end.year == begin.year && end.month == 0 && end.day == 0
                && (begin.month == 0 || isOffsetMonth(begin));
            appendDate(out, end, &begin, (asDays && endMonth) || emptyEnd);
        }
    }
}

void appendYears(Text &out, const YearRange *range)
{
    for (bool first = true; range; range = range->next.get(), first = false) {
        if (!first) {
            out += ',';
        }
        appendPlain(out, range->begin);
        // A step below 2 means every year, so an open range with the step 0 ("2013/0") is "2013+" too;
        // without the "+" it would read back as the one year.
        if (range->end == 0 && range->interval < 2) {
            out += '+';
        } else if (range->end != 0 && range->end != range->begin) {
            out += '-';
            appendPlain(out, range->end);
        }
        // A step over a single year says nothing, and without its end "2013/2" would mean every
        // other year from 2013 on.
        if (range->interval >= 2 && !(range->end != 0 && range->end == range->begin)) {
            out += '/';
            appendCount(out, range->interval);
        }
    }
}
}

namespace {
/// Whether the text of @p rule ends with a date or a year: a plain year after it and ", " would read
/// as one more element of its date list, also after a colon ("Jan 01:, 2025 Mo").
bool endsWithDate(const Rule &rule)
{
    return (rule.monthdaySelector || rule.yearSelector) && !rule.weekSelector && !rule.weekdaySelector && !rule.timeSelector
        && rule.hasImplicitState() && !rule.hasComment() && rule.wideRangeSelectorComment.isEmpty();
}

/// Appends the text of @p rule. With @p yearAsRange a single plain year is written as a range of one
/// year, which stays a year selector.
void appendRule(Text &out, const Rule &rule, bool yearAsRange)
{
    const std::size_t begin = out.size();
    auto space = [&out, begin]() {
        if (out.size() != begin) {
            out += ' ';
        }
    };
    if (rule.selectorCount() == 0 && rule.seen24_7) {
        out += "24/7";
    }
    if (rule.yearSelector) {
        out.truncate(begin);
        appendYears(out, rule.yearSelector.get());
        // One plain year before dates would read as the year of the first date; as a range of one
        // year it stays a year selector. A single year's step is not written, so such a year is as
        // plain as one without. Two or more years read as a year list.
        const YearRange &year = *rule.yearSelector;
        if (!year.next && year.end == year.begin && (rule.monthdaySelector || yearAsRange)) {
            out += '-';
            appendPlain(out, year.end);
        }
    }
    if (rule.monthdaySelector) {
        space();
        appendMonthdays(out, rule.monthdaySelector.get());
    }
    if (rule.weekSelector) {
        space();
        out += "week ";
        appendWeeks(out, rule.weekSelector.get());
    }
    if (!rule.wideRangeSelectorComment.isEmpty()) {
        out += '"';
        out.appendBytes(rule.wideRangeSelectorComment.toUtf8());
        out += '"';
    }
    if (rule.colonAfterWideRangeSelector) {
        // An empty comment before the colon is still written: a colon alone does not read back.
        if (out.size() == begin) {
            out += "\"\"";
        }
        out += ':';
    }
    if (rule.weekdaySelector) {
        space();
        appendWeekdaySelector(out, rule.weekdaySelector.get());
    }
    if (rule.timeSelector) {
        space();
        appendTimespans(out, rule.timeSelector.get());
    }
    switch (rule.state) {
    case Interval::Unknown:
        space();
        out += "unknown";
        break;
    case Interval::Closed:
        space();
        out.appendString(rule.writtenAsOff ? "off" : "closed");
        break;
    case Interval::Open:
        space();
        out += "open";
        break;
    case Interval::Invalid:
        break;
    }
    if (rule.hasComment()) {
        space();
        out += '"';
        out.appendBytes(rule.comment.toUtf8());
        out += '"';
    }
}
}

QByteArray Vantor::toExpression(const Rule &rule)
{
    Text out;
    appendRule(out, rule, false);
    return out.toByteArray();
}

QByteArray Vantor::toExpression(const WeekdayRange &range)
{
    Text out;
    appendWeekdaySelector(out, &range);
    return out.toByteArray();
}

QByteArray Vantor::toExpression(const std::vector<std::unique_ptr<Rule>> &rules)
{
    // Nearly every value read gets its text written, so the buffer stays with the thread; one that
    // a rare long value grew goes back to the system.
    thread_local std::string buffer;
    Text out(buffer);
    const Rule *previous = nullptr;
    for (const auto &rule : rules) {
        const bool yearAsRange = previous && rule->ruleType == Rule::AdditionalRule && endsWithDate(*previous);
        previous = rule.get();
        if (out.size() != 0) {
            switch (rule->ruleType) {
            case Rule::NormalRule:
                out += "; ";
                break;
            case Rule::AdditionalRule:
                out += ", ";
                break;
            case Rule::FallbackRule:
                out += " || ";
                break;
            }
        }
        appendRule(out, *rule, yearAsRange);
    }
    QByteArray text = out.toByteArray();
    if (buffer.size() > 64 * 1024) {
        std::string().swap(buffer);
    }
    return text;
}
