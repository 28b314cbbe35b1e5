// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_FUZZ_WEEKCHECK_H
#define VANTOR_FUZZ_WEEKCHECK_H

#include "property.h"

#include <openinghours.h>

#include <QDateTime>

#include <vector>

/// The intervals of one week from a fixed Monday, checked for order and continuity.
inline std::vector<Vantor::Interval> checkedWeek(const Vantor::OpeningHours &oh)
{
    using namespace Vantor;
    const QDateTime from(QDate(2024, 3, 25), QTime(0, 0)); // a week with a daylight-saving change
    const QDateTime until = from.addDays(7);
    std::vector<Interval> week;
    auto iv = oh.interval(from);
    for (int step = 0; iv.isValid() && step < 500; ++step) {
        if (iv.begin().isValid() && iv.end().isValid()) {
            FUZZ_CHECK(iv.begin() < iv.end() || (iv.hasOpenEndTime() && iv.begin() == iv.end()), "interval runs backwards: %s - %s",
                       qPrintable(iv.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)));
        }
        week.push_back(iv);
        if (iv.hasOpenEnd() || iv.end() >= until) {
            break;
        }
        const auto next = oh.nextInterval(iv);
        if (next.isValid()) {
            FUZZ_CHECK(next.begin().isValid() && next.begin() >= iv.end(), "next interval starts before the previous one ended: %s < %s",
                       qPrintable(next.begin().toString(Qt::ISODate)), qPrintable(iv.end().toString(Qt::ISODate)));
        }
        iv = next;
    }
    return week;
}

inline bool sameIntervals(const std::vector<Vantor::Interval> &a, const std::vector<Vantor::Interval> &b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].state() != b[i].state() || a[i].begin() != b[i].begin() || a[i].end() != b[i].end()
            || a[i].comment() != b[i].comment() || a[i].hasOpenEndTime() != b[i].hasOpenEndTime()) {
            return false;
        }
    }
    return true;
}

#endif
