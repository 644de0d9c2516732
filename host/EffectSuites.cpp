// Suites of the effect API proper: handles, worlds, pixel formats, strings,
// and the plug-in registry of the utility suite.
#include "Host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vmhost {
namespace {

// ------------------------------------------------------------ PF Handle Suite 2
// A NULL result hands out a handle without a block.
PF_Handle SuiteNewHandle(A_u_longlong size)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("PF_HandleSuite::host_new_handle", std::to_string(size)))
        return f.null_result ? host.Memory().NewWithoutBlock() : nullptr;
    return host.Memory().New(size);
}

void* SuiteLockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter("PF_HandleSuite::host_lock_handle")) return nullptr;
    return host.Memory().Lock(handle);
}

void SuiteUnlockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("PF_HandleSuite::host_unlock_handle");
    host.Memory().Unlock(handle);
}

void SuiteDisposeHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("PF_HandleSuite::host_dispose_handle");
    host.Memory().Dispose(handle);
}

A_u_longlong SuiteGetHandleSize(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter("PF_HandleSuite::host_get_handle_size")) return 0;
    return host.Memory().Size(handle);
}

PF_Err SuiteResizeHandle(A_u_longlong size, PF_Handle* handle)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("PF_HandleSuite::host_resize_handle"))
        return f.null_result ? PF_Err_OUT_OF_MEMORY : f.code;
    if (!handle || !host.Memory().Resize(*handle, size)) return PF_Err_OUT_OF_MEMORY;
    return PF_Err_NONE;
}

const PF_HandleSuite2 kHandleSuite = {SuiteNewHandle,     SuiteLockHandle,
                                      SuiteUnlockHandle,  SuiteDisposeHandle,
                                      SuiteGetHandleSize, SuiteResizeHandle};

// ------------------------------------------------------------ PF World Suite 2
PF_Err GetWorldPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    Host& host = Host::Current();
    Fault f = host.Calls().Enter("PF_GetPixelFormat");
    if (f && !f.null_result) return f.code;
    const World* w = World::FromDef(world);
    if (!w || !format) return PF_Err_BAD_CALLBACK_PARAM;
    if (!f.null_result) *format = w->Format(); // a null result writes nothing
    return PF_Err_NONE;
}

const PF_WorldSuite2 kWorldSuite = {GetWorldPixelFormat};

// ------------------------------------------------------------ PF Pixel Format Suite 1
PF_Err AddSupportedPixelFormat(PF_ProgPtr /*ref*/, PrPixelFormat format)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("AddSupportedPixelFormat")) return f.code;
    host.premiere_formats.push_back(format);
    return PF_Err_NONE;
}

PF_Err ClearSupportedPixelFormats(PF_ProgPtr /*ref*/)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("ClearSupportedPixelFormats")) return f.code;
    host.premiere_formats.clear();
    return PF_Err_NONE;
}

PF_Err GetPremierePixelFormat(PF_EffectWorld* world, PrPixelFormat* format)
{
    Host& host = Host::Current();
    Fault f = host.Calls().Enter("GetPixelFormat");
    if (f && !f.null_result) return f.code;
    const World* w = World::FromDef(world);
    if (!w || !format) return PF_Err_BAD_CALLBACK_PARAM;
    if (!f.null_result) *format = w->Format();
    return PF_Err_NONE;
}

const PF_PixelFormatSuite1 kPixelFormatSuite = {AddSupportedPixelFormat,
                                                ClearSupportedPixelFormats, GetPremierePixelFormat};

// ------------------------------------------------------------ PF ANSI Suite 1
A_long AnsiSprintf(A_char* buffer, const A_char* format, ...)
{
    Host::Current().Calls().Note("PF_ANSISuite::sprintf");
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}

A_char* AnsiStrcpy(A_char* dest, const A_char* src)
{
    Host::Current().Calls().Note("PF_ANSISuite::strcpy");
    return std::strcpy(dest, src);
}

const PF_ANSICallbacksSuite1 kAnsiSuite = {AnsiSprintf, AnsiStrcpy};

// ------------------------------------------------------------ AEGP Utility Suite 7
const AEGP_UtilitySuite7 kUtilitySuite7 = {RegisterWithAEGP};


} // namespace

PF_Err RegisterWithAEGP(AEGP_GlobalRefcon /*refcon*/, const A_char* name, AEGP_PluginID* id)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("AEGP_RegisterWithAEGP")) return f.code;
    if (!id) return PF_Err_BAD_CALLBACK_PARAM;
    host.NoteAegpRegistration(name ? name : "");
    *id = host.PluginIdGiven();
    return PF_Err_NONE;
}

void InstallEffectSuites(Host& host)
{
    host.AddSuite(kPFHandleSuite, kPFHandleSuiteVersion2, &kHandleSuite);
    host.AddSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite);
    host.AddSuite(kPFANSISuite, kPFANSISuiteVersion1, &kAnsiSuite);
    // The AEGP suites are After Effects' own; the Pixel Format Suite is Premiere Pro's.
    if (host.Application() == App::AfterEffects)
        host.AddSuite(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7, &kUtilitySuite7);
    else
        host.AddSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &kPixelFormatSuite);
}

} // namespace vmhost
