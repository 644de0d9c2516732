// The effect shell's contract with the effect it is built with: the render
// context, the global data, the constants each effect supplies and the four
// hooks the shell calls.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"

#include <cstddef>

// The effect's parameter block; each effect defines its own record.
using EffectParams = void;

// Every render works on a zeroed block of its own of this size, so that
// overlapping renders of one instance never share one.
constexpr std::size_t kMaxParamBlockSize = 64;
constexpr std::size_t kParamBlockAlign = alignof(std::max_align_t);

// Largest NUM_PARAMS the render commands take.
constexpr A_long kMaxParams = 32;

struct RenderData {
    EffectParams* params;
    PF_InData* inData;
    PF_LayerDef* input;
    PF_LayerDef* output;
    PF_SampPB sampPB;
    PF_PixelFormat pixelFormat;
    A_long bitDepth;
};

struct GlobalData {
    A_u_char initialized;
    AEGP_PluginID pluginId;
    uint64_t reserved[2];
};
static_assert(sizeof(GlobalData) == 24);

// The one test of the host: Premiere Pro, or else After Effects.
inline bool IsPremiere(const PF_InData* in_data)
{
    return in_data->appl_id == PF_APPL_ID_PREMIERE;
}

// ---------------------------------------------------------------- per-effect constants
extern const char EFFECT_NAME[];
extern const char EFFECT_MATCH_NAME[];
extern const char EFFECT_CATEGORY[];
extern const char EFFECT_DESCRIPTION[];
extern const A_long MAJOR_VERSION;
extern const A_long MINOR_VERSION;
extern const A_long NUM_PARAMS;       // including the input layer
extern const A_long PARAM_BLOCK_SIZE; // bytes of the effect's parameter block
// Whether EffectMain hands PF_Cmd_USER_CHANGED_PARAM and PF_Cmd_UPDATE_PARAMS_UI
// to UpdateParameterUI.
extern const bool EFFECT_HANDLES_UI_COMMANDS;

// ---------------------------------------------------------------- effect hooks
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                   PF_LayerDef* output);
PF_Err ParamsAssign(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                    PF_LayerDef* input, PF_LayerDef* output, RenderData* rd);
void Process(A_long x, A_long y, PF_PixelFloat* pixel, RenderData* rd);
PF_Err UpdateParameterUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                         PF_LayerDef* output, void* extra);
