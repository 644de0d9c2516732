// Parameters by the names the effect declares, and values from text as a
// person types them: popups by choice text or 1-based number, float sliders
// as numbers within their valid range, angles in degrees, colours as #RRGGBB
// or #AARRGGBB.
#pragma once

#include "AE_Effect.h"

#include <string>
#include <vector>

namespace vmcli {

std::string ParamName(const PF_ParamDef& def);

// The choices of a popup, from its '|'-separated text.
std::vector<std::string> PopupChoices(const PF_ParamDef& def);

// Index of the parameter with this name (never the input layer, index 0).
PF_ParamIndex FindParam(const std::vector<PF_ParamDef>& defs, const std::string& name);

// The parameter's record with its value set from text. def is the
// definition as the effect added it; current holds the value so far.
PF_ParamDef ParseValue(const PF_ParamDef& def, const PF_ParamDef& current, const std::string& text);

// Degrees as a 16.16 fixed-point angle; false when it does not fit.
bool DegreesToFixed(double degrees, PF_Fixed* fixed);

} // namespace vmcli
