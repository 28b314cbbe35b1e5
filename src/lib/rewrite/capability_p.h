// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_CAPABILITY_P_H
#define VANTOR_CAPABILITY_P_H

namespace Vantor {

struct Rule;

/// Features a rule needs from the modes and the context to be evaluated.
namespace Capability {
enum : int {
    None = 0,
    PublicHoliday = 1,
    SchoolHoliday = 2,
    Location = 4,
    NotImplemented = 8,
    Interval = 16,
    PointInTime = 32,
};
}

/// Capability bits @p rule needs to be evaluated.
int requiredCapabilities(const Rule &rule);

}

#endif
