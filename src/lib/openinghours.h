// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_OPENINGHOURS_H
#define VANTOR_OPENINGHOURS_H

#include <Vantor/interval.h>
#include <Vantor/vantor_export.h>
#include <Vantor/warning.h>

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QTimeZone>

// Reads an opening-hours text, reports whether it can be evaluated, and answers which interval
// contains a time or follows another interval. setExpression() fills a shared record with rules
// and an error code; changing the location or region checks those rules again without parsing.
// interval() and nextInterval() return an invalid interval unless that check gave NoError, so
// callers first set what the expression needs.
class QDateTime;
class QJsonObject;

namespace Vantor {

class OpeningHoursPrivate;

/**
 * An opening-hours expression in the OpenStreetMap syntax, parsed and ready to evaluate.
 * Copies share one record and never detach: a setter on any copy is seen by all of them.
 */
class VANTOR_EXPORT OpeningHours
{
    Q_GADGET
    Q_PROPERTY(Error error READ error)
    Q_PROPERTY(QString normalizedExpression READ normalizedExpressionString)
    Q_PROPERTY(float latitude READ latitude WRITE setLatitude)
    Q_PROPERTY(float longitude READ longitude WRITE setLongitude)
    Q_PROPERTY(QString region READ region WRITE setRegion)
    Q_PROPERTY(QString timeZone READ timeZoneId WRITE setTimeZoneId)
    Q_PROPERTY(int errorPosition READ errorPosition)
    Q_PROPERTY(int errorLength READ errorLength)
    Q_PROPERTY(QString errorMessage READ errorMessage)
    Q_PROPERTY(QList<Vantor::Warning> warnings READ warnings)

public:
    enum Mode {
        IntervalMode = 1,
        PointInTimeMode = 2,
    };
    Q_DECLARE_FLAGS(Modes, Mode)
    Q_FLAG(Modes)

    enum Error {
        Null = 0,
        NoError = 1,
        SyntaxError = 2,
        // Location is checked before region, so a value lacking both reports MissingLocation
        // first.
        MissingRegion = 3,
        MissingLocation = 4,
        IncompatibleMode = 5,
        // Checked last: rules for points in time end here even when PointInTimeMode is set.
        UnsupportedFeature = 6,
        // Set when an evaluation hits the recursion limit; the next evaluation clears it and tries
        // again.
        EvaluationError = 7,
    };
    Q_ENUM(Error)

    OpeningHours();
    explicit OpeningHours(const QByteArray &expression, Modes modes = IntervalMode);
    OpeningHours(const char *expression, unsigned int size, Modes modes);
    OpeningHours(const OpeningHours &other);
    OpeningHours(OpeningHours &&other) noexcept;
    ~OpeningHours();
    OpeningHours &operator=(const OpeningHours &other);
    OpeningHours &operator=(OpeningHours &&other) noexcept;

    void setExpression(const QByteArray &expression, Modes modes = IntervalMode);
    void setExpression(const char *expression, unsigned int size, Modes modes);
    QByteArray normalizedExpression() const;
    QByteArray simplifiedExpression() const;
    Error error() const;

    Q_INVOKABLE void setLocation(float latitude, float longitude);
    float latitude() const;
    void setLatitude(float latitude);
    float longitude() const;
    void setLongitude(float longitude);

    QString region() const;
    void setRegion(QStringView region);

    QTimeZone timeZone() const;
    // Leaves error() alone but renews the serial, so day results kept for the old zone are not
    // reused.
    void setTimeZone(const QTimeZone &timeZone);

    Q_INVOKABLE Vantor::Interval interval(const QDateTime &dt) const;
    Q_INVOKABLE Vantor::Interval nextInterval(const Vantor::Interval &interval) const;

    // Diagnostics, made by a second parse when first asked for (see openinghours.cpp).
    int errorPosition() const;
    int errorLength() const;
    QString errorMessage() const;
    QList<Vantor::Warning> warnings() const;
    Q_INVOKABLE int characterColumn(int position) const;
    // A four-byte emoji before the position adds 2 here but 1 to characterColumn().
    Q_INVOKABLE int stringIndex(int position) const;

    // Usable entries replace the Null of a missing text with a new verdict, but a SyntaxError
    // stays.
    static OpeningHours fromJsonLd(const QJsonObject &obj);

private:
    QString normalizedExpressionString() const;
    QString timeZoneId() const;
    void setTimeZoneId(const QString &id);

    // Access through a const value still reaches a mutable record, which lets the const interval()
    // store EvaluationError.
    QExplicitlySharedDataPointer<OpeningHoursPrivate> d;
};

}

Q_DECLARE_OPERATORS_FOR_FLAGS(Vantor::OpeningHours::Modes)

#endif
