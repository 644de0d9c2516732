// What the frame benchmarks share: a 1920x1080 frame, the baselines a
// render is compared with, and the counters every benchmark reports.
#pragma once

#include "Host.h"
#include "PixelConversions.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace vmbench {

constexpr A_long kWidth = 1920;
constexpr A_long kHeight = 1080;
constexpr double kPixels = double(kWidth) * kHeight;

// Seconds per call of f, the best of a few runs.
template <class F> double BestSeconds(F&& f, int runs = 5)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// Copying the frame: what the memory alone costs.
inline double CopySeconds(const vmhost::World& input, vmhost::World& output)
{
    const size_t row = size_t(kWidth) * vmhost::BytesPerPixel(input.PixelLayout());
    return BestSeconds([&] {
        for (A_long y = 0; y < kHeight; ++y)
            std::memcpy(output.PixelAddress(0, y), input.PixelAddress(0, y), row);
        benchmark::ClobberMemory();
    });
}

// The layout's conversions around the per-pixel work in a plain loop: no
// host, no iterate, no row routine.
template <class Layout, class PixelFn>
double BareSeconds(vmhost::World& input, vmhost::World& output, PixelFn&& per_pixel)
{
    using Pixel = typename Layout::Pixel;
    return BestSeconds([&] {
        for (A_long y = 0; y < kHeight; ++y) {
            const auto* in = static_cast<const Pixel*>(input.PixelAddress(0, y));
            auto* out = static_cast<Pixel*>(output.PixelAddress(0, y));
            for (A_long x = 0; x < kWidth; ++x) {
                PF_PixelFloat working;
                Layout::Unpack(&in[x], &working);
                per_pixel(x, y, working);
                Layout::Pack(&working, &out[x]);
            }
        }
        benchmark::ClobberMemory();
    });
}

// Runs one frame per iteration and reports nanoseconds per pixel and the
// ratios to the copy and to the bare loop measured in the same run.
template <class F>
void RunFrames(benchmark::State& state, double copy_seconds, double bare_seconds, F&& frame)
{
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double per_frame = total / double(state.iterations());
    state.counters["ns_per_px"] = per_frame / kPixels * 1e9;
    state.counters["copy_ns_per_px"] = copy_seconds / kPixels * 1e9;
    state.counters["bare_ns_per_px"] = bare_seconds / kPixels * 1e9;
    state.counters["x_copy"] = per_frame / copy_seconds;
    state.counters["x_bare"] = per_frame / bare_seconds;
}

} // namespace vmbench
