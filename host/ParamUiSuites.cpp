// Suites of the contrast effect's parameter-UI hook: PF Param Utils and the
// AEGP effect and stream suites. The effect and stream references handed out
// are small heap objects, counted in the host until disposed; using or
// disposing one that is not alive is counted as a bad operation. A NULL one,
// as a call that succeeds without handing anything back leaves, is refused, no more.
#include "Host.h"

#include <map>
#include <memory>
#include <mutex>

// The host's own definitions of the SDK's opaque reference types.
struct _AEGP_EffectRefH {
    vmhost::Instance* instance;
};
struct _AEGP_StreamRefH {
    vmhost::Instance* instance;
    PF_ParamIndex index;
};

namespace vmhost {
namespace {

// References alive, over every host of the program.
template <class Ref> class LiveRefs {
  public:
    Ref* Add(const Ref& value)
    {
        auto ref = std::make_unique<Ref>(value);
        Ref* raw = ref.get();
        std::lock_guard lock(mutex_);
        refs_.emplace(raw, std::move(ref));
        return raw;
    }
    // A copy of the reference, or false when it is not alive.
    bool Find(const Ref* ref, Ref* copy) const
    {
        std::lock_guard lock(mutex_);
        auto it = refs_.find(ref);
        if (it == refs_.end()) return false;
        *copy = *it->second;
        return true;
    }
    bool Remove(const Ref* ref)
    {
        std::lock_guard lock(mutex_);
        return refs_.erase(ref) == 1;
    }

  private:
    mutable std::mutex mutex_;
    std::map<const Ref*, std::unique_ptr<Ref>> refs_;
};

LiveRefs<_AEGP_EffectRefH>& EffectRefs()
{
    static LiveRefs<_AEGP_EffectRefH> refs;
    return refs;
}

LiveRefs<_AEGP_StreamRefH>& StreamRefs()
{
    static LiveRefs<_AEGP_StreamRefH> refs;
    return refs;
}

bool IsParamIndex(const Instance& instance, PF_ParamIndex index)
{
    return index > 0 && size_t(index) < instance.Definitions().size();
}

// ------------------------------------------------------------ PF Param Utils Suite 3
// The host takes over the record's ui flags and flags; the value stays the user's.
PF_Err UpdateParamUI(PF_ProgPtr effect_ref, PF_ParamIndex index, const PF_ParamDef* def)
{
    Host& host = Host::Current();
    if (Fault f = host.Calls().Enter("PF_UpdateParamUI", std::to_string(index))) return f.code;
    Instance* instance = Instance::FromRef(effect_ref);
    if (!instance || !def) return PF_Err_BAD_CALLBACK_PARAM;
    if (!IsParamIndex(*instance, index)) return PF_Err_INVALID_INDEX;
    instance->ui_updates[index] = *def;
    PF_ParamDef value = instance->Value(index);
    value.ui_flags = def->ui_flags;
    value.flags = def->flags;
    instance->SetValue(index, value);
    return PF_Err_NONE;
}

const PF_ParamUtilsSuite3 kParamUtilsSuite = {UpdateParamUI};

// ------------------------------------------------------------ AEGP PF Interface Suite 1
PF_Err GetNewEffectForEffect(AEGP_PluginID plugin, PF_ProgPtr effect_ref, AEGP_EffectRefH* effect)
{
    Host& host = Host::Current();
    Fault f = host.Calls().Enter("AEGP_GetNewEffectForEffect");
    if (f && !f.null_result) return f.code;
    if (!effect || !effect_ref || plugin != host.PluginIdGiven()) return PF_Err_BAD_CALLBACK_PARAM;
    *effect = nullptr;
    if (f.null_result) return PF_Err_NONE;
    *effect = EffectRefs().Add({Instance::FromRef(effect_ref)});
    host.HandOut(AegpObject::EffectRef);
    return PF_Err_NONE;
}

const AEGP_PFInterfaceSuite1 kPFInterfaceSuite = {GetNewEffectForEffect};

// ------------------------------------------------------------ AEGP Stream Suite 7
PF_Err GetNewEffectStreamByIndex(AEGP_PluginID plugin, AEGP_EffectRefH effect, PF_ParamIndex index,
                                 AEGP_StreamRefH* stream)
{
    Host& host = Host::Current();
    Fault f = host.Calls().Enter("AEGP_GetNewEffectStreamByIndex", std::to_string(index));
    if (f && !f.null_result) return f.code;
    _AEGP_EffectRefH live{};
    if (!effect || !stream || plugin != host.PluginIdGiven()) return PF_Err_BAD_CALLBACK_PARAM;
    if (!EffectRefs().Find(effect, &live)) {
        host.Memory().NoteBadOperation();
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    if (!IsParamIndex(*live.instance, index)) return PF_Err_INVALID_INDEX;
    *stream = nullptr;
    if (f.null_result) return PF_Err_NONE;
    *stream = StreamRefs().Add({live.instance, index});
    host.HandOut(AegpObject::StreamRef);
    return PF_Err_NONE;
}

// A disposal that fails still gives the reference back: the module cannot do more.
PF_Err DisposeStream(AEGP_StreamRefH stream)
{
    Host& host = Host::Current();
    _AEGP_StreamRefH live{};
    if (!StreamRefs().Find(stream, &live)) {
        host.Calls().Note("AEGP_DisposeStream", "?");
        host.Memory().NoteBadOperation();
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const Fault f = host.Calls().Enter("AEGP_DisposeStream", std::to_string(live.index));
    StreamRefs().Remove(stream);
    host.TakeBack(AegpObject::StreamRef);
    return f ? f.code : PF_Err_NONE;
}

const AEGP_StreamSuite7 kStreamSuite = {GetNewEffectStreamByIndex, DisposeStream};

// ------------------------------------------------------------ AEGP Dynamic Stream Suite 2
PF_Err SetDynamicStreamFlag(AEGP_StreamRefH stream, AEGP_DynStreamFlags flag,
                            A_Boolean /*undoable*/, A_Boolean set)
{
    Host& host = Host::Current();
    _AEGP_StreamRefH live{};
    const bool alive = StreamRefs().Find(stream, &live);
    const std::string index = alive ? std::to_string(live.index) : "?";
    if (Fault f = host.Calls().Enter("AEGP_SetDynamicStreamFlag", index)) return f.code;
    if (!stream) return PF_Err_BAD_CALLBACK_PARAM;
    if (!alive) {
        host.Memory().NoteBadOperation();
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    if (flag == AEGP_DynStreamFlag_HIDDEN) live.instance->stream_hidden[live.index] = set != 0;
    return PF_Err_NONE;
}

const AEGP_DynamicStreamSuite2 kDynamicStreamSuite = {SetDynamicStreamFlag};

// ------------------------------------------------------------ AEGP Effect Suite 2
PF_Err DisposeEffect(AEGP_EffectRefH effect)
{
    Host& host = Host::Current();
    _AEGP_EffectRefH live{};
    if (!EffectRefs().Find(effect, &live)) {
        host.Calls().Note("AEGP_DisposeEffect", "?");
        host.Memory().NoteBadOperation();
        return PF_Err_BAD_CALLBACK_PARAM;
    }
    const Fault f = host.Calls().Enter("AEGP_DisposeEffect");
    EffectRefs().Remove(effect);
    host.TakeBack(AegpObject::EffectRef);
    return f ? f.code : PF_Err_NONE;
}

const AEGP_EffectSuite2 kEffectSuite = {DisposeEffect};

} // namespace

void InstallParamUiSuites(Host& host)
{
    host.AddSuite(kPFParamUtilsSuite, kPFParamUtilsSuiteVersion3, &kParamUtilsSuite);
    // Parameter streams are After Effects' own; Premiere Pro has none of these suites.
    if (host.Application() != App::AfterEffects) return;
    host.AddSuite(kAEGPPFInterfaceSuite, kAEGPPFInterfaceSuiteVersion1, &kPFInterfaceSuite);
    host.AddSuite(kAEGPStreamSuite, kAEGPStreamSuiteVersion7, &kStreamSuite);
    host.AddSuite(kAEGPDynamicStreamSuite, kAEGPDynamicStreamSuiteVersion2, &kDynamicStreamSuite);
    host.AddSuite(kAEGPEffectSuite, kAEGPEffectSuiteVersion2, &kEffectSuite);
}

} // namespace vmhost
