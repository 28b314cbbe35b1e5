// SPDX-License-Identifier: LGPL-2.1-or-later
#include "context.h"
#include "terminal.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QMetaEnum>

#include <cmath>
#include <cstdio>
#include <ctime>

using namespace VantorTool;

/// Qt's list of zone names leaves out zones the database has, such as EST5EDT and Etc/GMT-14.
static bool isZoneInDatabase(const QByteArray &id)
{
    // Qt's own list is asked first, so the path lookup below runs just for names that list leaves
    // out.
    if (QTimeZone::isTimeZoneIdAvailable(id)) {
        return true;
    }
    // The id is about to become part of a file path, so an absolute one or one with ".." is turned
    // away before the join.
    if (id.startsWith('/') || id.contains("..")) {
        return false;
    }
    // TZDIR moves the zone directory, as it does for the C library; the usual system path applies
    // when it is unset.
    const QString directory = qEnvironmentVariable("TZDIR", QStringLiteral("/usr/share/zoneinfo"));
    // Both tests are needed: "Etc" exists but is a directory, and the zone directory also holds
    // plain files, such as tables, that are not zones.
    return QFileInfo(directory + u'/' + QFile::decodeName(id)).isFile() && QTimeZone(id).isValid();
}

/**
 * The TZ value that makes the C library's local time that of @p zone. Qt's offset names
 * ("UTC+05:00") mean the opposite offset to the C library, which reads them as POSIX rules.
 */
static QByteArray posixZone(const QByteArray &id, const QTimeZone &zone)
{
    // Database names, and plain "UTC" with no offset to turn round, mean the same to the C library
    // and pass through unchanged.
    if (!id.startsWith("UTC") || id == "UTC") {
        return id;
    }
    const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
    // Hours and minutes are taken from the magnitude, because dividing a negative offset would put
    // a minus sign inside each padded part.
    const int magnitude = offset < 0 ? -offset : offset;
    const QByteArray hours = QByteArray::number(magnitude / 3600).rightJustified(2, '0');
    const QByteArray minutes = QByteArray::number(magnitude / 60 % 60).rightJustified(2, '0');
    // The name in angle brackets keeps the familiar sign and the rule after it takes the opposite
    // one. For "UTC+05:30" the offset is 19800 seconds, giving hours 05, minutes 30 and the value
    // "<UTC+0530>-05:30".
    return "<UTC" + QByteArray(offset < 0 ? "-" : "+") + hours + minutes + '>' + (offset < 0 ? "+" : "-") + hours + ':' + minutes;
}

// Writes the coordinate just on success, so a failed read leaves the caller's value alone. The
// limit is inclusive on both sides, and the trim lets "52.52, 13.40" through with its space.
static bool readCoordinate(const QByteArray &text, double limit, float *coordinate)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > limit) {
        return false;
    }
    *coordinate = static_cast<float>(value);
    return true;
}

// Stops at the first bad value, by which time earlier options are already stored, so the context
// is fit for use only when the result is empty. The zone comes last because it changes the whole
// process: a bad mode, location or region returns before TZ is touched.
QString Context::read(const Arguments &args)
{
    if (args.isSet("mode")) {
        const QByteArray mode = args.value("mode");
        if (mode == "interval") {
            modes = OpeningHours::IntervalMode;
        } else if (mode == "point") {
            modes = OpeningHours::PointInTimeMode;
        } else if (mode == "both") {
            modes = OpeningHours::IntervalMode | OpeningHours::PointInTimeMode;
        } else {
            return QStringLiteral("bad mode '%1' (expected interval, point or both)").arg(QString::fromLocal8Bit(mode));
        }
    }

    if (args.isSet("location")) {
        const QByteArray text = args.value("location");
        const QList<QByteArray> parts = text.split(',');
        float latitude = 0;
        float longitude = 0;
        // The size test must come first, since it guards the two index accesses. "52.52" gives one
        // part and "1,2,3" three; "52.52," gives two, but the empty second one fails to parse.
        if (parts.size() != 2 || !readCoordinate(parts[0], 90.0, &latitude) || !readCoordinate(parts[1], 180.0, &longitude)) {
            return QStringLiteral("bad location '%1' (expected LAT,LON in degrees, e.g. 52.52,13.40)").arg(QString::fromLocal8Bit(text));
        }
        location = std::make_pair(latitude, longitude);
    }

    if (args.isSet("region")) {
        region = QString::fromLocal8Bit(args.value("region"));
        // The library resolves the code; one it cannot resolve comes back empty.
        OpeningHours probe;
        // A throwaway object does the lookup; the text as typed stays in the region member, and
        // applyTo hands that on later.
        probe.setRegion(region);
        const QString resolved = probe.region();
        // An empty value is an error here because applyTo takes an empty region to mean that none
        // was given.
        if (region.isEmpty() || resolved.isEmpty()) {
            return QStringLiteral("unknown region code '%1'").arg(region);
        }
        // A subdivision the calendar lacks falls back to its country; say so rather than pass it off.
        if (resolved.compare(region.section(QLatin1Char('_'), 0, 0), Qt::CaseInsensitive) != 0) {
            std::fprintf(stderr, "vantor: warning: no holiday calendar for region '%s'; using '%s'\n", printable(region.toUtf8()).constData(),
                         resolved.toUtf8().constData());
        }
    }

    if (args.isSet("tz")) {
        const QByteArray id = args.value("tz");
        if (id.isEmpty() || !isZoneInDatabase(id)) {
            return QStringLiteral("unknown time zone '%1'").arg(QString::fromLocal8Bit(id));
        }
        timeZone = QTimeZone(id);
        // Evaluation works on local wall-clock time, so the zone becomes the process's local zone too.
        qputenv("TZ", posixZone(id, timeZone));
        // Setting the variable alone changes just the environment; tzset makes the C library read
        // it again.
        tzset();
    }
    return {};
}

