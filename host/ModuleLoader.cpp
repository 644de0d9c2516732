#include "ModuleLoader.h"

#include "PropertyList.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vmhost {
namespace {

class LinkedFunctions : public Module {
public:
    LinkedFunctions(PF_EffectMainFunc main, PF_PluginDataEntryFunc entry) : main_(main), entry_(entry)
    {
    }
    PF_EffectMainFunc EffectMain() const override { return main_; }
    PF_PluginDataEntryFunc PluginDataEntry() const override { return entry_; }
    std::string Path() const override { return "(linked)"; }

private:
    PF_EffectMainFunc main_;
    PF_PluginDataEntryFunc entry_;
};

#if defined(_WIN32)
class LibraryModule : public Module {
public:
    explicit LibraryModule(const std::string& path) : path_(path)
    {
        lib_ = LoadLibraryA(path.c_str());
        if (!lib_) throw std::runtime_error("cannot load module " + path);
        main_ = Entry<PF_EffectMainFunc>("EffectMain");
        entry_ = Entry<PF_PluginDataEntryFunc>("PluginDataEntryFunction");
        if (!main_ || !entry_) {
            FreeLibrary(lib_);
            throw std::runtime_error("module " + path + " lacks an entry point");
        }
    }
    ~LibraryModule() override { FreeLibrary(lib_); }
    PF_EffectMainFunc EffectMain() const override { return main_; }
    PF_PluginDataEntryFunc PluginDataEntry() const override { return entry_; }
    std::string Path() const override { return path_; }

    std::vector<uint8_t> PropertyListResource() const override
    {
        HRSRC found = FindResourceExA(lib_, "PIPL", MAKEINTRESOURCEA(kPiplResourceId),
                                      kPiplResourceLanguage);
        HGLOBAL loaded = found ? LoadResource(lib_, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data) return {};
        const auto* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + SizeofResource(lib_, found));
    }

private:
    // GetProcAddress hands out a generic function pointer; going through
    // void(*)() states that the real type is known.
    template <class Function>
    Function Entry(const char* name) const
    {
        return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(lib_, name)));
    }

    std::string path_;
    HMODULE lib_ = nullptr;
    PF_EffectMainFunc main_ = nullptr;
    PF_PluginDataEntryFunc entry_ = nullptr;
};
#else
class LibraryModule : public Module {
public:
    explicit LibraryModule(const std::string& path) : path_(path)
    {
        lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib_) throw std::runtime_error("cannot load module " + path + ": " + dlerror());
        main_ = reinterpret_cast<PF_EffectMainFunc>(dlsym(lib_, "EffectMain"));
        entry_ = reinterpret_cast<PF_PluginDataEntryFunc>(dlsym(lib_, "PluginDataEntryFunction"));
        if (!main_ || !entry_) {
            dlclose(lib_);
            throw std::runtime_error("module " + path + " lacks an entry point");
        }
    }
    ~LibraryModule() override { dlclose(lib_); }
    PF_EffectMainFunc EffectMain() const override { return main_; }
    PF_PluginDataEntryFunc PluginDataEntry() const override { return entry_; }
    std::string Path() const override { return path_; }

private:
    std::string path_;
    void* lib_ = nullptr;
    PF_EffectMainFunc main_ = nullptr;
    PF_PluginDataEntryFunc entry_ = nullptr;
};
#endif

} // namespace

std::unique_ptr<Module> LoadModule(const std::string& path)
{
    return std::make_unique<LibraryModule>(path);
}

std::unique_ptr<Module> LinkedModule(PF_EffectMainFunc effect_main,
                                     PF_PluginDataEntryFunc plugin_data_entry)
{
    return std::make_unique<LinkedFunctions>(effect_main, plugin_data_entry);
}

} // namespace vmhost
