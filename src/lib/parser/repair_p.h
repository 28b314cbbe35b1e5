// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: second readings of values that do not parse as written.
#ifndef VANTOR_REPAIR_P_H
#define VANTOR_REPAIR_P_H

#include <QByteArray>

namespace Vantor {

/// Whether each pass first asks the text's tokens if they hold anything it rewrites, and returns
/// at once when not. Both give the same text: the checks only save work, and a test compares them.
enum class RepairChecks { On, Off };

/// The text of a value that failed to parse, with the spellings mappers write and the grammar
/// does not read put into canonical form: "weekdays", "daily", "M-F", hours without minutes.
/// Empty when there is nothing to repair. Comments are left as written.
QByteArray repairedExpression(const char *data, int size, RepairChecks checks = RepairChecks::On);

}

#endif
