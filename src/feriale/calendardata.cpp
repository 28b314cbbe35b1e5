// SPDX-License-Identifier: LGPL-2.1-or-later
#include "calendardata_p.h"

#include <QByteArrayList>
#include <QFile>

#include <optional>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initHolidayResource()
{
    // Registers the resource by hand, because a linker may drop its automatic registration when
    // the data sits in a static library.
    Q_INIT_RESOURCE(holidays);
}

namespace Feriale::Data {

// Counts days from 1970-01-01, which is day 0, in the proleptic Gregorian calendar. Neither month
// nor day has to be in range: month 14 is February of the next year, and day 0 is the last day of
// the month before.
std::int64_t daysFromCivil(std::int64_t year, int month, int day)
{
    // Carry months beyond 1..12 into the year first, then count from March so leap days come last.
    year += (month - 1) / 12;
    month = (month - 1) % 12 + 1;
    // Division truncates toward zero, so a month of 0 or less can leave a remainder of 0 or below:
    // month 0 becomes December of the year before.
    if (month <= 0) {
        month += 12;
        --year;
    }
    const std::int64_t y = month <= 2 ? year - 1 : year;
    // Floors toward minus infinity, so that yearOfEra stays within 0..399 for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const int shiftedMonth = month > 2 ? month - 3 : month + 9;
    // Days before the month in a year that starts in March: 0 for March, 31 for April, 61 for May,
    // 337 for February.
    const std::int64_t dayOfYear = (153 * shiftedMonth + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 2024-03-01, era 5 and dayOfEra 8766 give 730485 + 8766 - 719468 = 19783.
    return era * 146097 + dayOfEra - 719468 + (day - 1);
}

// The inverse of daysFromCivil: it moves the origin to 0000-03-01 and peels off era, year and
// month in turn. Day 19783 gives 2024-03-01 again.
YearMonthDay civilFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // The divisions take out the leap days before dividing by 365. The last one matters only on
    // day 146096, the 29 February that closes an era, which would otherwise land in year 400
    // instead of 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    YearMonthDay result;
    result.day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    result.month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    // January and February belong to the March-based year that began in the previous calendar
    // year, hence the 1.
    result.year = int(yearOfEra + era * 400 + (result.month <= 2 ? 1 : 0));
    return result;
}

namespace {

// Tells a failed conversion from a real 0, which QByteArray::toInt alone returns for both. Empty
// text fails.
std::optional<int> toInt(const QByteArray &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

// An unknown letter gives no value, and the callers then reject the rule instead of assuming a
// kind.
std::optional<Kind> kindFromLetter(char letter)
{
    switch (letter) {
    case 'P':
        return Kind::Public;
    case 'B':
        return Kind::Bank;
    case 'S':
        return Kind::School;
    case 'O':
        return Kind::Optional;
    case 'V':
        return Kind::Observance;
    default:
        return std::nullopt;
    }
}

/// "Y-M-D" with every part present; for the one-off year 0 means every year.
std::optional<YearMonthDay> parseDate(const QByteArray &text)
{
    // A leading minus sign makes a fourth part, so negative years are refused here.
    const QByteArrayList parts = text.split('-');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    const auto year = toInt(parts[0]);
    const auto month = toInt(parts[1]);
    const auto day = toInt(parts[2]);
    // The day is not compared with the length of its month: 2023-2-30 passes, and daysFromCivil
    // counts it as 2 March.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return std::nullopt;
    }
    return YearMonthDay{*year, *month, *day};
}

/// "Y", "Y-M" or "Y-M-D" as the data's disable and enable lists write them.
std::optional<YearMonthDay> parsePartialDate(const QByteArray &text)
{
    const QByteArrayList parts = text.split('-');
    if (parts.isEmpty() || parts.size() > 3) {
        return std::nullopt;
    }
    // Parts left out stay 0, so "2024-5" becomes {2024, 5, 0}. A written 0 reads the same as a
    // missing part.
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto value = toInt(parts[i]);
        if (!value || *value < 0) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    return YearMonthDay{values[0], values[1], values[2]};
}

/// "a,b,c" as integers in [low, high].
std::optional<std::vector<int>> parseInts(const QByteArray &text, char separator, int low, int high)
{
    std::vector<int> values;
    // Splitting empty text still yields one empty part, which toInt refuses. Callers for which an
    // empty list is valid must test for it first.
    for (const QByteArray &part : text.split(separator)) {
        const auto value = toInt(part);
        if (!value || *value < low || *value > high) {
            return std::nullopt;
        }
        values.push_back(*value);
    }
    return values;
}

bool isDirection(int c, const char *allowed)
{
    for (; *allowed; ++allowed) {
        if (c == *allowed) {
            return true;
        }
    }
    return false;
}

// The first letter picks the token type and the rest holds its arguments. The fields a to d are
// reused, so their meaning depends on the type: a number, a minute count, a day number or a
// letter's character code. Anything out of range gives no value, which makes parseRule refuse the
// whole rule.
std::optional<Token> parseToken(const QByteArray &text, std::size_t tableCount)
{
    // Two spaces in a row, or an empty token column, end up here.
    if (text.isEmpty()) {
        return std::nullopt;
    }
    Token token;
    const QByteArray rest = text.mid(1);
    switch (text[0]) {
    case 'g':
    case 'j': {
        const auto date = parseDate(rest);
        if (!date) {
            return std::nullopt;
        }
        token.type = text[0] == 'g' ? Token::Gregorian : Token::Julian;
        token.a = date->year;
        token.b = date->month;
        token.c = date->day;
        return token;
    }
    case 'e':
    case 'o': {
        const auto offset = toInt(rest);
        if (!offset || *offset < -400 || *offset > 400) {
            return std::nullopt;
        }
        token.type = text[0] == 'e' ? Token::Easter : Token::OrthodoxEaster;
        token.a = *offset;
        return token;
    }
    case 't': {
        const auto index = toInt(rest);
        // Only tables already read count, so a T line must come before the rules that use it.
        if (!index || *index < 0 || std::size_t(*index) >= tableCount) {
            return std::nullopt;
        }
        token.type = Token::Table;
        token.a = *index;
        return token;
    }
    case 'm':
        if (rest.size() != 1 || !isDirection(rest[0], "san")) {
            return std::nullopt;
        }
        token.type = Token::Modifier;
        token.a = rest[0];
        return token;
    case 'i': {
        // mask ":" ("n"|"p") weekday or "-", then ":h<hour>.<minute>" and ":p<minutes>" parts
        const QByteArrayList parts = rest.split(':');
        // Reading parts[0] ahead of the size check is fine, as split returns at least one part;
        // parts[1] is read only after it.
        const auto mask = toInt(parts[0]);
        if (parts.size() < 2 || !mask || *mask < 0 || *mask > 127) {
            return std::nullopt;
        }
        token.type = Token::IfThen;
        token.a = *mask;
        const QByteArray &then = parts[1];
        // With "-" the fields b and c keep their defaults. Otherwise "n1" stores the letter in b
        // and 1 in c.
        if (then != "-") {
            const auto weekday = toInt(then.mid(1));
            if (then.size() != 2 || !isDirection(then[0], "np") || !weekday || *weekday < 0 || *weekday > 6) {
                return std::nullopt;
            }
            token.b = then[0];
            token.c = *weekday;
        }
        for (qsizetype i = 2; i < parts.size(); ++i) {
            const QByteArray &part = parts[i];
            if (part.startsWith('h')) {
                const auto time = parseInts(part.mid(1), '.', 0, 59);
                if (!time || time->size() != 2 || (*time)[0] > 23) {
                    return std::nullopt;
                }
                // The flag tells a time of day (true) from a duration (false), both in minutes:
                // "h14.30" gives {true, 870}. The parts keep their written order.
                token.parts.push_back({true, (*time)[0] * 60 + (*time)[1]});
            } else if (part.startsWith('p')) {
                const auto minutes = toInt(part.mid(1));
                if (!minutes || *minutes < 0 || *minutes > 366 * 1440) {
                    return std::nullopt;
                }
                token.parts.push_back({false, *minutes});
            } else {
                return std::nullopt;
            }
        }
        return token;
    }
    case 'd':
    case 'f': {
        // [kind ":"] count ":" weekday ":" direction [":" omitted weekdays]
        QByteArrayList parts = rest.split(':');
        if (text[0] == 'f') {
            if (parts.size() != 5 || parts[0].size() != 1) {
                return std::nullopt;
            }
            const auto kind = kindFromLetter(parts[0][0]);
            if (!kind) {
                return std::nullopt;
            }
            token.type = Token::IfHoliday;
            token.kind = *kind;
            parts.removeFirst();
        } else {
            if (parts.size() != 3) {
                return std::nullopt;
            }
            token.type = Token::WeekdayMove;
            // The short form has no omitted weekdays, so an empty mask is added and both forms
            // share the checks below: "d1:4:n" is read as 1, 4, n, 0.
            parts.append("0");
        }
        const auto count = toInt(parts[0]);
        const auto weekday = toInt(parts[1]);
        const auto omit = toInt(parts[3]);
        if (!count || *count < 1 || *count > 53 || !weekday || *weekday < 0 || *weekday > 7 || parts[2].size() != 1
            || !isDirection(parts[2][0], "banp") || !omit || *omit < 0 || *omit > 127) {
            return std::nullopt;
        }
        token.a = *count;
        token.b = *weekday;
        token.c = parts[2][0];
        token.d = *omit;
        return token;
    }
    case 'w': {
        const auto values = parseInts(rest, ':', 0, 127);
        // parseInts applies one range to both numbers, so the tighter limit on the first is
        // checked here.
        if (!values || values->size() != 2 || (*values)[0] > 1) {
            return std::nullopt;
        }
        token.type = Token::WeekdayFilter;
        token.a = (*values)[0];
        token.b = (*values)[1];
        return token;
    }
    case 'y': {
        token.type = Token::YearFilter;
        // The one-letter form fills only c, and the numeric form below fills only a and b.
        if (rest.size() == 1 && isDirection(rest[0], "eoln")) {
            token.c = rest[0];
            return token;
        }
        const auto values = parseInts(rest, ':', 0, 9999);
        if (!values || values->size() != 2 || (*values)[0] < 1) {
            return std::nullopt;
        }
        token.a = (*values)[0];
        token.b = (*values)[1];
        return token;
    }
    case 'h': {
        const auto time = parseInts(rest, '.', 0, 59);
        if (!time || time->size() != 2 || (*time)[0] > 23) {
            return std::nullopt;
        }
        token.type = Token::Time;
        // Minutes since midnight, at most 23 * 60 + 59 = 1439.
        token.a = (*time)[0] * 60 + (*time)[1];
        return token;
    }
    case 'p': {
        const auto minutes = toInt(rest);
        if (!minutes || *minutes < 0 || *minutes > 366 * 1440) {
            return std::nullopt;
        }
        token.type = Token::Duration;
        token.a = *minutes;
        return token;
    }
    case 'b': {
        // The size is tested first, so that rest[0] is not read from empty text.
        const auto kind = rest.size() == 1 ? kindFromLetter(rest[0]) : std::nullopt;
        if (!kind) {
            return std::nullopt;
        }
        token.type = Token::Bridge;
        token.kind = *kind;
        return token;
    }
    case 'a':
    case 'z': {
        const auto date = parseDate(rest);
        if (!date) {
            return std::nullopt;
        }
        token.type = text[0] == 'a' ? Token::ActiveFrom : Token::ActiveTo;
        // Kept as a day number, unlike the active ranges of a rule, which parseRule stores in
        // minutes.
        token.a = int(daysFromCivil(date->year, date->month, date->day));
        return token;
    }
    default:
        return std::nullopt;
    }
}

// Reads one table, whose id must equal the number of tables so far; a table token can then use its
// number directly as an index. The table is added only once every field has parsed.
bool parseTable(const QByteArrayList &fields, Calendar &calendar)
{
    // T id function evening first-year years
    if (fields.size() != 6 || toInt(fields[1]) != int(calendar.tables.size())) {
        return false;
    }
    const auto evening = toInt(fields[3]);
    const auto firstYear = toInt(fields[4]);
    if (!evening || *evening < 0 || *evening > 1 || !firstYear) {
        return false;
    }
    Table table;
    table.startsEvening = *evening == 1;
    table.firstYear = *firstYear;
    for (const QByteArray &year : fields[5].split(',')) {
        // Records where the year's offsets begin in the shared list, even for a year that has
        // none. "10+364,,5" gives offsets {10, 364, 5} and yearBegin {0, 2, 2, 3}, counting the
        // closing entry.
        table.yearBegin.push_back(int(table.offsets.size()));
        if (year.isEmpty()) {
            continue;
        }
        const auto offsets = parseInts(year, '+', -400, 800);
        if (!offsets) {
            return false;
        }
        table.offsets.insert(table.offsets.end(), offsets->begin(), offsets->end());
    }
    // The closing entry lets the last year find its end like the others: year i covers
    // yearBegin[i] up to, but not including, yearBegin[i + 1].
    table.yearBegin.push_back(int(table.offsets.size()));
    calendar.tables.push_back(std::move(table));
    return true;
}

// Reads one rule. As with tables, the id must be the rule's position, because regions refer to
// rules by that number. The first failing field rejects the line before anything is added to the
// calendar.
bool parseRule(const QByteArrayList &fields, Calendar &calendar)
{
    // R id kind substitute-rank rule-length tokens name substitute-name active disable enable
    if (fields.size() != 11 || toInt(fields[1]) != int(calendar.rules.size()) || fields[2].size() != 1) {
        return false;
    }
    Rule rule;
    const auto kind = kindFromLetter(fields[2][0]);
    const auto rank = toInt(fields[3]);
    const auto length = toInt(fields[4]);
    if (!kind || !rank || *rank < 0 || *rank > 1 || !length) {
        return false;
    }
    rule.kind = *kind;
    rule.isSubstituteRule = *rank == 1;
    rule.ruleLength = *length;
    for (const QByteArray &text : fields[5].split(' ')) {
        // Passing the current table count ties each table reference to a table that exists.
        const auto token = parseToken(text, calendar.tables.size());
        if (!token) {
            return false;
        }
        rule.tokens.push_back(*token);
    }
    // Every rule starts with the date its steps work on.
    if (rule.tokens.front().type > Token::Table) {
        return false;
    }
    rule.name = QString::fromUtf8(fields[6]);
    rule.substituteName = QString::fromUtf8(fields[7]);
    if (rule.name.isEmpty()) {
        return false;
    }
    if (!fields[8].isEmpty()) {
        for (const QByteArray &range : fields[8].split(',')) {
            const QByteArrayList ends = range.split('/');
            if (ends.size() != 2 || (ends[0].isEmpty() && ends[1].isEmpty())) {
                return false;
            }
            // One side of a range may be empty, which leaves its has-flag untouched, but not both.
            // Bounds are minutes since the epoch at the start of the day: "2024-3-1/" sets only
            // from, to 19783 * 1440 = 28487520.
            ActiveRange active;
            for (int i = 0; i < 2; ++i) {
                if (ends[i].isEmpty()) {
                    continue;
                }
                const auto date = parseDate(ends[i]);
                if (!date) {
                    return false;
                }
                (i == 0 ? active.hasFrom : active.hasTo) = true;
                (i == 0 ? active.from : active.to) = daysFromCivil(date->year, date->month, date->day) * 1440;
            }
            rule.active.push_back(active);
        }
    }
    // Columns 9 and 10 share one format; only the list they fill differs.
    for (int i = 9; i <= 10; ++i) {
        if (fields[i].isEmpty()) {
            continue;
        }
        for (const QByteArray &text : fields[i].split(',')) {
            const auto date = parsePartialDate(text);
            if (!date) {
                return false;
            }
            (i == 9 ? rule.disable : rule.enable).push_back(*date);
        }
    }
    calendar.rules.push_back(std::move(rule));
    return true;
}

// Reads one region. The rule ids are checked against the rules read so far, so R lines must come
// before the Z lines that name them.
bool parseRegion(const QByteArrayList &fields, Calendar &calendar)
{
    // Z code rule-ids
    if (fields.size() != 3 || fields[1].isEmpty()) {
        return false;
    }
    Region region;
    region.code = QString::fromLatin1(fields[1]);
    // A region without rules is valid, and parseInts would refuse the empty text.
    if (!fields[2].isEmpty()) {
        const auto rules = parseInts(fields[2], ',', 0, int(calendar.rules.size()) - 1);
        if (!rules) {
            return false;
        }
        region.rules = *rules;
    }
    // Keys are upper case, so codes that differ only in case count as duplicates and are refused.
    const QString key = region.code.toUpper();
    if (calendar.regionIndex.contains(key)) {
        return false;
    }
    // Taken before the push_back, the size is the index the new region is about to get.
    calendar.regionIndex.insert(key, int(calendar.regions.size()));
    calendar.regions.push_back(std::move(region));
    return true;
}

}

// Parses line by line, with tab-separated fields and the record type in the first. It is all or
// nothing: one bad line, or an unknown record type, discards what was read and returns a default
// Calendar, so no caller sees half the data.
Calendar parseCalendar(const QByteArray &text)
{
    Calendar calendar;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        const QByteArrayList fields = line.split('\t');
        bool ok = false;
        if (fields[0] == "V") {
            // Only format "1" is accepted; any other value rejects the whole text.
            ok = fields.size() == 3 && fields[1] == "1";
            if (ok) {
                calendar.source = QString::fromUtf8(fields[2]);
            }
        } else if (fields[0] == "T") {
            ok = parseTable(fields, calendar);
        } else if (fields[0] == "R") {
            ok = parseRule(fields, calendar);
        } else if (fields[0] == "Z") {
            ok = parseRegion(fields, calendar);
        }
        if (!ok) {
            return Calendar();
        }
    }
    // Lines that all parse are not enough: the text must also name its source in a V line and hold
    // at least one region.
    calendar.isValid = !calendar.source.isEmpty() && !calendar.regions.empty();
    return calendar;
}

// Loads the embedded data on the first call and returns the same object from then on.
// Initialisation of a local static is thread-safe, so concurrent first calls parse it once. A
// failed load is kept as well and not tried again.
const Calendar &calendar()
{
    static const Calendar loaded = [] {
        // Has to run before the open below, which looks the path up among the registered
        // resources.
        initHolidayResource();
        QFile file(QStringLiteral(":/feriale/holidays.txt"));
        if (!file.open(QIODevice::ReadOnly)) {
            return Calendar();
        }
        return parseCalendar(file.readAll());
    }();
    return loaded;
}

}
