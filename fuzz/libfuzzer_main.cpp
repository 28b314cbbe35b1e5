// SPDX-License-Identifier: LGPL-2.1-or-later
#include "property.h"

// Hands each libFuzzer input to the linked target's fuzzOneInput unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneInput(data, size);
}
