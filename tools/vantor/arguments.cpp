// SPDX-License-Identifier: LGPL-2.1-or-later
#include "arguments.h"

#include <cstring>

using namespace VantorTool;

// Sorts the words of a command line into positional arguments, option values and a help flag, then
// answers look-ups from that store. parse() makes one pass over the words and must run before the
// look-ups mean anything. It stops at the first bad option with m_error set, leaving what it had
// already stored. Options are filed under their long name, whichever spelling was used.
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
        // Handled before the table, so no table entry can take over these two words. Parsing goes
        // on, and a bad option later in the line still fails.
        if (arg == "-h" || arg == "--help") {
            m_help = true;
            continue;
        }
        const OptionDef *option = nullptr;
        QByteArray inlineValue;
        bool hasInlineValue = false;
        if (!arg.startsWith("--")) {
            for (const OptionDef *candidate = options; candidate->name; ++candidate) {
                // Index 1 exists because a lone "-" was already taken as positional.
                if (candidate->shortName && arg.at(1) == candidate->shortName) {
                    option = candidate;
                    break;
                }
            }
            // Extra characters are allowed only as a value, so flags can't be bundled.
            if (!option || (arg.size() > 2 && !option->takesValue)) {
                // Few options are short, so this is more likely an expression such as "-Sa 10:00-12:00".
                m_error = QStringLiteral("unknown option '%1' (write -- before an expression that starts with '-')").arg(QString::fromLocal8Bit(arg));
                return false;
            }
            // "-fFILE" as well as "-f FILE".
            hasInlineValue = arg.size() > 2;
            inlineValue = arg.mid(2);
        } else {
            const qsizetype equals = arg.indexOf('=');
            // "--file=a=b" has its first '=' at 6: the name is the 4 bytes from 2, "file", and the
            // value from 7 is "a=b".
            const QByteArray name = arg.mid(2, equals < 0 ? -1 : equals - 2);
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
            // "--file=" counts as having a value, an empty one, so the next word is not consumed.
            hasInlineValue = equals >= 0;
            inlineValue = arg.mid(equals + 1);
        }
        const QByteArray name(option->name);
        if (!option->takesValue) {
            if (hasInlineValue) {
                m_error = QStringLiteral("option '--%1' takes no value").arg(QString::fromLocal8Bit(name));
                return false;
            }
            // An empty entry still creates the key, which is what isSet() looks for.
            m_values[name].append(QByteArray());
            continue;
        }
        if (hasInlineValue) {
            m_values[name].append(inlineValue);
        } else if (i + 1 < argc) {
            // The next word is the value even when it starts with '-', as in "--location -33.9,18.4".
            m_values[name].append(QByteArray(argv[++i]));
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

// Empty both for an absent option and for an empty value; isSet() tells them apart.
QByteArray Arguments::value(const char *name) const
{
    const QList<QByteArray> given = m_values.value(QByteArray(name));
    return given.isEmpty() ? QByteArray() : given.constLast();
}

// An option that was not given yields an empty list, and asking does not add it to the store.
QList<QByteArray> Arguments::values(const char *name) const
{
    return m_values.value(QByteArray(name));
}
