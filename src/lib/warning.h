// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_WARNING_H
#define VANTOR_WARNING_H

#include <Vantor/vantor_export.h>

#include <QList>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

namespace Vantor {

class WarningPrivate;

/**
 * One thing about an expression that parses which a careful mapper would change: a spelling the
 * reader replaced, a separator it supplied, rules it joined, a part that has no effect.
 * Positions are byte offsets into the expression as given to OpeningHours::setExpression().
 */
class VANTOR_EXPORT Warning
{
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind)
    Q_PROPERTY(int position READ position)
    Q_PROPERTY(int length READ length)
    Q_PROPERTY(QString message READ message)
    Q_PROPERTY(QString suggestion READ suggestion)

public:
    enum Kind {
        ReplacedSpelling = 1, ///< read as another, canonical spelling (the suggestion; empty: left out)
        MissingRuleSeparator = 2, ///< a rule began without a separator; the suggestion is the one supplied
        MergedRules = 3, ///< rules written apart were read as one; the suggestion is that rule
        EmptySpan = 4, ///< a time span that begins where it ends
        InvalidDate = 5, ///< a date no year has, such as Feb 30
        NeverApplies = 6, ///< a rule whose years are past or whose week numbers no year has
        ReplacedRule = 7, ///< a rule that a later normal rule replaces on every one of its days
        TrailingSeparator = 8, ///< a rule separator at the end, left out
    };
    Q_ENUM(Kind)

    Warning();
    Warning(Kind kind, int position, int length, const QString &message, const QString &suggestion = QString());
    Warning(const Warning &other);
    Warning(Warning &&other) noexcept;
    ~Warning();
    Warning &operator=(const Warning &other);
    Warning &operator=(Warning &&other) noexcept;

    Kind kind() const;
    int position() const;
    int length() const;
    QString message() const;
    QString suggestion() const;

private:
    QSharedDataPointer<WarningPrivate> d;
};

}

#endif
