// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_FUZZ_WEEKCHECK_H
#define VANTOR_FUZZ_WEEKCHECK_H

#include "property.h"

#include <Vantor/openinghours.h>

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

/// Intervals that follow each other with the same state, joined: spellings of one meaning may cut
/// the same stretch of time at different points, and a closed stretch next to a closed holiday
/// may carry the holiday's name on a different part of it.
inline std::vector<Vantor::Interval> joined(const std::vector<Vantor::Interval> &intervals)
{
    std::vector<Vantor::Interval> out;
    for (const auto &iv : intervals) {
        if (!out.empty() && out.back().state() == iv.state() && out.back().end() == iv.begin() && !out.back().hasOpenEndTime()) {
            out.back().setEnd(iv.end());
            out.back().setOpenEndTime(iv.hasOpenEndTime());
        } else {
            out.push_back(iv);
        }
    }
    return out;
}

/// Same meaning over the week both were evaluated for (the last interval may reach beyond it).
inline bool sameIntervals(const std::vector<Vantor::Interval> &lhs, const std::vector<Vantor::Interval> &rhs)
{
    const auto a = joined(lhs);
    const auto b = joined(rhs);
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const bool last = i + 1 == a.size();
        if (a[i].state() != b[i].state() || a[i].hasOpenEndTime() != b[i].hasOpenEndTime()
            || (i > 0 && a[i].begin() != b[i].begin()) || (!last && a[i].end() != b[i].end())) {
            return false;
        }
    }
    return true;
}

/// The same intervals, with their comments, once neighbours alike in state and comment are joined:
/// what a text and a spelling of the same rules must both give.
inline bool sameStatesAndComments(const std::vector<Vantor::Interval> &lhs, const std::vector<Vantor::Interval> &rhs)
{
    auto join = [](const std::vector<Vantor::Interval> &intervals) {
        std::vector<Vantor::Interval> out;
        for (const auto &iv : intervals) {
            if (!out.empty() && out.back().state() == iv.state() && out.back().comment() == iv.comment() && out.back().end() == iv.begin()
                && !out.back().hasOpenEndTime()) {
                out.back().setEnd(iv.end());
                out.back().setOpenEndTime(iv.hasOpenEndTime());
            } else {
                out.push_back(iv);
            }
        }
        return out;
    };
    const auto a = join(lhs);
    const auto b = join(rhs);
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        const bool last = i + 1 == a.size();
        if (a[i].state() != b[i].state() || a[i].comment() != b[i].comment() || a[i].hasOpenEndTime() != b[i].hasOpenEndTime()
            || (i > 0 && a[i].begin() != b[i].begin()) || (!last && a[i].end() != b[i].end())) {
            return false;
        }
    }
    return true;
}

#endif
