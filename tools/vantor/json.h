// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_TOOL_JSON_H
#define VANTOR_TOOL_JSON_H

#include <QByteArray>
#include <QStringView>

namespace VantorTool {

// The rows of `vantor check --json` are written directly, byte for byte as QJsonDocument's compact
// form writes them: building a QJsonObject per row took more than half of a --json run.

/// Appends @p text as a JSON string, quoted and escaped.
void appendJsonString(QByteArray &out, QStringView text);
/// Appends @p utf8 as a JSON string, read as QString::fromUtf8() reads it (a bad byte becomes U+FFFD).
void appendJsonString(QByteArray &out, const QByteArray &utf8);
/// Appends @p value in decimal.
void appendJsonNumber(QByteArray &out, qint64 value);

}

#endif
