// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_LOGGING_P_H
#define VANTOR_LOGGING_P_H

#include <QLoggingCategory>

namespace Vantor {
Q_DECLARE_LOGGING_CATEGORY(Log)
}

#endif
