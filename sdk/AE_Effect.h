// Our stand-in for the host's effect API: the records, codes and callbacks
// that plug-ins and the simulated host share. Written from what the plug-ins
// need; the binary layout is our own.
#pragma once

#include <cstddef>
#include <cstdint>

// The exact widths matter because these records cross between module and host. A_long is always 32
// bits signed and A_u_longlong is always 64 bits.
typedef int32_t A_long;
typedef uint32_t A_u_long;
typedef int16_t A_short;
typedef uint16_t A_u_short;
typedef char A_char;
typedef uint8_t A_u_char;
typedef uint8_t A_Boolean;
typedef uint64_t A_u_longlong;
typedef double PF_FpLong;
typedef float PF_FpShort;
// PF_Fixed is 16.16 fixed point, meaning the value times 65536, so 1.5 is stored as 98304.
typedef int32_t PF_Fixed;
typedef A_long PF_Err;
typedef A_long PF_ParamIndex;
typedef A_u_char PF_Boolean;

// A handle is a pointer to a pointer. The handle callbacks take and return it, and
// host_lock_handle yields a plain pointer to its memory.
typedef void** PF_Handle;
typedef void* PF_PixelPtr;

// Opaque reference to the host's effect instance; the host decides what it is.
typedef struct PF_ProgressInfo* PF_ProgPtr;

struct SPBasicSuite;

// ---------------------------------------------------------------- commands
typedef A_long PF_Cmd;
// A module's main entry receives one of these as cmd. The codes 15 through 22 have no name here.
enum : PF_Cmd {
    PF_Cmd_ABOUT = 0,
    PF_Cmd_GLOBAL_SETUP = 1,
    PF_Cmd_UNUSED_0 = 2,
    PF_Cmd_GLOBAL_SETDOWN = 3,
    PF_Cmd_PARAMS_SETUP = 4,
    PF_Cmd_SEQUENCE_SETUP = 5,
    PF_Cmd_SEQUENCE_RESETUP = 6,
    PF_Cmd_SEQUENCE_FLATTEN = 7,
    PF_Cmd_SEQUENCE_SETDOWN = 8,
    PF_Cmd_DO_DIALOG = 9,
    PF_Cmd_FRAME_SETUP = 10,
    PF_Cmd_RENDER = 11,
    PF_Cmd_FRAME_SETDOWN = 12,
    PF_Cmd_USER_CHANGED_PARAM = 13,
    PF_Cmd_UPDATE_PARAMS_UI = 14,
    PF_Cmd_SMART_PRE_RENDER = 23,
    PF_Cmd_SMART_RENDER = 24,
};

// ---------------------------------------------------------------- errors
enum : PF_Err {
    // Zero means success and every failure is nonzero, which lets callers write if (PF_Err err =
    // ...) return err, as DoRender does.
    PF_Err_NONE = 0,
    PF_Err_OUT_OF_MEMORY = 4,
    PF_Err_INTERNAL_STRUCT_DAMAGED = 512,
    PF_Err_INVALID_INDEX = 513,
    PF_Err_UNRECOGNIZED_PARAM_TYPE = 514,
    PF_Err_INVALID_CALLBACK = 515,
    PF_Err_BAD_CALLBACK_PARAM = 516,
    PF_Interrupt_CANCEL = 517,
};

// ---------------------------------------------------------------- versions
enum { PF_Stage_DEVELOP = 0, PF_Stage_ALPHA = 1, PF_Stage_BETA = 2, PF_Stage_RELEASE = 3 };

// Packs a version into one 32-bit word, from high bits to low: 13 bits of version, 4 of
// subversion, 4 of bug version, 2 of stage and 9 of build. Each part is masked to its width, so an
// oversized part loses its high bits instead of spilling into its neighbour. For example,
// PF_VERSION(1, 2, 0, PF_Stage_RELEASE, 5) is (1 << 19) | (2 << 15) | (3 << 9) | 5 = 591365, and a
// subversion of 16 would be stored as 0.
constexpr A_u_long PF_VERSION(A_u_long vers, A_u_long subvers, A_u_long bugvers, A_u_long stage,
                              A_u_long build)
{
    return ((vers & 0x1FFFu) << 19) | ((subvers & 0xFu) << 15) | ((bugvers & 0xFu) << 11) |
           ((stage & 0x3u) << 9) | (build & 0x1FFu);
}

