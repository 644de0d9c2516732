/*
 * Prints what an effect module reports about itself: its registration, the version, flags and
 * about text from global setup, and the parameters declared at instance setup. ShowInfo drives an
 * EffectRun through those steps, then formats the collected values. The helpers turn raw words
 * into text: hex with named flag bits, packed version fields, a four-character kind, AARRGGBB
 * colours and a summary for each parameter type.
 */
#include "Actions.h"
#include "EffectRun.h"
#include "ParamValues.h"

#include <cstdio>
#include <string>

namespace vmcli {
namespace {

// One out-flag bit and its printed name; set bits with no entry are shown as leftover hex by
// Flags.
struct FlagName {
    A_long bit;
    const char* name;
};

const FlagName kOutFlags[] = {
    {PF_OutFlag_USE_OUTPUT_EXTENT, "USE_OUTPUT_EXTENT"},
    {PF_OutFlag_DISPLAY_ERROR_MESSAGE, "DISPLAY_ERROR_MESSAGE"},
    {PF_OutFlag_PIX_INDEPENDENT, "PIX_INDEPENDENT"},
    {PF_OutFlag_REFRESH_UI, "REFRESH_UI"},
    {PF_OutFlag_FORCE_RERENDER, "FORCE_RERENDER"},
    {PF_OutFlag_DEEP_COLOR_AWARE, "DEEP_COLOR_AWARE"},
};

const FlagName kOutFlags2[] = {
    {PF_OutFlag2_DOESNT_NEED_EMPTY_PIXELS, "DOESNT_NEED_EMPTY_PIXELS"},
    {PF_OutFlag2_SUPPORTS_SMART_RENDER, "SUPPORTS_SMART_RENDER"},
    {PF_OutFlag2_FLOAT_COLOR_AWARE, "FLOAT_COLOR_AWARE"},
    {PF_OutFlag2_SUPPORTS_THREADED_RENDERING, "SUPPORTS_THREADED_RENDERING"},
    {PF_OutFlag2_MUTABLE_RENDER_SEQUENCE_DATA_SLOWER, "MUTABLE_RENDER_SEQUENCE_DATA_SLOWER"},
};

// A 32-bit value needs at most ten characters plus the terminator, so sixteen leave room; digits
// are upper-case.
std::string Hex(A_u_long value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(value));
    return text;
}

// %g keeps six significant digits and drops trailing zeros: 0.5 prints as 0.5 and 1234567 as
// 1.23457e+06.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Prints the whole word in hex, then the name of each table bit that is set, then any set bits the
// table does not cover as one more hex number; a word with no bits set prints as 0x0 alone.
template <size_t N> std::string Flags(A_long flags, const FlagName (&names)[N])
{
    std::string text = Hex(A_u_long(flags));
    A_long known = 0;
    for (const FlagName& f : names)
        if (flags & f.bit) {
            text += " " + std::string(f.name);
            known |= f.bit;
        }
    if (flags & ~known) text += " " + Hex(A_u_long(flags & ~known));
    return text;
}

// Unpacks fixed bit fields. Bits 19 to 31 give the first number, bits 15 to 18 and 11 to 14 the
// next two, bits 9 and 10 pick the stage name, and the low 9 bits give the build. The raw word
// follows in hex.
std::string Version(A_u_long word)
{
    static const char* const kStages[] = {"develop", "alpha", "beta", "release"};
    return std::to_string((word >> 19) & 0x1FFF) + "." + std::to_string((word >> 15) & 0xF) + "." +
           std::to_string((word >> 11) & 0xF) + " " + kStages[(word >> 9) & 0x3] + " build " +
           std::to_string(word & 0x1FF) + " (" + Hex(word) + ")";
}

// Reads the four bytes from the highest down; a byte outside 32 to 126 prints as '?'. For example,
// a low byte of 0x07 shows as '?'.
std::string Kind(A_long kind)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((A_u_long(kind) >> shift) & 0xFF);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text + " (" + Hex(A_u_long(kind)) + ")";
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Alpha comes first, the #AARRGGBB shape ParseColor accepts, so a printed default can be passed
// back as a value.
std::string Color(const PF_Pixel& p)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", p.alpha, p.red, p.green, p.blue);
    return text;
}

