// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TESTUTIL_H
#define VANTOR_TESTUTIL_H

#include <QByteArray>
#include <QtGlobal>

#include <ctime>
#include <libintl.h>

/// Sets the process time zone for one scope and restores the previous one.
class TimeZoneScope
{
public:
    explicit TimeZoneScope(const char *zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (m_hadZone) {
            qputenv("TZ", m_previous);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    TimeZoneScope(const TimeZoneScope &) = delete;
    TimeZoneScope &operator=(const TimeZoneScope &) = delete;

private:
    bool m_hadZone;
    QByteArray m_previous;
};

/// Selects the catalogue language for one scope; gettext caches lookups, so the cache is flushed both ways.
class LanguageScope
{
public:
    explicit LanguageScope(const QByteArray &language)
    {
        qputenv("LANGUAGE", language);
        flush();
    }
    ~LanguageScope()
    {
        qputenv("LANGUAGE", QByteArray());
        flush();
    }
    LanguageScope(const LanguageScope &) = delete;
    LanguageScope &operator=(const LanguageScope &) = delete;

private:
    static void flush() { textdomain(textdomain(nullptr)); }
};

#endif
