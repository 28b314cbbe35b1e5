// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef VANTOR_SERIALIZER_P_H
#define VANTOR_SERIALIZER_P_H

#include <QByteArray>

#include <memory>
#include <vector>

namespace Vantor {

struct Rule;
struct WeekdayRange;

/// Canonical text of a rule list, each rule after the separator of its type.
QByteArray toExpression(const std::vector<std::unique_ptr<Rule>> &rules);
/// Canonical text of one rule, without a separator in front.
QByteArray toExpression(const Rule &rule);
/// Canonical text of a weekday chain; equal texts mean equal weekday selectors.
QByteArray toExpression(const WeekdayRange &range);

}

#endif