// Application ids and kinds put their first character in the highest byte.
constexpr A_long PF_APPL_ID_PREMIERE = 0x50724D72;      // 'PrMr'
// PF_InData::appl_id carries one of these application ids.
constexpr A_long PF_APPL_ID_AFTER_EFFECTS = 0x46584354; // 'FXTC'
constexpr A_long PF_KIND_EFFECT = 0x65464B54;           // 'eFKT'

// ---------------------------------------------------------------- out flags
typedef A_long PF_OutFlags;
// Each flag is a single bit, so flags combine with | and are tested with &.
enum : PF_OutFlags {
    PF_OutFlag_NONE = 0,
    PF_OutFlag_USE_OUTPUT_EXTENT = 1 << 6,
    PF_OutFlag_DISPLAY_ERROR_MESSAGE = 1 << 8,
    PF_OutFlag_PIX_INDEPENDENT = 1 << 10,
    PF_OutFlag_REFRESH_UI = 1 << 17,
    PF_OutFlag_FORCE_RERENDER = 1 << 22,
    PF_OutFlag_DEEP_COLOR_AWARE = 1 << 25,
};

typedef A_long PF_OutFlags2;
// This is a second flags word, kept in out_flags2. Its bit numbers restart at zero, so 1 << 10
// means different things in the two words.
enum : PF_OutFlags2 {
    PF_OutFlag2_NONE = 0,
    PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS = 1 << 6,
    PF_OutFlag2_SUPPORTS_SMART_RENDER = 1 << 10,
    PF_OutFlag2_FLOAT_COLOR_AWARE = 1 << 12,
    PF_OutFlag2_SUPPORTS_THREADED_RENDERING = 1 << 27,
    PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER = 1 << 28,
};

// ---------------------------------------------------------------- pixels
struct PF_Pixel {
    // Channels are stored alpha first, then red, green and blue. A PF_Pixel therefore takes 4
    // bytes, a PF_Pixel16 8 bytes and a PF_PixelFloat 16 bytes.
    A_u_char alpha, red, green, blue;
};
struct PF_Pixel16 {
    A_u_short alpha, red, green, blue;
};
struct PF_PixelFloat {
    PF_FpShort alpha, red, green, blue;
};
typedef PF_Pixel PF_Pixel8;

constexpr A_long PF_MAX_CHAN8 = 255;
// The 16-bit channel tops out at 32768, not 65535. Scaling an 8-bit value v gives v * 32768 / 255,
// so 255 maps to 32768 and 128 to 16448.
constexpr A_long PF_MAX_CHAN16 = 32768;

// Pixel formats put their first character in the lowest byte.
typedef A_u_long PF_PixelFormat;
// ARGB32 holds PF_Pixel, ARGB64 holds PF_Pixel16 and ARGB128 holds PF_PixelFloat, which matches
// the bit depths 8, 16 and 32 that DoRender assigns.
enum : PF_PixelFormat {
    PF_PixelFormat_ARGB32 = 0x62677261,  // 'argb'
    PF_PixelFormat_ARGB64 = 0x36316561,  // 'ae16'
    PF_PixelFormat_ARGB128 = 0x32336561, // 'ae32'
    PF_PixelFormat_INVALID = 0x44494C46, // 'FLID'
};

// ---------------------------------------------------------------- geometry
// The iterate suites' area and origin are 16-bit records.
struct PF_Rect {
    // The 16-bit fields limit every coordinate to -32768..32767, which is why DoRender refuses
    // heights and origins outside that range.
    A_short left, top, right, bottom;
};
struct PF_Point {
    A_short h, v;
};
// Width is right - left. IsEmptyRect treats the rectangle as empty when left >= right or top >=
// bottom.
struct PF_LRect {
    A_long left, top, right, bottom;
};
typedef PF_LRect PF_UnionableRect;

struct PF_RationalScale {
    A_long num;
    A_u_long den;
};

// ---------------------------------------------------------------- worlds
typedef A_long PF_WorldFlags;

