/*
 * Implements the simulated host: the constructor fills the PF_InData template and installs the
 * suite tables, and each command goes through Send, which calls the module's main entry. Callbacks
 * that receive no host pointer find the host through a thread-local pointer. HostScope sets that
 * pointer for the length of Send and of RegisterModule. The suite registry, the frame map and the
 * Premiere format list share one mutex, while the global and sequence data handles have their own.
 * Render commands register a FrameContext under the instance and the calling thread, and the
 * checkout callbacks look it up through Frame for the length of that command.
 */
#include "Host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace vmhost {
namespace {

// Null on any thread outside a HostScope; Current aborts rather than return it.
thread_local Host* t_current = nullptr;

// The basic suite's entry points are plain function pointers with no host argument, so they reach
// the host through the calling thread's current one.
SPErr AcquireSuiteCB(const char* name, int32_t version, const void** suite)
{
    return Host::Current().Acquire(name, version, suite);
}

SPErr ReleaseSuiteCB(const char* name, int32_t version)
{
    return Host::Current().Release(name, version);
}

// ptr is the host itself, passed as the first argument to PluginDataEntry in RegisterModule.
// Starting from the stored registration and bumping calls lets repeated registrations be counted,
// with the last call's strings winning. The registration is stored before the fault check, so a
// faulted call is still recorded.
PF_Err RegisterEffectCB(PF_PluginDataPtr ptr, const A_u_char* name, const A_u_char* match_name,
                        const A_u_char* category, const A_u_char* entry_point, A_long kind,
                        A_long api_major, A_long api_minor, A_long reserved)
{
    Host& host = *static_cast<Host*>(ptr);
    Registration r = host.Registered();
    ++r.calls;
    // Null strings from the module are recorded as empty rather than dereferenced.
    auto text = [](const A_u_char* s) {
        return s ? std::string(reinterpret_cast<const char*>(s)) : "";
    };
    r.name = text(name);
    r.match_name = text(match_name);
    r.category = text(category);
    r.entry_point = text(entry_point);
    r.kind = kind;
    r.api_major = api_major;
    r.api_minor = api_minor;
    r.reserved = reserved;
    host.NoteRegistration(r);
    if (Fault f = host.Calls().Enter("PF_REGISTER_EFFECT")) return f.code;
    return PF_Err_NONE;
}

// Builds the params[] array a command receives, from copies of the instance's current values.
// pointers is filled only after records stops growing, because a push_back on records could
// reallocate and leave earlier addresses dangling.
struct ParamArray {
    std::vector<PF_ParamDef> records;
    std::vector<PF_ParamDef*> pointers;
    explicit ParamArray(const Instance& instance)
    {
        // Never fewer than one record, so params[0] exists even for an instance with no
        // definitions: zero definitions gives count 1 and records[0] = Value(0). PlainRender
        // depends on this when it overwrites record 0.
        const size_t count = std::max<size_t>(instance.Definitions().size(), 1);
        for (size_t i = 0; i < count; ++i)
            records.push_back(instance.Value(PF_ParamIndex(i)));
        for (auto& r : records)
            pointers.push_back(&r);
    }
    PF_ParamDef** Get() { return pointers.data(); }
};

// Answers the pre-render layer checkout by clipping the requested rectangle to the input's bounds.
// For example, a request of {-10,0,50,40} on a 100x30 input gives {0,0,50,30}. The fault is
// entered before the arguments are checked, so a faulted call is logged even when its arguments
// are bad.
PF_Err CheckoutLayerCB(PF_ProgPtr ref, PF_ParamIndex index, A_long /*checkout_id*/,
                       const PF_RenderRequest* req, A_long /*what_time*/, A_long /*time_step*/,
                       A_u_long /*time_scale*/, PF_CheckoutResult* result)
{
    Instance& instance = *Instance::FromRef(ref);
    Host& host = instance.Owner();
    if (Fault f = host.Calls().Enter("checkout_layer", std::to_string(index))) return f.code;
    FrameContext* frame = host.Frame(instance);
    // Only index 0, the input layer, can be checked out, and only while a frame with an input is
    // registered for this instance and thread.
    if (index != 0 || !frame || !frame->input || !req || !result) return PF_Err_BAD_CALLBACK_PARAM;
    const PF_LRect bounds = {0, 0, frame->input->Width(), frame->input->Height()};
    PF_LRect r = req->rect;
    r.left = std::max(r.left, bounds.left);
    r.top = std::max(r.top, bounds.top);
    r.right = std::min(r.right, bounds.right);
    r.bottom = std::min(r.bottom, bounds.bottom);
    // A request entirely outside the input, such as left 120 and right 150 on a width of 100,
    // clips to left 120 and right 100 and becomes the all-zero rectangle.
    if (r.left >= r.right || r.top >= r.bottom) r = {0, 0, 0, 0};
    *result = PF_CheckoutResult{};
    result->result_rect = r;
    result->max_result_rect = bounds;
    ++frame->layers_out;
    return PF_Err_NONE;
}

// A fault with null_result still goes through the argument checks, then hands back a null world
// and reports success without counting a checkout. Any other fault returns its code at once.
PF_Err CheckoutLayerPixelsCB(PF_ProgPtr ref, A_long checkout_id, PF_EffectWorld** pixels)
{
    Instance& instance = *Instance::FromRef(ref);
    Host& host = instance.Owner();
    Fault f = host.Calls().Enter("checkout_layer_pixels", std::to_string(checkout_id));
    if (f && !f.null_result) return f.code;
    FrameContext* frame = host.Frame(instance);
    if (!pixels || !frame || !frame->input || checkout_id != 0) return PF_Err_BAD_CALLBACK_PARAM;
    *pixels = f.null_result ? nullptr : frame->input->Def();
    if (*pixels) ++frame->layers_out;
    return PF_Err_NONE;
}

// Only logs. The layers_out count is not decreased here, so it totals the checkouts made during
// the command.
PF_Err CheckinLayerPixelsCB(PF_ProgPtr ref, A_long checkout_id)
{
    Instance& instance = *Instance::FromRef(ref);
    instance.Owner().Calls().Note("checkin_layer_pixels", std::to_string(checkout_id));
    return PF_Err_NONE;
}

// Follows the same fault pattern as the layer pixels. It fails during pre-render, because that
// FrameScope has no output world.
PF_Err CheckoutOutputCB(PF_ProgPtr ref, PF_EffectWorld** output)
{
    Instance& instance = *Instance::FromRef(ref);
    Host& host = instance.Owner();
    Fault f = host.Calls().Enter("checkout_output");
    if (f && !f.null_result) return f.code;
    FrameContext* frame = host.Frame(instance);
    if (!output || !frame || !frame->output) return PF_Err_BAD_CALLBACK_PARAM;
    *output = f.null_result ? nullptr : frame->output->Def();
    if (*output) ++frame->outputs_out;
    return PF_Err_NONE;
}

} // namespace

