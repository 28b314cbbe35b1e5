// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the compiled-in holiday rules of Feriale and their loader.
#ifndef FERIALE_CALENDARDATA_P_H
#define FERIALE_CALENDARDATA_P_H

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace Feriale::Data {

/// Holiday kinds of the data, in ascending priority: a duplicate of a higher kind wins.
enum class Kind : std::uint8_t { Observance, Optional, School, Bank, Public };

/// One step of a holiday rule, in the order the rule applies them (see data/holidays/README.md).
struct Token {
    enum Type : std::uint8_t {
        Gregorian, // year (0: every year), month, day
        Julian, // year (0: every year), month, day of the Julian calendar
        Easter, // offset in days
        OrthodoxEaster, // offset in days
        Table, // index into Calendar::tables
        Modifier, // a: 's' substitutes, 'a' and, 'n' any other
        IfThen, // a: weekday mask, b: 'n'/'p' or 0, c: weekday; parts
        WeekdayMove, // a: count, b: weekday (7 any day), c: direction 'b'/'a'/'n'/'p', d: omitted weekdays
        WeekdayFilter, // a: 1 negated, b: weekday mask
        YearFilter, // a: 0 with a cardinality in c ('e', 'o', 'l', 'n'), else every a years since b
        Time, // a: minute of the day
        Duration, // a: minutes
        IfHoliday, // kind, then as WeekdayMove
        Bridge, // kind
        ActiveFrom, // a: day number
        ActiveTo, // a: day number
    };
    struct Part {
        bool isTime; // else a duration
        int minutes;
    };

    Type type = Gregorian;
    Kind kind = Kind::Public;
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    std::vector<Part> parts;
};

/// A day of a year, or of a year and month, or a whole year (the zero parts are absent).
struct YearMonthDay {
    int year = 0;
    int month = 0;
    int day = 0;
};

/// A range of time points, in minutes on the local clock since 1970-01-01; from inclusive, to exclusive.
struct ActiveRange {
    bool hasFrom = false;
    bool hasTo = false;
    std::int64_t from = 0;
    std::int64_t to = 0;
};

struct Rule {
    Kind kind = Kind::Public;
    bool isSubstituteRule = false; // ranks after plain rules among duplicates
    int ruleLength = 0; // and shorter rules before longer ones
    std::vector<Token> tokens;
    QString name;
    QString substituteName; // empty: the rule's substitute days keep the plain name
    std::vector<ActiveRange> active; // empty: the rule's own since/prior-to steps decide
    std::vector<YearMonthDay> disable;
    std::vector<YearMonthDay> enable;
};

/// Gregorian dates a non-Gregorian calendar rule gives, per year in which the package evaluated it.
struct Table {
    bool startsEvening = false; // the package starts these days at 18:00 the evening before
    int firstYear = 0;
    std::vector<int> yearBegin; // per year: first index into offsets; one more entry closes the last year
    std::vector<int> offsets; // days after January 1 of that year
};

struct Region {
    QString code;
    std::vector<int> rules;
};

struct Calendar {
    QString source;
    std::vector<Table> tables;
    std::vector<Rule> rules;
    std::vector<Region> regions;
    QHash<QString, int> regionIndex; // by upper-case code
    bool isValid = false;
};

/// The calendar compiled into the library, loaded on first use; safe to call from any thread.
const Calendar &calendar();

/// Parses the text of a holiday data file; an invalid calendar on any malformed line.
Calendar parseCalendar(const QByteArray &text);

/// Days since 1970-01-01 of a proleptic Gregorian date; months and days beyond their range carry over.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);
/// The proleptic Gregorian date of a day number (astronomical years: 0 is 1 BC).
YearMonthDay civilFromDays(std::int64_t days);

}

#endif
