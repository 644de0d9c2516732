/*
 * Simulates host handle memory. Each handle is the address of the data field inside a heap Block
 * owned by the map, so it stays fixed while Resize swaps the block under it. Every operation takes
 * the mutex. Any lookup of a handle not in the map, or an Unlock with no lock held, adds to the
 * bad-operation count instead of touching memory.
 */
#include "HostMemory.h"

#include <cstdlib>
#include <cstring>

namespace vmhost {
namespace {

void* NewBlock(A_u_longlong size)
{
    // A zero size still asks for one byte, so a zero-sized handle gets a non-null block; the fill
    // covers only the requested size.
    void* data = std::malloc(size ? size : 1);
    if (data) std::memset(data, 0xCD, size);
    return data;
}

} // namespace

HostMemory::~HostMemory()
{
    // Blocks never disposed are freed here; their Block objects go with the map.
    for (auto& [handle, block] : blocks_)
        std::free(block->data);
}

PF_Handle HostMemory::New(A_u_longlong size)
{
    auto block = std::make_unique<Block>();
    block->data = NewBlock(size);
    if (!block->data) return nullptr;
    block->size = size;
    PF_Handle handle = &block->data;
    std::lock_guard lock(mutex_);
    blocks_[handle] = std::move(block);
    return handle;
}

PF_Handle HostMemory::NewWithoutBlock()
{
    auto block = std::make_unique<Block>();
    PF_Handle handle = &block->data;
    std::lock_guard lock(mutex_);
    blocks_[handle] = std::move(block);
    return handle;
}

bool HostMemory::Dispose(PF_Handle handle)
{
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) {
        ++bad_;
        return false;
    }
    std::free(it->second->data);
    blocks_.erase(it);
    return true;
}

bool HostMemory::Resize(PF_Handle handle, A_u_longlong size)
{
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) {
        ++bad_;
        return false;
    }
    Block& block = *it->second;
    void* moved = NewBlock(size);
    // On a failed allocation the old block and size stay as they were, and nothing is counted as a
    // bad operation.
    if (!moved) return false;
    // Copies the smaller size: growing 8 bytes to 16 keeps 8 and leaves 8 bytes of 0xCD. A handle
    // without a block copies nothing.
    if (block.data) std::memcpy(moved, block.data, size < block.size ? size : block.size);
    std::free(block.data);
    block.data = moved;
    block.size = size;
    return true;
}

bool HostMemory::Alive(PF_Handle handle) const
{
    std::lock_guard lock(mutex_);
    return blocks_.count(handle) != 0;
}

A_u_longlong HostMemory::Size(PF_Handle handle) const
{
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    return it == blocks_.end() ? 0 : it->second->size;
}

void* HostMemory::Lock(PF_Handle handle)
{
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end()) {
        ++bad_;
        return nullptr;
    }
    ++it->second->locks;
    return it->second->data;
}

bool HostMemory::Unlock(PF_Handle handle)
{
    std::lock_guard lock(mutex_);
    auto it = blocks_.find(handle);
    if (it == blocks_.end() || it->second->locks == 0) {
        ++bad_;
        return false;
    }
    --it->second->locks;
    return true;
}

long HostMemory::Live() const
{
    std::lock_guard lock(mutex_);
    return long(blocks_.size());
}

long HostMemory::BadOperations() const
{
    std::lock_guard lock(mutex_);
    return bad_;
}

void HostMemory::NoteBadOperation()
{
    std::lock_guard lock(mutex_);
    ++bad_;
}

} // namespace vmhost
