// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_EXPORT_H
#define VANTOR_EXPORT_H

#include <QtCore/qglobal.h>

#if defined(VANTOR_BUILDING_LIBRARY)
// Exports symbols while the library itself is built; its users import them.
#define VANTOR_EXPORT Q_DECL_EXPORT
#else
#define VANTOR_EXPORT Q_DECL_IMPORT
#endif

#endif
