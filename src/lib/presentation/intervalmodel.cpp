// SPDX-License-Identifier: LGPL-2.1-or-later
#include <Vantor/intervalmodel.h>
#include "intervalmodel_p.h"
#include "datetime_p.h"
#include <Vantor/display.h>

#include <QLocale>
#include <QTime>

using namespace Vantor;

static QDateTime midnight(QDate date)
{
    return QDateTime(date, QTime(0, 0));
}

static void clipEnd(Interval &interval, const QDateTime &dayEnd)
{
    if (interval.hasOpenEnd() || compareDateTime(dayEnd, interval.end()) < 0) {
        interval.setEnd(dayEnd);
    }
    if (interval.end() == dayEnd && interval.hasOpenEndTime()) {
        interval.setOpenEndTime(false);
    }
}

std::vector<Interval> Vantor::intervalsOfDay(const DayEvaluator &evaluator, const QDateTime &dayBegin, const QDateTime &dayEnd)
{
    std::vector<Interval> row;
    Interval interval = evaluator.intervalAt(dayBegin);
    if (interval.hasOpenBegin() || compareDateTime(interval.begin(), dayBegin) < 0) {
        interval.setBegin(dayBegin);
    }
    clipEnd(interval, dayEnd);

    // Evaluation that does not move forward (an end not after its begin, the same interval
    // again) would otherwise keep this loop going for ever; the row ends there instead.
    QDateTime reached = dayBegin;
    for (;;) {
        const QDateTime next = interval.end();
        if (interval.isValid() && compareDateTime(next, reached) <= 0) {
            break;
        }
        row.push_back(interval);
        if (!interval.isValid() || compareDateTime(interval.end(), dayEnd) >= 0) {
            break;
        }
        reached = next;
        interval = evaluator.nextInterval(interval);
        clipEnd(interval, dayEnd);
    }
    // Stretches after open end times come with their estimated ends from evaluation.
    return row;
}

/*!
    \class Vantor::IntervalModel
    The rows are rebuilt inside a model reset whenever a property is set; they do not follow
    the clock (isToday and currentState are evaluated when read).
*/

IntervalModel::IntervalModel(QObject *parent)
    : QAbstractListModel(parent)
    , d(new IntervalModelPrivate)
{
    // Registering the vector type also registers its conversion to QSequentialIterable.
    qRegisterMetaType<std::vector<Interval>>();
}

IntervalModel::~IntervalModel() = default;

OpeningHours IntervalModel::openingHours() const
{
    return d->openingHours;
}

/// Always resets, even for an equal value: copies share state, so "equal" says nothing about the rules.
void IntervalModel::setOpeningHours(const OpeningHours &oh)
{
    d->openingHours = oh;
    Q_EMIT openingHoursChanged();
    beginResetModel();
    recomputeDays();
    endResetModel();
}

QDate IntervalModel::beginDate() const
{
    return d->beginDate;
}

void IntervalModel::setBeginDate(QDate beginDate)
{
    if (d->beginDate == beginDate) {
        return;
    }
    d->beginDate = beginDate;
    Q_EMIT beginDateChanged();
    beginResetModel();
    recomputeDays();
    endResetModel();
}

QDate IntervalModel::endDate() const
{
    return d->endDate;
}

void IntervalModel::setEndDate(QDate endDate)
{
    if (d->endDate == endDate) {
        return;
    }
    d->endDate = endDate;
    Q_EMIT endDateChanged();
    beginResetModel();
    recomputeDays();
    endResetModel();
}

QString IntervalModel::currentState() const
{
    return Display::currentState(d->openingHours);
}

void IntervalModel::recomputeDays()
{
    d->days.clear();
    if (d->endDate < d->beginDate || d->openingHours.error() != OpeningHours::NoError) {
        return;
    }
    const OpeningHours &oh = d->openingHours;
    const DayEvaluator evaluator{
        [&oh](const QDateTime &dt) { return oh.interval(dt); },
        [&oh](const Interval &interval) { return oh.nextInterval(interval); },
    };
    // daysTo is 0 when either date is invalid.
    const qint64 count = d->beginDate.daysTo(d->endDate);
    d->days.resize(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        DayData &day = d->days[static_cast<std::size_t>(i)];
        day.date = d->beginDate.addDays(i);
        day.intervals = intervalsOfDay(evaluator, midnight(day.date), midnight(day.date.addDays(1)));
    }
}

int IntervalModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(d->days.size());
}

QVariant IntervalModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= d->days.size()) {
        return {};
    }
    const DayData &day = d->days[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return QLocale().toString(day.date, QLocale::ShortFormat);
    case IntervalsRole:
        return QVariant::fromValue(day.intervals);
    case DateRole:
        return day.date;
    case DayBeginRole:
        return midnight(day.date);
    case ShortDayNameRole:
        return QLocale().standaloneDayName(day.date.dayOfWeek(), QLocale::ShortFormat);
    case IsTodayRole:
        return day.date == QDate::currentDate();
    default:
        return {};
    }
}

QHash<int, QByteArray> IntervalModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IntervalsRole, "intervals");
    names.insert(DateRole, "date");
    names.insert(DayBeginRole, "dayBegin");
    names.insert(ShortDayNameRole, "shortDayName");
    names.insert(IsTodayRole, "isToday");
    return names;
}

/*!
    The first day of the week that contains \a dt, by the default locale's first day of the week;
    \a dt's own date when it already is that day.
*/
QDate IntervalModel::beginOfWeek(const QDateTime &dt) const
{
    const QDate date = dt.date();
    if (!date.isValid()) {
        return {};
    }
    const int first = QLocale().firstDayOfWeek();
    const int weekday = date.dayOfWeek();
    if (first == weekday) {
        return date;
    }
    return date.addDays(first < weekday ? first - weekday : first - weekday - 7);
}

/// The time formatted for a column header by the default locale; empty for an invalid time such as 24:00.
QString IntervalModel::formatTimeColumnHeader(int hour, int minute) const
{
    const QTime time(hour, minute);
    if (!time.isValid()) {
        return {};
    }
    return QLocale().toString(time, QLocale::NarrowFormat);
}
