// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_ROUNDTRIPEXCEPTIONS_H
#define VANTOR_ROUNDTRIPEXCEPTIONS_H

#include <Vantor/openinghours.h>

#include <QByteArray>

/**
 * Whether @p expression holds a rule that no text spells. No shape is left: every value's normalized
 * text reads back with the same error, as the same text and with the same meaning.
 */
inline bool mayNotRoundTrip(const QByteArray &, Vantor::OpeningHours::Modes)
{
    return false;
}

#endif
