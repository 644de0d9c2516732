#include "Actions.h"
#include "Chart.h"
#include "EffectRun.h"
#include "HostPixels.h"
#include "ImageFiles.h"

namespace vmcli {
namespace {

// PNG keeps 8 bits from an 8-bit render and 16 from deeper ones; OpenEXR
// takes floats.
SampleType OutputType(FileFormat format, int depth)
{
    if (format == FileFormat::Exr) return SampleType::F32;
    return depth == 8 ? SampleType::U8 : SampleType::U16;
}

void WriteImage(const std::string& path, const Image& image, FileFormat format, bool half)
{
    if (format == FileFormat::Exr)
        WriteExr(path, image, half);
    else
        WritePng(path, image, image.has_alpha ? 4 : 3);
}

} // namespace

void RenderImage(const Options& options)
{
    const FileFormat format = OutputFormatOf(options.output);
    const A_u_long pixel_format = PixelFormatFor(options.app, options.depth);
    const Image input = options.input.empty() ? TestChart() : ReadImage(options.input);

    std::unique_ptr<vmhost::Module> module = LoadNamedModule(options.module);
    vmhost::Host host(*module, options.app);
    if (options.threads > 0) host.iterate_threads = options.threads;
    EffectRun run(host);
    run.SetUpGlobal();
    run.SetUpInstance(true);
    for (const Setting& setting : options.settings)
        run.Set(setting);

    vmhost::World source(pixel_format, input.width, input.height);
    vmhost::World result(pixel_format, input.width, input.height);
    FillWorld(input, options.depth, source);
    run.Render(source, result, options.path);

    PendingFile file(options.output);
    WriteImage(file.Path(),
               ImageFromWorld(result, options.depth, OutputType(format, options.depth)), format,
               options.exr_half);
    run.Finish();
    file.Commit();
}

} // namespace vmcli
