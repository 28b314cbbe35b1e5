// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_DATETIME_P_H
#define VANTOR_DATETIME_P_H

#include <QDateTime>

namespace Vantor {

/// Three-way comparison that orders an invalid date-time before every valid one (two invalid ones are equal).
inline int compareDateTime(const QDateTime &lhs, const QDateTime &rhs)
{
    const bool lv = lhs.isValid();
    const bool rv = rhs.isValid();
    if (!lv || !rv) {
        return int(lv) - int(rv);
    }
    const auto l = lhs.toMSecsSinceEpoch();
    const auto r = rhs.toMSecsSinceEpoch();
    return l < r ? -1 : (l > r ? 1 : 0);
}

}

#endif
