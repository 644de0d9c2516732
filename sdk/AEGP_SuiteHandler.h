// The suite cache: acquires each suite by name and version on first use and
// releases everything it acquired when it goes out of scope. Every failure to
// get a suite (no basic suite, a refused acquisition, or one that reports
// success but hands back nothing) is thrown as the int PF_Err_BAD_CALLBACK_PARAM.
#pragma once

#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "SPBasic.h"

// Accessors may be called in any order and any number of times, and each slot is acquired at most
// once per handler. The pointers they return are released when the handler is destroyed, so they
// should not be kept beyond its scope.
class AEGP_SuiteHandler {
  public:
    // basic is only borrowed and is not owned. The destructor calls through it, so the basic suite
    // must outlive the handler.
    explicit AEGP_SuiteHandler(const SPBasicSuite* basic);
    ~AEGP_SuiteHandler();
    // Copying is deleted because two copies would hold the same cached pointers and both
    // destructors would release them, so every suite would be released twice.
    AEGP_SuiteHandler(const AEGP_SuiteHandler&) = delete;
    AEGP_SuiteHandler& operator=(const AEGP_SuiteHandler&) = delete;

    const PF_HandleSuite2* HandleSuite2() { return get<PF_HandleSuite2>(kHandle2); }
    const PF_WorldSuite2* WorldSuite2() { return get<PF_WorldSuite2>(kWorld2); }
    const PF_Iterate8Suite1* Iterate8Suite1() { return get<PF_Iterate8Suite1>(kIterate8); }
    const PF_iterate16Suite1* Iterate16Suite1() { return get<PF_iterate16Suite1>(kIterate16); }
    const PF_iterateFloatSuite1* IterateFloatSuite1()
    {
        return get<PF_iterateFloatSuite1>(kIterateFloat);
    }
    const PF_Sampling8Suite1* Sampling8Suite1() { return get<PF_Sampling8Suite1>(kSampling8); }
    const PF_Sampling16Suite1* Sampling16Suite1() { return get<PF_Sampling16Suite1>(kSampling16); }
    const PF_SamplingFloatSuite1* SamplingFloatSuite1()
    {
        return get<PF_SamplingFloatSuite1>(kSamplingFloat);
    }
    const PF_ANSICallbacksSuite1* ANSICallbacksSuite1()
    {
        return get<PF_ANSICallbacksSuite1>(kAnsi1);
    }
    const PF_ParamUtilsSuite3* ParamUtilsSuite3() { return get<PF_ParamUtilsSuite3>(kParamUtils3); }
    const AEGP_UtilitySuite7* UtilitySuite7() { return get<AEGP_UtilitySuite7>(kUtility7); }
    const AEGP_UtilitySuite11* UtilitySuite11() { return get<AEGP_UtilitySuite11>(kUtility11); }
    const AEGP_MemorySuite1* MemorySuite1() { return get<AEGP_MemorySuite1>(kMemory1); }
    const AEGP_PFInterfaceSuite1* PFInterfaceSuite1()
    {
        return get<AEGP_PFInterfaceSuite1>(kPFInterface1);
    }
    const AEGP_StreamSuite7* StreamSuite7() { return get<AEGP_StreamSuite7>(kStream7); }
    const AEGP_DynamicStreamSuite2* DynamicStreamSuite2()
    {
        return get<AEGP_DynamicStreamSuite2>(kDynamicStream2);
    }
    const AEGP_EffectSuite2* EffectSuite2() { return get<AEGP_EffectSuite2>(kEffect2); }

  private:
    // Each enumerator indexes suites_ and the .cpp's kSuiteNames. Adding a suite means adding an
    // enumerator before kSlotCount and a table row at the same position.
    enum Slot {
        kHandle2,
        kWorld2,
        kIterate8,
        kIterate16,
        kIterateFloat,
        kSampling8,
        kSampling16,
        kSamplingFloat,
        kAnsi1,
        kParamUtils3,
        kUtility7,
        kUtility11,
        kMemory1,
        kPFInterface1,
        kStream7,
        kDynamicStream2,
        kEffect2,
        kSlotCount
    };

    // The cast assumes that the type named by each accessor matches the table the host returns for
    // that slot's name and version. Nothing checks this at run time.
    template <class Suite> const Suite* get(Slot slot)
    {
        return static_cast<const Suite*>(acquire(slot));
    }
    const void* acquire(Slot slot);

    const SPBasicSuite* basic_;
    // A null entry means the slot has not been acquired yet; the braces start every slot at null.
    const void* suites_[kSlotCount] = {};
};
