// SPDX-License-Identifier: LGPL-2.1-or-later
#include "openinghours_p.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QTime>

using namespace Vantor;

static QByteArray expressionText(const QJsonValue &value)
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

// Both a bare name ("Monday") and a vocabulary address ending in it ("https://schema.org/Monday").
static std::unique_ptr<WeekdayRange> weekdayElement(const QString &dayName)
{
    static const char *const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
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

// A weekday chain for "dayOfWeek", or null when the value names no day. @p given tells whether
// the value restricts the days at all: missing, empty and values of other types do not.
static std::unique_ptr<WeekdayRange> weekdayChain(const QJsonValue &value, bool &given)
{
    std::unique_ptr<WeekdayRange> chain;
    if (value.isArray()) {
        const QJsonArray days = value.toArray();
        given = !days.isEmpty();
        for (const QJsonValue &day : days) {
            appendToChain(chain, weekdayElement(day.toString()));
        }
        return chain;
    }
    const QString day = value.toString();
    given = !day.isEmpty();
    return given ? weekdayElement(day) : nullptr;
}

// An all-zero date when the text is not a valid ISO date.
static Date dateFrom(const QJsonValue &value)
{
    Date date;
    const QDate day = QDate::fromString(value.toString(), Qt::ISODate);
    if (day.isValid()) {
        date.year = day.year();
        date.month = day.month();
        date.day = day.day();
    }
    return date;
}

static std::unique_ptr<Rule> ruleFromSpecification(const QJsonObject &item)
{
    if (item.value(QLatin1String("@type")).toString() != QLatin1String("OpeningHoursSpecification")) {
        return {};
    }
    const QTime opens = QTime::fromString(item.value(QLatin1String("opens")).toString(), Qt::TextDate);
    const QTime closes = QTime::fromString(item.value(QLatin1String("closes")).toString(), Qt::TextDate);
    if (!opens.isValid() || !closes.isValid()) {
        return {};
    }

    bool daysGiven = false;
    auto weekdays = weekdayChain(item.value(QLatin1String("dayOfWeek")), daysGiven);
    // Days that are named but not understood must not turn into "every day".
    if (daysGiven && !weekdays) {
        return {};
    }

    auto rule = std::make_unique<Rule>();
    rule->setState(Interval::Open);
    rule->ruleType = Rule::NormalRule;
    rule->timeSelector = std::make_unique<Timespan>();
    rule->timeSelector->begin = {Time::NoEvent, opens.hour(), opens.minute()};
    rule->timeSelector->end = {Time::NoEvent, closes.hour(), closes.minute()};

    const Date validFrom = dateFrom(item.value(QLatin1String("validFrom")));
    const Date validThrough = dateFrom(item.value(QLatin1String("validThrough")));
    if (validFrom.month != 0 || validThrough.month != 0) {
        rule->monthdaySelector = std::make_unique<MonthdayRange>();
        rule->monthdaySelector->begin = validFrom;
        rule->monthdaySelector->end = validThrough;
    }
    rule->weekdaySelector = std::move(weekdays);
    return rule;
}

/*!
    An OpeningHours value from the JSON-LD object that describes a place: the expression text of
    "openingHours" (a string or an array of strings), followed by one rule per usable
    "openingHoursSpecification" and "specialOpeningHoursSpecification" entry. Unusable parts are
    skipped; a syntax error in the expression text is kept.
*/
OpeningHours OpeningHours::fromJsonLd(const QJsonObject &obj)
{
    OpeningHours result;
    const QJsonValue text = obj.value(QLatin1String("openingHours"));
    if (text.isString() || text.isArray()) {
        result = OpeningHours(expressionText(text), IntervalMode);
    }

    for (const char *key : {"openingHoursSpecification", "specialOpeningHoursSpecification"}) {
        const QJsonArray specs = obj.value(QLatin1String(key)).toArray();
        for (const QJsonValue &item : specs) {
            if (auto rule = ruleFromSpecification(item.toObject())) {
                result.d->rules.push_back(std::move(rule));
            }
        }
    }
    result.d->validate();
    return result;
}
