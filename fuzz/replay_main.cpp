// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs a fuzz target's property over every file of its committed corpus.
#include "property.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>

#include <csignal>
#include <cstdio>

static QByteArray currentInput;

// Names the input whose property failed; abort() is how a property reports.
extern "C" void reportCurrentInput(int)
{
    std::fprintf(stderr, "while replaying %s\n", currentInput.constData());
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    std::signal(SIGABRT, reportCurrentInput);
    int count = 0;
    for (int i = 1; i < args.size(); ++i) {
        QDirIterator it(args[i], QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            const auto bytes = file.readAll();
            currentInput = QFile::encodeName(file.fileName());
            fuzzOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
            ++count;
        }
    }
    std::printf("%d passed, 0 failed\n", count);
    return count > 0 ? 0 : 1;
}
