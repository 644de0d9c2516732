/*
 * Turns command-line text into parameter values and gives parameter names for messages. ParseValue
 * sends a definition to the parser for its type. Each parser takes a copy of the current value,
 * changes only its value field and returns it, or throws a CliError that names the parameter,
 * quotes the text and says what is accepted. Popup, float slider, angle and colour can be set; any
 * other type throws. PopupChoices and ParamName read the definition's own storage and are also
 * used by the info listing.
 */
#include "ParamValues.h"

#include "CliError.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vmcli {
namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The whole text as a number; nothing else may follow it.
bool ParseNumber(const std::string& text, double* value)
{
    // std::from_chars accepts no leading '+' and no whitespace, so a single '+' is skipped here. A
    // lone "+" leaves begin at end and fails, as do " 1" and "1.5x", because stop must reach the
    // end.
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, *value);
    return error == std::errc() && stop == end && begin != end;
}

PF_ParamDef ParsePopup(const PF_ParamDef& def, PF_ParamDef value, const std::string& text)
{
    // Names are tried before numbers and must match exactly, so a choice named "2" wins over the
    // choice at position 2.
    const std::vector<std::string> choices = PopupChoices(def);
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i] == text) {
            value.u.pd.value = A_long(i + 1);
            return value;
        }
    double number = 0;
    // Only a whole number from 1 to the count is taken: with three choices, "2" gives 2, while
    // "2.5" and "4" fail.
    if (ParseNumber(text, &number) && number >= 1 && number <= double(choices.size()) &&
        number == std::floor(number)) {
        value.u.pd.value = A_long(number);
        return value;
    }
    std::string list;
    for (const std::string& choice : choices)
        list += (list.empty() ? "" : ", ") + Quoted(choice);
    throw CliError(Quoted(ParamName(def)) + " has no choice " + Quoted(text) + ": choose " + list +
                   " or a number from 1 to " + std::to_string(choices.size()));
}

PF_ParamDef ParseFloatSlider(const PF_ParamDef& def, PF_ParamDef value, const std::string& text)
{
    const PF_FloatSliderDef& slider = def.u.fs_d;
    double number = 0;
    // from_chars also parses "inf" and "nan", so the finiteness test is needed. The valid range is
    // checked, not the slider range.
    const bool ok = ParseNumber(text, &number) && std::isfinite(number) &&
                    number >= slider.valid_min && number <= slider.valid_max;
    if (!ok)
        throw CliError(Quoted(ParamName(def)) + " takes a number from " +
                       NumberText(slider.valid_min) + " to " + NumberText(slider.valid_max) +
                       ", not " + Quoted(text));
    value.u.fs_d.value = number;
    return value;
}

PF_ParamDef ParseAngle(const PF_ParamDef& def, PF_ParamDef value, const std::string& text)
{
    const PF_AngleDef& angle = def.u.ad;
    double degrees = 0;
    PF_Fixed fixed = 0;
    // 90 degrees becomes 5898240. Text that is not a number, or that falls outside the 32-bit
    // fixed range, fails here.
    bool ok = ParseNumber(text, &degrees) && DegreesToFixed(degrees, &fixed);
    // A declared range narrows what the fixed-point angle holds.
    if (ok && angle.valid_min < angle.valid_max)
        ok = fixed >= angle.valid_min && fixed <= angle.valid_max;
    if (!ok) {
        const bool ranged = angle.valid_min < angle.valid_max;
        // With no declared range, the limits are those of the 32-bit fixed value: INT32_MAX /
        // 65536 is about 32767.99998, so the upper bound is printed as "just under 32768".
        const double low = ranged ? angle.valid_min / 65536.0 : -32768.0;
        const std::string high =
            ranged ? NumberText(angle.valid_max / 65536.0) : std::string("just under 32768");
        throw CliError(Quoted(ParamName(def)) + " takes an angle in degrees from " +
                       NumberText(low) + " to " + high + ", not " + Quoted(text));
    }
    value.u.ad.value = fixed;
    return value;
}

// Returns -1 for any character that is not a hex digit, which makes ParseColor reject the text.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

