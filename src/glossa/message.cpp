// SPDX-License-Identifier: LGPL-2.1-or-later
#include "message.h"
#include "catalogue_p.h"

#include <QByteArray>
#include <QLocale>

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#ifdef __GLIBC__
// glibc counts every change that can change a translation (setlocale, textdomain, bindtextdomain,
// a catalogue loaded), for callers that keep translations; LANGUAGE is read on each call instead.
extern "C" int _nl_msg_cat_cntr;
#endif

namespace Glossa {

namespace {

/// What gettext answered for one message of one domain and count.
struct Answer {
    const char *translation = nullptr; // null: gettext returned the text it was given
    bool plural = false; // untranslated: the plural form was given back
};

/**
 * Each thread keeps the answers it had. glibc's gettext takes two process-wide read locks per
 * call, and threads that each render thousands of messages a second contend on their cache line
 * (`vantor check --jobs`). The answers are dropped as soon as anything that gettext reads changes.
 * Translations point into a catalogue that stays mapped; untranslated texts are not kept, as they
 * belong to the caller.
 */
class AnswerCache
{
public:
    Answer find(const char *domain, const char *singular, const char *plural, unsigned long n)
    {
#ifdef __GLIBC__
        const int generation = __atomic_load_n(&_nl_msg_cat_cntr, __ATOMIC_RELAXED);
        const char *language = std::getenv("LANGUAGE");
        const locale_t locale = uselocale(nullptr);
        if (generation != m_generation || locale != m_locale || m_language != (language ? language : "")
            || m_hasLanguage != (language != nullptr)) {
            m_answers.clear();
            m_generation = generation;
            m_locale = locale;
            m_hasLanguage = language != nullptr;
            m_language = language ? language : "";
        }
        m_key.assign(domain).append(1, '\0').append(singular).append(1, '\0');
        if (plural) {
            m_key.append(plural).append(1, '\0').append(std::to_string(n));
        }
        const auto it = m_answers.find(m_key);
        if (it != m_answers.end()) {
            return it->second;
        }
        const Answer answer = ask(domain, singular, plural, n);
        // A catalogue of a handful of messages: a bound keeps texts a caller builds at run time from filling memory.
        if (m_answers.size() >= 4096) {
            m_answers.clear();
        }
        m_answers.emplace(m_key, answer);
        return answer;
#else
        return ask(domain, singular, plural, n);
#endif
    }

private:
    static Answer ask(const char *domain, const char *singular, const char *plural, unsigned long n)
    {
        const char *translated = plural ? dngettext(domain, singular, plural, n) : dgettext(domain, singular);
        // gettext hands back the very source pointer when it has no translation.
        if (translated == singular) {
            return {};
        }
        if (translated == plural) {
            return {nullptr, true};
        }
        return {translated, false};
    }

    std::unordered_map<std::string, Answer> m_answers;
    std::string m_key;
    std::string m_language;
    locale_t m_locale = nullptr;
    int m_generation = -1;
    bool m_hasLanguage = false;
};

thread_local AnswerCache answers;

/// gettext's text for the message, and whether it is a translation.
const char *lookUp(const char *domain, const char *singular, const char *plural, unsigned long n, bool *isTranslated)
{
    const Answer answer = answers.find(domain, singular, plural, n);
    *isTranslated = answer.translation != nullptr;
    return answer.translation ? answer.translation : answer.plural ? plural : singular;
}

}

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
    bool isTranslated = false;
    const QByteArray header(lookUp(domain, "", nullptr, 0, &isTranslated));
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

    // gettext's plural formulas take an unsigned count; the sign does not change the form.
    const unsigned long n = m_plural && m_count ? static_cast<unsigned long>(std::llabs(*m_count)) : 0UL;
    bool isTranslated = false;
    const QString text = QString::fromUtf8(lookUp(m_domain, m_singular, m_plural, n, &isTranslated));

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
