// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef FERIALE_HOLIDAYREGION_H
#define FERIALE_HOLIDAYREGION_H

#include "holiday.h"

#include <QList>
#include <QString>

namespace Feriale {

/// The holiday calendar of one country (ISO 3166-1) or subdivision (ISO 3166-2).
class HolidayRegion
{
public:
    explicit HolidayRegion(const QString &regionCode = QString());

    /// The canonical region code for @p text, or an empty string when it names no region with data.
    static QString defaultRegionCode(const QString &text, const QString &language);

    bool isValid() const;
    QString regionCode() const;
    /// Holidays observed on at least one day of the window [from, to], in no particular order.
    QList<Holiday> rawHolidays(const QDate &from, const QDate &to) const;

private:
    QString m_code;
    int m_index = -1; // into the loaded calendar; -1 for a region without data
};

}

#endif
