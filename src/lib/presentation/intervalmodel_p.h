// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_INTERVALMODEL_P_H
#define VANTOR_INTERVALMODEL_P_H

#include <Vantor/interval.h>
#include <Vantor/openinghours.h>

#include <QDate>
#include <QDateTime>

#include <functional>
#include <vector>

namespace Vantor {

/// One row of the model: a day and its intervals, cut to the day, in time order.
struct DayData {
    QDate date;
    std::vector<Interval> intervals;
};

class IntervalModelPrivate
{
public:
    OpeningHours openingHours;
    std::vector<DayData> days;
    QDate beginDate = QDate::currentDate();
    QDate endDate = QDate::currentDate().addDays(7);
};

/// Evaluation as the model sees it: OpeningHours::interval and OpeningHours::nextInterval.
struct DayEvaluator {
    std::function<Interval(const QDateTime &)> intervalAt;
    std::function<Interval(const Interval &)> nextInterval;
};

/// The intervals of the day [@p dayBegin, @p dayEnd), cut to the day.
std::vector<Interval> intervalsOfDay(const DayEvaluator &evaluator, const QDateTime &dayBegin, const QDateTime &dayEnd);

}

#endif
