// SPDX-License-Identifier: LGPL-2.1-or-later
#include "message.h"
#include "catalogue_p.h"

#include <QByteArray>
#include <QLocale>

#include <libintl.h>

#include <cstdlib>

namespace Glossa {

Message::Message(const char *domain, const char *singular, const char *plural)
    : m_domain(domain)
    , m_singular(singular)
    , m_plural(plural)
{
}

Message translate(const char *domain, const char *text)
{
    return Message(domain, text, nullptr);
}

Message translatePlural(const char *domain, const char *singular, const char *plural)
{
    return Message(domain, singular, plural);
}

// Numbers are written in the language of the catalogue that supplied the translation (its
// "Language" header), so digits and separators match the words around them; untranslated
// text uses the application's default QLocale.
static QLocale catalogueLocale(const char *domain)
{
    const QByteArray header(dgettext(domain, ""));
    const QByteArray key("Language:");
    for (const QByteArray &line : header.split('\n')) {
        if (line.startsWith(key)) {
            const QByteArray name = line.mid(key.size()).trimmed();
            if (!name.isEmpty()) {
                return QLocale(QString::fromLatin1(name));
            }
        }
    }
    return QLocale();
}

static int asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

static QString padded(const QString &text, int fieldWidth, QChar fill)
{
    const int width = std::abs(fieldWidth);
    if (text.size() >= width) {
        return text;
    }
    const QString padding(width - text.size(), fill);
    // As QString::arg: a positive width aligns right, a negative one left.
    return fieldWidth > 0 ? padding + text : text + padding;
}

Message &Message::arg(qlonglong number, int fieldWidth, int base, QChar fill)
{
    if (!m_count) {
        m_count = number;
    }
    // The locale is only known at rendering; keep the number and format it then.
    m_arguments.append(QString());
    m_numbers.push_back({m_arguments.size() - 1, number, fieldWidth, base, fill});
    return *this;
}

Message &Message::arg(const QString &text, int fieldWidth, QChar fill)
{
    m_arguments.append(padded(text, fieldWidth, fill));
    return *this;
}

QString Message::toString() const
{
    ensureBound(m_domain);

    const char *translated = nullptr;
    if (m_plural) {
        // gettext's plural formulas take an unsigned count; the sign does not change the form.
        const unsigned long n = m_count ? static_cast<unsigned long>(std::llabs(*m_count)) : 0UL;
        translated = dngettext(m_domain, m_singular, m_plural, n);
    } else {
        translated = dgettext(m_domain, m_singular);
    }
    // gettext hands back the very source pointer when it has no translation.
    const bool isTranslated = translated != m_singular && translated != m_plural;
    const QString text = QString::fromUtf8(translated);

    QStringList arguments = m_arguments;
    if (!m_numbers.empty()) {
        const QLocale locale = isTranslated ? catalogueLocale(m_domain) : QLocale();
        for (const Number &number : m_numbers) {
            const QString digits = number.base == 10 ? locale.toString(number.value) : QString::number(number.value, number.base);
            arguments[number.index] = padded(digits, number.fieldWidth, number.fill);
        }
    }

    // One pass over the translation, so that an argument containing "%2" stays as it is.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 1 < text.size() && asciiDigit(text.at(i + 1)) >= 0) {
            int index = asciiDigit(text.at(i + 1));
            qsizetype length = 2;
            if (i + 2 < text.size() && asciiDigit(text.at(i + 2)) >= 0) {
                const int twoDigits = index * 10 + asciiDigit(text.at(i + 2));
                if (twoDigits <= arguments.size()) {
                    index = twoDigits;
                    length = 3;
                }
            }
            if (index >= 1 && index <= arguments.size()) {
                result += arguments.at(index - 1);
                i += length - 1;
                continue;
            }
        }
        result += c;
    }
    return result;
}

}
