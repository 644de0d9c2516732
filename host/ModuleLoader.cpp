/*
 * Gives the host a Module from either a shared library on disk or two function pointers linked
 * into the program. A library is opened through small platform wrappers, and both entry points are
 * looked up by name at construction. The library stays open for the Module's lifetime, so the
 * pointers it returns are usable only while that Module lives.
 */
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
    LinkedFunctions(PF_EffectMainFunc main, PF_PluginDataEntryFunc entry)
        : main_(main), entry_(entry)
    {
    }
    PF_EffectMainFunc EffectMain() const override { return main_; }
    PF_PluginDataEntryFunc PluginDataEntry() const override { return entry_; }
    // Linked functions have no file and, by the base class default, no property list.
    std::string Path() const override { return "(linked)"; }

  private:
    PF_EffectMainFunc main_;
    PF_PluginDataEntryFunc entry_;
};

// The platform's side of loading: open a library (throwing why it cannot),
// look up a function, close the library, and read its property list resource.
// A function is looked up as void(*)(), which states that the caller knows its
// real type and casts to it.
using AnyFunction = void (*)();

#if defined(_WIN32)
using Library = HMODULE;

Library OpenLibrary(const std::string& path)
{
    Library lib = LoadLibraryA(path.c_str());
    if (!lib) throw std::runtime_error("cannot load module " + path);
    return lib;
}

AnyFunction FindFunction(Library lib, const char* name)
{
    return reinterpret_cast<AnyFunction>(GetProcAddress(lib, name));
}

void CloseLibrary(Library lib)
{
    FreeLibrary(lib);
}

std::vector<uint8_t> ReadPropertyList(Library lib)
{
    HRSRC found =
        FindResourceExA(lib, "PIPL", MAKEINTRESOURCEA(kPiplResourceId), kPiplResourceLanguage);
    // A step that finds nothing yields an empty list.
    HGLOBAL loaded = found ? LoadResource(lib, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return {};
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The resource bytes are copied into the vector.
    return std::vector<uint8_t>(bytes, bytes + SizeofResource(lib, found));
}
#else
using Library = void*;

Library OpenLibrary(const std::string& path)
{
    // RTLD_NOW makes unresolved symbols fail the load here rather than at first call. RTLD_LOCAL
    // keeps the module's symbols from resolving those of later libraries.
    Library lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error("cannot load module " + path + ": " + dlerror());
    return lib;
}

AnyFunction FindFunction(Library lib, const char* name)
{
    return reinterpret_cast<AnyFunction>(dlsym(lib, name));
}

void CloseLibrary(Library lib)
{
    dlclose(lib);
}

// Only Windows modules carry the list as a resource.
std::vector<uint8_t> ReadPropertyList(Library /*lib*/)
{
    return {};
}
#endif

class LibraryModule : public Module {
  public:
    explicit LibraryModule(const std::string& path) : path_(path), lib_(OpenLibrary(path))
    {
        main_ = reinterpret_cast<PF_EffectMainFunc>(FindFunction(lib_, "EffectMain"));
        entry_ =
            reinterpret_cast<PF_PluginDataEntryFunc>(FindFunction(lib_, "PluginDataEntryFunction"));
        if (!main_ || !entry_) {
            // A destructor does not run when its constructor throws, so the library is closed here
            // before throwing.
            CloseLibrary(lib_);
            throw std::runtime_error("module " + path + " lacks an entry point");
        }
    }
    ~LibraryModule() override { CloseLibrary(lib_); }
    PF_EffectMainFunc EffectMain() const override { return main_; }
    PF_PluginDataEntryFunc PluginDataEntry() const override { return entry_; }
    std::string Path() const override { return path_; }
    // Each call reads the resource afresh from the open library.
    std::vector<uint8_t> PropertyListResource() const override { return ReadPropertyList(lib_); }

  private:
    std::string path_;
    Library lib_;
    PF_EffectMainFunc main_ = nullptr;
    PF_PluginDataEntryFunc entry_ = nullptr;
};

} // namespace

std::unique_ptr<Module> LoadModule(const std::string& path)
{
    // Exceptions from opening the file or from a missing entry point reach the caller unchanged.
    return std::make_unique<LibraryModule>(path);
}

std::unique_ptr<Module> LinkedModule(PF_EffectMainFunc effect_main,
                                     PF_PluginDataEntryFunc plugin_data_entry)
{
    // The pointers are stored as given; neither is checked for null here.
    return std::make_unique<LinkedFunctions>(effect_main, plugin_data_entry);
}

} // namespace vmhost
