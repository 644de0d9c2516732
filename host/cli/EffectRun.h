// One effect instance in a simulated host, driven as a host drives it: the
// module is registered, then global setup, parameter setup and sequence setup;
// parameters are set by name; a frame is rendered; the setdowns follow. Every
// failed command becomes a CliError. After a failure the setdowns that are due
// still run, quietly, when the run is destroyed.
#pragma once

#include "Arguments.h"
#include "Host.h"

#include <memory>
#include <string>

namespace vmcli {

// MODULE as given: a module file, or the bare name of a module in the folder
// where the build puts them.
std::unique_ptr<vmhost::Module> LoadNamedModule(const std::string& module);

class EffectRun {
  public:
    explicit EffectRun(vmhost::Host& host) : host_(host) {}
    ~EffectRun();
    EffectRun(const EffectRun&) = delete;
    EffectRun& operator=(const EffectRun&) = delete;

    // Registration and global setup; what global setup reported.
    PF_OutData SetUpGlobal();
    // Parameter setup, and sequence setup when with_sequence.
    vmhost::Instance& SetUpInstance(bool with_sequence);
    // The about text (empty in Premiere Pro).
    std::string About();
    // Sets one parameter by name; a supervised parameter's change is reported
    // to the effect, as a host reports a change made in its controls.
    void Set(const Setting& setting);
    void Render(vmhost::World& input, vmhost::World& output, vmhost::RenderPath path);
    // The setdowns, each checked.
    void Finish();

  private:
    vmhost::Host& host_;
    vmhost::Instance* instance_ = nullptr;
    bool global_up_ = false;
    bool sequence_up_ = false;
};

} // namespace vmcli
