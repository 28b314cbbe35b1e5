// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_CORPUS_H
#define VANTOR_CORPUS_H

#include <QByteArray>
#include <QCryptographicHash>

// Corpus replays sample more sparsely under AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_UNDER_ASAN 1
#endif
#endif

/// One line of the corpus file with its escapes undone: "\n", "\r" and "\\" stand for a line feed,
/// a carriage return and a backslash; a backslash before anything else is itself.
inline QByteArray unescapeCorpusLine(const QByteArray &line)
{
    QByteArray value;
    value.reserve(line.size());
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[i + 1];
            if (next == 'n' || next == 'r' || next == '\\') {
                value += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
                ++i;
                continue;
            }
        }
        value += line[i];
    }
    return value;
}

/// Corpus lines per entry of the stored baseline (tests/data/corpus-baseline.txt).
constexpr qsizetype corpusBaselineBlock = 64;

/// Feeds one value's outcome into the hash of its baseline block.
inline void addCorpusOutcome(QCryptographicHash &hash, const QByteArray &error, const QByteArray &normalized)
{
    hash.addData(error);
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(normalized);
    hash.addData(QByteArrayView("\0", 1));
}

/// The stored form of a block hash: the first eight bytes in hexadecimal.
inline QByteArray corpusBlockDigest(const QCryptographicHash &hash)
{
    return hash.result().left(8).toHex();
}

#endif
