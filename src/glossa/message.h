// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef GLOSSA_MESSAGE_H
#define GLOSSA_MESSAGE_H

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Glossa {

/**
 * A translatable message of one gettext domain with numbered arguments %1, %2, ...,
 * numbered in the order in which they are substituted.
 *
 * The source texts are not copied: they must outlive the message (string literals do).
 */
class Message
{
public:
    Message &arg(qlonglong number, int fieldWidth = 0, int base = 10, QChar fill = QLatin1Char(' '));
    Message &arg(const QString &text, int fieldWidth = 0, QChar fill = QLatin1Char(' '));

    /// The translation with every argument in place, or the source text when there is no translation.
    QString toString() const;

private:
    friend Message translate(const char *domain, const char *text);
    friend Message translatePlural(const char *domain, const char *singular, const char *plural);
    Message(const char *domain, const char *singular, const char *plural);

    struct Number {
        qsizetype index; // into m_arguments
        qlonglong value;
        int fieldWidth;
        int base;
        QChar fill;
    };

    const char *m_domain;
    const char *m_singular;
    const char *m_plural; // null for a plain message
    QStringList m_arguments;
    std::vector<Number> m_numbers;
    std::optional<qlonglong> m_count; // the first number substituted
};

/// A plain message. xgettext keyword: translate:2
Message translate(const char *domain, const char *text);
/// A message whose form is chosen by the first number substituted. xgettext keyword: translatePlural:2,3
Message translatePlural(const char *domain, const char *singular, const char *plural);

}

#endif
