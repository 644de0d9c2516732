// The simulated host: plays After Effects or Premiere Pro and drives a module
// through the effect protocol, keeping the global data and each instance's
// sequence data between commands, serving every suite the modules use, and
// keeping accounts of what the module holds (handles, suites, checkouts,
// references) so that tests can see leaks, orders and misuse.
#pragma once

#include "AE_EffectSuites.h"
#include "AE_GeneralPlug.h"
#include "HostCalls.h"
#include "HostMemory.h"
#include "Instance.h"
#include "ModuleLoader.h"
#include "SPBasic.h"
#include "World.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vmhost {

enum class App { AfterEffects, Premiere };

struct Registration {
    int calls = 0;
    std::string name, match_name, category, entry_point;
    A_long kind = 0, api_major = 0, api_minor = 0, reserved = 0;
};

// What AEGP_ExecuteScript was handed.
struct ScriptRun {
    std::string script;
    AEGP_PluginID plugin_id = 0;
    bool platform_encoding = false;
    bool error_text_asked = false; // an error-text handle was asked for
};

// The scripting engine: records every script it is handed and answers each
// with the text and error code a test set (by default "" and success).
class ScriptEngine {
  public:
    void SetAnswer(std::string text, PF_Err error = PF_Err_NONE);
    std::vector<ScriptRun> Runs() const;
    // Records the run; gives the answer's text and error.
    std::pair<std::string, PF_Err> Run(ScriptRun run);

  private:
    mutable std::mutex mutex_;
    std::vector<ScriptRun> runs_;
    std::string text_;
    PF_Err error_ = PF_Err_NONE;
};

// The worlds and checkouts of one smart-render or render command.
struct FrameContext {
    World* input = nullptr;
    World* output = nullptr;
    std::atomic<long> layers_out{0};
    std::atomic<long> outputs_out{0};
};

enum class RenderPath { Smart, Plain };

// What the AEGP suites hand a module that it must give back.
enum class AegpObject { EffectRef, StreamRef, MemHandle };

class Host {
  public:
    explicit Host(const Module& module, App app = App::AfterEffects);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host whose callbacks the calling thread is in.
    static Host& Current();

    App Application() const { return app_; }
    const Module& TheModule() const { return module_; }
    HostCalls& Calls() { return calls_; }
    HostMemory& Memory() { return memory_; }

    // ---------------------------------------------------------- suites
    void SetSuiteMissing(const std::string& name, int32_t version, bool missing = true);
    long SuitesOutstanding() const; // acquisitions not yet released, all suites
    long Acquisitions(const std::string& name, int32_t version) const;
    // Serves a suite; tables live as long as the host.
    void AddSuite(const std::string& name, int32_t version, const void* table);
    SPBasicSuite* BasicSuite() { return &basic_; }
    SPErr Acquire(const char* name, int32_t version, const void** suite);
    SPErr Release(const char* name, int32_t version);

    // ---------------------------------------------------------- registration
    PF_Err RegisterModule();
    const Registration& Registered() const { return registration_; }
    void NoteRegistration(const Registration& r) { registration_ = r; }

    // ---------------------------------------------------------- instances and data
    Instance& NewInstance();
    PF_Handle GlobalData() const { return global_data_; }
    void SetGlobalData(PF_Handle handle) { global_data_ = handle; }
    AEGP_PluginID PluginIdGiven() const { return plugin_id_; }
    std::string PluginNameRegistered() const { return plugin_name_; }
    void NoteAegpRegistration(const std::string& name) { plugin_name_ = name; }
    // Declared through the Pixel Format Suite, in order, since the last clearing.
    std::vector<PrPixelFormat> PremiereFormats() const;
    void AddPremiereFormat(PrPixelFormat format);
    void ClearPremiereFormats();
    // Handed out and not yet given back (disposed, freed).
    long Outstanding(AegpObject object) const;
    void HandOut(AegpObject object);
    void TakeBack(AegpObject object);
    ScriptEngine& Scripts() { return scripts_; } // behind AEGP_ExecuteScript

    // ---------------------------------------------------------- settings
    // Every command's PF_InData carries the basic suite unless withheld.
    void OfferBasicSuite(bool offered);
    // Every command's PF_InData.output_origin_x and _y.
    void SetOutputOrigin(A_long x, A_long y);
    // Rows of an iteration are shared over this many threads (4 unless set).
    void SetIterateThreads(int threads) { iterate_threads_ = threads; }
    int IterateThreads() const { return iterate_threads_; }

