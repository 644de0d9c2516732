// The callbacks every PF_InData carries: host memory, string helpers and the
// parameter interaction callbacks. A module reaches the memory and string
// callbacks also through the PF Handle and ANSI suites: both ways run the same
// functions, and the log names the way taken ("host_new_handle" or
// "PF_HandleSuite::host_new_handle").
#include "Host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vmhost {
namespace {

// The log's prefixes of one way in.
struct ThroughUtils {
    static constexpr const char* kHandles = "";
    static constexpr const char* kAnsi = "";
};
struct ThroughSuites {
    static constexpr const char* kHandles = "PF_HandleSuite::";
    static constexpr const char* kAnsi = "PF_ANSISuite::";
};

// A NULL result hands out a handle without a block.
template <class Way> PF_Handle NewHandle(A_u_longlong size)
{
    Host& host = Host::Current();
    const std::string name = std::string(Way::kHandles) + "host_new_handle";
    if (Fault f = host.Calls().Enter(name, std::to_string(size)))
        return f.null_result ? host.Memory().NewWithoutBlock() : nullptr;
    return host.Memory().New(size);
}

template <class Way> void* LockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter(std::string(Way::kHandles) + "host_lock_handle")) return nullptr;
    return host.Memory().Lock(handle);
}

template <class Way> void UnlockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note(std::string(Way::kHandles) + "host_unlock_handle");
    host.Memory().Unlock(handle);
}

template <class Way> void DisposeHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note(std::string(Way::kHandles) + "host_dispose_handle");
    host.Memory().Dispose(handle);
}

template <class Way> A_u_longlong GetHandleSize(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter(std::string(Way::kHandles) + "host_get_handle_size")) return 0;
    return host.Memory().Size(handle);
}

template <class Way> PF_Err ResizeHandle(A_u_longlong size, PF_Handle* handle)
{
    Host& host = Host::Current();
    const std::string name = std::string(Way::kHandles) + "host_resize_handle";
    if (Fault f = host.Calls().Enter(name, std::to_string(size)))
        return f.null_result ? PF_Err_OUT_OF_MEMORY : f.code;
    if (!handle || !host.Memory().Resize(*handle, size)) return PF_Err_OUT_OF_MEMORY;
    return PF_Err_NONE;
}

// The only buffer a module hands these is a PF_OutData message: bound by its size.
template <class Way> A_long Sprintf(A_char* buffer, const A_char* format, ...)
{
    Host::Current().Calls().Note(std::string(Way::kAnsi) + "sprintf");
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}

template <class Way> A_char* Strcpy(A_char* dest, const A_char* src)
{
    Host::Current().Calls().Note(std::string(Way::kAnsi) + "strcpy");
    return std::strcpy(dest, src);
}

const PF_HandleSuite2 kHandleSuite = {NewHandle<ThroughSuites>,     LockHandle<ThroughSuites>,
                                      UnlockHandle<ThroughSuites>,  DisposeHandle<ThroughSuites>,
                                      GetHandleSize<ThroughSuites>, ResizeHandle<ThroughSuites>};

const PF_ANSICallbacksSuite1 kAnsiSuite = {Sprintf<ThroughSuites>, Strcpy<ThroughSuites>};

PF_Err AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def)
{
    Instance& instance = *Instance::FromRef(ref);
    const std::string name =
        def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : "";
    if (Fault f = instance.Owner().Calls().Enter("add_param", name)) return f.code;
    if (!def || index != -1) return PF_Err_BAD_CALLBACK_PARAM;
    return instance.AddParam(*def);
}

PF_Err CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long time, A_long /*step*/,
                     A_u_long /*scale*/, PF_ParamDef* def)
{
    Instance& instance = *Instance::FromRef(ref);
    if (Fault f = instance.Owner().Calls().Enter("checkout_param", std::to_string(index)))
        return f.code;
    return instance.Checkout(index, time, def);
}

// A failed check-in still gives the record back: the module cannot do more.
PF_Err CheckinParam(PF_ProgPtr ref, PF_ParamDef* def)
{
    Instance& instance = *Instance::FromRef(ref);
    const PF_Err err = instance.Checkin(def);
    const std::string index = def ? std::to_string(def->uu.id) : "?";
    if (Fault f = instance.Owner().Calls().Enter("checkin_param", index)) return f.code;
    return err;
}

} // namespace

PF_UtilCallbacks MakeUtilCallbacks()
{
    PF_UtilCallbacks utils{};
    utils.host_new_handle = NewHandle<ThroughUtils>;
    utils.host_lock_handle = LockHandle<ThroughUtils>;
    utils.host_unlock_handle = UnlockHandle<ThroughUtils>;
    utils.host_dispose_handle = DisposeHandle<ThroughUtils>;
    utils.host_get_handle_size = GetHandleSize<ThroughUtils>;
    utils.host_resize_handle = ResizeHandle<ThroughUtils>;
    utils.ansi.sprintf = Sprintf<ThroughUtils>;
    utils.ansi.strcpy = Strcpy<ThroughUtils>;
    return utils;
}

const PF_HandleSuite2& HandleSuite()
{
    return kHandleSuite;
}

const PF_ANSICallbacksSuite1& AnsiSuite()
{
    return kAnsiSuite;
}

PF_InteractCallbacks MakeInteractCallbacks()
{
    return PF_InteractCallbacks{CheckoutParam, CheckinParam, AddParam};
}

} // namespace vmhost
