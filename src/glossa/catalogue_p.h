// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API.
#ifndef GLOSSA_CATALOGUE_P_H
#define GLOSSA_CATALOGUE_P_H

#include <QString>

namespace Glossa {

/// Binds @p domain to the catalogues shipped with this library, once per process and thread-safe.
void ensureBound(const char *domain);

/// The directory holding `<language>/LC_MESSAGES/<domain>.mo` for the library Glossa is built into.
QString catalogueDirectory();

}

#endif
