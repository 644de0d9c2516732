/*
 * Loads a module by path or bare name and drives one effect instance through the host's commands,
 * checking each result. SetUpGlobal comes first, then SetUpInstance, which sets instance_ for Set,
 * Render and the sequence setdown. Two flags record which setups succeeded; Finish clears each
 * before its setdown, and the destructor runs only those still set.
 */
#include "EffectRun.h"

#include "CliError.h"
#include "CommandErrors.h"
#include "ParamValues.h"

#include <filesystem>

namespace vmcli {

std::unique_ptr<vmhost::Module> LoadNamedModule(const std::string& module)
{
    std::filesystem::path path(module);
    // A name with no slash or backslash may name a built module when no file of that name exists
    // here.
    const bool bare = module.find_first_of("/\\") == std::string::npos;
    if (bare && !std::filesystem::exists(path)) {
        const std::filesystem::path built =
            std::string(VMHOST_MODULE_DIR) + "/" + module + VMHOST_MODULE_SUFFIX;
        if (std::filesystem::exists(built)) path = built;
    }
    if (!std::filesystem::exists(path))
        throw CliError("cannot load module " + module + ": no such file");
    try {
        // An absolute path, so that the loader never searches its own folders.
        return vmhost::LoadModule(std::filesystem::absolute(path).string());
    } catch (const std::exception& e) {
        throw CliError(e.what());
    }
}

EffectRun::~EffectRun()
{
    // Setdowns run in the reverse order of setup, and their results are ignored, since a
    // destructor must not throw.
    if (sequence_up_) host_.SequenceSetdown(*instance_);
    if (global_up_) host_.GlobalSetdown();
}

PF_OutData EffectRun::SetUpGlobal()
{
    if (PF_Err err = host_.RegisterModule())
        throw CliError("PluginDataEntryFunction failed: " + ErrorName(err));
    PF_OutData out{};
    const PF_Err err = host_.GlobalSetup(&out);
    CheckCommand(PF_Cmd_GLOBAL_SETUP, err, out);
    global_up_ = true;
    return out;
}

vmhost::Instance& EffectRun::SetUpInstance(bool with_sequence)
{
    instance_ = &host_.NewInstance();
    PF_OutData out{};
    CheckCommand(PF_Cmd_PARAMS_SETUP, host_.ParamsSetup(*instance_, &out), out);
    if (with_sequence) {
        // Cleared between commands, so that a message left by parameter setup is not reported
        // against sequence setup.
        out = PF_OutData{};
        CheckCommand(PF_Cmd_SEQUENCE_SETUP, host_.SequenceSetup(*instance_, &out), out);
        sequence_up_ = true;
    }
    return *instance_;
}

std::string EffectRun::About()
{
    std::string text;
    PF_OutData out{};
    CheckCommand(PF_Cmd_ABOUT, host_.About(&text), out);
    return text;
}

void EffectRun::Set(const Setting& setting)
{
    const std::vector<PF_ParamDef>& defs = instance_->Definitions();
    const PF_ParamIndex index = FindParam(defs, setting.name);
    const PF_ParamDef& def = defs[size_t(index)];
    // The text is parsed against the definition and the current value, and the new value is stored
    // before the effect is told of the change.
    instance_->SetValue(index, ParseValue(def, instance_->Value(index), setting.value));
    if (def.flags & PF_ParamFlag_SUPERVISE) {
        PF_OutData out{};
        CheckCommand(PF_Cmd_USER_CHANGED_PARAM, host_.UserChangedParam(*instance_, index, &out),
                     out);
    }
}

void EffectRun::Render(vmhost::World& input, vmhost::World& output, vmhost::RenderPath path)
{
    // RenderFrame reports which command it sent, so a failure names the render command actually
    // used.
    PF_Cmd sent = 0;
    PF_OutData out{};
    const PF_Err err = host_.RenderFrame(*instance_, input, output, path, 0, &sent, &out);
    CheckCommand(sent, err, out);
}

void EffectRun::Finish()
{
    PF_OutData out{};
    if (sequence_up_) {
        // Cleared before the call, so that a setdown which throws is not repeated by the
        // destructor.
        sequence_up_ = false;
        CheckCommand(PF_Cmd_SEQUENCE_SETDOWN, host_.SequenceSetdown(*instance_, &out), out);
    }
    out = PF_OutData{};
    if (global_up_) {
        global_up_ = false;
        CheckCommand(PF_Cmd_GLOBAL_SETDOWN, host_.GlobalSetdown(&out), out);
    }
}

} // namespace vmcli
