// Float frames full of extreme values (NaN, infinities, huge and negative
// values, denormals) through a module, in both hosts: every output pixel must
// be exactly what the effect's own Process makes of the same pixel with the
// block its ParamsAssign fills. Include only in a test program that links the
// effect; under the sanitizers this also proves no undefined behaviour.
#pragma once

#include "HostTest.h"
#include "Shell.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace vmtest {

inline const std::vector<float>& ExtremeValues()
{
    const float inf = std::numeric_limits<float>::infinity();
    static const std::vector<float> values = {std::nanf(""), inf,    -inf,    1e30f, -1e30f, -0.5f,
                                              2.0f,          1e-40f, -1e-40f, -0.0f, 0.5f,   1.0f};
    return values;
}

// Every combination of extreme values over the four channels.
inline void FillExtremes(vmhost::World& world)
{
    const auto& v = ExtremeValues();
    const size_t n = v.size();
    for (A_long y = 0; y < world.Height(); ++y)
        for (A_long x = 0; x < world.Width(); ++x) {
            size_t i = size_t(y) * size_t(world.Width()) + size_t(x);
            double argb[4];
            for (int c = 0; c < 4; ++c, i /= n)
                argb[c] = v[i % n];
            world.SetChannels(x, y, argb);
        }
}

inline void ExpectExtremesLikeProcess(vmhost::Module& module,
                                      const std::function<void(vmhost::Instance&)>& settings)
{
    const size_t n = ExtremeValues().size();
    const auto side = A_long(n * n); // n^4 pixels: every combination
    for (vmhost::App app : {vmhost::App::AfterEffects, vmhost::App::Premiere}) {
        SCOPED_TRACE(app == vmhost::App::Premiere ? "Premiere Pro" : "After Effects");
        vmhost::Host host(module, app);
        ASSERT_EQ(host.GlobalSetup(), PF_Err_NONE);
        vmhost::Instance& instance = host.NewInstance();
        ASSERT_EQ(host.ParamsSetup(instance), PF_Err_NONE);
        ASSERT_EQ(host.SequenceSetup(instance), PF_Err_NONE);
        settings(instance);
        const A_u_long format = app == vmhost::App::Premiere ? A_u_long(PrPixelFormat_BGRA_4444_32f)
                                                             : A_u_long(PF_PixelFormat_ARGB128);
        vmhost::World input(format, side, side), output(format, side, side);
        FillExtremes(input);
        ASSERT_EQ(host.RenderFrame(instance, input, output), PF_Err_NONE);

        // The same pixels through the effect's own hooks, without the shell.
        alignas(kParamBlockAlign) unsigned char block[kMaxParamBlockSize] = {};
        std::vector<PF_ParamDef> values;
        for (size_t i = 0; i < instance.Definitions().size(); ++i)
            values.push_back(instance.Value(PF_ParamIndex(i)));
        std::vector<PF_ParamDef*> records;
        for (auto& v : values)
            records.push_back(&v);
        vmhost::HostScope scope(host);
        PF_InData in_data = host.MakeInData(&instance);
        PF_OutData out_data{};
        RenderData rd{};
        rd.params = block;
        rd.inData = &in_data;
        rd.input = input.Def();
        rd.output = output.Def();
        ParamsAssign(&in_data, &out_data, records.data(), input.Def(), output.Def(), &rd);

        long mismatches = 0;
        for (A_long y = 0; y < side; ++y)
            for (A_long x = 0; x < side; ++x) {
                double in[4], got[4];
                input.GetChannels(x, y, in);
                output.GetChannels(x, y, got);
                PF_PixelFloat p{float(in[0]), float(in[1]), float(in[2]), float(in[3])};
                Process(x, y, &p, &rd);
                const float expected[4] = {p.alpha, p.red, p.green, p.blue};
                for (int c = 0; c < 4; ++c) {
                    const float g = float(got[c]);
                    if (std::memcmp(&g, &expected[c], sizeof g) != 0 && ++mismatches <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << g
                                      << " instead of " << expected[c];
                }
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(host.SequenceSetdown(instance), PF_Err_NONE);
        EXPECT_EQ(host.GlobalSetdown(), PF_Err_NONE);
        ExpectNothingOutstanding(host);
    }
}

} // namespace vmtest
