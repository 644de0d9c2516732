// The callbacks every PF_InData carries: host memory, string helpers and the
// parameter interaction callbacks.
#include "Host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vmhost {
namespace {

// A NULL result hands out a handle without a block.
PF_Handle NewHandle(A_u_longlong size)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("host_new_handle", std::to_string(size)))
        return f.null_result ? host.Memory().NewWithoutBlock() : nullptr;
    return host.Memory().New(size);
}

void* LockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter("host_lock_handle")) return nullptr;
    return host.Memory().Lock(handle);
}

void UnlockHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("host_unlock_handle");
    host.Memory().Unlock(handle);
}

void DisposeHandle(PF_Handle handle)
{
    Host& host = Host::Current();
    host.Calls().Note("host_dispose_handle");
    host.Memory().Dispose(handle);
}

A_u_longlong GetHandleSize(PF_Handle handle)
{
    Host& host = Host::Current();
    if (host.Calls().Enter("host_get_handle_size")) return 0;
    return host.Memory().Size(handle);
}

PF_Err ResizeHandle(A_u_longlong size, PF_Handle* handle)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("host_resize_handle", std::to_string(size)))
        return f.null_result ? PF_Err_OUT_OF_MEMORY : f.code;
    if (!handle || !host.Memory().Resize(*handle, size)) return PF_Err_OUT_OF_MEMORY;
    return PF_Err_NONE;
}

// The only buffer a module hands these is a PF_OutData message: bound by its size.
A_long Sprintf(A_char* buffer, const A_char* format, ...)
{
    Host::Current().Calls().Note("sprintf");
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
    va_end(args);
    return n;
}

A_char* Strcpy(A_char* dest, const A_char* src)
{
    Host::Current().Calls().Note("strcpy");
    return std::strcpy(dest, src);
}

PF_Err AddParam(PF_ProgPtr ref, PF_ParamIndex index, PF_ParamDefPtr def)
{
    Instance& instance = *Instance::FromRef(ref);
    const std::string name = def ? std::string(def->name, strnlen(def->name, sizeof def->name)) : "";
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
    utils.host_new_handle = NewHandle;
    utils.host_lock_handle = LockHandle;
    utils.host_unlock_handle = UnlockHandle;
    utils.host_dispose_handle = DisposeHandle;
    utils.host_get_handle_size = GetHandleSize;
    utils.host_resize_handle = ResizeHandle;
    utils.ansi.sprintf = Sprintf;
    utils.ansi.strcpy = Strcpy;
    return utils;
}

PF_InteractCallbacks MakeInteractCallbacks()
{
    return PF_InteractCallbacks{CheckoutParam, CheckinParam, AddParam};
}

} // namespace vmhost
