/*
 * Escapes text byte by byte: bytes from 0x20 up, except 0x7F, pass unchanged, those above 0x7F
 * included; newline, return and tab become \n, \r and \t; every other byte becomes \x and two hex
 * digits.
 */
#include "CliError.h"

#include <cstdio>

namespace vmcli {

std::string Escaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            escaped += c;
        } else if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\t') {
            escaped += "\\t";
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", unsigned(byte));
            escaped += code;
        }
    }
    return escaped;
}

} // namespace vmcli
