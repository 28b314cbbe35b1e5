// SPDX-License-Identifier: LGPL-2.1-or-later
#include "arguments.h"

#include <cstring>

using namespace VantorTool;

bool Arguments::parse(int argc, char **argv, int first, const OptionDef *options)
{
    bool optionsEnded = false;
    for (int i = first; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // "-" alone names standard input; everything after "--" is positional.
        if (optionsEnded || arg == "-" || !arg.startsWith('-')) {
            m_positional.append(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            m_help = true;
            continue;
        }
        if (!arg.startsWith("--")) {
            // The only short option is -h, so this is more likely an expression such as "-Sa 10:00-12:00".
            m_error = QStringLiteral("unknown option '%1' (write -- before an expression that starts with '-')").arg(QString::fromLocal8Bit(arg));
            return false;
        }
        const qsizetype equals = arg.indexOf('=');
        const QByteArray name = arg.mid(2, equals < 0 ? -1 : equals - 2);
        const OptionDef *option = nullptr;
        for (const OptionDef *candidate = options; candidate->name; ++candidate) {
            if (name == candidate->name) {
                option = candidate;
                break;
            }
        }
        if (!option) {
            m_error = QStringLiteral("unknown option '--%1'").arg(QString::fromLocal8Bit(name));
            return false;
        }
        if (!option->takesValue) {
            if (equals >= 0) {
                m_error = QStringLiteral("option '--%1' takes no value").arg(QString::fromLocal8Bit(name));
                return false;
            }
            m_values.insert(name, QByteArray());
            continue;
        }
        if (equals >= 0) {
            m_values.insert(name, arg.mid(equals + 1));
        } else if (i + 1 < argc) {
            // The next word is the value even when it starts with '-', as in "--location -33.9,18.4".
            m_values.insert(name, QByteArray(argv[++i]));
        } else {
            m_error = QStringLiteral("option '--%1' needs a value").arg(QString::fromLocal8Bit(name));
            return false;
        }
    }
    return true;
}

bool Arguments::isSet(const char *name) const
{
    return m_values.contains(QByteArray(name));
}

QByteArray Arguments::value(const char *name) const
{
    return m_values.value(QByteArray(name));
}
