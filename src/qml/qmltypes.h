// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_QMLTYPES_H
#define VANTOR_QMLTYPES_H

// Registration declarations only: qmltyperegistrar turns them into the module's type registrations.

#include <Vantor/interval.h>
#include <Vantor/intervalmodel.h>
#include <Vantor/openinghours.h>
#include <Vantor/warning.h>

#include <QtQml/qqml.h>

// The enumerations live in the value types, but QML only looks up enumerations through upper-case
// type names, which value types cannot have. These empty subclasses lend the value types'
// meta-objects (as their super classes) to the namespaces Interval and OpeningHours.
class IntervalEnums : public Vantor::Interval
{
    Q_GADGET
};

class OpeningHoursEnums : public Vantor::OpeningHours
{
    Q_GADGET
};

class WarningEnums : public Vantor::Warning
{
    Q_GADGET
};

struct IntervalForeign {
    Q_GADGET
    QML_FOREIGN(Vantor::Interval)
    QML_VALUE_TYPE(interval)
};

// Qt 6.4's registrar registers a foreign namespace only when the declaration is a namespace itself.
namespace IntervalEnumsForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(Interval)
QML_FOREIGN_NAMESPACE(IntervalEnums)
}

struct InvervalModelForeign {
    Q_GADGET
    QML_FOREIGN(Vantor::IntervalModel)
    QML_NAMED_ELEMENT(IntervalModel)
};

struct OpeningHoursForeign {
    Q_GADGET
    QML_FOREIGN(Vantor::OpeningHours)
    QML_VALUE_TYPE(openingHours)
};

namespace OpeningHoursEnumsForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(OpeningHours)
QML_FOREIGN_NAMESPACE(OpeningHoursEnums)
}

struct WarningForeign {
    Q_GADGET
    QML_FOREIGN(Vantor::Warning)
    QML_VALUE_TYPE(warning)
};

namespace WarningEnumsForeign {
Q_NAMESPACE
QML_NAMED_ELEMENT(Warning)
QML_FOREIGN_NAMESPACE(WarningEnums)
}

#endif
