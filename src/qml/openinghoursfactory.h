// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_OPENINGHOURSFACTORY_H
#define VANTOR_OPENINGHOURSFACTORY_H

#include <Vantor/openinghours.h>

#include <QMetaType>
#include <QString>

namespace Vantor {

/** The object behind the QML singleton OpeningHoursParser: turns expression text into a value. */
class OpeningHoursFactory
{
    Q_GADGET

public:
    Q_INVOKABLE Vantor::OpeningHours parse(const QString &expression, int modes = OpeningHours::IntervalMode) const;
};

}

#endif