// ------------------------------------------------------------------ Host

Host::Host(const Module& module, App app) : module_(module), app_(app)
{
    basic_.AcquireSuite = AcquireSuiteCB;
    basic_.ReleaseSuite = ReleaseSuiteCB;
    utils_ = MakeUtilCallbacks();
    in_template_.inter = MakeInteractCallbacks();
    // utils_ is a member, so this pointer stays valid as long as the host does.
    in_template_.utils = &utils_;
    in_template_.version = {13, 27};
    in_template_.appl_id = app == App::Premiere ? PF_APPL_ID_PREMIERE : PF_APPL_ID_AFTER_EFFECTS;
    in_template_.time_step = 1;
    in_template_.time_scale = 30;
    in_template_.downsample_x = in_template_.downsample_y = {1, 1};
    in_template_.pica_basicP = &basic_;
    InstallEffectSuites(*this);
    InstallIterateSuites(*this);
    InstallParamUiSuites(*this);
    InstallSamplingSuites(*this);
    InstallScriptSuites(*this);
    // Index 0 matches the numbering in NewInstance, where each new index is the deque's size
    // before the push.
    instances_.push_back(std::make_unique<Instance>(*this, 0)); // stands for the module itself
    instances_.front()->ClearParams();
}

Host::~Host() = default;

// Aborting makes a callback that arrives outside any command fail loudly instead of using some
// other host's state.
Host& Host::Current()
{
    if (!t_current) {
        std::fprintf(stderr, "host callback called with no current host\n");
        std::abort();
    }
    return *t_current;
}

// The previous pointer is saved and restored, so a nested scope, even one for a different host,
// leaves the outer host current when it ends.
HostScope::HostScope(Host& host) : previous_(t_current)
{
    t_current = &host;
}

HostScope::~HostScope()
{
    t_current = previous_;
}

void Host::AddSuite(const std::string& name, int32_t version, const void* table)
{
    std::lock_guard lock(mutex_);
    // operator[] creates the entry if needed. Re-adding a suite replaces its table but keeps its
    // counts and its missing flag.
    suites_[{name, version}].table = table;
}