// Pixel (x, y) starts at data + y * rowbytes + x * pixel size. In an 8-bit world, pixel (3, 2) is
// 2 * rowbytes + 12 bytes from data. A negative rowbytes walks the rows upward in memory.
struct PF_LayerDef {
    PF_WorldFlags world_flags;
    PF_PixelPtr data; // first pixel of row 0
    A_long rowbytes;  // signed distance from one row to the next
    A_long width;
    A_long height;
    PF_UnionableRect extent_hint;
    A_long origin_x;
    A_long origin_y;
    PF_RationalScale pix_aspect_ratio;
    void* host_reserved; // the host's own tag; plug-ins never touch it
};
typedef PF_LayerDef PF_EffectWorld;

// ---------------------------------------------------------------- parameters
typedef A_long PF_ParamType;
// The type selects which member of PF_ParamDefUnion is in use; the values 8 and 9 have no name
// here.
enum : PF_ParamType {
    PF_Param_LAYER = 0,
    PF_Param_SLIDER = 1,
    PF_Param_FIX_SLIDER = 2,
    PF_Param_ANGLE = 3,
    PF_Param_CHECKBOX = 4,
    PF_Param_COLOR = 5,
    PF_Param_POINT = 6,
    PF_Param_POPUP = 7,
    PF_Param_FLOAT_SLIDER = 10,
};

typedef A_long PF_ParamFlags;
enum : PF_ParamFlags {
    PF_ParamFlag_COLLAPSE_TWIRLY = 1 << 5,
    PF_ParamFlag_SUPERVISE = 1 << 6,
};

typedef A_long PF_ParamUIFlags;
enum : PF_ParamUIFlags {
    PF_PUI_INVISIBLE = 1 << 9,
};

typedef A_short PF_ValueDisplayFlags;
enum : PF_ValueDisplayFlags {
    PF_ValueDisplayFlag_NONE = 0,
    PF_ValueDisplayFlag_PERCENT = 1,
};

typedef A_long PF_FSliderFlags;

// Each limit excludes the terminating null, so the arrays sized from them are one byte longer. A
// parameter name gets 31 characters in 32 bytes, and a message gets 255 characters in 256 bytes.
constexpr int PF_MAX_EFFECT_PARAM_NAME_LEN = 31;
constexpr int PF_MAX_EFFECT_MSG_LEN = 255;
constexpr int PF_MAX_EFFECT_NAME_LEN = 31;

struct PF_PopupDef {
    // value runs from 1 to num_choices. With namesptr "Low|Mid|High" and num_choices 3, a value of
    // 2 selects "Mid".
    A_long value; // 1-based
    A_short num_choices;
    A_short dephault;
    // id and namesptr share storage, so only one of them is meaningful at a time.
    union {
        A_long id;
        const A_char* namesptr; // choices separated by '|'
    } u;
};

struct PF_FloatSliderDef {
    // value is a double, while every bound, the default and the tolerance are floats.
    PF_FpLong value;
    PF_FpShort valid_min, valid_max;
    PF_FpShort slider_min, slider_max;
    PF_FpShort dephault;
    A_short precision;
    PF_ValueDisplayFlags display_flags;
    PF_FpShort curve_tolerance;
    PF_FSliderFlags fs_flags;
};

struct PF_AngleDef {
    // 90 degrees is 90 * 65536 = 5898240, and half a degree is 32768.
    PF_Fixed value; // 16.16 degrees
    PF_Fixed dephault;
    PF_Fixed valid_min, valid_max;
};

struct PF_ColorDef {
    PF_Pixel value;
    PF_Pixel dephault;
};

// Only the member matching the enclosing PF_ParamDef's param_type holds meaningful data, for
// example pd for PF_Param_POPUP or fs_d for PF_Param_FLOAT_SLIDER.
union PF_ParamDefUnion {
    PF_LayerDef ld;
    PF_PopupDef pd;
    PF_FloatSliderDef fs_d;
    PF_AngleDef ad;
    PF_ColorDef cd;
};

