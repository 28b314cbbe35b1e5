// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"
#include "parser/lexer_p.h"
#include "rewrite/serializer_p.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTime>

using namespace Vantor;

QByteArray Vantor::jsonLdExpression(const QJsonValue &value)
{
    if (value.isString()) {
        return value.toString().toUtf8();
    }
    QByteArray text;
    const QJsonArray parts = value.toArray();
    for (const QJsonValue &part : parts) {
        const QString expression = part.toString();
        if (expression.isEmpty()) {
            continue;
        }
        if (!text.isEmpty()) {
            text += "; ";
        }
        text += expression.toUtf8();
    }
    return text;
}

// JSON-LD lets a single value stand where a list is expected.
static QJsonArray asList(const QJsonValue &value)
{
    if (value.isArray()) {
        return value.toArray();
    }
    if (value.isObject()) {
        return QJsonArray{value};
    }
    return {};
}

// A day given as a name, as a vocabulary address ending in it ("https://schema.org/Monday"), or as
// a node that refers to one ({"@id": "https://schema.org/Monday"}).
static std::unique_ptr<WeekdayRange> weekdayElement(const QJsonValue &value)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    const QString dayName = value.isObject() ? value.toObject().value(QLatin1String("@id")).toString() : value.toString();
    if (dayName.isEmpty()) {
        return {};
    }
    auto element = std::make_unique<WeekdayRange>();
    for (int day = 1; day <= 7; ++day) {
        if (dayName.endsWith(QLatin1String(names[day - 1]))) {
            element->beginDay = element->endDay = static_cast<uint8_t>(day);
            return element;
        }
    }
    if (dayName.endsWith(QLatin1String("PublicHolidays"))) {
        element->holiday = WeekdayRange::PublicHoliday;
        return element;
    }
    return {};
}

// The weekday chain of "dayOfWeek"; false when the days are given but none can be read, so that
// the entry is skipped rather than applied to every day. A missing key means every day.
static bool readDays(const QJsonValue &value, std::unique_ptr<WeekdayRange> &chain)
{
    if (value.isUndefined()) {
        return true;
    }
    if (value.isArray()) {
        // Appended at a kept tail: a long list costs no walk along the chain per element.
        std::unique_ptr<WeekdayRange> *tail = &chain;
        const QJsonArray days = value.toArray();
        for (const QJsonValue &day : days) {
            if ((*tail = weekdayElement(day))) {
                tail = &(*tail)->next;
            }
        }
    } else {
        chain = weekdayElement(value);
    }
    return chain != nullptr;
}

static std::unique_ptr<WeekdayRange> copyOf(const WeekdayRange *range)
{
    std::unique_ptr<WeekdayRange> chain;
    std::unique_ptr<WeekdayRange> *tail = &chain;
    for (; range; range = range->next.get(), tail = &(*tail)->next) {
        *tail = std::make_unique<WeekdayRange>();
        (*tail)->beginDay = range->beginDay;
        (*tail)->endDay = range->endDay;
        (*tail)->holiday = range->holiday;
    }
    return chain;
}

// "24:00" is only a closing time, and a closing minute before midnight ("23:59", "23:59:59") is
// how publishers write the end of the day. @p midnight tells whether the text said "00:00".
static bool readTime(const QJsonValue &value, bool closing, Time *out, bool *midnight)
{
    const QString text = value.toString();
    *midnight = false;
    if (closing && (text == QLatin1String("24:00") || text == QLatin1String("24:00:00"))) {
        *out = {Time::NoEvent, 24, 0};
        return true;
    }
    const QTime time = QTime::fromString(text, Qt::TextDate);
    if (!time.isValid()) {
        return false;
    }
    *out = {Time::NoEvent, time.hour(), time.minute()};
    *midnight = time.hour() == 0 && time.minute() == 0;
    if (closing && time.hour() == 23 && time.minute() == 59) {
        *out = {Time::NoEvent, 24, 0};
    }
    return true;
}

// Other years ("2000", "2100") would read back as times of day.
static bool isWritableYear(int year)
{
    return classifyFourDigits(year) == FourDigits::Year;
}

// False when the key is given but holds no date the expression text can carry; an absent key
// leaves @p date null.
static bool readDate(const QJsonObject &item, QLatin1String key, QDate *date)
{
    const QJsonValue value = item.value(key);
    if (value.isUndefined()) {
        return true;
    }
    *date = QDate::fromString(value.toString(), Qt::ISODate);
    return date->isValid() && isWritableYear(date->year());
}

namespace {
struct Entry {
    Time opens;
    Time closes;
    bool closed = false;
    QDate validFrom;
    QDate validThrough;
    std::unique_ptr<WeekdayRange> days;
};
}

