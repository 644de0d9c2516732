#include "ScriptRunner.h"

#include "AEGP_SuiteHandler.h"
#include "Handlers.h"

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

constexpr std::string_view kAlertStart = "alert('";
constexpr std::string_view kAlertEnd = "');";

// The result text, or empty when the handle does not lock to an address.
std::string LockedText(const AEGP_MemorySuite1* memory, AEGP_MemHandle handle)
{
    void* address = nullptr;
    if (!handle || memory->AEGP_LockMemHandle(handle, &address) || !address) return {};
    return static_cast<const char*>(address);
}

// Bytes of the escape or UTF-8 sequence starting at i of an escaped literal,
// where every backslash starts an escape.
std::size_t UnitLength(const std::string& literal, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(literal[i]);
    if (lead == '\\') return literal.compare(i + 1, 1, "u") == 0 ? 6 : 2;
    const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < expected && i + n < literal.size() &&
           (static_cast<unsigned char>(literal[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Cuts the literal to at most limit bytes, between whole escapes and characters.
void Shorten(std::string& literal, std::size_t limit)
{
    if (literal.size() <= limit) return;
    std::size_t end = 0;
    while (end < literal.size()) {
        const std::size_t next = end + UnitLength(literal, end);
        if (next > limit) break;
        end = next;
    }
    literal.resize(end);
}

} // namespace

A_long strReplace(std::string& text, const std::string& search, const std::string& replacement)
{
    if (search.empty()) return 0;
    std::string replaced;
    std::size_t count = 0;
    std::size_t from = 0;
    for (std::size_t at = text.find(search); at != std::string::npos;
         at = text.find(search, from)) {
        replaced.append(text, from, at - from).append(replacement);
        from = at + search.size();
        ++count;
    }
    if (count == 0) return 0;
    replaced.append(text, from);
    text.swap(replaced);
    return A_long(std::min<std::size_t>(count, INT_MAX));
}

void runScript(PF_InData* in_data, std::string script, std::string& result)
{
    if (IsPremiere(in_data)) return;
    AEGP_SuiteHandler suites(in_data->pica_basicP);
    // Cutting a script could run something its author never wrote.
    if (script.size() > kMaxScriptLength || script.find('\0') != std::string::npos) {
        result.clear();
        return;
    }

    // Both suites before the script runs: a missing one must not strand a result handle.
    const AEGP_UtilitySuite11* utility = suites.UtilitySuite11();
    const AEGP_MemorySuite1* memory = suites.MemorySuite1();
    AEGP_MemHandle handle = nullptr;
    const PF_Err err = utility->AEGP_ExecuteScript(0, script.c_str(), false, &handle, nullptr);
    std::string text = err ? std::string() : LockedText(memory, handle);
    if (handle) memory->AEGP_FreeMemHandle(handle);
    result = std::move(text);
}

void alert(PF_InData* in_data, std::string message)
{
    strReplace(message, std::string(1, '\0'), "");
    // Backslashes first, so that the escapes below stay escapes and a final
    // backslash cannot swallow the closing quote.
    strReplace(message, "\\", "\\\\");
    strReplace(message, "'", "\"");
    strReplace(message, "\r", "\\r");
    strReplace(message, "\n", "\\n");
    strReplace(message, "\t", " ");
    // Line terminators to the script engine, like CR and LF.
    strReplace(message, "\xE2\x80\xA8", "\\u2028");
    strReplace(message, "\xE2\x80\xA9", "\\u2029");
    Shorten(message, kMaxScriptLength - kAlertStart.size() - kAlertEnd.size());

    std::string script;
    script.append(kAlertStart).append(message).append(kAlertEnd);
    std::string result;
    runScript(in_data, std::move(script), result);
}
