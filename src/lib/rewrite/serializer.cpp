// SPDX-License-Identifier: LGPL-2.1-or-later
#include "serializer_p.h"
#include "openinghours_p.h"

using namespace Vantor;

// Interim: the canonical writer lands with the parser.
QByteArray Vantor::toExpression(const Rule &)
{
    return {};
}

QByteArray Vantor::toExpression(const WeekdayRange &)
{
    return {};
}

QByteArray OpeningHours::normalizedExpression() const
{
    if (d->error == SyntaxError) {
        return {};
    }
    QByteArray out;
    for (const auto &rule : d->rules) {
        if (!out.isEmpty()) {
            switch (rule->ruleType) {
            case Rule::NormalRule:
                out += "; ";
                break;
            case Rule::AdditionalRule:
                out += ", ";
                break;
            case Rule::FallbackRule:
                out += " || ";
                break;
            }
        }
        out += toExpression(*rule);
    }
    return out;
}
