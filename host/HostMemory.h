// Host memory: handles that can be allocated, sized, resized (the handle stays,
// the block moves), locked and disposed, with a count of those still alive.
#pragma once

#include "AE_Effect.h"

#include <map>
#include <memory>
#include <mutex>

namespace vmhost {

class HostMemory {
  public:
    ~HostMemory();

    // New blocks are filled with 0xCD, as memory from a real host holds whatever it held.
    PF_Handle New(A_u_longlong size);
    // A live handle whose block is NULL, as a host short of memory may hand out.
    PF_Handle NewWithoutBlock();
    bool Dispose(PF_Handle handle); // false for a handle that is not alive
    bool Resize(PF_Handle handle, A_u_longlong size);
    bool Alive(PF_Handle handle) const;
    A_u_longlong Size(PF_Handle handle) const; // 0 for a handle that is not alive
    void* Lock(PF_Handle handle);
    bool Unlock(PF_Handle handle);
    long Live() const;
    long BadOperations() const; // operations on handles that were not alive
    void NoteBadOperation();

  private:
    struct Block {
        void* data = nullptr; // the handle is the address of this member
        A_u_longlong size = 0;
        long locks = 0;
    };
    mutable std::mutex mutex_;
    std::map<PF_Handle, std::unique_ptr<Block>> blocks_;
    long bad_ = 0;
};

} // namespace vmhost
