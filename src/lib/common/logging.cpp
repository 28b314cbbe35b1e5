// SPDX-License-Identifier: LGPL-2.1-or-later
#include "logging_p.h"

namespace Vantor {

namespace {
// Every parse reads the category. A line of its own keeps it away from the library's counters
// that every value writes: beside the evaluation serial it bounced between the threads of
// `vantor check --jobs`. Namespace scope, so that reading it checks no guard variable either.
struct alignas(64) PaddedCategory {
    // Debug lines (the parser's error reports) are off unless a user enables them.
    QLoggingCategory category{"org.norvik.vantor", QtInfoMsg};
};
const PaddedCategory logCategory;
}

const QLoggingCategory &Log()
{
    return logCategory.category;
}

}
