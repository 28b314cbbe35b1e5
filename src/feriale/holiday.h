// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef FERIALE_HOLIDAY_H
#define FERIALE_HOLIDAY_H

#include <QDate>
#include <QString>

namespace Feriale {

/// One holiday as a region keeps it: the days it is observed, what kind of day it is, and its name.
class Holiday
{
public:
    /// What the day means for work. Only NonWorkday is a day off.
    enum DayType : int {
        Observance = 0,
        NonWorkday = 1,
        Bank = 2,
        School = 3,
        Optional = 4,
        PartialNonWorkday = 5, ///< a public holiday that begins during the day, such as at noon
    };

    Holiday() = default;
    Holiday(const QDate &observedStart, const QDate &observedEnd, DayType type, const QString &name);

    QDate observedStartDate() const { return m_start; }
    QDate observedEndDate() const { return m_end; }
    DayType dayType() const { return m_type; }
    QString name() const { return m_name; }

private:
    QDate m_start;
    QDate m_end;
    DayType m_type = Observance;
    QString m_name;
};

}

#endif
