// SPDX-License-Identifier: LGPL-2.1-or-later
// Not public API: the memory of the parser's stacks.
#ifndef VANTOR_PARSERSTACK_P_H
#define VANTOR_PARSERSTACK_P_H

#include <cstddef>

namespace Vantor {

// The allocator the generated parser uses for its stacks: blocks freed on a thread are kept for
// that thread's next run, so a parse of a typical value allocates none.
void *parserStackAllocate(std::size_t size);
void *parserStackReallocate(void *block, std::size_t size);
void parserStackRelease(void *block);

}

#endif
