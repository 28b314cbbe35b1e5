// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef VANTOR_FUZZ_PROPERTY_H
#define VANTOR_FUZZ_PROPERTY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property ends the process, so libFuzzer keeps the input and the replay test fails.
#define FUZZ_CHECK(cond, ...)                                                                                          \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                          \
            std::fprintf(stderr, __VA_ARGS__);                                                                         \
            std::fputc('\n', stderr);                                                                                  \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

/// The property of one fuzz target, run on one input.
int fuzzOneInput(const uint8_t *data, size_t size);

#endif
