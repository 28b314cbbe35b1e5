// SPDX-License-Identifier: LGPL-2.1-or-later
#include "regionnames.h"

#include <QLocale>

// Looks up only the first two characters, so "DE-BY" is read as "DE"; unknown codes give
// AnyTerritory.
QString RegionNames::countryName(const QString &regionCode) const
{
    const QLocale::Territory territory = QLocale::codeToTerritory(QStringView(regionCode).left(2));
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
}
