// Effect-side suites acquired through the basic suite.
#pragma once

#include "AE_Effect.h"

// ------------------------------------------------------------ PF Handle Suite
#define kPFHandleSuite "PF Handle Suite"
#define kPFHandleSuiteVersion2 2

// Has the same six entries, in the same order and with the same signatures, as the handle members
// of PF_UtilCallbacks.
struct PF_HandleSuite2 {
    PF_Handle (*host_new_handle)(A_u_longlong size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    A_u_longlong (*host_get_handle_size)(PF_Handle handle);
    PF_Err (*host_resize_handle)(A_u_longlong new_size, PF_Handle* handle);
};

// ------------------------------------------------------------ PF World Suite
#define kPFWorldSuite "PF World Suite"
#define kPFWorldSuiteVersion2 2

struct PF_WorldSuite2 {
    // Writes the world's format into *pixel_format. DoRender switches on that result to choose the
    // 8-bit, 16-bit or float iterate suite.
    PF_Err (*PF_GetPixelFormat)(const PF_EffectWorld* world, PF_PixelFormat* pixel_format);
};

// ------------------------------------------------------------ iterate suites
#define kPFIterate8Suite "PF Iterate8 Suite"
#define kPFIterate8SuiteVersion1 1
// The 16-bit and float suite names spell iterate with a lowercase i, unlike the 8-bit name, and
// suites are requested by these exact strings.
#define kPFIterate16Suite "PF iterate16 Suite"
#define kPFIterate16SuiteVersion1 1
#define kPFIterateFloatSuite "PF iterateFloat Suite"
#define kPFIterateFloatSuiteVersion1 1

// The three pixel callback types differ only in their pixel struct, which matches each suite's bit
// depth.
typedef PF_Err (*PF_IteratePixel8Func)(void* refcon, A_long x, A_long y, PF_Pixel* in,
                                       PF_Pixel* out);
typedef PF_Err (*PF_IteratePixel16Func)(void* refcon, A_long x, A_long y, PF_Pixel16* in,
                                        PF_Pixel16* out);
typedef PF_Err (*PF_IteratePixelFloatFunc)(void* refcon, A_long x, A_long y, PF_PixelFloat* in,
                                           PF_PixelFloat* out);

struct PF_Iterate8Suite1 {
    // area is a 16-bit PF_Rect and origin a 16-bit PF_Point, which is what limits DoRender to
    // frames that fit in 16 bits. DoRender passes 0 and the output height as the progress range.
    PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                             PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                             void* refcon, PF_IteratePixel8Func pix_fn, PF_EffectWorld* dst);
};
struct PF_iterate16Suite1 {
    PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                             PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                             void* refcon, PF_IteratePixel16Func pix_fn, PF_EffectWorld* dst);
};
struct PF_iterateFloatSuite1 {
    PF_Err (*iterate_origin)(PF_InData* in_data, A_long progress_base, A_long progress_final,
                             PF_EffectWorld* src, const PF_Rect* area, const PF_Point* origin,
                             void* refcon, PF_IteratePixelFloatFunc pix_fn, PF_EffectWorld* dst);
};

// ------------------------------------------------------------ sampling suites
#define kPFSampling8Suite "PF Sampling8 Suite"
#define kPFSampling8SuiteVersion1 1
#define kPFSampling16Suite "PF Sampling16 Suite"
#define kPFSampling16SuiteVersion1 1
#define kPFSamplingFloatSuite "PF SamplingFloat Suite"
#define kPFSamplingFloatSuiteVersion1 1

struct PF_Sampling8Suite1 {
    // x and y are PF_Fixed 16.16 coordinates, so the point halfway between pixels 2 and 3 is 2.5,
    // passed as 163840.
    PF_Err (*subpixel_sample)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                              const PF_SampPB* params, PF_Pixel* dst_pixel);
};
struct PF_Sampling16Suite1 {
    PF_Err (*subpixel_sample16)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                const PF_SampPB* params, PF_Pixel16* dst_pixel);
};
struct PF_SamplingFloatSuite1 {
    PF_Err (*subpixel_sample_float)(PF_ProgPtr effect_ref, PF_Fixed x, PF_Fixed y,
                                    const PF_SampPB* params, PF_PixelFloat* dst_pixel);
};

// ------------------------------------------------------------ PF ANSI Suite
#define kPFANSISuite "PF ANSI Suite"
#define kPFANSISuiteVersion1 1

struct PF_ANSICallbacksSuite1 {
    // Matches the member layout of PF_ANSICallbacks; About calls this sprintf to fill return_msg.
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
};

// ------------------------------------------------------------ PF Param Utils Suite
#define kPFParamUtilsSuite "PF Param Utils Suite"
#define kPFParamUtilsSuiteVersion3 3

struct PF_ParamUtilsSuite3 {
    PF_Err (*PF_UpdateParamUI)(PF_ProgPtr effect_ref, PF_ParamIndex param_index,
                               const PF_ParamDef* def);
};

// ------------------------------------------------------------ Premiere Pro pixel formats
typedef A_u_long PrPixelFormat;
// These codes are separate from PF_PixelFormat. DoRender maps the 8-bit format to
// PF_PixelFormat_ARGB32 and both float formats to PF_PixelFormat_ARGB128.
enum : PrPixelFormat {
    PrPixelFormat_BGRA_4444_8u = 0x61726762,         // 'bgra'
    PrPixelFormat_BGRA_4444_32f = 0x61724742,        // 'BGra'
    PrPixelFormat_BGRA_4444_32f_Linear = 0x4c614742, // 'BGaL'
};

#define kPFPixelFormatSuite "PF Pixel Format Suite"
#define kPFPixelFormatSuiteVersion1 1

// This suite is not in AEGP_SuiteHandler's table. DoRender acquires it separately through
// ScopedSuite and calls only GetPixelFormat.
struct PF_PixelFormatSuite1 {
    PF_Err (*AddSupportedPixelFormat)(PF_ProgPtr effect_ref, PrPixelFormat pixel_format);
    PF_Err (*ClearSupportedPixelFormats)(PF_ProgPtr effect_ref);
    PF_Err (*GetPixelFormat)(PF_EffectWorld* world, PrPixelFormat* pixel_format);
};
