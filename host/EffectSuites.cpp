// Suites of the effect API proper: handles, worlds, pixel formats, strings,
// and the plug-in registry of the utility suite. The handle and string suites
// hold the functions of PF_InData's utils (Callbacks.cpp).
#include "Host.h"

namespace vmhost {
namespace {

// The format query both hosts offer, logged as call. A null result writes nothing.
PF_Err ReportFormat(const char* call, const PF_EffectWorld* world, A_u_long* format)
{
    Fault f = Host::Current().Calls().Enter(call);
    if (f && !f.null_result) return f.code;
    const World* w = World::FromDef(world);
    if (!w || !format) return PF_Err_BAD_CALLBACK_PARAM;
    if (!f.null_result) *format = w->Format();
    return PF_Err_NONE;
}

// ------------------------------------------------------------ PF World Suite 2
PF_Err GetWorldPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    return ReportFormat("PF_GetPixelFormat", world, format);
}

const PF_WorldSuite2 kWorldSuite = {GetWorldPixelFormat};

// ------------------------------------------------------------ PF Pixel Format Suite 1
PF_Err AddSupportedPixelFormat(PF_ProgPtr /*ref*/, PrPixelFormat format)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("AddSupportedPixelFormat")) return f.code;
    host.AddPremiereFormat(format);
    return PF_Err_NONE;
}

PF_Err ClearSupportedPixelFormats(PF_ProgPtr /*ref*/)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("ClearSupportedPixelFormats")) return f.code;
    host.ClearPremiereFormats();
    return PF_Err_NONE;
}

PF_Err GetPremierePixelFormat(PF_EffectWorld* world, PrPixelFormat* format)
{
    return ReportFormat("GetPixelFormat", world, format);
}

const PF_PixelFormatSuite1 kPixelFormatSuite = {AddSupportedPixelFormat, ClearSupportedPixelFormats,
                                                GetPremierePixelFormat};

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
    host.AddSuite(kPFHandleSuite, kPFHandleSuiteVersion2, &HandleSuite());
    host.AddSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &kWorldSuite);
    host.AddSuite(kPFANSISuite, kPFANSISuiteVersion1, &AnsiSuite());
    // The AEGP suites are After Effects' own; the Pixel Format Suite is Premiere Pro's.
    if (host.Application() == App::AfterEffects)
        host.AddSuite(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7, &kUtilitySuite7);
    else
        host.AddSuite(kPFPixelFormatSuite, kPFPixelFormatSuiteVersion1, &kPixelFormatSuite);
}

} // namespace vmhost
