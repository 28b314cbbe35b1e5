// SPDX-License-Identifier: LGPL-2.1-or-later
#include "logging_p.h"

namespace Vantor {
// Debug lines (the parser's error reports) are off unless a user enables them.
Q_LOGGING_CATEGORY(Log, "org.norvik.vantor", QtInfoMsg)
}
