// The effect shell's contract with the effect it is built with: the render
// context, the parameter block and who writes it, the global data, the test
// of the host, the constants each effect supplies and the four hooks the
// shell calls.
//
// Every effect folder (effects/contrast, film_process, white_balance) has the
// same shape:
//   <Effect>Params.h  parameter ids, popup choices and the parameter block,
//                     in the effect's namespace (contrast, film_process,
//                     white_balance), its layout checked;
//   <Effect>Pixel.h   the per-pixel maths, pure and testable without a host,
//                     with the maths headers beside it (ColorModels.h and
//                     BiasCurves.h of the contrast effect; ColorMatrices.h
//                     and GainMatrix.h, the gains ParamsAssign derives, of
//                     the white balance);
//   vm<Module>.cpp    vmLumaformPro.cpp, vmTintara.cpp, vmGrayvane.cpp: the
//                     constants below and the four hooks. The contrast
//                     effect, the only one whose UpdateParameterUI does
//                     anything, keeps that hook in ContrastParameterUI.cpp.
// What the effects share is in EffectHelpers.h beside this file.
#pragma once

#include "AE_Effect.h"
#include "AE_GeneralPlug.h"

#include <cstddef>

// The parameter block: each effect defines its own record of PARAM_BLOCK_SIZE
// bytes (<Effect>Params.h); ParamsAssign fills it, Process reads it. Two kinds
// of block exist, and no code writes both:
// - The sequence data, one block per instance in host memory, which the host
//   keeps with the instance and saves flat with projects: its layout is fixed.
//   Sequence setup creates it zeroed, or brings a saved one to
//   PARAM_BLOCK_SIZE; after that only the contrast effect's UpdateParameterUI
//   writes it, its colour mode. Renders only ask that it is there.
// - A render's own block, on the render's stack: every render fills a zeroed
//   block of its own, so a field its ParamsAssign does not write holds 0.
//   RenderData::params points to it; renders never write the sequence data.
// So overlapping renders of one instance, and a parameter-UI command in the
// middle of a render, never share a block. The flag words global setup
// reports still say that renders write sequence data: hosts and property
// lists know the modules by those words, so they stay as they are.
using EffectParams = void;

// Size and alignment of a render's own block; every effect's record fits.
constexpr std::size_t kMaxParamBlockSize = 64;
constexpr std::size_t kParamBlockAlign = alignof(std::max_align_t);

// Largest NUM_PARAMS the render commands take.
constexpr A_long kMaxParams = 32;

struct RenderData {
    EffectParams* params; // the render's own block, never the sequence data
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
