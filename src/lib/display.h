// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_DISPLAY_H
#define VANTOR_DISPLAY_H

#include <Vantor/openinghours.h>
#include <Vantor/vantor_export.h>

#include <QMetaType>
#include <QString>

namespace Vantor {

/** Texts about opening hours for a user interface, in the user's language. */
class VANTOR_EXPORT Display
{
    Q_GADGET

public:
    Q_INVOKABLE static QString currentState(const Vantor::OpeningHours &oh);
};

}

#endif
