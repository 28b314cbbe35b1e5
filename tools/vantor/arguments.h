// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_ARGUMENTS_H
#define VANTOR_TOOL_ARGUMENTS_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace VantorTool {

struct OptionDef {
    const char *name; // without the leading "--"
    bool takesValue;
    char shortName = 0; // "-f" for 'f'; 0 for none
};

/**
 * The arguments of one subcommand. Positional arguments keep their raw bytes, so an
 * expression given on the command line reaches the library exactly as the shell passed it,
 * whatever its encoding.
 */
class Arguments
{
public:
    /**
     * Parses argv[first..argc) against @p options, which end at the first entry without a name.
     * False, with errorMessage() set, on an unknown or incomplete option.
     */
    bool parse(int argc, char **argv, int first, const OptionDef *options);

    bool isSet(const char *name) const;
    /// The option's value; the last one when it was given more than once.
    QByteArray value(const char *name) const;
    /// Every value of an option that may be repeated, in the order given.
    QList<QByteArray> values(const char *name) const;
    const QList<QByteArray> &positional() const { return m_positional; }
    bool helpRequested() const { return m_help; }
    QString errorMessage() const { return m_error; }

private:
    QHash<QByteArray, QList<QByteArray>> m_values;
    QList<QByteArray> m_positional;
    QString m_error;
    bool m_help = false;
};

/// Result of a subcommand: the exit status, or a usage error that main() reports in one line.
struct Outcome {
    int status = 0;
    QString usageError;

    static Outcome usage(const QString &message) { return {2, message}; }
};

}

#endif
