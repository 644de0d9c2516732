/*
 * Turns command and error codes into text and, for a failed command, throws a CliError with the
 * default failure status. The message joins both names with any text the module left in
 * return_msg. Each name function falls back to the bare number for a value it does not list.
 */
#include "CommandErrors.h"

#include "CliError.h"

#include <cstring>

namespace vmcli {

std::string CommandName(PF_Cmd cmd)
{
    switch (cmd) {
    case PF_Cmd_ABOUT:
        return "PF_Cmd_ABOUT";
    case PF_Cmd_GLOBAL_SETUP:
        return "PF_Cmd_GLOBAL_SETUP";
    case PF_Cmd_GLOBAL_SETDOWN:
        return "PF_Cmd_GLOBAL_SETDOWN";
    case PF_Cmd_PARAMS_SETUP:
        return "PF_Cmd_PARAMS_SETUP";
    case PF_Cmd_SEQUENCE_SETUP:
        return "PF_Cmd_SEQUENCE_SETUP";
    case PF_Cmd_SEQUENCE_SETDOWN:
        return "PF_Cmd_SEQUENCE_SETDOWN";
    case PF_Cmd_RENDER:
        return "PF_Cmd_RENDER";
    case PF_Cmd_USER_CHANGED_PARAM:
        return "PF_Cmd_USER_CHANGED_PARAM";
    case PF_Cmd_SMART_PRE_RENDER:
        return "PF_Cmd_SMART_PRE_RENDER";
    case PF_Cmd_SMART_RENDER:
        return "PF_Cmd_SMART_RENDER";
    default:
        // An unlisted command reads as the word command and its number.
        return "command " + std::to_string(cmd);
    }
}

std::string ErrorName(PF_Err err)
{
    const char* name = nullptr;
    switch (err) {
    case PF_Err_NONE:
        name = "PF_Err_NONE";
        break;
    case PF_Err_OUT_OF_MEMORY:
        name = "PF_Err_OUT_OF_MEMORY";
        break;
    case PF_Err_INTERNAL_STRUCT_DAMAGED:
        name = "PF_Err_INTERNAL_STRUCT_DAMAGED";
        break;
    case PF_Err_INVALID_INDEX:
        name = "PF_Err_INVALID_INDEX";
        break;
    case PF_Err_UNRECOGNIZED_PARAM_TYPE:
        name = "PF_Err_UNRECOGNIZED_PARAM_TYPE";
        break;
    case PF_Err_INVALID_CALLBACK:
        name = "PF_Err_INVALID_CALLBACK";
        break;
    case PF_Err_BAD_CALLBACK_PARAM:
        name = "PF_Err_BAD_CALLBACK_PARAM";
        break;
    case PF_Interrupt_CANCEL:
        name = "PF_Interrupt_CANCEL";
        break;
    default:
        // An unlisted code returns early, without the name-and-number form built below.
        return "error " + std::to_string(err);
    }
    return std::string(name) + " (" + std::to_string(err) + ")";
}

void CheckCommand(PF_Cmd cmd, PF_Err err, const PF_OutData& out)
{
    if (err == PF_Err_NONE) return;
    std::string message = CommandName(cmd) + " failed: " + ErrorName(err);
    // return_msg is a fixed array; strnlen stops at its end, so a message with no terminating null
    // is still cut there, and an empty one adds nothing.
    const std::string text(out.return_msg, strnlen(out.return_msg, sizeof out.return_msg));
    if (!text.empty()) message += ": " + text;
    throw CliError(message);
}

} // namespace vmcli