void Host::SetSuiteMissing(const std::string& name, int32_t version, bool missing)
{
    std::lock_guard lock(mutex_);
    // This can create an entry with no table, which Acquire then reports as not found.
    suites_[{name, version}].missing = missing;
}

long Host::SuitesOutstanding() const
{
    std::lock_guard lock(mutex_);
    long out = 0;
    for (const auto& [key, entry] : suites_)
        out += entry.acquired - entry.released;
    return out;
}

long Host::Acquisitions(const std::string& name, int32_t version) const
{
    std::lock_guard lock(mutex_);
    auto it = suites_.find({name, version});
    return it == suites_.end() ? 0 : it->second.acquired;
}

// The fault is entered before the lock is taken. A null_result fault reports success while writing
// a null suite pointer, and leaves the acquisition count unchanged.
SPErr Host::Acquire(const char* name, int32_t version, const void** suite)
{
    const std::string suite_name = name ? name : "";
    const Fault f = calls_.Enter("AcquireSuite", suite_name + " " + std::to_string(version));
    if (f) {
        if (!f.null_result) return f.code;
        if (suite) *suite = nullptr;
        return kSPNoError;
    }
    std::lock_guard lock(mutex_);
    auto it = suites_.find({suite_name, version});
    // The lookup needs the exact name and version. An entry marked missing, or one created only by
    // SetSuiteMissing with no table, is not found.
    if (!suite || it == suites_.end() || it->second.missing || !it->second.table)
        return kSPSuiteNotFoundError;
    *suite = it->second.table;
    ++it->second.acquired;
    return kSPNoError;
}

// Releasing an unknown suite, or releasing more times than acquired, is counted as a bad operation
// in the memory accounts. released therefore never exceeds acquired.
SPErr Host::Release(const char* name, int32_t version)
{
    const std::string suite_name = name ? name : "";
    calls_.Note("ReleaseSuite", suite_name + " " + std::to_string(version));
    std::lock_guard lock(mutex_);
    auto it = suites_.find({suite_name, version});
    if (it == suites_.end() || it->second.released >= it->second.acquired) {
        memory_.NoteBadOperation();
        return kSPSuiteNotFoundError;
    }
    ++it->second.released;
    return kSPNoError;
}

PF_Err Host::RegisterModule()
{
    HostScope scope(*this);
    // The scope lets suite callbacks made during registration find this host. this becomes the ptr
    // that RegisterEffectCB casts back.
    return module_.PluginDataEntry()(this, RegisterEffectCB, &basic_, "vmhost", "1.0");
}

std::vector<PrPixelFormat> Host::PremiereFormats() const
{
    std::lock_guard lock(mutex_);
    return premiere_formats_;
}

void Host::AddPremiereFormat(PrPixelFormat format)
{
    std::lock_guard lock(mutex_);
    premiere_formats_.push_back(format);
}

void Host::ClearPremiereFormats()
{
    std::lock_guard lock(mutex_);
    premiere_formats_.clear();
}

long Host::Outstanding(AegpObject object) const
{
    // Indexed by the AegpObject value, which matches the three counters declared in Host.h.
    return outstanding_[int(object)].load();
}

void Host::HandOut(AegpObject object)
{
    ++outstanding_[int(object)];
}

void Host::TakeBack(AegpObject object)
{
    --outstanding_[int(object)];
}

void Host::OfferBasicSuite(bool offered)
{
    // Changes only the template, so it affects the PF_InData of commands sent after the call.
    in_template_.pica_basicP = offered ? &basic_ : nullptr;
}

void Host::SetOutputOrigin(A_long x, A_long y)
{
    in_template_.output_origin_x = x;
    in_template_.output_origin_y = y;
}

Instance& Host::NewInstance()
{
    std::lock_guard lock(mutex_);
    // Indices follow creation order. The unique_ptr elements keep each Instance at a fixed
    // address, which matters because frames_ keys and effect refs point at them.
    instances_.push_back(std::make_unique<Instance>(*this, int(instances_.size())));
    instances_.back()->ClearParams();
    return *instances_.back();
}

PF_InData Host::MakeInData(Instance* instance)
{
    PF_InData in = in_template_;
    // A null instance means the module-level instance 0, as in the global commands and About.
    Instance& target = instance ? *instance : *instances_.front();
    in.effect_ref = target.EffectRef();
    in.num_params = A_long(target.Definitions().size());
    return in;
}