static bool readEntry(const QJsonObject &item, Entry *entry)
{
    if (item.value(QLatin1String("@type")).toString() != QLatin1String("OpeningHoursSpecification")) {
        return false;
    }
    bool opensAtMidnight = false;
    bool closesAtMidnight = false;
    if (!readTime(item.value(QLatin1String("opens")), false, &entry->opens, &opensAtMidnight)
        || !readTime(item.value(QLatin1String("closes")), true, &entry->closes, &closesAtMidnight)) {
        return false;
    }
    // Opening and closing both at midnight is the vocabulary's way to say closed all day.
    entry->closed = opensAtMidnight && closesAtMidnight;
    if (!readDate(item, QLatin1String("validFrom"), &entry->validFrom) || !readDate(item, QLatin1String("validThrough"), &entry->validThrough)) {
        return false;
    }
    // A range open at its end goes on with the following year, which must be writable too.
    if (entry->validFrom.isValid() && !entry->validThrough.isValid() && entry->validFrom.dayOfYear() != 1 && !isWritableYear(entry->validFrom.year() + 1)) {
        return false;
    }
    return readDays(item.value(QLatin1String("dayOfWeek")), entry->days);
}

static Date dateOf(const QDate &day)
{
    Date date;
    date.year = day.year();
    date.month = day.month();
    date.day = day.day();
    return date;
}

static std::unique_ptr<Rule> ruleOf(const Entry &entry, Rule::RuleType type)
{
    auto rule = std::make_unique<Rule>();
    rule->ruleType = type;
    if (entry.closed) {
        rule->setState(Rule::WrittenOff);
    } else {
        rule->setState(Interval::Open);
        rule->timeSelector = std::make_unique<Timespan>();
        rule->timeSelector->begin = entry.opens;
        rule->timeSelector->end = entry.closes;
    }
    rule->weekdaySelector = copyOf(entry.days.get());
    return rule;
}

static std::unique_ptr<MonthdayRange> monthdayRange(const Date &begin, const Date &end)
{
    auto range = std::make_unique<MonthdayRange>();
    range->begin = begin;
    range->end = end;
    return range;
}

// The rules of one entry, in the shapes the expression text writes and reads back. A
// range open at its end is this year's rest followed by the years after it, and one open at its
// start runs from 1 January of any year, which is what a range without a first day means.
static void appendRules(const Entry &entry, Rule::RuleType type, std::vector<std::unique_ptr<Rule>> &rules)
{
    const QDate &from = entry.validFrom;
    const QDate &through = entry.validThrough;
    if (from.isValid() && !through.isValid()) {
        if (from.dayOfYear() != 1) {
            auto rest = ruleOf(entry, type);
            rest->monthdaySelector = monthdayRange(dateOf(from), dateOf(QDate(from.year(), 12, 31)));
            rules.push_back(std::move(rest));
        }
        auto later = ruleOf(entry, type);
        later->yearSelector = std::make_unique<YearRange>();
        later->yearSelector->begin = from.dayOfYear() == 1 ? from.year() : from.year() + 1;
        rules.push_back(std::move(later));
        return;
    }
    auto rule = ruleOf(entry, type);
    if (through.isValid()) {
        Date begin;
        if (from.isValid()) {
            begin = dateOf(from);
        } else {
            begin.month = 1;
            begin.day = 1;
        }
        rule->monthdaySelector = monthdayRange(begin, dateOf(through));
    }
    rules.push_back(std::move(rule));
}

void Vantor::appendJsonLdEntries(std::vector<std::unique_ptr<Rule>> &rules, const QJsonObject &obj)
{
    const std::size_t parsedRules = rules.size();
    for (const char *key : {"openingHoursSpecification", "specialOpeningHoursSpecification"}) {
        const QJsonArray specs = asList(obj.value(QLatin1String(key)));
        // Entries of one list valid for the same dates describe one week together, so they add up
        // (two entries for Monday are its morning and its afternoon). Other dates take over their days.
        bool first = true;
        QDate lastFrom;
        QDate lastThrough;
        for (const QJsonValue &item : specs) {
            Entry entry;
            if (!readEntry(item.toObject(), &entry)) {
                continue;
            }
            const bool sameDates = !first && entry.validFrom == lastFrom && entry.validThrough == lastThrough;
            appendRules(entry, sameDates ? Rule::AdditionalRule : Rule::NormalRule, rules);
            first = false;
            lastFrom = entry.validFrom;
            lastThrough = entry.validThrough;
        }
    }
    if (parsedRules > 0 && rules.size() > parsedRules && rules[parsedRules - 1]->hasImplicitState()) {
        // Read back as text, the last parsed rule could join the first entry's rule
        // ("Sa 10:00-14:00; 09:00-17:00 open"); its state, written out, keeps them apart.
        Rule &last = *rules[parsedRules - 1];
        const QByteArray pair = toExpression(last) + "; " + toExpression(*rules[parsedRules]);
        OpeningHoursPrivate reread;
        reread.setExpression(pair.constData(), static_cast<unsigned int>(pair.size()), OpeningHours::IntervalMode);
        if (reread.rules.size() != 2) {
            last.state = last.effectiveState();
        }
    }
}
