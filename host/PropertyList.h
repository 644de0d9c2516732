// The host's plug-in property list (PiPL): its binary layout, the twelve
// properties an effect module lists, and how they follow from what the module
// reports through its entry points. The host reads the list from a Windows
// module's 'PIPL' resource; the build writes that resource with the same code.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vmhost {

class Host;

// A four-character code as the host stores it: the characters' 32-bit value.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kPiplVendor = FourCC("8BIM");
constexpr uint16_t kPiplResourceId = 16000;
constexpr uint16_t kPiplResourceLanguage = 1033;

// One property: its data as stored, padded with zero bytes to a multiple of 4.
struct PiplProperty {
    uint32_t vendor = kPiplVendor;
    uint32_t key = 0;
    std::vector<uint8_t> data;
};

// All numbers little-endian: a 16-bit 1, a 32-bit version 0, a 32-bit count,
// then per property vendor, key, 0, data length and the padded data.
std::vector<uint8_t> EncodePropertyList(const std::vector<PiplProperty>& properties);
// Throws std::runtime_error when the bytes are not exactly one such list.
std::vector<PiplProperty> DecodePropertyList(const std::vector<uint8_t>& bytes);

struct VersionPair {
    uint16_t major = 0, minor = 0;
    bool operator==(const VersionPair&) const = default;
};

// The twelve properties of an effect module, by meaning.
struct EffectPropertyList {
    uint32_t kind = 0;
    std::string name;
    std::string category;
    std::string entry_point;
    VersionPair pipl_version;
    VersionPair api_version;
    uint32_t version = 0;
    uint32_t info_flags = 0;
    uint32_t global_flags = 0;
    uint32_t global_flags2 = 0;
    std::string match_name;
    uint32_t reserved_info = 0;
    bool operator==(const EffectPropertyList&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EffectPropertyList& list);

// The twelve properties in the order the host expects them.
std::vector<PiplProperty> EffectProperties(const EffectPropertyList& list);
// Throws std::runtime_error unless these are exactly the twelve, in order.
EffectPropertyList ReadEffectProperties(const std::vector<PiplProperty>& properties);

// What the module says of itself: its registration call, and the version and
// flags of global setup in After Effects, followed by global setdown. The host
// must play After Effects and not have set the module up yet. Throws
// std::runtime_error when registration or global setup fails.
EffectPropertyList PropertiesReported(Host& host);

// Reads the module's 'PIPL' resource and compares it with what the module
// reports (PropertiesReported, on the same terms): the keys of the properties
// that differ, or why the list is missing or unreadable. Empty when they agree.
std::vector<std::string> CheckPropertyList(Host& host);

} // namespace vmhost
