// SPDX-License-Identifier: LGPL-2.1-or-later
#include "ruleengine_p.h"

#include "calendar.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace Feriale::Data;

namespace Feriale::Engine {

namespace {

// Evaluates the rules of one region for one year and returns the holidays sorted and free of
// duplicates. Each rule is a list of steps: a date step opens an event with its days in the asked
// year and both neighbours, and the steps after it move, filter or time those days. Rules that
// depend on other holidays fetch them through a per-year cache, which also marks rules still in
// work so that circular references end. Only the first event of a rule becomes its result, cut to
// the asked year; holidaysInYear then turns the days into occurrences, ranks them and drops
// repeats.
constexpr int MinutesPerDay = 1440;

/// 0 for Sunday, as the data counts weekdays.
int weekdayOf(std::int64_t day)
{
    // Adding 7 keeps the remainder of a negative day from going below zero: day -1 gives (-1 + 7 +
    // 4) % 7 = 3, a Wednesday.
    return int(((day % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
}

int yearOf(std::int64_t day)
{
    return civilFromDays(day).year;
}

bool isLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

/// Day number of a date of the Julian calendar; days beyond the month carry over.
std::int64_t daysFromJulian(std::int64_t year, int month, int day)
{
    // Counts January and February as months 10 and 11 of the year before, so that the leap day
    // comes last and needs no case of its own. March gives a = 0 and m = 0; January gives a = 1
    // and m = 10.
    const std::int64_t a = (14 - month) / 12;
    const std::int64_t y = year + 4800 - a;
    const std::int64_t m = month + 12 * a - 3;
    const std::int64_t julianDayNumber = day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
    // Rebases the Julian Day Number to 1970-01-01, so the result can be compared with that of
    // daysFromCivil.
    return julianDayNumber - UnixEpochJulianDay;
}

std::int64_t gregorianEasterDay(int year)
{
    const MonthDay easter = gregorianEaster(year);
    return daysFromCivil(year, easter.month, easter.day);
}

// Finds Easter in the Julian calendar and converts it to the common day number. For 2024: a = 0, b
// = 1, c = 10, d = 25, e = 6, so the sum is 145, which gives month 4 and day 22. Julian April 22
// is May 5 in the Gregorian calendar.
std::int64_t orthodoxEaster(int year)
{
    const int a = year % 4;
    const int b = year % 7;
    const int c = year % 19;
    const int d = (19 * c + 15) % 30;
    const int e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31;
    const int day = (d + e + 114) % 31 + 1;
    return daysFromJulian(year, month, day);
}

/// One day a rule gives, with the marks its later steps read.
struct RuleDay {
    std::int64_t day = 0;
    int minute = 0;
    // Minutes from the start; a step that sets a time shortens it to end at midnight.
    int duration = MinutesPerDay;
    // Selects the rule's substitute name in the result, if it has one.
    bool substitute = false;
    bool locked = false; // already moved by a weekday condition; later conditions leave it
    bool dropped = false; // a substitutes-only rule: the day itself is not kept

    std::int64_t start() const { return day * MinutesPerDay + minute; }
};

/// The days one date of a rule gives, over the asked year and its neighbours.
struct Event {
    std::vector<RuleDay> days;
    // Alternatives: a day counts when it lies in at least one range. An empty list sets no limit.
    std::vector<ActiveRange> active;
    // Changes only the sort key in holidaysInYear, not the reported start.
    bool startsEvening = false;

    bool sharesDayWith(const Event &other) const
    {
        // Compares whole days and ignores the time, so a holiday from noon still shares its day
        // with a full one. An event without days shares none.
        for (const RuleDay &mine : days) {
            for (const RuleDay &theirs : other.days) {
                if (mine.day == theirs.day) {
                    return true;
                }
            }
        }
        return false;
    }
};

// Moves each day of the event to the count-th matching weekday. From a Wednesday (3), the first
// Monday (1) after is (7 - 3 + 1) % 7 = 5 days on, and the second is 12. With 'a' a day already on
// the weekday counts as the first match and stays; with 'n', 'b' and 'p' it moves at least a week.
void moveToWeekday(Event &event, const Token &token)
{
    const int weekday = token.b; // 7: any day
    const char direction = char(token.c);
    const bool backwards = direction == 'b' || direction == 'p';
    // The mask has bit 0 for Sunday. Adding 70, a multiple of 7, makes a negative sum positive
    // without changing its weekday.
    const auto isOmitted = [&token](int offset, int from) {
        int w = offset + from;
        while (w < 0) {
            w += 70;
        }
        return (token.d & (1 << (w % 7))) != 0;
    };
    for (RuleDay &d : event.days) {
        // The nearest match is reached with no extra week, so the count is held one lower.
        int count = token.a - 1;
        const int current = weekdayOf(d.day);
        if (direction == 'n' && weekday == current) {
            ++count; // "next" never means the same day
        }
        int offset = 0;
        if (weekday == 7) {
            offset = backwards ? -(count + 1) : count + 1;
            // Steps on over omitted weekdays, in the same direction. With Saturday and Sunday
            // omitted, one day before a Monday tries -1 (Sunday) and -2 (Saturday) and ends at -3
            // (Friday). The limit of 7 steps ends the loop even when the mask omits the whole
            // week.
            for (int i = 0; i < 7 && isOmitted(offset, current); ++i) {
                offset += backwards ? -1 : 1;
            }
        } else if (backwards) {
            if (current == weekday) {
                ++count;
            }
            offset = -(((7 + current - weekday) % 7) + count * 7);
        } else {
            offset = ((7 - current + weekday) % 7) + count * 7;
        }
        d.day += offset;
    }
}

// Applies one weekday condition to the days not yet moved by an earlier one. Without a modifier a
// matching day is replaced by the moved one; with 'a' both are kept; with 's' only days that match
// a condition survive.
void applyIfThen(Event &event, const Token &token, char modifier)
{
    // Collected apart and inserted after the loop, because growing event.days inside it would
    // invalidate the reference d.
    std::vector<RuleDay> kept;
    for (RuleDay &d : event.days) {
        if (d.locked) {
            continue;
        }
        const int current = weekdayOf(d.day);
        if ((token.a & (1 << current)) == 0) {
            if (modifier == 's') {
                // Only a mark, not a removal: a later condition of the same rule may still match
                // this day and clear it.
                d.dropped = true;
            }
            continue;
        }
        if (modifier == 'a') {
            // "and": the day stays and the moved one is added as its substitute.
            RuleDay original;
            // Taken before the move and the time changes, so the original keeps its own start and
            // length. It is not locked, so later conditions still see it.
            original.day = d.day;
            original.minute = d.minute;
            original.duration = d.duration;
            kept.push_back(original);
            d.substitute = true;
        }
        d.dropped = false;
        // With 0 there is no weekday to go to: the day stays, unlocked, and only the parts below
        // change its time.
        if (token.b != 0) {
            int offset = 0;
            if (token.b == 'p') {
                offset = -((7 + current - token.c) % 7);
                if (offset == 0) {
                    // A target equal to the current weekday means a full week away, not the same
                    // day. From Sunday (0) to the previous Friday (5) the offset is -2, but to the
                    // previous Sunday it is -7.
                    offset = -7;
                }
            } else {
                offset = (7 - current + token.c) % 7;
                if (offset == 0) {
                    offset = 7;
                }
            }
            d.day += offset;
            d.locked = true;
            if (modifier == 's') {
                d.substitute = true;
            }
        }
        // The order of the parts matters: a time resets the duration to the rest of the day, so a
        // duration has to follow it to last. A time of 14:00 is minute 840 and leaves 600 minutes.
        for (const Token::Part &part : token.parts) {
            if (part.isTime) {
                d.minute = part.minutes;
                d.duration = MinutesPerDay - part.minutes;
            } else {
                d.duration = part.minutes;
            }
        }
    }
    event.days.insert(event.days.begin(), kept.begin(), kept.end());
}

bool keepsYear(const Token &token, int year)
{
    switch (token.c) {
    case 'l':
        return isLeapYear(year);
    case 'n':
        return !isLeapYear(year);
    case 'e':
        return year % 2 == 0;
    case 'o':
        return year % 2 != 0;
    default:
        // Needs a nonzero token.a. With a = 4 and b = 1789, 2021 is kept because 232 % 4 is 0.
        // Years before b are matched by the same cycle.
        return (year - token.b) % token.a == 0;
    }
}

// Adds a limit to the event. An end directly after an open start closes that range; as a separate
// range it would be an alternative and make all time before the end active.
void setActive(Event &event, const ActiveRange &range)
{
    // "since A and prior to B" is one range.
    if (range.hasTo && !range.hasFrom && !event.active.empty()) {
        ActiveRange &last = event.active.back();
        if (last.hasFrom && !last.hasTo) {
            last.hasTo = true;
            last.to = range.to;
            return;
        }
    }
    event.active.push_back(range);
}

// Gives false for an empty list, so compute tests for "no limit" before calling it.
bool isActive(std::int64_t point, const std::vector<ActiveRange> &ranges)
{
    for (const ActiveRange &range : ranges) {
        if ((!range.hasFrom || range.from <= point) && (!range.hasTo || point < range.to)) {
            return true;
        }
    }
    return false;
}

// The first entry of the year that names a full day; entries for a whole month or year are passed
// over. The pointer leads into the list, and is null when there is no such entry.
const YearMonthDay *firstFullDate(const std::vector<YearMonthDay> &list, int year)
{
    for (const YearMonthDay &item : list) {
        if (item.year == year && item.month != 0 && item.day != 0) {
            return &item;
        }
    }
    return nullptr;
}

/// The rules of one region in one year; rules that depend on other holidays ask for theirs here.
class YearComputation
{
public:
    YearComputation(const Calendar &calendar, const Region &region, int year)
        : m_calendar(calendar)
        , m_region(region)
        , m_year(year)
        , m_events(region.rules.size())
        , m_calculating(region.rules.size(), false)
    {
    }

    // Computes a rule at its first request and keeps the result. Rules asking for others must skip
    // those marked in m_calculating, or two rules that refer to each other would recurse without
    // end. Of such a pair, the one asked for first sees the other's days, while the other is
    // computed without it. The reference stays valid because m_events is never resized.
    const Event &eventOf(std::size_t position)
    {
        if (!m_events[position]) {
            m_calculating[position] = true;
            m_events[position] = compute(position);
            m_calculating[position] = false;
        }
        return *m_events[position];
    }

    const Rule &ruleAt(std::size_t position) const { return m_calendar.rules[std::size_t(m_region.rules[position])]; }

private:
    // Appends the days a date step gives in one year: none when the step is fixed to another year
    // or the table does not cover it, and possibly several from a table.
    void addDates(Event &event, const Token &token, int year) const
    {
        RuleDay d;
        switch (token.type) {
        case Token::Gregorian:
            if (token.a != 0 && token.a != year) {
                return;
            }
            d.day = daysFromCivil(year, token.b, token.c);
            break;
        case Token::Julian:
            if (token.a != 0 && token.a != year) {
                return;
            }
            d.day = daysFromJulian(year, token.b, token.c);
            break;
        case Token::Easter:
            d.day = gregorianEasterDay(year) + token.a;
            break;
        case Token::OrthodoxEaster:
            d.day = orthodoxEaster(year) + token.a;
            break;
        case Token::Table: {
            const Table &table = m_calendar.tables[std::size_t(token.a)];
            event.startsEvening = table.startsEvening;
            const int index = year - table.firstYear;
            // The closing entry of yearBegin is not a year: with 3 years there are 4 entries, so
            // index 2 is the last one accepted.
            if (index < 0 || std::size_t(index) + 1 >= table.yearBegin.size()) {
                return;
            }
            const std::int64_t january1 = daysFromCivil(year, 1, 1);
            // Two neighbouring entries bound the offsets of one year; equal entries mean a year
            // without a date.
            for (int i = table.yearBegin[std::size_t(index)]; i < table.yearBegin[std::size_t(index) + 1]; ++i) {
                d.day = january1 + table.offsets[std::size_t(i)];
                event.days.push_back(d);
            }
            return;
        }
        default:
            return;
        }
        event.days.push_back(d);
    }

    // Moves the first event that falls on a holiday of the given kind, then stops, so the step
    // moves at most once. The results of other rules hold days of the asked year only, so a match
    // has to lie in that year.
    void applyIfHoliday(std::size_t self, std::vector<Event> &events, const Token &token)
    {
        for (std::size_t other = 0; other < m_region.rules.size(); ++other) {
            if (other == self || m_calculating[other]) {
                continue;
            }
            const Event &theirs = eventOf(other);
            if (ruleAt(other).kind != token.kind) {
                continue;
            }
            for (Event &event : events) {
                if (theirs.sharesDayWith(event)) {
                    moveToWeekday(event, token);
                    return;
                }
            }
        }
    }

    void applyBridge(std::size_t self, std::vector<Event> &events, const Token &token)
    {
        // The first date is kept only when every further date is a holiday of the kind.
        std::vector<bool> found(events.size(), false);
        // The first date is the one being decided and needs no match. It exists because compute
        // skips steps that come before a date.
        found[0] = true;
        for (std::size_t other = 0; other < m_region.rules.size(); ++other) {
            if (std::find(found.begin(), found.end(), false) == found.end()) {
                break;
            }
            if (other == self || m_calculating[other]) {
                continue;
            }
            const Event &theirs = eventOf(other);
            if (ruleAt(other).kind != token.kind) {
                continue;
            }
            // Different rules may each supply one of the further dates; what counts is that all
            // are found in the end.
            for (std::size_t i = 1; i < events.size(); ++i) {
                if (!found[i] && theirs.sharesDayWith(events[i])) {
                    found[i] = true;
                }
            }
        }
        if (std::find(found.begin(), found.end(), false) != found.end()) {
            events[0].days.clear();
        }
    }

    // Applies the rule's exceptions for the asked year to its first event, after all steps have
    // run, so the dates are compared with the final, moved days. A full date takes precedence over
    // entries for a month or a whole year.
    void applyDisable(const Rule &rule, std::vector<Event> &events) const
    {
        if (rule.disable.empty()) {
            return;
        }
        if (const YearMonthDay *moved = firstFullDate(rule.disable, m_year)) {
            const std::int64_t day = daysFromCivil(moved->year, moved->month, moved->day);
            Event &event = events[0];
            const bool hit = std::any_of(event.days.begin(), event.days.end(), [day](const RuleDay &d) { return d.day == day; });
            if (hit) {
                // Starts from an empty event, which also discards the times and active ranges set
                // by the steps. A replacement is therefore a full day from midnight; without one
                // the rule gives nothing this year.
                event = Event();
                if (const YearMonthDay *replacement = firstFullDate(rule.enable, m_year)) {
                    RuleDay d;
                    d.day = daysFromCivil(replacement->year, replacement->month, replacement->day);
                    event.days.push_back(d);
                }
            }
            return;
        }
        // Entries that reach this point for the asked year lack a month or a day. The first one
        // decides: month 0 removes the days of the whole year, otherwise those of that month.
        for (const YearMonthDay &item : rule.disable) {
            if (item.year != m_year) {
                continue;
            }
            auto &days = events[0].days;
            days.erase(std::remove_if(days.begin(), days.end(),
                                      [&item](const RuleDay &d) {
                                          const YearMonthDay date = civilFromDays(d.day);
                                          return date.year == item.year && (item.month == 0 || date.month == item.month);
                                      }),
                       days.end());
            return;
        }
    }

    Event compute(std::size_t position)
    {
        const Rule &rule = ruleAt(position);
        std::vector<Event> events;
        char modifier = 0;
        for (const Token &token : rule.tokens) {
            // Relies on the order of Token::Type: the types that give dates come first and end
            // with Table.
            if (token.type <= Token::Table) {
                Event event;
                // A move can cross the turn of the year. January 1, 2022 was a Saturday; moved to
                // the Friday before, it is December 31, 2021, and evaluating 2021 finds it only by
                // starting from the 2022 date as well.
                for (int year = m_year - 1; year <= m_year + 1; ++year) {
                    addDates(event, token, year);
                }
                events.push_back(std::move(event));
                // A modifier holds for the conditions after it, until the next modifier or date.
                modifier = 0;
                continue;
            }
            if (events.empty()) {
                continue;
            }
            Event &event = events.back();
            switch (token.type) {
            case Token::Modifier:
                modifier = char(token.a);
                break;
            case Token::IfThen:
                applyIfThen(event, token, modifier);
                break;
            case Token::WeekdayMove:
                moveToWeekday(event, token);
                break;
            case Token::WeekdayFilter:
                event.days.erase(std::remove_if(event.days.begin(), event.days.end(),
                                                [&token](const RuleDay &d) {
                                                    const bool listed = (token.b & (1 << weekdayOf(d.day))) != 0;
                                                    // A plain filter (a = 0) removes the days not in the
                                                    // mask, a negated one (a = 1) removes those in it.
                                                    return listed == (token.a != 0);
                                                }),
                                 event.days.end());
                break;
            case Token::YearFilter:
                event.days.erase(std::remove_if(event.days.begin(), event.days.end(),
                                                [&token](const RuleDay &d) { return !keepsYear(token, yearOf(d.day)); }),
                                 event.days.end());
                break;
            case Token::Time:
                for (RuleDay &d : event.days) {
                    d.minute = token.a;
                    d.duration = MinutesPerDay - token.a;
                }
                break;
            case Token::Duration:
                for (RuleDay &d : event.days) {
                    d.duration = token.a;
                }
                break;
            case Token::IfHoliday:
                applyIfHoliday(position, events, token);
                break;
            case Token::Bridge:
                applyBridge(position, events, token);
                break;
            case Token::ActiveFrom:
            case Token::ActiveTo: {
                ActiveRange range;
                const bool from = token.type == Token::ActiveFrom;
                (from ? range.hasFrom : range.hasTo) = true;
                (from ? range.from : range.to) = std::int64_t(token.a) * MinutesPerDay;
                setActive(event, range); // the date it follows, which only counts when it is the first
                break;
            }
            default:
                break;
            }
        }
        if (events.empty()) {
            return Event();
        }
        applyDisable(rule, events);
        // Later events have served as conditions for the steps above and are discarded here.
        Event result = std::move(events.front());
        // Ranges given with the rule replace those from its steps; the two are not combined.
        const std::vector<ActiveRange> &active = rule.active.empty() ? result.active : rule.active;
        const int year = m_year;
        result.days.erase(std::remove_if(result.days.begin(), result.days.end(),
                                         [&active, year](const RuleDay &d) {
                                             // The year is checked only now, after all moves. Days
                                             // outside it belong to the evaluation of a
                                             // neighbouring year and would otherwise be reported
                                             // twice.
                                             return d.dropped || yearOf(d.day) != year || (!active.empty() && !isActive(d.start(), active));
                                         }),
                          result.days.end());
        return result;
    }

    // Held by reference, so the calendar and the region must outlive the computation.
    const Calendar &m_calendar;
    const Region &m_region;
    int m_year;
    // By position in the region's rule list. No value means not computed yet, which differs from a
    // computed event without days.
    std::vector<std::optional<Event>> m_events;
    std::vector<bool> m_calculating;
};

}

std::vector<Occurrence> holidaysInYear(const Calendar &calendar, const Region &region, int year)
{
    if (year < FirstYear || year > LastYear) {
        return {};
    }
    struct Candidate {
        Occurrence occurrence;
        std::int64_t order; // the start the package sorts by: evening starts count from 18:00 before
        // Points into the calendar's rules and supplies the ranking fields for the sort.
        const Rule *rule;
    };
    std::vector<Candidate> candidates;
    YearComputation computation(calendar, region, year);
    for (std::size_t position = 0; position < region.rules.size(); ++position) {
        const Rule &rule = computation.ruleAt(position);
        const Event &event = computation.eventOf(position);
        for (const RuleDay &d : event.days) {
            Candidate candidate;
            candidate.occurrence.start = d.start();
            candidate.occurrence.end = d.start() + d.duration;
            candidate.occurrence.kind = rule.kind;
            candidate.occurrence.name = d.substitute && !rule.substituteName.isEmpty() ? rule.substituteName : rule.name;
            // An evening start sorts 360 minutes earlier, so such a day is not a duplicate of a
            // plain one on the same date, even under the same name.
            candidate.order = d.start() - (event.startsEvening ? 6 * 60 : 0);
            candidate.rule = &rule;
            candidates.push_back(std::move(candidate));
        }
    }
    // Where rules give the same holiday twice, the higher kind, then the plain and shorter rule wins.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &l, const Candidate &r) {
        if (l.order != r.order) {
            return l.order < r.order;
        }
        if (l.rule->kind != r.rule->kind) {
            // Kind values ascend in priority, so the greater one comes first.
            return l.rule->kind > r.rule->kind;
        }
        if (l.rule->isSubstituteRule != r.rule->isSubstituteRule) {
            return !l.rule->isSubstituteRule;
        }
        return l.rule->ruleLength < r.rule->ruleLength;
    });
    std::vector<Occurrence> result;
    result.reserve(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const Candidate &candidate = candidates[i];
        bool duplicate = false;
        // Looks back only over candidates with the same sort key, which the sort has made
        // adjacent. The first of each name has the best rank and is kept; different names at the
        // same time all remain.
        for (std::size_t j = i; j-- > 0 && candidates[j].order == candidate.order;) {
            if (candidates[j].occurrence.name == candidate.occurrence.name) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            result.push_back(candidate.occurrence);
        }
    }
    return result;
}

}
