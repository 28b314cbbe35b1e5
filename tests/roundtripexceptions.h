// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_ROUNDTRIPEXCEPTIONS_H
#define VANTOR_ROUNDTRIPEXCEPTIONS_H

#include "openinghours_p.h"

#include <QByteArray>

/**
 * Whether the normalized text of @p expression may read back differently: the writing rules
 * drop a month, a year, a day or a day offset that the grammar then supplies otherwise, or
 * place an AND combination where the grammar reads none. Everything else must round-trip.
 *  - month-day lists: "Dec 24-26,31-Jan 01", "2022 Mar 07,10-11", "Mar 01 -1 day,31";
 *  - a range with a day on one side only: "Jun-Aug 31"; a day number that no month has, which the
 *    lexer may read back as a time or a year ("Apr 02200" is written "Apr 2200", read as "Apr 22:00");
 *    a fixed date with neither month nor day, which has nothing to write but its year ("easter-0Fr" is
 *    written "easter- Fr", a date of only the year 2022 as "2022", which reads as a year selector);
 *  - a year selector right before a date range, whose years the grammar reads together with the first
 *    date: "2023 Jul-2023 Jul" reads back as one month of the year 2023, "2022 2022 Jan" as the years
 *    2022 and 2022 and January;
 *  - weekday offsets of dates, which the grammar reads only in a few shapes ("Mar Su[-1]-Oct Su[-1]"),
 *    while the writing rules give others: "easter Fr[-1] Su", "Apr 02-Apr 30 Su[-1]", "Mar-Mar Su[-1]",
 *    and an index 0 that is not written ("May Mo[0]");
 *  - a single week with a step, whose range is not written: "week 02-02/52" becomes "week 02/52";
 *  - an AND combination in a list with other weekdays or holidays: "Sa,PH Su", "SH Mo-Su,PH", or with
 *    holidays among its weekdays, where merging appended a rule's weekdays to its weekday operand;
 *  - rules that merging joined only in part: the walk over adjacent rules does not look back, so
 *    "Su,PH 11:00-12:00; Su,PH 14:30-17:00" (each joined from two rules) merges only when read again.
 */
inline bool mayNotRoundTrip(const QByteArray &expression, Vantor::OpeningHours::Modes modes)
{
    using namespace Vantor;
    OpeningHoursPrivate parsed;
    parsed.setExpression(expression.constData(), static_cast<unsigned int>(expression.size()), modes);
    for (const auto &rule : parsed.rules) {
        if (const auto *range = rule->monthdaySelector.get()) {
            if (range->next) {
                return true;
            }
            const auto &b = range->begin;
            const auto &e = range->end;
            if (b.variableDate == Date::FixedDate && e.variableDate == Date::FixedDate && (b.day == 0) != (e.day == 0)) {
                return true;
            }
            const auto nothingToWrite = [](const Date &d) { return d.variableDate == Date::FixedDate && d.month == 0 && d.day == 0; };
            if (nothingToWrite(b) || nothingToWrite(e)) {
                return true;
            }
            if (rule->yearSelector && b.variableDate == Date::FixedDate) {
                return true;
            }
            if (b.offset.weekday != 0 || e.offset.weekday != 0 || b.day > 31 || e.day > 31) {
                return true;
            }
        }
        for (const auto *week = rule->weekSelector.get(); week; week = week->next.get()) {
            if (week->beginWeek == week->endWeek && week->interval >= 2) {
                return true;
            }
        }
        for (const auto *weekday = rule->weekdaySelector.get(); weekday; weekday = weekday->next.get()) {
            if (weekday->lhsAndSelector && rule->weekdaySelector->next) {
                return true;
            }
            for (const auto *operand = weekday->rhsAndSelector.get(); operand; operand = operand->next.get()) {
                if (operand->lhsAndSelector || operand->holiday != WeekdayRange::NoHoliday) {
                    return true;
                }
            }
        }
    }

    const auto normalized = OpeningHours(expression, modes).normalizedExpression();
    OpeningHoursPrivate again;
    again.setExpression(normalized.constData(), static_cast<unsigned int>(normalized.size()), modes);
    return again.rules.size() < parsed.rules.size();
}

#endif
