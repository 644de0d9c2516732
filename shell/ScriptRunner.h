// The host's scripting engine: runScript hands it a script and returns the
// text the script produced; alert shows a message through the engine's alert().
// In Premiere Pro neither does anything.
#pragma once

#include "Shell.h"

#include <cstddef>
#include <string>

// The host's script buffer is 16384 bytes; a script longer than this is never
// run, not even in part.
constexpr std::size_t kMaxScriptLength = 16381;

// Replaces every occurrence of search, left to right and without overlap;
// inserted text is not searched again. An empty search replaces nothing.
// Returns the number of replacements.
A_long strReplace(std::string& text, const std::string& search, const std::string& replacement);

// result becomes the script's text; empty when the script failed, could not be
// handed over whole (too long, or holding a NUL) or its result could not be read.
// A missing utility or memory suite throws the int PF_Err_BAD_CALLBACK_PARAM.
void runScript(PF_InData* in_data, std::string script, std::string& result);

// The message arrives as one well-formed script literal, shortened if the
// script buffer cannot hold it.
void alert(PF_InData* in_data, std::string message);
