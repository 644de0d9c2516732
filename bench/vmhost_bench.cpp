// vmhost's image path on large frames: a PNG made here (RGBA, 8 bits) is
// rendered by the vmhost binary through the contrast effect into a PNG, or an
// OpenEXR file at 32 bits. Reports each run's wall time and its peak resident
// memory per pixel of the frame (bytes_per_pixel). The files live in a
// temporary folder that is removed at the end.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

class Scratch {
  public:
    Scratch()
        : path_(std::filesystem::temp_directory_path() /
                ("vmhost-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}

// Smooth ramps with a little noise and an alpha checkerboard, at the fastest
// compression level: a photograph-like frame, made quickly.
bool WriteFrame(const std::string& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(size_t(width) * 4);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    unsigned state = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int((state >> 16) & 15);
            png_byte* p = &row[size_t(x) * 4];
            p[0] = png_byte((x * 255 / width + noise) & 255);
            p[1] = png_byte((y * 255 / height + noise) & 255);
            p[2] = png_byte(((x + y) * 128 / (width + height) + noise) & 255);
            p[3] = png_byte(255 - ((x / 64 + y / 64) % 2) * 64);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The input frame of a size, made once.
std::string Frame(int width, int height)
{
    static std::map<std::pair<int, int>, std::string> frames;
    auto& path = frames[{width, height}];
    if (path.empty()) {
        const std::string file =
            TheScratch().File(std::to_string(width) + "x" + std::to_string(height) + ".png");
        if (WriteFrame(file, width, height)) path = file;
    }
    return path;
}

// Runs vmhost; its peak resident memory in bytes, or -1 when it failed.
long RunVmhost(std::vector<std::string> args)
{
    args.insert(args.begin(), VMHOST_EXE);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, VMHOST_EXE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss * 1024L;
}

// Arguments: width, height, the render's depth.
void BM_RenderFrame(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    const int depth = int(state.range(2));
    const std::string input = Frame(width, height);
    if (input.empty()) {
        state.SkipWithError("cannot write the input frame");
        return;
    }
    const std::string output = TheScratch().File(depth == 32 ? "out.exr" : "out.png");
    long peak = 0;
    for (auto _ : state) {
        const long rss = RunVmhost({"render", "vmLumaformPro", "-i", input, "-o", output, "--depth",
                                    std::to_string(depth)});
        if (rss < 0) {
            state.SkipWithError("vmhost failed");
            return;
        }
        peak = std::max(peak, rss);
    }
    state.counters["bytes_per_pixel"] = double(peak) / (double(width) * double(height));
}

BENCHMARK(BM_RenderFrame)
    ->ArgNames({"width", "height", "depth"})
    ->Args({3840, 2160, 8})
    ->Args({8000, 8000, 8})
    ->Args({8000, 8000, 32})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
