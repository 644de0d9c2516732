// Tests that drive one effect module, loaded from its file, through the
// simulated host: a host with global data, an instance with its parameters
// and sequence data, frames rendered in every layout, and at the end a check
// that the module holds nothing any more; and the checks every effect passes
// the same way.
#pragma once

#include "HostTest.h"
#include "RenderRoutes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vmtest {

// One pixel through a render: the input in units of full scale, 0 or 1 only,
// so that it is exact at every depth; the expected output as the world holds
// it at each depth (alpha, red, green, blue).
struct PixelCase {
    float in[4];
    float out_float[4];
    double out16[4];
    double out8[4];
};

// A popup at its first choice, as parameter setup declares it.
inline void ExpectPopup(const PF_ParamDef& def, const char* name, A_short num_choices,
                        const char* choices)
{
    SCOPED_TRACE(name);
    EXPECT_STREQ(def.name, name);
    EXPECT_EQ(def.param_type, PF_Param_POPUP);
    EXPECT_EQ(def.u.pd.num_choices, num_choices);
    EXPECT_EQ(def.u.pd.value, 1);
    EXPECT_EQ(def.u.pd.dephault, 1);
    EXPECT_STREQ(def.u.pd.u.namesptr, choices);
}

// A float slider from 0 to max, two decimals, at its default.
struct FloatSlider {
    const char* name;
    float dephault;
    float max;
    PF_ValueDisplayFlags display;
};

inline void ExpectFloatSlider(const PF_ParamDef& def, const FloatSlider& e)
{
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(def.name, e.name);
    EXPECT_EQ(def.param_type, PF_Param_FLOAT_SLIDER);
    const PF_FloatSliderDef& s = def.u.fs_d;
    EXPECT_EQ(s.dephault, e.dephault);
    EXPECT_EQ(s.value, double(e.dephault)); // the single-precision default, widened
    EXPECT_EQ(s.valid_min, 0.0f);
    EXPECT_EQ(s.slider_min, 0.0f);
    EXPECT_EQ(s.valid_max, e.max);
    EXPECT_EQ(s.slider_max, e.max);
    EXPECT_EQ(s.precision, 2);
    EXPECT_EQ(s.display_flags, e.display);
    EXPECT_EQ(s.curve_tolerance, 0.05f);
    EXPECT_EQ(s.fs_flags, 0);
}

class EffectModuleTest : public ::testing::Test {
  protected:
    explicit EffectModuleTest(const std::string& module_name)
        : module_(vmhost::LoadModule(ModulePath(module_name)))
    {
    }

    // A host with global data and one instance set up.
    vmhost::Instance& SetUpHost(vmhost::App app = vmhost::App::AfterEffects)
    {
        host_ = std::make_unique<vmhost::Host>(*module_, app);
        EXPECT_EQ(host_->GlobalSetup(), PF_Err_NONE);
        instance_ = &host_->NewInstance();
        EXPECT_EQ(host_->ParamsSetup(*instance_), PF_Err_NONE);
        EXPECT_EQ(host_->SequenceSetup(*instance_), PF_Err_NONE);
        return *instance_;
    }

    // Sets the instance and the module down and checks that nothing is held.
    void SetDownHost()
    {
        EXPECT_EQ(host_->SequenceSetdown(*instance_), PF_Err_NONE);
        EXPECT_EQ(host_->GlobalSetdown(), PF_Err_NONE);
        ExpectNoCheckouts(*instance_);
        ExpectNothingOutstanding(*host_);
    }

    vmhost::Host& TheHost() { return *host_; }
    vmhost::Instance& TheInstance() { return *instance_; }

    // Parameter setup reports count parameters (the input layer included) and
    // declares each with its index as its id and no flags; the host stays set
    // up for the test to look at the definitions.
    void ExpectDeclaredParameters(A_long count)
    {
        vmhost::Instance& instance = SetUpHost();
        PF_OutData out{};
        ASSERT_EQ(host_->ParamsSetup(instance, &out), PF_Err_NONE);
        EXPECT_EQ(out.num_params, count);
        const std::vector<PF_ParamDef>& defs = instance.Definitions();
        ASSERT_EQ(defs.size(), size_t(count));
        for (A_long i = 1; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(defs[size_t(i)].uu.id, i);
            EXPECT_EQ(defs[size_t(i)].flags, 0);
            EXPECT_EQ(defs[size_t(i)].ui_flags, 0);
        }
    }

    // The host refusing a parameter ends parameter setup with its error: the
    // parameters after it are not offered and the count is left as it was.
    void ExpectRefusedParameterEndsSetup(PF_ParamIndex refused)
    {
        vmhost::Instance& instance = SetUpHost();
        const std::vector<PF_ParamDef>& defs = instance.Definitions();
        ASSERT_LT(size_t(refused) + 1, defs.size());
        const std::string refused_name = defs[size_t(refused)].name;
        const std::string next_name = defs[size_t(refused) + 1].name;
        host_->Calls().ClearLog();
        host_->Calls().Fail("add_param " + refused_name, {.code = PF_Err_OUT_OF_MEMORY});
        PF_OutData out{};
        out.num_params = 77;
        EXPECT_EQ(host_->ParamsSetup(instance, &out), PF_Err_OUT_OF_MEMORY);
        EXPECT_EQ(out.num_params, 77);
        EXPECT_EQ(instance.Definitions().size(), size_t(refused)); // the layer and those before
        EXPECT_EQ(host_->Calls().Count("add_param " + next_name), 0);
        SetDownHost();
    }

