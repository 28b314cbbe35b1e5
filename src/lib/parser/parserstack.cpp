// SPDX-License-Identifier: LGPL-2.1-or-later
#include "parserstack_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace Vantor;

namespace {
struct alignas(std::max_align_t) BlockHeader {
    std::size_t capacity;
};

BlockHeader *headerOf(void *block)
{
    return static_cast<BlockHeader *>(block) - 1;
}

/// One run takes three blocks (the stack entries and two small arrays of stack tops); more than
/// that are only needed while a nested parse runs on the same thread.
class BlockCache
{
public:
    BlockCache() = default;
    BlockCache(const BlockCache &) = delete;
    BlockCache &operator=(const BlockCache &) = delete;
    ~BlockCache()
    {
        for (int i = 0; i < m_count; ++i) {
            std::free(m_blocks[i]);
        }
    }

    /// The smallest kept block that holds @p size bytes, or a new one.
    void *take(std::size_t size)
    {
        // Runs ask for the same sizes each time, and the last blocks given back are the ones asked
        // for first again, so the search from the top nearly always ends after a step or two.
        for (int i = m_count - 1; i >= 0; --i) {
            if (m_blocks[i]->capacity == size) {
                BlockHeader *header = m_blocks[i];
                m_blocks[i] = m_blocks[--m_count];
                return header + 1;
            }
        }
        int best = -1;
        for (int i = 0; i < m_count; ++i) {
            if (m_blocks[i]->capacity >= size && (best < 0 || m_blocks[i]->capacity < m_blocks[best]->capacity)) {
                best = i;
            }
        }
        if (best >= 0) {
            BlockHeader *header = m_blocks[best];
            m_blocks[best] = m_blocks[--m_count];
            return header + 1;
        }
        if (size > SIZE_MAX - sizeof(BlockHeader)) {
            return nullptr;
        }
        auto *header = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size));
        if (!header) {
            return nullptr;
        }
        header->capacity = size;
        return header + 1;
    }

    /// Keeps @p header for a later run unless the cache is full or the block is one a rare
    /// hostile value grew: those go back to the system at once.
    void give(BlockHeader *header)
    {
        if (header->capacity > KeptBytes) {
            std::free(header);
            return;
        }
        if (m_count < Slots) {
            m_blocks[m_count++] = header;
            return;
        }
        // A full cache gives up its largest block for a smaller one: blocks that rare deep runs
        // grew would otherwise hold the slots, and every later run would find its small blocks
        // only in a large one.
        int largest = 0;
        for (int i = 1; i < m_count; ++i) {
            if (m_blocks[i]->capacity > m_blocks[largest]->capacity) {
                largest = i;
            }
        }
        if (m_blocks[largest]->capacity > header->capacity) {
            std::swap(m_blocks[largest], header);
        }
        std::free(header);
    }

private:
    static constexpr int Slots = 6;
    static constexpr std::size_t KeptBytes = 64 * 1024;
    BlockHeader *m_blocks[Slots] = {};
    int m_count = 0;
};

thread_local BlockCache blockCache;
}

void *Vantor::parserStackAllocate(std::size_t size)
{
    return blockCache.take(size);
}

void *Vantor::parserStackReallocate(void *block, std::size_t size)
{
    if (!block) {
        return blockCache.take(size);
    }
    BlockHeader *header = headerOf(block);
    if (header->capacity >= size) {
        return block;
    }
    void *grown = blockCache.take(size);
    if (!grown) {
        return nullptr;
    }
    std::memcpy(grown, block, header->capacity);
    blockCache.give(header);
    return grown;
}

void Vantor::parserStackRelease(void *block)
{
    if (block) {
        blockCache.give(headerOf(block));
    }
}
