// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef WEEKVIEW_REGIONNAMES_H
#define WEEKVIEW_REGIONNAMES_H

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Names for holiday region codes, which QML alone cannot look up.
class RegionNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The country of a region code such as "DE" or "DE-BY", or an empty text.
    Q_INVOKABLE QString countryName(const QString &regionCode) const;
};

#endif
