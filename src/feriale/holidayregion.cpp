// SPDX-License-Identifier: LGPL-2.1-or-later
#include "holidayregion.h"

using namespace Feriale;

// The calendar data is not compiled in yet: every region is without data.
HolidayRegion::HolidayRegion(const QString &regionCode)
    : m_code(regionCode)
{
}

QString HolidayRegion::defaultRegionCode(const QString &text, const QString &language)
{
    Q_UNUSED(text);
    Q_UNUSED(language);
    return {};
}

bool HolidayRegion::isValid() const
{
    return m_index >= 0;
}

QString HolidayRegion::regionCode() const
{
    return m_code;
}

QList<Holiday> HolidayRegion::rawHolidays(const QDate &from, const QDate &to) const
{
    Q_UNUSED(from);
    Q_UNUSED(to);
    return {};
}
