// Renders through the simulated host with the test effect.
#pragma once

#include "RenderRoutes.h"
#include "ShellFixture.h"

#include <cmath>
#include <limits>

namespace vmtest {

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
