// SPDX-License-Identifier: LGPL-2.1-or-later
#include "catalogue_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <libintl.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace Glossa {

// Anything inside the library will do; dladdr maps its address to the library file.
static const char libraryAnchor = 0;

/*!
    The catalogues are looked for, in this order:
    1. in the build tree, when the library itself is the one in the build tree (tests, uninstalled tools);
    2. next to the library, at the path that leads from the install libdir to the locale dir, so that an
       installed tree that was moved (or installed with DESTDIR or --prefix elsewhere) still finds them;
    3. in the locale dir of the configured install prefix.
    Deciding by the library's own location rather than by the presence of files keeps an installed
    library from picking up a stale build tree and vice versa.
*/
QString catalogueDirectory()
{
    Dl_info info;
    if (dladdr(&libraryAnchor, &info) != 0 && info.dli_fname) {
        const QString libraryDir = QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
        const QString buildLibraryDir = QFileInfo(QStringLiteral(GLOSSA_BUILD_LIBRARY_DIR)).canonicalFilePath();
        if (!libraryDir.isEmpty() && libraryDir == buildLibraryDir) {
            return QStringLiteral(GLOSSA_BUILD_LOCALE_DIR);
        }
        if (!libraryDir.isEmpty()) {
            const QString besideLibrary = QDir::cleanPath(libraryDir + QLatin1Char('/') + QStringLiteral(GLOSSA_LIBDIR_TO_LOCALEDIR));
            if (QFileInfo(besideLibrary).isDir()) {
                return besideLibrary;
            }
        }
    }
    return QStringLiteral(GLOSSA_INSTALL_LOCALE_DIR);
}

void ensureBound(const char *domain)
{
    static std::mutex mutex;
    static std::set<std::string> bound;
    // Every translated message comes here: a thread that has seen its domain bound skips the lock,
    // which worker threads rendering many messages would otherwise queue on.
    thread_local const char *seen = nullptr;
    if (seen && std::strcmp(seen, domain) == 0) {
        return;
    }

    const std::lock_guard<std::mutex> lock(mutex);
    const auto [entry, added] = bound.insert(domain);
    seen = entry->c_str();
    if (!added) {
        return;
    }
    // An application that bound the domain itself keeps its choice. Asking for a domain nobody
    // bound yields gettext's default directory, which is what an unbound domain reports too.
    const char *current = bindtextdomain(domain, nullptr);
    const char *unbound = bindtextdomain("glossa-never-bound", nullptr);
    if (!current || !unbound || std::strcmp(current, unbound) == 0) {
        bindtextdomain(domain, QFile::encodeName(catalogueDirectory()).constData());
    }
    // Rendering decodes UTF-8 whatever the process's own character set is.
    bind_textdomain_codeset(domain, "UTF-8");
}

}
