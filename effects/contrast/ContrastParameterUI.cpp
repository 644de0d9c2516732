// UpdateParameterUI, the contrast effect's fourth hook: keeps colorMode of the
// sequence data equal to "Color Mode" and shows only the controls of that
// colour model, on the parameter records in every host and, in After Effects,
// also on the effect's parameter streams.
#include "AEGP_SuiteHandler.h"
#include "ContrastParams.h"
#include "EffectHelpers.h"

#include <iterator>

using namespace contrast;

namespace {

// The colour model each of the controls 3 to 14 belongs to.
// clang-format off
constexpr ColorMode kModelOfControl[] = {
    AllRgb,                 // All RGB Gain
    Rgba, Rgba, Rgba, Rgba, // Red, Green, Blue, Alpha Gain
    Hsl,  Hsl,  Hsl,  Hsl,  // Hue Shift, Hue, Saturation, Lightness Gain
    Yiq,  Yiq,  Yiq,        // Luminance, In-phase, Quadrature Chrominance Gain
};
// clang-format on
static_assert(std::size(kModelOfControl) == kLastModelParam - kFirstModelParam + 1);

// The order the streams are fetched in, and given back in. Hue Gain (9) before
// Hue Shift (8) is deliberate, not a slip: the effect has always fetched them
// in this order, and it decides which streams a fetch failing part-way leaves
// to give back.
constexpr PF_ParamIndex kStreamFetchOrder[] = {3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14};

bool Hidden(PF_ParamIndex index, A_long colorMode)
{
    return kModelOfControl[index - kFirstModelParam] != colorMode;
}

// The sequence data, only when it can hold a whole parameter block: a shorter
// one (a damaged or foreign project) would take colorMode past its end.
ContrastParams* SequenceBlock(const PF_InData* in_data)
{
    PF_Handle handle = in_data->sequence_data;
    if (!handle || !*handle) return nullptr;
    if (in_data->utils->host_get_handle_size(handle) < A_u_longlong(PARAM_BLOCK_SIZE))
        return nullptr;
    return static_cast<ContrastParams*>(*handle);
}

const GlobalData* PluginGlobals(const PF_OutData* out_data)
{
    PF_Handle handle = out_data->global_data;
    return handle && *handle ? static_cast<const GlobalData*>(*handle) : nullptr;
}

// The host's record of a parameter, when the host handed one.
const PF_ParamDef* Record(const PF_InData* in_data, PF_ParamDef* params[], PF_ParamIndex index)
{
    return params && index < in_data->num_params ? params[index] : nullptr;
}

struct AegpSuites {
    const AEGP_PFInterfaceSuite1* pfInterface;
    const AEGP_StreamSuite7* stream;
    const AEGP_DynamicStreamSuite2* dynamic;
    const AEGP_EffectSuite2* effect;
};

struct AegpRefs {
    AEGP_EffectRefH effect = nullptr;
    AEGP_StreamRefH streams[kLastModelParam + 1] = {};
};

// All four before the first reference exists, so that a missing one ends the
// call with nothing to give back.
AegpSuites AcquireAegpSuites(AEGP_SuiteHandler& suites)
{
    return {suites.PFInterfaceSuite1(), suites.StreamSuite7(), suites.DynamicStreamSuite2(),
            suites.EffectSuite2()};
}

PF_Err FetchStreams(const AegpSuites& aegp, AEGP_PluginID plugin, PF_ProgPtr effect_ref,
                    AegpRefs& refs)
{
    PF_Err err = aegp.pfInterface->AEGP_GetNewEffectForEffect(plugin, effect_ref, &refs.effect);
    for (PF_ParamIndex index : kStreamFetchOrder) {
        if (err) break;
        err = aegp.stream->AEGP_GetNewEffectStreamByIndex(plugin, refs.effect, index,
                                                          &refs.streams[index]);
    }
    return err;
}

// Without an undo step: following the popup is not a change of the user's own.
PF_Err FlagStreams(const AegpSuites& aegp, const AegpRefs& refs, A_long colorMode)
{
    for (PF_ParamIndex index = kFirstModelParam; index <= kLastModelParam; ++index) {
        if (PF_Err err = aegp.dynamic->AEGP_SetDynamicStreamFlag(
                refs.streams[index], AEGP_DynStreamFlag_HIDDEN, false, Hidden(index, colorMode)))
            return err;
    }
    return PF_Err_NONE;
}

// Gives back every reference whatever failed; err stays the first error.
PF_Err DisposeRefs(const AegpSuites& aegp, const AegpRefs& refs, PF_Err err)
{
    for (PF_ParamIndex index : kStreamFetchOrder) {
        if (!refs.streams[index]) continue;
        const PF_Err disposed = aegp.stream->AEGP_DisposeStream(refs.streams[index]);
        if (!err) err = disposed;
    }
    if (refs.effect) {
        const PF_Err disposed = aegp.effect->AEGP_DisposeEffect(refs.effect);
        if (!err) err = disposed;
    }
    return err;
}

PF_Err UpdateStreams(PF_InData* in_data, PF_OutData* out_data, AEGP_SuiteHandler& suites,
                     A_long colorMode)
{
    const AegpSuites aegp = AcquireAegpSuites(suites);
    // Without global data (global setup failed or was refused) there is no plug-in id.
    const GlobalData* globals = PluginGlobals(out_data);
    if (!globals) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    AegpRefs refs;
    PF_Err err = FetchStreams(aegp, globals->pluginId, in_data->effect_ref, refs);
    if (!err) err = FlagStreams(aegp, refs, colorMode);
    return DisposeRefs(aegp, refs, err);
}

// The host takes over the ui flags and flags of each copy; its results do not
// change what the call reports.
void UpdateRecords(PF_InData* in_data, PF_ParamDef* params[], AEGP_SuiteHandler& suites,
                   A_long colorMode)
{
    const PF_ParamUtilsSuite3* paramUtils = suites.ParamUtilsSuite3();
    for (PF_ParamIndex index = kFirstModelParam; index <= kLastModelParam; ++index) {
        const PF_ParamDef* record = Record(in_data, params, index);
        if (!record) continue;
        PF_ParamDef copy = *record;
        if (Hidden(index, colorMode))
            copy.ui_flags |= PF_PUI_INVISIBLE;
        else
            copy.ui_flags &= ~PF_PUI_INVISIBLE;
        if (index != kHueShiftParam) copy.flags |= PF_ParamFlag_COLLAPSE_TWIRLY;
        paramUtils->PF_UpdateParamUI(in_data->effect_ref, index, &copy);
    }
}

} // namespace

PF_Err UpdateParameterUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_LayerDef* /*output*/, void* extra)
{
    // Only a change of the colour model concerns the controls.
    const auto* changed = static_cast<const PF_UserChangedParamExtra*>(extra);
    if (changed && changed->param_index != kColorModeParam) return PF_Err_NONE;

    ContrastParams* block = SequenceBlock(in_data);
    const PF_ParamDef* colorModeRecord = Record(in_data, params, kColorModeParam);
    if (!block || !colorModeRecord) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const A_long colorMode = PopupChoice(colorModeRecord->u.pd.value);
    block->colorMode = colorMode;

    // Premiere Pro has no parameter streams.
    const PF_Err err =
        IsPremiere(in_data) ? PF_Err_NONE : UpdateStreams(in_data, out_data, suites, colorMode);
    UpdateRecords(in_data, params, suites, colorMode);
    out_data->out_flags |= kRefreshOutFlags;
    return err;
}
