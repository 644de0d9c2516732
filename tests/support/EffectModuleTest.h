// Tests that drive one effect module, loaded from its file, through the
// simulated host: a host with global data, an instance with its parameters
// and sequence data, frames rendered in every layout, and at the end a check
// that the module holds nothing any more.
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
            for (int i = 0; i < 4; ++i) argb[i] = pixels[size_t(x)].in[i] * full;
            input.SetChannels(x, 0, argb);
        }
        ASSERT_EQ(host_->RenderFrame(*instance_, input, output, c.path), PF_Err_NONE);
        EXPECT_TRUE(output.GuardsIntact());
        for (A_long x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x);
            const PixelCase& p = pixels[size_t(x)];
            double got[4];
            output.GetChannels(x, 0, got);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], Expected(p, output.PixelLayout(), i));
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
