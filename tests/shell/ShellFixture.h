// The shell linked with the test effect, driven through the simulated host.
#pragma once

#include "HostTest.h"
#include "TestEffect.h"

extern "C" PF_Err EffectMain(PF_Cmd, PF_InData*, PF_OutData*, PF_ParamDef*[], PF_LayerDef*, void*);
extern "C" PF_Err PluginDataEntryFunction(PF_PluginDataPtr, PF_PluginDataCB, SPBasicSuite*,
                                          const char*, const char*);

namespace vmtest {

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override { testbed::ResetRecorder(); }

    // A host playing the given application, with an instance whose
    // parameters and sequence data are set up.
    vmhost::Host& MakeHost(vmhost::App app = vmhost::App::AfterEffects)
    {
        host_ = std::make_unique<vmhost::Host>(*module_, app);
        return *host_;
    }
    vmhost::Instance& SetUpInstance(vmhost::Host& host)
    {
        vmhost::Instance& instance = host.NewInstance();
        EXPECT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
        EXPECT_EQ(host.SequenceSetup(instance), PF_Err_NONE);
        return instance;
    }

    std::unique_ptr<vmhost::Module> module_ =
        vmhost::LinkedModule(EffectMain, PluginDataEntryFunction);
    std::unique_ptr<vmhost::Host> host_;
};

} // namespace vmtest