struct PF_ParamDef {
    // id and change_flags overlay the same 32 bits, so writing one overwrites the other.
    union {
        A_long id;
        A_long change_flags;
    } uu;
    PF_ParamUIFlags ui_flags;
    A_short ui_width, ui_height;
    PF_ParamType param_type;
    A_char name[PF_MAX_EFFECT_PARAM_NAME_LEN + 1];
    PF_ParamFlags flags;
    A_long unused;
    PF_ParamDefUnion u;
};
typedef PF_ParamDef* PF_ParamDefPtr;
// This is a pointer to an array of parameter pointers, the same shape as PF_EffectMainFunc's
// params argument.
typedef PF_ParamDef** PF_ParamList;

// ---------------------------------------------------------------- sampling
struct PF_SampPB {
    // The radii and area are PF_Fixed 16.16 values, so a radius of half a pixel is 32768.
    PF_Fixed x_radius, y_radius;
    PF_Fixed area;
    PF_EffectWorld* src;
    A_long samp_behavior;
    A_long allow_asynch;
    A_long motion_blur;
    A_long comp_mode;
    PF_PixelPtr mask0;
    A_u_char* fcm_table;
    A_long reserved[8];
};

// ---------------------------------------------------------------- callbacks
struct PF_InteractCallbacks {
    PF_Err (*checkout_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long what_time,
                             A_long time_step, A_u_long time_scale, PF_ParamDef* param);
    PF_Err (*checkin_param)(PF_ProgPtr effect_ref, PF_ParamDef* param);
    PF_Err (*add_param)(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDefPtr def);
};

// Has the same members in the same order as PF_ANSICallbacksSuite1.
struct PF_ANSICallbacks {
    A_long (*sprintf)(A_char* buffer, const A_char* format, ...);
    A_char* (*strcpy)(A_char* dest, const A_char* src);
};

// The first six members match PF_HandleSuite2 one for one, with 64-bit sizes.
struct PF_UtilCallbacks {
    PF_Handle (*host_new_handle)(A_u_longlong size);
    void* (*host_lock_handle)(PF_Handle handle);
    void (*host_unlock_handle)(PF_Handle handle);
    void (*host_dispose_handle)(PF_Handle handle);
    A_u_longlong (*host_get_handle_size)(PF_Handle handle);
    // Takes a pointer to the handle, so the resize can write a different handle back through it.
    PF_Err (*host_resize_handle)(A_u_longlong new_size, PF_Handle* handle);
    PF_ANSICallbacks ansi;
};

// ---------------------------------------------------------------- in / out data
struct PF_SpecVersion {
    A_short major, minor;
};

struct PF_InData {
    PF_InteractCallbacks inter;
    PF_UtilCallbacks* utils;
    PF_ProgPtr effect_ref;
    PF_SpecVersion version;
    A_long appl_id;
    A_long num_params;
    A_long current_time;
    A_long time_step;
    A_long total_time;
    A_u_long time_scale;
    A_long width;
    A_long height;
    PF_LRect extent_hint;
    A_long output_origin_x;
    A_long output_origin_y;
    PF_RationalScale downsample_x, downsample_y;
    PF_Handle global_data;
    PF_Handle sequence_data;
    PF_Handle frame_data;
    // Every other suite is acquired through this basic suite; DoRender builds both
    // AEGP_SuiteHandler and ScopedSuite from this pointer.
    SPBasicSuite* pica_basicP;
};

struct PF_OutData {
    A_u_long my_version;
    A_char name[PF_MAX_EFFECT_NAME_LEN + 1];
    PF_Handle global_data;
    A_long num_params;
    PF_Handle sequence_data;
    A_long flat_sdata_size;
    PF_Handle frame_data;
    A_long width;
    A_long height;
    // origin is a 16-bit PF_Point, so it cannot carry offsets beyond -32768..32767.
    PF_Point origin;
    PF_OutFlags out_flags;
    // About writes its text here through the ANSI sprintf; the buffer holds at most 255 characters
    // plus the terminating null.
    A_char return_msg[PF_MAX_EFFECT_MSG_LEN + 1];
    PF_OutFlags2 out_flags2;
};

// ---------------------------------------------------------------- UI commands
struct PF_UserChangedParamExtra {
    PF_ParamIndex param_index;
};

// ---------------------------------------------------------------- smart render
typedef A_long PF_Field;
typedef A_long PF_ChannelMask;