    // ---------------------------------------------------------- commands
    PF_InData MakeInData(Instance* instance);
    // Sends one command: the host's global and sequence data go into both
    // records before, and what the module left in out_data is taken after.
    PF_Err Send(PF_Cmd cmd, Instance* instance, PF_OutData& out_data,
                PF_ParamDef* params[] = nullptr, PF_LayerDef* output = nullptr,
                void* extra = nullptr, PF_InData* in_data = nullptr);

    PF_Err GlobalSetup(PF_OutData* out = nullptr);
    PF_Err GlobalSetdown(PF_OutData* out = nullptr);
    PF_Err ParamsSetup(Instance& instance, PF_OutData* out = nullptr);
    PF_Err SequenceSetup(Instance& instance, PF_OutData* out = nullptr);
    PF_Err SequenceResetup(Instance& instance, PF_OutData* out = nullptr);
    PF_Err SequenceSetdown(Instance& instance, PF_OutData* out = nullptr);
    PF_Err About(std::string* text);
    PF_Err UserChangedParam(Instance& instance, PF_ParamIndex index, PF_OutData* out = nullptr);
    PF_Err UpdateParamsUI(Instance& instance, PF_OutData* out = nullptr);

    // Rendering. SmartPreRender asks for the request rectangle of the output
    // and merges into *result. time is the frame's current_time; out, when
    // given, receives what the module left in the command's PF_OutData.
    PF_Err SmartPreRender(Instance& instance, World& input, const PF_LRect& request,
                          PF_PreRenderOutput* result, A_long time = 0, PF_OutData* out = nullptr);
    PF_Err SmartRender(Instance& instance, World& input, World& output, A_long time = 0,
                       PF_OutData* out = nullptr);
    PF_Err PlainRender(Instance& instance, World& input, World* output, A_long time = 0,
                       PF_OutData* out = nullptr);
    // One frame as the host renders it: in After Effects pre-render then smart
    // render, or plain render; Premiere Pro always renders plainly. sent and
    // out, when given, receive the last command sent (the one that failed, on
    // failure) and what the module left in its PF_OutData.
    PF_Err RenderFrame(Instance& instance, World& input, World& output,
                       RenderPath path = RenderPath::Smart, A_long time = 0, PF_Cmd* sent = nullptr,
                       PF_OutData* out = nullptr);

    // Host side of the smart-render callbacks.
    FrameContext* Frame(Instance& instance);

  private:
    friend class HostScope;
    const Module& module_;
    App app_;
    HostCalls calls_;
    HostMemory memory_;
    SPBasicSuite basic_{};
    PF_UtilCallbacks utils_{};
    mutable std::mutex mutex_;
    std::mutex data_mutex_; // the global and sequence data handles
    struct SuiteEntry {
        const void* table = nullptr;
        bool missing = false;
        long acquired = 0;
        long released = 0;
    };
    std::map<std::pair<std::string, int32_t>, SuiteEntry> suites_;
    std::deque<std::unique_ptr<Instance>> instances_;
    std::map<std::pair<Instance*, std::thread::id>, std::unique_ptr<FrameContext>> frames_;
    Registration registration_;
    PF_Handle global_data_ = nullptr;
    AEGP_PluginID plugin_id_ = 0x5EED;
    std::string plugin_name_;
    std::vector<PrPixelFormat> premiere_formats_;
    std::atomic<long> outstanding_[3] = {}; // per AegpObject
    ScriptEngine scripts_;
    PF_InData in_template_{}; // what every command's PF_InData starts from
    int iterate_threads_ = 4;
};

// Makes a host current on the calling thread for the scope's life.
class HostScope {
  public:
    explicit HostScope(Host& host);
    ~HostScope();
    HostScope(const HostScope&) = delete;
    HostScope& operator=(const HostScope&) = delete;

  private:
    Host* previous_;
};

// Installers of the suites the host serves, one per family.
void InstallEffectSuites(Host& host);
void InstallIterateSuites(Host& host);
void InstallParamUiSuites(Host& host);
void InstallSamplingSuites(Host& host);
void InstallScriptSuites(Host& host);
// The plug-in registry of both versions of the utility suite.
PF_Err RegisterWithAEGP(AEGP_GlobalRefcon refcon, const A_char* name, AEGP_PluginID* id);
PF_UtilCallbacks MakeUtilCallbacks();
// The handle and string callbacks of PF_InData's utils as suites.
const PF_HandleSuite2& HandleSuite();
const PF_ANSICallbacksSuite1& AnsiSuite();
PF_InteractCallbacks MakeInteractCallbacks();

} // namespace vmhost