    // A plain render in a host that hands over no basic suite fails with
    // PF_Err_BAD_CALLBACK_PARAM and leaves the output untouched.
    void ExpectPlainRenderWithoutBasicSuiteFails()
    {
        vmhost::Instance& instance = SetUpHost();
        vmhost::World input(PF_PixelFormat_ARGB32, 2, 2);
        vmhost::World output(PF_PixelFormat_ARGB32, 2, 2);
        vmhost::World untouched(PF_PixelFormat_ARGB32, 2, 2);
        input.Fill(0xFF);
        output.Fill(0x33);
        untouched.Fill(0x33);
        host_->OfferBasicSuite(false);
        EXPECT_EQ(host_->PlainRender(instance, input, &output), PF_Err_BAD_CALLBACK_PARAM);
        host_->OfferBasicSuite(true);
        EXPECT_TRUE(output.SamePixels(untouched));
        SetDownHost();
    }

    // What the module tells the host about itself: about text, registration,
    // version word and the flat size of its sequence data.
    struct Identity {
        std::string about, name, match_name;
        A_u_long version;
        A_long block_size;
    };
    void ExpectIdentity(const Identity& id)
    {
        vmhost::Instance& instance = SetUpHost();
        std::string about;
        EXPECT_EQ(host_->About(&about), PF_Err_NONE);
        EXPECT_EQ(about, id.about);

        EXPECT_EQ(host_->RegisterModule(), PF_Err_NONE);
        EXPECT_EQ(host_->Registered().name, id.name);
        EXPECT_EQ(host_->Registered().match_name, id.match_name);
        EXPECT_EQ(host_->Registered().category, "vellmora");

        PF_OutData global{};
        EXPECT_EQ(host_->GlobalSetdown(), PF_Err_NONE);
        EXPECT_EQ(host_->GlobalSetup(&global), PF_Err_NONE);
        EXPECT_EQ(global.my_version, id.version);

        PF_OutData sequence{};
        EXPECT_EQ(host_->SequenceSetdown(instance), PF_Err_NONE);
        EXPECT_EQ(host_->SequenceSetup(instance, &sequence), PF_Err_NONE);
        EXPECT_EQ(sequence.flat_sdata_size, id.block_size);
        SetDownHost();
    }

    // Commands 13 and 14 reach nothing: no record changes, no host call.
    void ExpectUiCommandsNotDispatched()
    {
        vmhost::Instance& instance = SetUpHost();
        for (PF_Cmd cmd : {PF_Cmd_USER_CHANGED_PARAM, PF_Cmd_UPDATE_PARAMS_UI}) {
            SCOPED_TRACE(cmd);
            host_->Calls().ClearLog();
            PF_OutData out;
            std::memset(&out, 0x5A, sizeof out);
            PF_OutData before = out;
            PF_UserChangedParamExtra extra{1};
            EXPECT_EQ(host_->Send(cmd, &instance, out, nullptr, nullptr, &extra), PF_Err_NONE);
            out.global_data = before.global_data; // the host's own, set on every command
            out.sequence_data = before.sequence_data;
            EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
            EXPECT_TRUE(host_->Calls().Entries().empty());
        }
        SetDownHost();
    }

    // Renders the pixels as one row of a frame and compares every output pixel.
    void RenderAndCheck(const RenderRoute& c, const std::vector<PixelCase>& pixels)
    {
        SCOPED_TRACE(c.name);
        const auto width = A_long(pixels.size());
        vmhost::World input(c.format, width, 1);
        vmhost::World output(c.format, width, 1);
        const double full = FullScale(input.PixelLayout());
        for (A_long x = 0; x < width; ++x) {
            double argb[4];
            for (int i = 0; i < 4; ++i)
                argb[i] = pixels[size_t(x)].in[i] * full;
            input.SetChannels(x, 0, argb);
        }
        ASSERT_EQ(host_->RenderFrame(*instance_, input, output, c.path), PF_Err_NONE);
        EXPECT_TRUE(output.GuardsIntact());
        for (A_long x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x);
            const PixelCase& p = pixels[size_t(x)];
            double got[4];
            output.GetChannels(x, 0, got);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(got[i], Expected(p, output.PixelLayout(), i));
        }
    }

    // The pixels through every route, each in a host of its own.
    void RenderAndCheckEveryRoute(const std::vector<PixelCase>& pixels)
    {
        for (const RenderRoute& route : kRenderRoutes) {
            SetUpHost(route.app);
            RenderAndCheck(route, pixels);
            SetDownHost();
        }
    }

    static double FullScale(vmhost::Layout layout)
    {
        switch (layout) {
        case vmhost::Layout::ARGB8:
        case vmhost::Layout::BGRA8:
            return 255;
        case vmhost::Layout::ARGB16:
            return 32768;
        default:
            return 1;
        }
    }

  private:
    static double Expected(const PixelCase& p, vmhost::Layout layout, int channel)
    {
        switch (layout) {
        case vmhost::Layout::ARGB8:
        case vmhost::Layout::BGRA8:
            return p.out8[channel];
        case vmhost::Layout::ARGB16:
            return p.out16[channel];
        default:
            return p.out_float[channel];
        }
    }

    std::unique_ptr<vmhost::Module> module_;
    std::unique_ptr<vmhost::Host> host_;
    vmhost::Instance* instance_ = nullptr;
};

} // namespace vmtest
