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

// The shard a file belongs to, by its name alone, so that every shard of a corpus is the same on every
// machine and the shards together replay each file once.
static unsigned shardOf(const QString &name, unsigned shards)
{
    uint32_t hash = 2166136261u;
    for (const QChar c : name) {
        hash = (hash ^ c.unicode()) * 16777619u;
    }
    return hash % shards;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto args = app.arguments();
    // --shard K/N replays only the K-th of N parts, so that a large corpus replays on several cores.
    unsigned shard = 0;
    unsigned shards = 1;
    if (args.size() > 2 && args[1] == QLatin1String("--shard")) {
        const auto parts = args[2].split(QLatin1Char('/'));
        bool okK = false;
        bool okN = false;
        if (parts.size() == 2) {
            shard = parts[0].toUInt(&okK);
            shards = parts[1].toUInt(&okN);
        }
        if (!okK || !okN || shards == 0 || shard >= shards) {
            std::fprintf(stderr, "%s: --shard wants K/N with K below N\n", argv[0]);
            return 2;
        }
        args.remove(1, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s [--shard K/N] CORPUS_DIR...\n", argv[0]);
        return 2;
    }
    std::signal(SIGABRT, reportCurrentInput);
    int count = 0;
    for (int i = 1; i < args.size(); ++i) {
        QDirIterator it(args[i], QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (shards > 1 && shardOf(it.fileName(), shards) != shard) {
                continue;
            }
            QFile file(path);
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
