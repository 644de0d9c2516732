// The scripting side of the utility suite and the AEGP memory suite, which
// only After Effects has. A script's result comes back in an AEGP memory
// handle, counted as outstanding until freed; a script that fails still
// hands back a result handle (holding the answer's text), as the caller must
// free whatever comes back.
#include "Host.h"

#include <cstring>

namespace vmhost {

void ScriptEngine::SetAnswer(std::string text, PF_Err error)
{
    std::lock_guard lock(mutex_);
    text_ = std::move(text);
    error_ = error;
}

std::vector<ScriptRun> ScriptEngine::Runs() const
{
    std::lock_guard lock(mutex_);
    return runs_;
}

std::pair<std::string, PF_Err> ScriptEngine::Run(ScriptRun run)
{
    std::lock_guard lock(mutex_);
    runs_.push_back(std::move(run));
    return {text_, error_};
}

namespace {

PF_Handle AsHandle(AEGP_MemHandle handle)
{
    return reinterpret_cast<PF_Handle>(handle);
}

AEGP_MemHandle NewMemHandle(Host& host, const std::string& text)
{
    PF_Handle handle = host.Memory().New(text.size() + 1);
    if (!handle) return nullptr;
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    host.HandOut(AegpObject::MemHandle);
    return reinterpret_cast<AEGP_MemHandle>(handle);
}

// ------------------------------------------------------------ AEGP Utility Suite 11
PF_Err ExecuteScript(AEGP_PluginID plugin_id, const A_char* script, A_Boolean platform_encoding,
                     AEGP_MemHandle* result, AEGP_MemHandle* error_string)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("AEGP_ExecuteScript")) return f.code;
    if (!script || !result) return PF_Err_BAD_CALLBACK_PARAM;
    const auto [text, err] =
        host.Scripts().Run({script, plugin_id, platform_encoding != 0, error_string != nullptr});
    *result = NewMemHandle(host, text);
    if (error_string) *error_string = err ? NewMemHandle(host, "script error") : nullptr;
    return err;
}

const AEGP_UtilitySuite11 kUtilitySuite11 = {RegisterWithAEGP, ExecuteScript};

// ------------------------------------------------------------ AEGP Memory Suite 1
// A null-result fault reports success but locks to no address.
PF_Err LockMemHandle(AEGP_MemHandle handle, void** address)
{
    Host& host = Host::Current();
    Fault f = host.Calls().Enter("AEGP_LockMemHandle");
    if (f && !f.null_result) return f.code;
    if (!address) return PF_Err_BAD_CALLBACK_PARAM;
    *address = f.null_result ? nullptr : host.Memory().Lock(AsHandle(handle));
    return PF_Err_NONE;
}

PF_Err UnlockMemHandle(AEGP_MemHandle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("AEGP_UnlockMemHandle");
    return host.Memory().Unlock(AsHandle(handle)) ? PF_Err_NONE : PF_Err_BAD_CALLBACK_PARAM;
}

// Frees a handle whether or not it is locked.
PF_Err FreeMemHandle(AEGP_MemHandle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("AEGP_FreeMemHandle");
    if (!host.Memory().Dispose(AsHandle(handle))) return PF_Err_BAD_CALLBACK_PARAM;
    host.TakeBack(AegpObject::MemHandle);
    return PF_Err_NONE;
}

const AEGP_MemorySuite1 kMemorySuite1 = {LockMemHandle, UnlockMemHandle, FreeMemHandle};

} // namespace

void InstallScriptSuites(Host& host)
{
    if (host.Application() != App::AfterEffects) return;
    host.AddSuite(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion11, &kUtilitySuite11);
    host.AddSuite(kAEGPMemorySuite, kAEGPMemorySuiteVersion1, &kMemorySuite1);
}

} // namespace vmhost
