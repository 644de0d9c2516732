// The host's basic suite: every other suite is acquired from it by name and version.
#pragma once

#include <cstdint>

typedef int32_t SPErr;
constexpr SPErr kSPNoError = 0;
constexpr SPErr kSPSuiteNotFoundError = 0x53214E46; // 'S!NF'

struct SPBasicSuite {
    SPErr (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    SPErr (*ReleaseSuite)(const char* name, int32_t version);
};
