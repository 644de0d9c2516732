/*
 * Keeps one cached pointer per suite slot: acquire fills a slot from the basic suite on its first
 * request, and the destructor releases each filled slot with that slot's name and version. The
 * slot number indexes both suites_ and kSuiteNames, so the table must list suites in the enum's
 * order. The static_assert stops the two lengths from drifting apart.
 */
#include "AEGP_SuiteHandler.h"

namespace {

struct SuiteName {
    const char* name;
    int32_t version;
};

// In the order of AEGP_SuiteHandler::Slot.
constexpr SuiteName kSuiteNames[] = {
    {kPFHandleSuite, kPFHandleSuiteVersion2},
    {kPFWorldSuite, kPFWorldSuiteVersion2},
    {kPFIterate8Suite, kPFIterate8SuiteVersion1},
    {kPFIterate16Suite, kPFIterate16SuiteVersion1},
    {kPFIterateFloatSuite, kPFIterateFloatSuiteVersion1},
    {kPFSampling8Suite, kPFSampling8SuiteVersion1},
    {kPFSampling16Suite, kPFSampling16SuiteVersion1},
    {kPFSamplingFloatSuite, kPFSamplingFloatSuiteVersion1},
    {kPFANSISuite, kPFANSISuiteVersion1},
    {kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7},
    {kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11},
    {kAEGPMemorySuite, kAEGPMemorySuiteVersion1},
    {kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1},
    {kAEGPStreamSuite, kAEGPStreamSuiteVersion7},
    {kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2},
    {kAEGPEffectSuite, kAEGPEffectSuiteVersion2},
};

} // namespace

AEGP_SuiteHandler::AEGP_SuiteHandler(const SPBasicSuite* basic) : basic_(basic)
{
    static_assert(sizeof(kSuiteNames) / sizeof(kSuiteNames[0]) == kSlotCount);
    if (!basic_) throw int(PF_Err_BAD_CALLBACK_PARAM);
}

AEGP_SuiteHandler::~AEGP_SuiteHandler()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Only slots that hold a pointer are released, so a suite that was never requested is
        // never released. The utility suite, listed at versions 7 and 11, is released once for
        // each version acquired.
        if (suites_[slot]) basic_->ReleaseSuite(kSuiteNames[slot].name, kSuiteNames[slot].version);
    }
}

const void* AEGP_SuiteHandler::acquire(Slot slot)
{
    if (suites_[slot]) return suites_[slot];
    const void* suite = nullptr;
    const SPErr err =
        basic_->AcquireSuite(kSuiteNames[slot].name, kSuiteNames[slot].version, &suite);
    // A nonzero error or a null pointer throws before the slot is written. A failed acquisition
    // therefore leaves the slot empty, and the next call asks the host again.
    if (err != kSPNoError || !suite) throw int(PF_Err_BAD_CALLBACK_PARAM);
    suites_[slot] = suite;
    return suite;
}
