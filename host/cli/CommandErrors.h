// Names of the host's commands and error codes, and the one-line report of a
// command that failed.
#pragma once

#include "AE_Effect.h"

#include <string>

namespace vmcli {

std::string CommandName(PF_Cmd cmd);
std::string ErrorName(PF_Err err); // "PF_Err_BAD_CALLBACK_PARAM (516)", or "error 1234"

// Throws a CliError naming the command, the error and the module's message
// (return_msg) when it left one; does nothing for PF_Err_NONE.
void CheckCommand(PF_Cmd cmd, PF_Err err, const PF_OutData& out);

} // namespace vmcli
