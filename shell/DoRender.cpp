// One frame by pixel format: the host's iterate suites with a row routine in
// After Effects, the shell's own frame loops in Premiere Pro.
#include "AEGP_SuiteHandler.h"
#include "Handlers.h"
#include "RenderInternals.h"
#include "ScopedSuite.h"

#include <algorithm>

namespace {

// Returns true only when As16 gives back the value unchanged; any other value makes
// RenderAfterEffects refuse the frame.
bool FitsIn16(A_long value)
{
    return value == As16(value);
}

PF_Err RenderAfterEffects(PF_InData* in_data, PF_LayerDef* input, RenderData* rd,
                          PF_LayerDef* output, const PF_WorldSuite2* worlds,
                          AEGP_SuiteHandler& suites)
{
    // The iterate suites take a 16-bit area and origin; a frame they cannot
    // describe is refused rather than silently rendered wrong.
    if (!FitsIn16(output->height) || !FitsIn16(in_data->output_origin_x) ||
        !FitsIn16(in_data->output_origin_y))
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    // The area is one column wide and covers every row, so a 1080-row output gives {left 0, top 0,
    // right 1, bottom 1080}.
    const PF_Rect area = {0, 0, 1, A_short(output->height)};
    const PF_Point origin = {A_short(in_data->output_origin_x), A_short(in_data->output_origin_y)};

    // The format is stored in rd before the switch, so rd holds it even when the default case
    // refuses it.
    if (PF_Err err = worlds->PF_GetPixelFormat(output, &rd->pixelFormat)) return err;
    switch (rd->pixelFormat) {
    case PF_PixelFormat_ARGB128:
        rd->bitDepth = 32;
        // Progress runs from 0 to the output height. Each case sets rd->bitDepth before the
        // iteration starts.
        return suites.IterateFloatSuite1()->iterate_origin(in_data, 0, output->height, input, &area,
                                                           &origin, rd, ProcessFloat, output);
    case PF_PixelFormat_ARGB64:
        rd->bitDepth = 16;
        return suites.Iterate16Suite1()->iterate_origin(in_data, 0, output->height, input, &area,
                                                        &origin, rd, Process16, output);
    case PF_PixelFormat_ARGB32:
        rd->bitDepth = 8;
        return suites.Iterate8Suite1()->iterate_origin(in_data, 0, output->height, input, &area,
                                                       &origin, rd, Process8, output);
    default:
        return PF_Err_BAD_CALLBACK_PARAM;
    }
}

// A query that writes nothing leaves 8-bit blue-green-red-alpha, the host's default.
PF_Err PremiereFormat(const PF_PixelFormatSuite1* formats, PF_LayerDef* world,
                      PrPixelFormat* format)
{
    *format = PrPixelFormat_BGRA_4444_8u;
    // Any error from the query is passed on. If the call leaves *format untouched, the default
    // written above stands.
    return formats->GetPixelFormat(world, format);
}

PF_Err RenderPremiere(PF_InData* in_data, PF_LayerDef* input, RenderData* rd, PF_LayerDef* output)
{
    ScopedSuite suite(in_data->pica_basicP, kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    if (PF_Err err = suite.error()) return err;

    const auto* formats = suite.get<PF_PixelFormatSuite1>();
    PrPixelFormat format, input_format;
    if (PF_Err err = PremiereFormat(formats, output, &format)) return err;
    if (PF_Err err = PremiereFormat(formats, input, &input_format)) return err;
    // The frame loops read the input in the output's layout.
    if (input_format != format) return PF_Err_UNRECOGNIZED_PARAM_TYPE;

    // The subtraction is done in 64 bits so it cannot overflow. An inverted hint clamps to 0 rows,
    // and top -2147483648 with bottom 2147483647 gives 4294967295, which clamps to INT32_MAX.
    const int64_t hinted = int64_t(output->extent_hint.bottom) - output->extent_hint.top;
    const A_long rows = A_long(std::clamp<int64_t>(hinted, 0, INT32_MAX));
    switch (format) {
    case PrPixelFormat_BGRA_4444_8u:
        // rd receives PF_PixelFormat values and depths in Premiere Pro too, so code reading rd
        // sees one set of codes in both hosts.
        rd->pixelFormat = PF_PixelFormat_ARGB32;
        rd->bitDepth = 8;
        ProcessRowsBGRA8(in_data, 0, rows, input, rd, output);
        return PF_Err_NONE;
    case PrPixelFormat_BGRA_4444_32f:
    case PrPixelFormat_BGRA_4444_32f_Linear:
        rd->pixelFormat = PF_PixelFormat_ARGB128;
        rd->bitDepth = 32;
        ProcessRowsBGRAFloat(in_data, 0, rows, input, rd, output);
        return PF_Err_NONE;
    default:
        return PF_Err_UNRECOGNIZED_PARAM_TYPE;
    }
}

} // namespace

// The suite handler is built first and throws an int if pica_basicP is null. The world suite is
// acquired and checked before the host test, so a missing world suite also fails the render in
// Premiere Pro.
PF_Err DoRender(PF_InData* in_data, PF_LayerDef* input, RenderData* rd, PF_OutData* /*out_data*/,
                PF_LayerDef* output, PF_ParamDef* /*params*/[])
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    ScopedSuite worlds(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
    if (PF_Err err = worlds.error()) return err;
    if (IsPremiere(in_data)) return RenderPremiere(in_data, input, rd, output);
    return RenderAfterEffects(in_data, input, rd, output, worlds.get<PF_WorldSuite2>(), suites);
}