PF_Err Host::Send(PF_Cmd cmd, Instance* instance, PF_OutData& out, PF_ParamDef* params[],
                  PF_LayerDef* output, void* extra, PF_InData* in_data)
{
    HostScope scope(*this);
    PF_InData local = MakeInData(instance);
    // A caller-supplied record lets the render commands set current_time. Send still overwrites
    // its global_data and sequence_data.
    PF_InData& in = in_data ? *in_data : local;
    {
        std::lock_guard lock(data_mutex_);
        // The same handles go into out as well as in, so a module that leaves out untouched hands
        // them straight back.
        in.global_data = out.global_data = global_data_;
        in.sequence_data = out.sequence_data = instance ? instance->sequence_data : nullptr;
    }
    // data_mutex_ is not held during the module call, so several commands can run at once; it is
    // taken again only to store the results.
    const PF_Err err = module_.EffectMain()(cmd, &in, &out, params, output, extra);
    // Commands may run on several threads at once, as renders do.
    std::lock_guard lock(data_mutex_);
    // After the setdown commands the handle is dropped whatever the module left in out_data.
    global_data_ = cmd == PF_Cmd_GLOBAL_SETDOWN ? nullptr : out.global_data;
    if (instance)
        instance->sequence_data = cmd == PF_Cmd_SEQUENCE_SETDOWN ? nullptr : out.sequence_data;
    return err;
}

PF_Err Host::GlobalSetup(PF_OutData* out)
{
    PF_OutData local{};
    return Send(PF_Cmd_GLOBAL_SETUP, nullptr, out ? *out : local);
}

PF_Err Host::GlobalSetdown(PF_OutData* out)
{
    PF_OutData local{};
    return Send(PF_Cmd_GLOBAL_SETDOWN, nullptr, out ? *out : local);
}

PF_Err Host::ParamsSetup(Instance& instance, PF_OutData* out)
{
    // Parameters are cleared first so that definitions from an earlier setup do not survive. The
    // ParamArray built after the clear therefore holds only the single default record.
    instance.ClearParams();
    PF_OutData local{};
    ParamArray params(instance);
    return Send(PF_Cmd_PARAMS_SETUP, &instance, out ? *out : local, params.Get());
}

PF_Err Host::SequenceSetup(Instance& instance, PF_OutData* out)
{
    PF_OutData local{};
    ParamArray params(instance);
    return Send(PF_Cmd_SEQUENCE_SETUP, &instance, out ? *out : local, params.Get());
}

PF_Err Host::SequenceResetup(Instance& instance, PF_OutData* out)
{
    PF_OutData local{};
    ParamArray params(instance);
    return Send(PF_Cmd_SEQUENCE_RESETUP, &instance, out ? *out : local, params.Get());
}

PF_Err Host::SequenceSetdown(Instance& instance, PF_OutData* out)
{
    PF_OutData local{};
    ParamArray params(instance);
    return Send(PF_Cmd_SEQUENCE_SETDOWN, &instance, out ? *out : local, params.Get());
}

