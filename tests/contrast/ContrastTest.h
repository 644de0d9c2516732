// Helpers of the contrast tests: the tolerance of values through the C library,
// parameter blocks and records built by hand, and a fixture that drives the
// real vmLumaformPro module through the simulated host.
#pragma once

#include "BiasCurves.h"
#include "ContrastParams.h"
#include "ExactFloat.h"
#include "HostTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace contrast_test {

using namespace contrast;

// Values that went through logf and powf may differ by a few units in the last
// place between C libraries; everything else must agree bit for bit.
constexpr int64_t kLibmUlps = 4;

using vmtest::ExpectPixel;
using vmtest::SameFloat;

inline BiasCurve CurveOf(CurveMode mode)
{
    return mode == Fast ? biasFast : biasKPG;
}

// A parameter block as ParamsAssign would leave it.
struct Settings {
    A_long colorMode = AllRgb;
    std::array<float, 4> gain = {0.5f, 0.5f, 0.5f, 0.5f};
    A_long inputChannel = Luminance;
    CurveMode curveMode = Standard;
    float boost = 1.0f;
    float mix = 1.0f;
    float hueShift = 0.0f;

    ContrastParams Block() const
    {
        return {.hueShift = hueShift,
                .gain = {gain[0], gain[1], gain[2], gain[3]},
                .colorMode = colorMode,
                .inputChannel = inputChannel,
                .curveMode = curveMode,
                .boost = boost,
                .mix = mix,
                .curve = CurveOf(curveMode)};
    }
};

inline PF_PixelFloat RunProcess(ContrastParams block, PF_PixelFloat pixel)
{
    RenderData rd{};
    rd.params = &block;
    Process(0, 0, &pixel, &rd);
    return pixel;
}

// The seventeen checked-out records ParamsAssign reads, at their defaults.
class Records {
  public:
    Records()
    {
        for (PF_ParamIndex i = 0; i < kParamCount; ++i) {
            defs_[i].uu.id = i;
            pointers_[i] = &defs_[i];
        }
        for (PF_ParamIndex popup : {kInputChannelParam, kColorModeParam, kCurveModeParam}) {
            defs_[popup].param_type = PF_Param_POPUP;
            defs_[popup].u.pd.value = 1;
        }
        for (PF_ParamIndex i = kFirstModelParam; i <= kBoostParam; ++i) {
            if (i == kHueShiftParam || i == kCurveModeParam) continue;
            defs_[i].param_type = PF_Param_FLOAT_SLIDER;
        }
        defs_[kHueShiftParam].param_type = PF_Param_ANGLE;
        defs_[kMixParam].param_type = PF_Param_FLOAT_SLIDER;
        defs_[kMixParam].u.fs_d.value = 100.0;
    }
    // The values an instance of the module holds now.
    explicit Records(const vmhost::Instance& instance) : Records()
    {
        for (PF_ParamIndex i = 1; i < kParamCount; ++i)
            defs_[i] = instance.Value(i);
    }
    Records& Popup(PF_ParamIndex index, A_long value)
    {
        defs_[index].u.pd.value = value;
        return *this;
    }
    Records& Slider(PF_ParamIndex index, double value)
    {
        defs_[index].u.fs_d.value = value;
        return *this;
    }
    Records& Angle(PF_Fixed value)
    {
        defs_[kHueShiftParam].u.ad.value = value;
        return *this;
    }
    PF_ParamDef** List() { return pointers_.data(); }

  private:
    std::array<PF_ParamDef, kParamCount> defs_{};
    std::array<PF_ParamDef*, kParamCount> pointers_{};
};

// A parameter array of the module's current values, as the host hands one.
struct ParamList {
    explicit ParamList(const vmhost::Instance& instance)
    {
        for (PF_ParamIndex i = 0; i < kParamCount; ++i)
            records.push_back(instance.Value(i));
        for (PF_ParamDef& r : records)
            pointers.push_back(&r);
    }
    PF_ParamDef** Get() { return pointers.data(); }

    std::vector<PF_ParamDef> records;
    std::vector<PF_ParamDef*> pointers;
};

// Calls the hook on the block as a render would.
inline PF_Err Assign(Records& records, ContrastParams* block)
{
    PF_LayerDef output{};
    RenderData rd{};
    rd.params = block;
    rd.output = &output;
    return ParamsAssign(nullptr, nullptr, records.List(), nullptr, &output, &rd);
}

// The real module in a host; on tear-down every instance and the global data
// are set down, and nothing the module was handed may still be held.
class ContrastHostTest : public ::testing::Test {
  protected:
    vmhost::Host& StartHost(vmhost::App app = vmhost::App::AfterEffects)
    {
        host_ = std::make_unique<vmhost::Host>(*module_, app);
        EXPECT_EQ(host_->GlobalSetup(), PF_Err_NONE);
        return *host_;
    }
    vmhost::Instance& NewInstance()
    {
        vmhost::Instance& instance = host_->NewInstance();
        EXPECT_EQ(host_->ParamsSetup(instance), PF_Err_NONE);
        EXPECT_EQ(host_->SequenceSetup(instance), PF_Err_NONE);
        instances_.push_back(&instance);
        return instance;
    }
    ContrastParams& SequenceBlock(vmhost::Instance& instance)
    {
        return *static_cast<ContrastParams*>(*instance.sequence_data);
    }
    // Sets the host down as the end of the test would, so another can start.
    void FinishHost()
    {
        TearDown();
        host_.reset();
        instances_.clear();
    }
    void TearDown() override
    {
        if (!host_) return;
        host_->Calls().ClearFaults();
        for (vmhost::Instance* instance : instances_) {
            EXPECT_EQ(host_->SequenceSetdown(*instance), PF_Err_NONE);
            vmtest::ExpectNoCheckouts(*instance);
        }
        EXPECT_EQ(host_->GlobalSetdown(), PF_Err_NONE);
        vmtest::ExpectNothingOutstanding(*host_);
    }

    std::unique_ptr<vmhost::Module> module_ =
        vmhost::LoadModule(vmtest::ModulePath("vmLumaformPro"));
    std::unique_ptr<vmhost::Host> host_;
    std::vector<vmhost::Instance*> instances_;
};

} // namespace contrast_test
