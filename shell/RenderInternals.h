// The render core shared by the render commands: DoRender, the After Effects
// row routines and the Premiere Pro frame loops.
#pragma once

#include "PixelConversions.h"
#include "Shell.h"

PF_Err DoRender(PF_InData* in_data, PF_LayerDef* input, RenderData* rd, PF_OutData* out_data,
                PF_LayerDef* output, PF_ParamDef* params[]);

// Row routines handed to the iterate suites: one call processes one output row.
PF_Err ProcessFloat(void* refcon, A_long x, A_long y, PF_PixelFloat* in, PF_PixelFloat* out);
PF_Err Process16(void* refcon, A_long x, A_long y, PF_Pixel16* in, PF_Pixel16* out);
PF_Err Process8(void* refcon, A_long x, A_long y, PF_Pixel* in, PF_Pixel* out);

// Premiere Pro frame loops over blue-green-red-alpha pixels.
PF_Err ProcessRowsBGRAFloat(PF_InData* in_data, A_long first_row, A_long end_row,
                            PF_LayerDef* input, RenderData* rd, PF_LayerDef* output);
PF_Err ProcessRowsBGRA8(PF_InData* in_data, A_long first_row, A_long end_row, PF_LayerDef* input,
                        RenderData* rd, PF_LayerDef* output);

// The low 16 bits of a value, sign-extended: how heights and origins enter the
// iterate suites' records.
inline A_long As16(A_long value)
{
    return A_short(uint16_t(uint32_t(value)));
}