// Passes on just what was given, so anything left out keeps the setting the object already has.
// The modes are not applied here: a caller has to use that member itself.
void Context::applyTo(OpeningHours &oh) const
{
    if (location) {
        oh.setLocation(location->first, location->second);
    }
    if (!region.isEmpty()) {
        oh.setRegion(region);
    }
    if (timeZone.isValid()) {
        oh.setTimeZone(timeZone);
    }
}

QByteArray VantorTool::errorName(OpeningHours::Error error)
{
    // valueToKey returns null for a value the enumeration does not name; such a code is printed as
    // its number.
    const char *key = QMetaEnum::fromType<OpeningHours::Error>().valueToKey(error);
    return key ? QByteArray(key) : QByteArray::number(static_cast<int>(error));
}

int VantorTool::readCount(const QByteArray &text, int maximum)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // Zero can stand for failure because it is never a valid count. With a maximum of 100, "100"
    // gives 100, while "101", "-3", "abc" and a number too large for int all give 0.
    return ok && value > 0 && value <= maximum ? value : 0;
}

QByteArray VantorTool::errorHint(OpeningHours::Error error)
{
    switch (error) {
    case OpeningHours::Null:
        return "no rules given";
    case OpeningHours::MissingRegion:
        return "the expression uses public or school holidays: give --region";
    case OpeningHours::MissingLocation:
        return "the expression uses times relative to the sun: give --location";
    case OpeningHours::IncompatibleMode:
        return "the expression does not suit the mode: try --mode point or --mode both";
    // The remaining codes, syntax errors among them, have no option to suggest, and reportError
    // then leaves out the parentheses.
    default:
        return {};
    }
}

QByteArray VantorTool::errorMessage(OpeningHours::Error error)
{
    switch (error) {
    case OpeningHours::NoError:
        return {};
    case OpeningHours::Null:
        return "no rules";
    case OpeningHours::SyntaxError:
        return "not a valid opening_hours expression";
    case OpeningHours::MissingRegion:
        return "valid, but needs a region for its public or school holidays (--region)";
    case OpeningHours::MissingLocation:
        return "valid, but needs a location for its times relative to the sun (--location)";
    case OpeningHours::IncompatibleMode:
        return "does not suit the mode (--mode point or --mode both)";
    case OpeningHours::UnsupportedFeature:
        return "uses a feature that cannot be evaluated";
    case OpeningHours::EvaluationError:
        return "evaluation went too deep";
    }
    // Reached by a value without a case above. It reads the same as NoError, so a new error code
    // needs its own case; leaving out a default lets the compiler point to a missing one.
    return {};
}

QString VantorTool::readContextAndExpression(const Arguments &args, Context *context, QByteArray *expression)
{
    // Options are read before the arguments are counted, so a bad option is reported ahead of a
    // missing expression, and the time zone may already be set when a later check fails.
    if (const QString bad = context->read(args); !bad.isEmpty()) {
        return bad;
    }
    if (args.positional().isEmpty()) {
        return QStringLiteral("no expression given");
    }
    // Names the first surplus argument: an unquoted Mo-Fr 08:00 arrives as two, and the message
    // shows '08:00'.
    if (args.positional().size() > 1) {
        return QStringLiteral("unexpected argument '%1' (quote the expression as one argument)")
            .arg(QString::fromLocal8Bit(args.positional().at(1)));
    }
    *expression = args.positional().constFirst();
    return {};
}

int VantorTool::reportError(const char *command, OpeningHours::Error error)
{
    // An empty hint drops both parentheses. The joined temporary below lives until fprintf
    // returns, so its pointer must stay inside that call.
    const QByteArray hint = errorHint(error);
    std::fprintf(stderr, "vantor %s: %s%s%s\n", command, errorName(error).constData(), hint.isEmpty() ? "" : " (",
                 hint.isEmpty() ? "" : (hint + ')').constData());
    return 1;
}

const char *VantorTool::stateName(Vantor::Interval::State state)
{
    switch (state) {
    case Vantor::Interval::Open:
        return "open";
    case Vantor::Interval::Closed:
        return "closed";
    case Vantor::Interval::Unknown:
        return "unknown";
    // Leaves the switch to share the final return with values outside the enumeration.
    case Vantor::Interval::Invalid:
        break;
    }
    return "invalid";
}
