// Renders through the simulated host with the test effect.
#pragma once

#include "ShellFixture.h"

#include <cmath>
#include <limits>

namespace vmtest {

struct Route {
    const char* name;
    vmhost::App app;
    A_u_long format;
    vmhost::RenderPath path;
    PF_PixelFormat rendered_as; // RenderData.pixelFormat afterwards
    A_long bit_depth;
};

inline const Route kRoutes[] = {
    {"AE 8 smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB32, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB32, 8},
    {"AE 8 plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB32, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB32, 8},
    {"AE 16 smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB64, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB64, 16},
    {"AE 16 plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB64, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB64, 16},
    {"AE 32 smart", vmhost::App::AfterEffects, PF_PixelFormat_ARGB128, vmhost::RenderPath::Smart,
     PF_PixelFormat_ARGB128, 32},
    {"AE 32 plain", vmhost::App::AfterEffects, PF_PixelFormat_ARGB128, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB128, 32},
    {"PR bgra", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_8u, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB32, 8},
    {"PR BGra", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_32f, vmhost::RenderPath::Plain,
     PF_PixelFormat_ARGB128, 32},
    {"PR BGaL", vmhost::App::Premiere, PrPixelFormat_BGRA_4444_32f_Linear,
     vmhost::RenderPath::Plain, PF_PixelFormat_ARGB128, 32},
};

// Channel values that exercise a layout: every level of the integer layouts
// over the frame, and for float also values outside 0..1, infinities and NaN.
inline void FillPattern(vmhost::World& world)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {-0.5f, 1.5f, 1e30f, -inf, inf, std::nanf(""), 1e-40f, -0.0f};
    const bool is_float = world.PixelLayout() == vmhost::Layout::ARGBFloat ||
                          world.PixelLayout() == vmhost::Layout::BGRAFloat;
    const double full = world.PixelLayout() == vmhost::Layout::ARGB16 ? 32768 : 255;
    long n = 0;
    for (A_long y = 0; y < world.Height(); ++y)
        for (A_long x = 0; x < world.Width(); ++x) {
            double argb[4];
            for (int c = 0; c < 4; ++c, ++n) {
                if (is_float)
                    argb[c] = n % 5 == 0 ? specials[(n / 5) % 8] : double(n % 97) / 96.0;
                else
                    argb[c] = double((n * 37) % long(full + 1));
            }
            world.SetChannels(x, y, argb);
        }
}

class RenderTest : public ShellTest {
protected:
    // A host playing the route's application with a set-up instance.
    vmhost::Instance& Start(vmhost::App app)
    {
        vmhost::Host& host = MakeHost(app);
        EXPECT_EQ(host.GlobalSetup(), PF_Err_NONE);
        instance_ = &SetUpInstance(host);
        return *instance_;
    }
    vmhost::Host& TheHost() { return *host_; }
    void SetMode(testbed::Mode mode, double value = 0.5)
    {
        instance_->SetPopup(testbed::kModeParam, mode + 1);
        instance_->SetFloat(testbed::kValueParam, value);
    }
    // Everything the render was handed has been given back.
    void ExpectCleanAfterRender()
    {
        ExpectNoCheckouts(*instance_);
        ExpectNothingOutstanding(*host_, 2); // global data and sequence data
    }

    vmhost::Instance* instance_ = nullptr;
};

} // namespace vmtest
