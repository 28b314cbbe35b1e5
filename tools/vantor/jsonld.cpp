// SPDX-License-Identifier: LGPL-2.1-or-later
#include "commands.h"
#include "context.h"
#include "terminal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>
#include <vector>

using namespace VantorTool;

namespace {

// Reads one JSON-LD document and prints the opening hours of the places found in it. runJsonLd()
// checks the arguments, loads and parses the input, then hands the document to places(), which
// walks it and collects the objects that isPlace() accepts. From such an object fromJsonLd() makes
// an OpeningHours, which is given the command line's context before its error and texts are
// printed. The keys below serve twice: they mark an object as a place, and they tell the walk
// which members to leave out.
const char *const openingHoursKeys[] = {"openingHours", "openingHoursSpecification", "specialOpeningHoursSpecification"};

bool isOpeningHoursKey(const QString &key)
{
    for (const char *name : openingHoursKeys) {
        if (key == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// The test is the presence of a key, whatever its value and whatever the object's "@type":
// {"openingHours": null} counts as a place too.
bool isPlace(const QJsonObject &object)
{
    for (const char *key : openingHoursKeys) {
        if (object.contains(QLatin1String(key))) {
            return true;
        }
    }
    return false;
}

/// What a place is called: its name (a string, the first string of a list, or a language value), else its "@id".
QString label(const QJsonObject &place)
{
    QJsonValue name = place.value(QLatin1String("name"));
    if (name.isArray()) {
        // A list without a string or an object, such as [1, 2], leaves name an array; toString()
        // then gives an empty text and the "@id" is used.
        for (const QJsonValue &entry : name.toArray()) {
            if (entry.isString() || entry.isObject()) {
                name = entry;
                break;
            }
        }
    }
    if (name.isObject()) {
        // An object without "@value" gives an undefined value, which also ends in the "@id".
        name = name.toObject().value(QLatin1String("@value"));
    }
    const QString text = name.toString();
    return text.isEmpty() ? place.value(QLatin1String("@id")).toString() : text;
}

/**
 * Every object in @p document that carries opening hours, wherever a page nests it: a top-level
 * list, "@graph", "location", "containsPlace", "department" or any other member. Walked with a
 * list rather than recursion, so nesting depth costs no stack. Members are visited in key order,
 * which is the only order the JSON object keeps.
 */
std::vector<QJsonObject> places(const QJsonDocument &document)
{
    std::vector<QJsonObject> found;
    std::vector<QJsonValue> pending;
    pending.push_back(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));
    while (!pending.empty()) {
        const QJsonValue value = pending.back();
        pending.pop_back();
        std::vector<QJsonValue> children;
        if (value.isArray()) {
            const QJsonArray array = value.toArray();
            children.assign(array.begin(), array.end());
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            if (isPlace(object)) {
                found.push_back(object);
            }
            for (auto it = object.begin(); it != object.end(); ++it) {
                // A place's own opening hours hold no further places.
                if (!isOpeningHoursKey(it.key())) {
                    children.push_back(it.value());
                }
            }
        }
        // Values are taken from the back, so the children go in reversed: for [A, B] the stack
        // receives B, then A, and A with all it contains is handled before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

}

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
        std::fprintf(stderr, "vantor jsonld: %s\n", readError.toLocal8Bit().constData());
        // Status 2 is for input that cannot be read; input that was read but is not JSON, or holds
        // no place, gives 1.
        return {2, {}};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        std::fprintf(stderr, "vantor jsonld: %s: %s at byte %d\n", path.constData(), parseError.errorString().toLocal8Bit().constData(),
                     parseError.offset);
        return {1, {}};
    }

    const std::vector<QJsonObject> found = places(document);
    if (found.empty()) {
        std::fprintf(stderr, "vantor jsonld: %s: no place object with opening hours\n", path.constData());
        return {1, {}};
    }

    int status = 0;
    bool first = true;
    for (const QJsonObject &place : found) {
        Vantor::OpeningHours oh = Vantor::OpeningHours::fromJsonLd(place);
        context.applyTo(oh);
        // The blank line goes in front of the second and later places, so that the output neither
        // starts nor ends with one; writeLine() adds the last line feed.
        QByteArray text = first ? QByteArray() : QByteArray("\n");
        first = false;
        const QString name = label(place);
        // A place with neither a usable name nor an "@id" has an empty label, and the line is left
        // out.
        if (!name.isEmpty()) {
            text += "place:      " + printable(name.toUtf8()) + '\n';
        }
        text += "error:      " + errorName(oh.error());
        const QByteArray normalized = oh.normalizedExpression();
        if (!normalized.isEmpty()) {
            text += "\nnormalized: " + printable(normalized);
        }
        const QByteArray simplified = oh.simplifiedExpression();
        if (!simplified.isEmpty()) {
            text += "\nsimplified: " + printable(simplified);
        }
        writeLine(stdout, text);
        // A later place without an error does not reset the status, so what reportError() returned
        // for an earlier one stands.
        if (oh.error() != OpeningHours::NoError) {
            status = reportError("jsonld", oh.error());
        }
    }
    return {status, {}};
}
