// A parameter block as the shell hands it to ParamsAssign, filled with
// garbage first, with readers for the fields at their byte offsets.
#pragma once

#include "Shell.h"

#include <cstdint>
#include <cstring>

namespace vmtest {

constexpr unsigned char kGarbage = 0xCD;

struct GarbageBlock {
    alignas(kParamBlockAlign) unsigned char bytes[kMaxParamBlockSize];
    GarbageBlock() { std::memset(bytes, kGarbage, sizeof bytes); }

    int32_t IntAt(size_t offset) const
    {
        int32_t v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    }
    float FloatAt(size_t offset) const
    {
        float v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    }
};

} // namespace vmtest
