// The host's general-plug-in (AEGP) suites that effects reach.
#pragma once

#include "AE_Effect.h"

// AEGP_RegisterWithAEGP writes this id through plugin_id, and the stream and effect calls take it
// as their first argument.
typedef A_long AEGP_PluginID;
typedef void* AEGP_GlobalRefcon;
// Each handle points to a struct that is never defined here, so these handles cannot be
// dereferenced or mixed up with one another.
typedef struct _AEGP_MemHandle* AEGP_MemHandle;
typedef struct _AEGP_EffectRefH* AEGP_EffectRefH;
typedef struct _AEGP_StreamRefH* AEGP_StreamRefH;

typedef A_long AEGP_DynStreamFlags;
// These are single-bit flags at bits 0, 1 and 4.
enum : AEGP_DynStreamFlags {
    AEGP_DynStreamFlag_ACTIVE_EYEBALL = 1 << 0,
    AEGP_DynStreamFlag_HIDDEN = 1 << 1,
    AEGP_DynStreamFlag_DISABLED = 1 << 4,
};

// ------------------------------------------------------------ AEGP Utility Suite
#define kAEGPUtilitySuite "AEGP Utility Suite"
#define kAEGPUtilitySuiteVersion7 7
// One suite name appears at two versions. AEGP_SuiteHandler keeps them in separate slots, so
// acquiring one version does not acquire the other.
#define kAEGPUtilitySuiteVersion11 11

struct AEGP_UtilitySuite7 {
    PF_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,
                                    AEGP_PluginID* plugin_id);
};
// Keeps AEGP_RegisterWithAEGP in the first position, so it is called the same way through either
// version, and adds AEGP_ExecuteScript.
struct AEGP_UtilitySuite11 {
    PF_Err (*AEGP_RegisterWithAEGP)(AEGP_GlobalRefcon global_refcon, const A_char* plugin_name,
                                    AEGP_PluginID* plugin_id);
    // result and error_string come back as AEGP_MemHandle, the type that AEGP_MemorySuite1 locks,
    // unlocks and frees.
    PF_Err (*AEGP_ExecuteScript)(AEGP_PluginID plugin_id, const A_char* script,
                                 A_Boolean platform_encoding, AEGP_MemHandle* result,
                                 AEGP_MemHandle* error_string);
};

// ------------------------------------------------------------ AEGP Memory Suite
#define kAEGPMemorySuite "AEGP Memory Suite"
#define kAEGPMemorySuiteVersion1 1

struct AEGP_MemorySuite1 {
    PF_Err (*AEGP_LockMemHandle)(AEGP_MemHandle handle, void** ptr);
    PF_Err (*AEGP_UnlockMemHandle)(AEGP_MemHandle handle);
    PF_Err (*AEGP_FreeMemHandle)(AEGP_MemHandle handle);
};

// ------------------------------------------------------------ AEGP PF Interface Suite
#define kAEGPPFInterfaceSuite "AEGP PF Interface Suite"
#define kAEGPPFInterfaceSuiteVersion1 1

struct AEGP_PFInterfaceSuite1 {
    // Writes an AEGP_EffectRefH, which is the type AEGP_EffectSuite2's AEGP_DisposeEffect takes.
    PF_Err (*AEGP_GetNewEffectForEffect)(AEGP_PluginID plugin_id, PF_ProgPtr effect_ref,
                                         AEGP_EffectRefH* effect);
};

// ------------------------------------------------------------ AEGP Stream Suite
#define kAEGPStreamSuite "AEGP Stream Suite"
#define kAEGPStreamSuiteVersion7 7

struct AEGP_StreamSuite7 {
    // Looks up a stream by the effect's parameter index and writes its handle to *stream;
    // AEGP_DisposeStream takes that handle type.
    PF_Err (*AEGP_GetNewEffectStreamByIndex)(AEGP_PluginID plugin_id, AEGP_EffectRefH effect,
                                             PF_ParamIndex param_index, AEGP_StreamRefH* stream);
    PF_Err (*AEGP_DisposeStream)(AEGP_StreamRefH stream);
};

// ------------------------------------------------------------ AEGP Dynamic Stream Suite
#define kAEGPDynamicStreamSuite "AEGP Dynamic Stream Suite"
#define kAEGPDynamicStreamSuiteVersion2 2

struct AEGP_DynamicStreamSuite2 {
    // set chooses whether flag is turned on or off, and undoable is a separate boolean passed
    // along with it.
    PF_Err (*AEGP_SetDynamicStreamFlag)(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag,
                                        A_Boolean undoable, A_Boolean set);
};

// ------------------------------------------------------------ AEGP Effect Suite
#define kAEGPEffectSuite "AEGP Effect Suite"
#define kAEGPEffectSuiteVersion2 2

struct AEGP_EffectSuite2 {
    PF_Err (*AEGP_DisposeEffect)(AEGP_EffectRefH effect);
};