std::string Describe(const PF_ParamDef& def)
{
    switch (def.param_type) {
    case PF_Param_POPUP: {
        const std::vector<std::string> choices = PopupChoices(def);
        // Choices are numbered from 1, the numbers ParsePopup accepts; the default's number is
        // followed by its name when it matches a choice.
        std::string text = "popup, default " + std::to_string(def.u.pd.dephault);
        std::string list;
        for (size_t i = 0; i < choices.size(); ++i) {
            if (A_long(i + 1) == def.u.pd.dephault) text += " " + Quoted(choices[i]);
            list += (i ? ", " : "") + std::to_string(i + 1) + " " + Quoted(choices[i]);
        }
        return text + "; choices " + list;
    }
    case PF_Param_FLOAT_SLIDER: {
        const PF_FloatSliderDef& s = def.u.fs_d;
        std::string text = "float slider, default " + Number(s.dephault) + "; range " +
                           Number(s.valid_min) + " to " + Number(s.valid_max) + "; slider " +
                           Number(s.slider_min) + " to " + Number(s.slider_max) + "; precision " +
                           std::to_string(s.precision);
        if (s.display_flags & PF_ValueDisplayFlag_PERCENT) text += "; percent";
        return text;
    }
    case PF_Param_ANGLE: {
        // Angles are 16.16 fixed point, so dividing by 65536 gives degrees: 5898240 prints as 90.
        std::string text = "angle, default " + Number(def.u.ad.dephault / 65536.0) + " degrees";
        // An equal or reversed minimum and maximum print no range, the same case ParseAngle treats
        // as unranged.
        if (def.u.ad.valid_min < def.u.ad.valid_max)
            text += "; range " + Number(def.u.ad.valid_min / 65536.0) + " to " +
                    Number(def.u.ad.valid_max / 65536.0);
        return text;
    }
    case PF_Param_COLOR:
        return "colour, default " + Color(def.u.cd.dephault);
    default:
        return "type " + std::to_string(def.param_type);
    }
}

std::string Marks(const PF_ParamDef& def)
{
    std::string text;
    if (def.flags & PF_ParamFlag_SUPERVISE) text += " [supervised]";
    if (def.flags & PF_ParamFlag_COLLAPSE_TWIRLY) text += " [collapsed]";
    if (def.ui_flags & PF_PUI_INVISIBLE) text += " [hidden]";
    return text;
}

} // namespace

void ShowInfo(const Options& options, std::ostream& out)
{
    // Every call into the module comes before any output, so a module that fails to load or set up
    // throws before anything is printed.
    std::unique_ptr<vmhost::Module> module = LoadNamedModule(options.module);
    vmhost::Host host(*module, vmhost::App::AfterEffects);
    EffectRun run(host);
    const PF_OutData global = run.SetUpGlobal();
    const vmhost::Registration& r = host.Registered();
    const std::string about = run.About();
    const vmhost::Instance& instance = run.SetUpInstance(false);
    run.Finish();

    out << "module       " << module->Path() << "\n"
        << "name         " << r.name << "\n"
        << "match name   " << r.match_name << "\n"
        << "category     " << r.category << "\n"
        << "entry point  " << r.entry_point << "\n"
        << "kind         " << Kind(r.kind) << "\n"
        << "API version  " << r.api_major << "." << r.api_minor << "\n"
        << "reserved     " << r.reserved << "\n"
        << "version      " << Version(global.my_version) << "\n"
        << "out flags    " << Flags(global.out_flags, kOutFlags) << "\n"
        << "out flags 2  " << Flags(global.out_flags2, kOutFlags2) << "\n"
        << "about        ";
    // Each carriage return and line feed starts a new line indented to the value column, so a \r\n
    // pair leaves one line that holds only the indent.
    for (char c : about)
        out << (c == '\r' || c == '\n' ? std::string("\n             ") : std::string(1, c));
    const std::vector<PF_ParamDef>& defs = instance.Definitions();
    // Index 0 is the input layer, so the count and the numbering start after it, matching the
    // indices FindParam returns.
    out << "\nparameters   " << defs.size() - 1 << ", after the input layer (index 0)\n";
    for (size_t i = 1; i < defs.size(); ++i)
        out << "  " << i << "  " << Quoted(ParamName(defs[i])) << "  " << Describe(defs[i])
            << Marks(defs[i]) << "\n";
}

} // namespace vmcli