struct PF_RenderRequest {
    PF_LRect rect;
    PF_Field field;
    PF_ChannelMask channel_mask;
    PF_Boolean preserve_rgb_of_zero_alpha;
    A_long reserved[4];
};

struct PF_CheckoutResult {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_RationalScale par;
    A_long solid;
    A_long ref_width;
    A_long ref_height;
    A_long reserved[6];
};

struct PF_PreRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;
};

struct PF_PreRenderOutput {
    PF_LRect result_rect;
    PF_LRect max_result_rect;
    PF_Boolean solid;
    A_long flags;
    void* pre_render_data;
    // The deletion function travels beside pre_render_data, so whoever holds the pointer can free
    // it without knowing its type.
    void (*delete_pre_render_data_func)(void* pre_render_data);
};

struct PF_PreRenderCallbacks {
    PF_Err (*checkout_layer)(PF_ProgPtr effect_ref, PF_ParamIndex index, A_long checkout_id,
                             const PF_RenderRequest* req, A_long what_time, A_long time_step,
                             A_u_long time_scale, PF_CheckoutResult* checkout_result);
};

struct PF_PreRenderExtra {
    PF_PreRenderInput* input;
    PF_PreRenderOutput* output;
    PF_PreRenderCallbacks* cb;
};

struct PF_SmartRenderInput {
    PF_RenderRequest output_request;
    A_short bitdepth;
    void* pre_render_data;
};

struct PF_SmartRenderCallbacks {
    PF_Err (*checkout_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id,
                                    PF_EffectWorld** pixels);
    PF_Err (*checkin_layer_pixels)(PF_ProgPtr effect_ref, A_long checkout_id);
    PF_Err (*checkout_output)(PF_ProgPtr effect_ref, PF_EffectWorld** output);
};

struct PF_SmartRenderExtra {
    PF_SmartRenderInput* input;
    PF_SmartRenderCallbacks* cb;
};

// ---------------------------------------------------------------- registration
typedef void* PF_PluginDataPtr;
// Every string passes through this callback as an unsigned-char pointer, and PF_REGISTER_EFFECT
// casts plain string literals to that type.
typedef PF_Err (*PF_PluginDataCB)(PF_PluginDataPtr inPtr, const A_u_char* inNameString,
                                  const A_u_char* inMatchNameString,
                                  const A_u_char* inCategoryString,
                                  const A_u_char* inEntryPointString, A_long inkind,
                                  A_long inApiVersionMajor, A_long inApiVersionMinor,
                                  A_long inReservedInfo);

// Calls CBPTR with INPTR and the other arguments in the callback's order, casting the four
// strings. Each argument is parenthesized so that an expression passed in expands as one value.
#define PF_REGISTER_EFFECT(INPTR, CBPTR, NAME, MATCHNAME, CATEGORY, ENTRY, KIND, MAJOR, MINOR,     \
                           RESERVED)                                                               \
    (CBPTR)((INPTR), reinterpret_cast<const A_u_char*>(NAME),                                      \
            reinterpret_cast<const A_u_char*>(MATCHNAME),                                          \
            reinterpret_cast<const A_u_char*>(CATEGORY), reinterpret_cast<const A_u_char*>(ENTRY), \
            (KIND), (MAJOR), (MINOR), (RESERVED))

// The two entry points of every module.
typedef PF_Err (*PF_EffectMainFunc)(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data,
                                    PF_ParamDef* params[], PF_LayerDef* output, void* extra);
// Receives the registration callback, plus the pointer to hand back to that callback as its inPtr
// argument.
typedef PF_Err (*PF_PluginDataEntryFunc)(PF_PluginDataPtr inPtr,
                                         PF_PluginDataCB inPluginDataCallBackPtr,
                                         SPBasicSuite* inSPBasicSuitePtr, const char* inHostName,
                                         const char* inHostVersion);

#if defined(_WIN32)
// extern "C" keeps exported names unmangled so they can be looked up by their plain spelling. The
// platform branch marks them as exported from the DLL or as visible in the shared object.
#define DllExport extern "C" __declspec(dllexport)
#else
#define DllExport extern "C" __attribute__((visibility("default")))
#endif
