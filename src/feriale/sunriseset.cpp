// SPDX-License-Identifier: LGPL-2.1-or-later
#include "sunriseset.h"

// Solar computations are not in yet: no event happens anywhere.
namespace Feriale::SunRiseSet {

QTime utcDawn(const QDate &, double, double) { return {}; }
QTime utcSunrise(const QDate &, double, double) { return {}; }
QTime utcSunset(const QDate &, double, double) { return {}; }
QTime utcDusk(const QDate &, double, double) { return {}; }

}
