#include "Actions.h"
#include "Chart.h"
#include "EffectRun.h"
#include "HostPixels.h"
#include "ImageFiles.h"
#include "PendingFile.h"

namespace vmcli {

// Only the two worlds of the render stay whole: the input goes straight into
// its world and is freed once the frame is rendered, and the output goes
// straight from its world into the file.
void RenderImage(const Options& options)
{
    const FileFormat format = OutputFormatOf(options.output);
    const A_u_long pixel_format = PixelFormatFor(options.app, options.depth);
    PendingFile file(options.output);
    ImageDescription description; // the chart has none
    std::unique_ptr<vmhost::World> source =
        options.input.empty() ? ChartWorld(pixel_format)
                              : ReadImage(options.input, pixel_format, &description);

    std::unique_ptr<vmhost::Module> module = LoadNamedModule(options.module);
    vmhost::Host host(*module, options.app);
    if (options.threads > 0) host.SetIterateThreads(options.threads);
    EffectRun run(host);
    run.SetUpGlobal();
    run.SetUpInstance(true);
    for (const Setting& setting : options.settings)
        run.Set(setting);

    vmhost::World result(pixel_format, source->Width(), source->Height());
    run.Render(*source, result, options.path);
    source.reset();
    WriteImage(file.Stream(), file.Target(), result, format, options.exr_half, description);
    run.Finish();
    file.Commit();
}

} // namespace vmcli
