// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_INTERVALMODEL_H
#define VANTOR_INTERVALMODEL_H

#include <Vantor/interval.h>
#include <Vantor/openinghours.h>
#include <Vantor/vantor_export.h>

#include <QAbstractListModel>
#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

namespace Vantor {

// Exposes opening hours to item views and QML as rows of days, with dates, day names and intervals
// under separate roles. The opening hours and the two dates are writable properties, each with a
// change signal. Views reach the rows through rowCount(), data() and roleNames(), while the
// working state sits behind a private pointer.
class IntervalModelPrivate;

/**
 * A list model with one row per day of [beginDate, endDate), each row holding the
 * intervals of that day cut to the day, for a week view.
 */
class VANTOR_EXPORT IntervalModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(Vantor::OpeningHours openingHours READ openingHours WRITE setOpeningHours NOTIFY openingHoursChanged)
    Q_PROPERTY(QDate beginDate READ beginDate WRITE setBeginDate NOTIFY beginDateChanged)
    Q_PROPERTY(QDate endDate READ endDate WRITE setEndDate NOTIFY endDateChanged)
    Q_PROPERTY(QString currentState READ currentState NOTIFY openingHoursChanged)

public:
    enum Role {
        // Custom roles start at Qt::UserRole to stay clear of Qt's own.
        IntervalsRole = Qt::UserRole,
        DateRole,
        DayBeginRole,
        ShortDayNameRole,
        IsTodayRole,
    };

    explicit IntervalModel(QObject *parent = nullptr);
    // Declared here because unique_ptr needs the complete IntervalModelPrivate to delete it.
    ~IntervalModel() override;

    OpeningHours openingHours() const;
    void setOpeningHours(const OpeningHours &oh);
    QDate beginDate() const;
    void setBeginDate(QDate beginDate);
    // Exclusive: 1 to 8 January gives seven rows, the last for the 7th.
    QDate endDate() const;
    void setEndDate(QDate endDate);
    QString currentState() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE QDate beginOfWeek(const QDateTime &dt) const;
    Q_INVOKABLE QString formatTimeColumnHeader(int hour, int minute) const;

Q_SIGNALS:
    void openingHoursChanged();
    void beginDateChanged();
    void endDateChanged();

private:
    void recomputeDays();
    std::unique_ptr<IntervalModelPrivate> d;
};

}

// Lets a QVariant, which is what data() returns, carry a vector of intervals.
Q_DECLARE_METATYPE(std::vector<Vantor::Interval>)

#endif
