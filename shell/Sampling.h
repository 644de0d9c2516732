// Sub-pixel sampling: one sample of a world at fractional pixel coordinates,
// taken by the host's sampling suites and delivered as a working pixel. One
// member per pixel layout the shell renders.
#pragma once

#include "Shell.h"

// Reads only rd->inData (its basic suite and effect reference). A host without
// the member's suite makes the call throw the int PF_Err_BAD_CALLBACK_PARAM
// with the result unwritten.
using SamplePixelFunction = void (*)(RenderData* rd, PF_LayerDef* world, float x, float y,
                                     PF_PixelFloat* result);

// coordinate × 65536, rounded half away from zero. Values beyond what 32 bits
// hold saturate, and NaN gives 0.
PF_Fixed ToFixed(float coordinate);

void SampleInputFloat(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result);
void SampleInputFloatBGRA(RenderData* rd, PF_LayerDef* world, float x, float y,
                          PF_PixelFloat* result);
void SampleInput16(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result);
void SampleInput8(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result);
void SampleInput8BGRA(RenderData* rd, PF_LayerDef* world, float x, float y, PF_PixelFloat* result);