PF_ParamDef ParseColor(const PF_ParamDef& def, PF_ParamDef value, const std::string& text)
{
    // For a text of any other shape ok starts false, so the loop below never reads it.
    const bool shaped = (text.size() == 7 || text.size() == 9) && text[0] == '#';
    A_u_char bytes[4] = {255, 0, 0, 0}; // alpha, red, green, blue
    bool ok = shaped;
    // count is 3 for #RRGGBB and 4 for #AARRGGBB. Bytes fill from index 4 - count, so a six-digit
    // colour keeps alpha at 255: "#FF8000" gives alpha 255, red 255, green 128, blue 0.
    const size_t count = (text.size() - 1) / 2;
    for (size_t i = 0; ok && i < count; ++i) {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        ok = high >= 0 && low >= 0;
        bytes[4 - count + i] = A_u_char(high * 16 + low);
    }
    if (!ok)
        throw CliError(Quoted(ParamName(def)) + " takes a colour as #RRGGBB or #AARRGGBB, not " +
                       Quoted(text));
    value.u.cd.value = PF_Pixel{bytes[0], bytes[1], bytes[2], bytes[3]};
    return value;
}

// Used only in the message for types that cannot be set.
const char* TypeName(PF_ParamType type)
{
    switch (type) {
    case PF_Param_LAYER:
        return "layer";
    case PF_Param_SLIDER:
        return "slider";
    case PF_Param_FIX_SLIDER:
        return "fixed slider";
    case PF_Param_CHECKBOX:
        return "checkbox";
    case PF_Param_POINT:
        return "point";
    default:
        return "unknown";
    }
}

} // namespace

std::string ParamName(const PF_ParamDef& def)
{
    // The name field need not end with a terminator, so strnlen stops at the array's size.
    return std::string(def.name, strnlen(def.name, sizeof def.name));
}

std::vector<std::string> PopupChoices(const PF_ParamDef& def)
{
    std::vector<std::string> choices;
    const char* names = def.u.pd.u.namesptr;
    std::string current;
    // Splits at '|' and stops after num_choices names. With "Low|Mid|High" and num_choices 2, the
    // result is "Low" and "Mid". Empty names between two bars are kept. A null or empty namesptr
    // gives one empty name when num_choices is positive.
    for (const char* c = names; c && *c && A_long(choices.size()) < def.u.pd.num_choices; ++c) {
        if (*c == '|') {
            choices.push_back(current);
            current.clear();
        } else {
            current += *c;
        }
    }
    // The text after the last bar is the final choice, added only if the count is not yet reached.
    if (A_long(choices.size()) < def.u.pd.num_choices) choices.push_back(current);
    return choices;
}

PF_ParamIndex FindParam(const std::vector<PF_ParamDef>& defs, const std::string& name)
{
    std::string known;
    // The search starts at 1, skipping the input layer, and the first exact match wins. The error
    // lists every name.
    for (size_t i = 1; i < defs.size(); ++i) {
        if (ParamName(defs[i]) == name) return PF_ParamIndex(i);
        known += (known.empty() ? "" : ", ") + Quoted(ParamName(defs[i]));
    }
    throw CliError("no parameter " + Quoted(name) + "; the effect has " +
                   (known.empty() ? std::string("none") : known));
}

PF_ParamDef ParseValue(const PF_ParamDef& def, const PF_ParamDef& current, const std::string& text)
{
    switch (def.param_type) {
    case PF_Param_POPUP:
        return ParsePopup(def, current, text);
    case PF_Param_FLOAT_SLIDER:
        return ParseFloatSlider(def, current, text);
    case PF_Param_ANGLE:
        return ParseAngle(def, current, text);
    case PF_Param_COLOR:
        return ParseColor(def, current, text);
    default:
        throw CliError(Quoted(ParamName(def)) + " is a " + TypeName(def.param_type) +
                       " parameter, which vmhost cannot set");
    }
}

bool DegreesToFixed(double degrees, PF_Fixed* fixed)
{
    if (!std::isfinite(degrees)) return false;
    // std::nearbyint rounds in the current rounding mode without raising the inexact exception.
    // 32768 degrees scales to 2147483648, above INT32_MAX, and is refused.
    const double scaled = std::nearbyint(degrees * 65536.0);
    if (!(scaled >= double(INT32_MIN) && scaled <= double(INT32_MAX))) return false;
    *fixed = PF_Fixed(scaled);
    return true;
}

} // namespace vmcli
