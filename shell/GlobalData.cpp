// Global setup and setdown: version and capabilities, the Premiere Pro pixel
// format, and the module's GlobalData in host memory.
#include "AEGP_SuiteHandler.h"
#include "Handlers.h"
#include "ScopedSuite.h"

#include <cstring>

namespace {

constexpr PF_OutFlags kOutFlags =
    PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_PIX_INDEPENDENT | PF_OutFlag_USE_OUTPUT_EXTENT;
constexpr PF_OutFlags2 kOutFlags2 =
    PF_OutFlag2_FLOAT_COLOR_AWARE | PF_OutFlag2_SUPPORTS_SMART_RENDER |
    PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS | PF_OutFlag2_SUPPORTS_THREADED_RENDERING |
    PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER;
// Premiere Pro gets everything but the two colour-depth flags.
constexpr PF_OutFlags kPremiereOutFlags = kOutFlags & ~PF_OutFlag_DEEP_COLOR_AWARE;
constexpr PF_OutFlags2 kPremiereOutFlags2 = kOutFlags2 & ~PF_OutFlag2_FLOAT_COLOR_AWARE;
static_assert(kOutFlags == 0x2000440 && kOutFlags2 == 0x18001440);
static_assert(kPremiereOutFlags == 0x440 && kPremiereOutFlags2 == 0x18000440);

// Premiere Pro is told of the one pixel format we declare. A missing suite and
// the results of its calls are not errors: the host then simply offers its default.
void DeclarePremierePixelFormat(PF_InData* in_data)
{
    ScopedSuite suite(in_data->pica_basicP, kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1);
    const auto* formats = suite.get<PF_PixelFormatSuite1>();
    if (!formats) return;
    formats->ClearSupportedPixelFormats(in_data->effect_ref);
    formats->AddSupportedPixelFormat(in_data->effect_ref, PrPixelFormat_BGRA_4444_8u);
}

// Registers with the host's plug-in registry; a missing utility suite is an
// error like any other, returned rather than thrown so the caller can clean up.
PF_Err RegisterWithHost(AEGP_SuiteHandler& suites, GlobalData* global)
{
    const AEGP_UtilitySuite7* utility = nullptr;
    try {
        utility = suites.UtilitySuite7();
    } catch (int err) {
        return err;
    }
    return utility->AEGP_RegisterWithAEGP(nullptr, EFFECT_NAME, &global->pluginId);
}

} // namespace

PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* /*params*/[],
                   PF_LayerDef* /*output*/)
{
    out_data->my_version = PF_VERSION(MAJOR_VERSION, MINOR_VERSION, 0, PF_Stage_DEVELOP, 0);
    out_data->out_flags = kOutFlags;
    out_data->out_flags2 = kOutFlags2;

    const bool premiere = IsPremiere(in_data);
    if (premiere) {
        out_data->out_flags = kPremiereOutFlags;
        out_data->out_flags2 = kPremiereOutFlags2;
        DeclarePremierePixelFormat(in_data);
    }

    AEGP_SuiteHandler suites(in_data->pica_basicP);
    const PF_HandleSuite2* handles = suites.HandleSuite2();
    PF_Handle handle = handles->host_new_handle(sizeof(GlobalData));
    if (!handle) return PF_Err_INTERNAL_STRUCT_DAMAGED;

    auto* global = static_cast<GlobalData*>(handles->host_lock_handle(handle));
    if (!global) {
        // Never locked, so nothing to unlock; a setup without global data is a failure.
        handles->host_dispose_handle(handle);
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }

    global->initialized = 1;
    std::memset(global->reserved, 0, sizeof(global->reserved));
    const PF_Err err = premiere ? PF_Err_NONE : RegisterWithHost(suites, global);
    handles->host_unlock_handle(handle);

    if (err) {
        handles->host_dispose_handle(handle);
        return err;
    }
    out_data->global_data = handle;
    return PF_Err_NONE;
}

PF_Err GlobalSetdown(PF_InData* in_data)
{
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    if (in_data->global_data) suites.HandleSuite2()->host_dispose_handle(in_data->global_data);
    return PF_Err_NONE;
}
