// SPDX-License-Identifier: LGPL-2.1-or-later
#include "holiday.h"

using namespace Feriale;

// Copies the observed days, type and name unchanged; the caller passes an inclusive end date.
Holiday::Holiday(const QDate &observedStart, const QDate &observedEnd, DayType type, const QString &name)
    : m_start(observedStart)
    , m_end(observedEnd)
    , m_type(type)
    , m_name(name)
{
}