PF_Err Host::About(std::string* text)
{
    PF_OutData out{};
    const PF_Err err = Send(PF_Cmd_ABOUT, nullptr, out);
    // return_msg need not be terminated, so the length is bounded by the array's size.
    if (text) *text = std::string(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    return err;
}

PF_Err Host::UserChangedParam(Instance& instance, PF_ParamIndex index, PF_OutData* out)
{
    PF_OutData local{};
    ParamArray params(instance);
    PF_UserChangedParamExtra extra{index};
    return Send(PF_Cmd_USER_CHANGED_PARAM, &instance, out ? *out : local, params.Get(), nullptr,
                &extra);
}

PF_Err Host::UpdateParamsUI(Instance& instance, PF_OutData* out)
{
    PF_OutData local{};
    ParamArray params(instance);
    return Send(PF_Cmd_UPDATE_PARAMS_UI, &instance, out ? *out : local, params.Get());
}

FrameContext* Host::Frame(Instance& instance)
{
    std::lock_guard lock(mutex_);
    // Keyed by instance and calling thread, so a callback made on another thread than the
    // command's finds no frame and gets a bad-parameter error.
    auto it = frames_.find({&instance, std::this_thread::get_id()});
    return it == frames_.end() ? nullptr : it->second.get();
}

namespace {

// The worlds of one command on this thread; everything handed out is released
// when the command ends, as a real host does.
class FrameScope {
  public:
    // The frame is registered before the command is sent and erased when the render method
    // returns, on every return path.
    FrameScope(
        std::mutex& mutex,
        std::map<std::pair<Instance*, std::thread::id>, std::unique_ptr<FrameContext>>& frames,
        Instance& instance, World* input, World* output)
        : mutex_(mutex), frames_(frames), key_(&instance, std::this_thread::get_id())
    {
        auto frame = std::make_unique<FrameContext>();
        frame->input = input;
        frame->output = output;
        std::lock_guard lock(mutex_);
        frames_[key_] = std::move(frame);
    }
    ~FrameScope()
    {
        std::lock_guard lock(mutex_);
        frames_.erase(key_);
    }

  private:
    std::mutex& mutex_;
    std::map<std::pair<Instance*, std::thread::id>, std::unique_ptr<FrameContext>>& frames_;
    std::pair<Instance*, std::thread::id> key_;
};

} // namespace

PF_Err Host::SmartPreRender(Instance& instance, World& input, const PF_LRect& request,
                            PF_PreRenderOutput* result, A_long time, PF_OutData* out)
{
    // No output world is given here, so only checkout_layer can succeed during pre-render. The
    // extra record points at locals that live only as long as this call.
    FrameScope frame(mutex_, frames_, instance, &input, nullptr);
    PF_PreRenderInput pre_input{};
    pre_input.output_request.rect = request;
    pre_input.bitdepth = 8;
    PF_PreRenderCallbacks callbacks{CheckoutLayerCB};
    PF_PreRenderExtra extra{&pre_input, result, &callbacks};
    PF_OutData local{};
    PF_InData in = MakeInData(&instance);
    in.current_time = time;
    return Send(PF_Cmd_SMART_PRE_RENDER, &instance, out ? *out : local, nullptr, nullptr, &extra,
                &in);
}

PF_Err Host::SmartRender(Instance& instance, World& input, World& output, A_long time,
                         PF_OutData* out)
{
    FrameScope frame(mutex_, frames_, instance, &input, &output);
    PF_SmartRenderInput smart_input{};
    // The smart render always asks for the whole output world.
    smart_input.output_request.rect = {0, 0, output.Width(), output.Height()};
    PF_SmartRenderCallbacks callbacks{CheckoutLayerPixelsCB, CheckinLayerPixelsCB,
                                      CheckoutOutputCB};
    PF_SmartRenderExtra extra{&smart_input, &callbacks};
    PF_OutData local{};
    PF_InData in = MakeInData(&instance);
    in.current_time = time;
    return Send(PF_Cmd_SMART_RENDER, &instance, out ? *out : local, nullptr, nullptr, &extra, &in);
}

PF_Err Host::PlainRender(Instance& instance, World& input, World* output, A_long time,
                         PF_OutData* out)
{
    FrameScope frame(mutex_, frames_, instance, &input, output);
    ParamArray params(instance);
    // Slot 0 becomes the input layer, which relies on ParamArray always holding at least one
    // record.
    params.records[0].param_type = PF_Param_LAYER;
    params.records[0].u.ld = *input.Def();
    PF_OutData local{};
    PF_InData in = MakeInData(&instance);
    in.current_time = time;
    return Send(PF_Cmd_RENDER, &instance, out ? *out : local, params.Get(),
                output ? output->Def() : nullptr, nullptr, &in);
}

PF_Err Host::RenderFrame(Instance& instance, World& input, World& output, RenderPath path,
                         A_long time, PF_Cmd* sent, PF_OutData* out)
{
    PF_Cmd local_sent = 0;
    PF_OutData local_out{};
    PF_Cmd& cmd = sent ? *sent : local_sent;
    PF_OutData& out_data = out ? *out : local_out;
    out_data = PF_OutData{};
    // Premiere Pro always renders plainly, whatever path is asked for.
    if (app_ == App::Premiere || path == RenderPath::Plain) {
        cmd = PF_Cmd_RENDER;
        return PlainRender(instance, input, &output, time, &out_data);
    }
    PF_PreRenderOutput result{};
    const PF_LRect request = {0, 0, output.Width(), output.Height()};
    // cmd is set before each send, so on failure sent names the command that failed.
    cmd = PF_Cmd_SMART_PRE_RENDER;
    if (PF_Err err = SmartPreRender(instance, input, request, &result, time, &out_data)) return err;
    cmd = PF_Cmd_SMART_RENDER;
    // The out record is cleared between the two commands, so the render's PF_OutData carries
    // nothing over from pre-render.
    out_data = PF_OutData{};
    return SmartRender(instance, input, output, time, &out_data);
}

} // namespace vmhost
