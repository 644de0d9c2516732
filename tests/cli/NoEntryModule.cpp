// A module without EffectMain: a host must refuse to load it.
#include "AE_Effect.h"

DllExport PF_Err PluginDataEntryFunction(PF_PluginDataPtr ptr, PF_PluginDataCB callback,
                                         SPBasicSuite*, const char*, const char*)
{
    return PF_REGISTER_EFFECT(ptr, callback, "vm-NoEntry", "VMRK NoEntry", "vellmora tests",
                              "EffectMain", PF_KIND_EFFECT, 13, 27, 8);
}
