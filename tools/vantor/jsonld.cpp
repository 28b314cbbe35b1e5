// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>

using namespace VantorTool;

Outcome VantorTool::runJsonLd(const Arguments &args)
{
    Context context;
    const QString bad = context.read(args);
    if (!bad.isEmpty()) {
        return Outcome::usage(bad);
    }
    if (args.positional().size() != 1) {
        return Outcome::usage(args.positional().isEmpty() ? QStringLiteral("no file given")
                                                          : QStringLiteral("unexpected argument '%1'").arg(QString::fromLocal8Bit(args.positional().at(1))));
    }

    const QByteArray path = args.positional().constFirst();
    QByteArray input;
    QString readError;
    if (!readInput(path, input, readError)) {
        return Outcome::usage(readError);
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "vantor jsonld: %s: %s at byte %d\n", path.constData(), parseError.errorString().toLocal8Bit().constData(),
                     parseError.offset);
        return {1, {}};
    }

    QJsonArray places;
    if (document.isObject()) {
        places.append(document.object());
    } else {
        places = document.array();
    }
    if (places.isEmpty()) {
        std::fprintf(stderr, "vantor jsonld: %s: no place object\n", path.constData());
        return {1, {}};
    }

    int status = 0;
    for (const QJsonValue &place : std::as_const(places)) {
        Vantor::OpeningHours oh = Vantor::OpeningHours::fromJsonLd(place.toObject());
        context.applyTo(oh);
        writeLine(stdout, printable(oh.normalizedExpression()));
        if (oh.error() != OpeningHours::NoError) {
            status = reportError("jsonld", oh.error());
        }
    }
    return {status, {}};
}
