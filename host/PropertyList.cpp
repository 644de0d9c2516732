/*
 * Converts between the flat bytes of a property list resource and PiplProperty records, and
 * between those records and the twelve typed fields of an EffectPropertyList. Writing runs
 * EffectProperties and then EncodePropertyList. Reading runs DecodePropertyList and then
 * ReadEffectProperties, and each stage throws std::runtime_error at the first thing out of shape.
 * CheckPropertyList joins both sides: it decodes the module's resource, asks the live module for
 * the same twelve fields through PropertiesReported, and names each field that differs. Each kind
 * of property data has a matched writer and reader pair below, so the two layouts stay in step.
 */
#include "PropertyList.h"

#include "Host.h"

#include <cstring>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace vmhost {
namespace {

// Keys of the twelve properties. FourCC packs the first character into the top byte, so CodeText
// below turns each key back into its four letters for messages.
constexpr uint32_t kKind = FourCC("kind");
constexpr uint32_t kName = FourCC("name");
constexpr uint32_t kCategory = FourCC("catg");
constexpr uint32_t kCodeWin64 = FourCC("8664");
constexpr uint32_t kPiplVersion = FourCC("ePVR");
constexpr uint32_t kApiVersion = FourCC("eSVR");
constexpr uint32_t kEffectVersion = FourCC("eVER");
constexpr uint32_t kInfoFlags = FourCC("eINF");
constexpr uint32_t kGlobalFlags = FourCC("eGLO");
constexpr uint32_t kGlobalFlags2 = FourCC("eGL2");
constexpr uint32_t kMatchName = FourCC("eMNA");
constexpr uint32_t kReservedInfo = FourCC("aeFL");

// Resource data has no alignment to speak of: every field is copied out byte
// by byte, never read through a cast.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    // Writes the low `bytes` bytes of value, least significant first: PutLE(out, 0x1234, 2)
    // appends 0x34 and then 0x12.
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t GetLE(const uint8_t* at, int bytes)
{
    // Copying into a zeroed buffer first leaves the unused high bytes 0 for short reads. The loop
    // then builds the value from the last byte down, so {0x34, 0x12} read as 2 bytes gives 0x1234.
    uint8_t raw[4] = {};
    std::memcpy(raw, at, size_t(bytes));
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | raw[i];
    return value;
}

std::string CodeText(uint32_t code)
{
    std::string text;
    // Takes the top byte first, undoing FourCC: FourCC("name") comes back as "name".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char(code >> shift);
    return text;
}

void PadTo4(std::vector<uint8_t>& data)
{
    // Appends zero bytes up to the next multiple of 4. A vector that is already aligned, including
    // an empty one, is left as it is.
    while (data.size() % 4)
        data.push_back(0);
}

PiplProperty Number(uint32_t key, uint32_t value)
{
    // Four little-endian bytes, already a multiple of 4, so no padding is added.
    PiplProperty p{kPiplVendor, key, {}};
    PutLE(p.data, value, 4);
    return p;
}

PiplProperty Versions(uint32_t key, VersionPair v)
{
    PiplProperty p{kPiplVendor, key, {}};
    // Major first, then minor, two bytes each: {2, 0} becomes 02 00 00 00.
    PutLE(p.data, v.major, 2);
    PutLE(p.data, v.minor, 2);
    return p;
}

PiplProperty PascalString(uint32_t key, const std::string& text)
{
    // The length has to fit in the single leading byte, so 255 characters is the limit.
    if (text.size() > 255) throw std::runtime_error("'" + CodeText(key) + "' is too long");
    PiplProperty p{kPiplVendor, key, {}};
    // For example, "Blur" gives a length byte of 4, four characters, then three zero bytes to
    // reach 8.
    p.data.push_back(uint8_t(text.size()));
    for (char c : text)
        p.data.push_back(uint8_t(c));
    PadTo4(p.data);
    return p;
}

PiplProperty CString(uint32_t key, const std::string& text)
{
    // The text, a terminating NUL, then padding: "Main" takes 5 bytes and is padded to 8.
    PiplProperty p{kPiplVendor, key, {text.begin(), text.end()}};
    p.data.push_back(0);
    PadTo4(p.data);
    return p;
}

[[noreturn]] void Malformed(const PiplProperty& p, const char* what)
{
    throw std::runtime_error("property '" + CodeText(p.key) + "': " + what);
}

bool ZeroFrom(const std::vector<uint8_t>& data, size_t from)
{
    // True when every byte from `from` on is zero, and also when `from` is at or past the end.
    for (size_t i = from; i < data.size(); ++i)
        if (data[i] != 0) return false;
    return true;
}

void ExpectPadded(const PiplProperty& p, size_t used)
{
    // The data must be exactly `used` rounded up to a multiple of 4, with only zeros after the
    // used bytes. A `used` of 5 demands 8 bytes ending in three zeros; a `used` of 8 demands
    // exactly 8. Extra padding and stray bytes in the pad are both rejected.
    if (p.data.size() != (used + 3) / 4 * 4 || !ZeroFrom(p.data, used))
        Malformed(p, "padding is not zero bytes up to a multiple of 4");
}

uint32_t ReadNumber(const PiplProperty& p)
{
    // Both numeric readers demand exactly four bytes, matching what Number and Versions write.
    if (p.data.size() != 4) Malformed(p, "not a 32-bit value");
    return GetLE(p.data.data(), 4);
}

VersionPair ReadVersions(const PiplProperty& p)
{
    if (p.data.size() != 4) Malformed(p, "not two 16-bit values");
    return {uint16_t(GetLE(p.data.data(), 2)), uint16_t(GetLE(p.data.data() + 2, 2))};
}

std::string ReadPascalString(const PiplProperty& p)
{
    if (p.data.empty()) Malformed(p, "empty");
    // The first byte is the length. A length that claims more characters than the data holds is
    // reported as such, before the padding check runs.
    const size_t length = p.data[0];
    if (1 + length > p.data.size()) Malformed(p, "string runs past its data");
    ExpectPadded(p, 1 + length);
    return std::string(p.data.begin() + 1, p.data.begin() + 1 + std::ptrdiff_t(length));
}

std::string ReadCString(const PiplProperty& p)
{
    size_t length = 0;
    // Scans to the first NUL. With no NUL at all the data is rejected, so empty data fails here
    // too. ExpectPadded then requires the NUL plus padding to fill the rest: "Main" needs exactly
    // 8 bytes, "abc" exactly 4.
    while (length < p.data.size() && p.data[length] != 0)
        ++length;
    if (length == p.data.size()) Malformed(p, "string has no terminating NUL");
    ExpectPadded(p, length + 1);
    return std::string(p.data.begin(), p.data.begin() + std::ptrdiff_t(length));
}

} // namespace

std::vector<uint8_t> EncodePropertyList(const std::vector<PiplProperty>& properties)
{
    std::vector<uint8_t> out;
    // The header is a 16-bit 1, a 32-bit 0 and a 32-bit count, 10 bytes in all. The count is the
    // number of properties, not bytes.
    PutLE(out, 1, 2);
    PutLE(out, 0, 4);
    PutLE(out, uint32_t(properties.size()), 4);
    for (const PiplProperty& p : properties) {
        // Each property's data must already be padded, as the builders above ensure, and the
        // length written is the padded length. One 4-byte Number gives 10 + 16 + 4 = 30 bytes in
        // all.
        if (p.data.size() % 4) Malformed(p, "data is not padded to a multiple of 4");
        PutLE(out, p.vendor, 4);
        PutLE(out, p.key, 4);
        PutLE(out, 0, 4);
        PutLE(out, uint32_t(p.data.size()), 4);
        out.insert(out.end(), p.data.begin(), p.data.end());
    }
    return out;
}

std::vector<PiplProperty> DecodePropertyList(const std::vector<uint8_t>& bytes)
{
    // The list header is 10 bytes. Each property has a 16-byte header of vendor, key, a zero word
    // and data length.
    constexpr size_t kHeader = 10, kPropertyHeader = 16;
    if (bytes.size() < kHeader) throw std::runtime_error("property list shorter than its header");
    if (GetLE(bytes.data(), 2) != 1 || GetLE(bytes.data() + 2, 4) != 0)
        throw std::runtime_error("property list header is not 1, 0");
    // The count is only trusted as far as the bytes go. Each property is checked against the bytes
    // left before it is read, so a count larger than the data throws rather than reading past the
    // end.
    const uint32_t count = GetLE(bytes.data() + 6, 4);
    std::vector<PiplProperty> properties;
    size_t at = kHeader;
    for (uint32_t i = 0; i < count; ++i) {
        // `at` never exceeds bytes.size(): it starts at 10, after the size check, and each advance
        // is checked first. So this unsigned subtraction cannot wrap.
        if (bytes.size() - at < kPropertyHeader)
            throw std::runtime_error("property " + std::to_string(i + 1) + " runs past the end");
        PiplProperty p;
        p.vendor = GetLE(&bytes[at], 4);
        p.key = GetLE(&bytes[at + 4], 4);
        const uint32_t reserved = GetLE(&bytes[at + 8], 4);
        const uint32_t length = GetLE(&bytes[at + 12], 4);
        at += kPropertyHeader;
        // p.key is already set, so Malformed can name the property in its message.
        if (reserved != 0) Malformed(p, "third word is not 0");
        if (length % 4) Malformed(p, "length is not a multiple of 4");
        if (bytes.size() - at < length) Malformed(p, "data runs past the end");
        p.data.assign(bytes.begin() + std::ptrdiff_t(at),
                      bytes.begin() + std::ptrdiff_t(at + length));
        at += length;
        properties.push_back(std::move(p));
    }
    // Trailing bytes are an error too, so a decoded list accounts for every byte of the resource.
    if (at != bytes.size()) throw std::runtime_error("bytes left after the last property");
    return properties;
}

std::vector<PiplProperty> EffectProperties(const EffectPropertyList& list)
{
    // This order must stay in step with kOrder and the index reads in ReadEffectProperties. Every
    // entry gets vendor kPiplVendor from the builders. PascalString throws when the name, category
    // or match name is over 255 characters.
    return {
        Number(kKind, list.kind),
        PascalString(kName, list.name),
        PascalString(kCategory, list.category),
        CString(kCodeWin64, list.entry_point),
        Versions(kPiplVersion, list.pipl_version),
        Versions(kApiVersion, list.api_version),
        Number(kEffectVersion, list.version),
        Number(kInfoFlags, list.info_flags),
        Number(kGlobalFlags, list.global_flags),
        Number(kGlobalFlags2, list.global_flags2),
        PascalString(kMatchName, list.match_name),
        Number(kReservedInfo, list.reserved_info),
    };
}

EffectPropertyList ReadEffectProperties(const std::vector<PiplProperty>& properties)
{
    // The exact sequence a list must have. Position is checked, not just presence, so a duplicate
    // or reordered key fails at its index.
    static constexpr uint32_t kOrder[] = {
        kKind,          kName,      kCategory,    kCodeWin64,    kPiplVersion, kApiVersion,
        kEffectVersion, kInfoFlags, kGlobalFlags, kGlobalFlags2, kMatchName,   kReservedInfo};
    if (properties.size() != std::size(kOrder))
        throw std::runtime_error(std::to_string(properties.size()) + " properties, not 12");
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].key != kOrder[i])
            throw std::runtime_error("property " + std::to_string(i + 1) + " is '" +
                                     CodeText(properties[i].key) + "', not '" +
                                     CodeText(kOrder[i]) + "'");
        // Key and vendor are checked for all twelve before any data is read, so an order error is
        // reported ahead of a malformed value.
        if (properties[i].vendor != kPiplVendor) Malformed(properties[i], "vendor is not '8BIM'");
    }
    EffectPropertyList list;
    // Each reader checks the size and padding of its own property, so a property with the right
    // key but the wrong shape still throws here.
    list.kind = ReadNumber(properties[0]);
    list.name = ReadPascalString(properties[1]);
    list.category = ReadPascalString(properties[2]);
    list.entry_point = ReadCString(properties[3]);
    list.pipl_version = ReadVersions(properties[4]);
    list.api_version = ReadVersions(properties[5]);
    list.version = ReadNumber(properties[6]);
    list.info_flags = ReadNumber(properties[7]);
    list.global_flags = ReadNumber(properties[8]);
    list.global_flags2 = ReadNumber(properties[9]);
    list.match_name = ReadPascalString(properties[10]);
    list.reserved_info = ReadNumber(properties[11]);
    return list;
}

EffectPropertyList PropertiesReported(Host& host)
{
    // The flags compared come from After Effects' global setup, so any other host is refused
    // outright.
    if (host.Application() != App::AfterEffects)
        throw std::runtime_error("the property list holds After Effects' flags");
    // Registration runs first and fills what Registered() returns below. Global setup then fills
    // out with the version and flags. A nonzero PF_Err from either becomes an exception carrying
    // its number.
    if (PF_Err err = host.RegisterModule())
        throw std::runtime_error("registration failed: " + std::to_string(err));
    PF_OutData out{};
    if (PF_Err err = host.GlobalSetup(&out))
        throw std::runtime_error("global setup failed: " + std::to_string(err));
    // Setdown follows at once. out is a local copy of what setup reported, so it can still be read
    // afterwards.
    host.GlobalSetdown();

    const Registration& r = host.Registered();
    EffectPropertyList list;
    list.kind = uint32_t(r.kind);
    list.name = r.name;
    list.category = r.category;
    list.entry_point = r.entry_point;
    // Neither of these comes from the module: the list version is always 2.0 and the info flags
    // always 0. A resource holding other values there therefore always differs.
    list.pipl_version = {2, 0};
    list.api_version = {uint16_t(r.api_major), uint16_t(r.api_minor)};
    list.version = out.my_version;
    list.info_flags = 0;
    list.global_flags = uint32_t(out.out_flags);
    list.global_flags2 = uint32_t(out.out_flags2);
    list.match_name = r.match_name;
    list.reserved_info = uint32_t(r.reserved);
    return list;
}

std::vector<std::string> CheckPropertyList(Host& host)
{
    const std::vector<uint8_t> resource = host.TheModule().PropertyListResource();
    // Both ways of failing to get a list come back as a single message in place of the keys, not
    // as an exception.
    if (resource.empty()) return {"no 'PIPL' resource"};
    EffectPropertyList listed;
    try {
        // Decode and read errors are caught and returned as text. Errors from PropertiesReported
        // below are not caught and reach the caller.
        listed = ReadEffectProperties(DecodePropertyList(resource));
    } catch (const std::exception& e) {
        return {e.what()};
    }
    const EffectPropertyList reported = PropertiesReported(host);
    std::vector<std::string> differ;
    // Records the key of each field that differs, in list order, using the same four-character
    // keys as the resource.
    auto compare = [&](const char* key, bool same) {
        if (!same) differ.push_back(key);
    };
    compare("kind", listed.kind == reported.kind);
    compare("name", listed.name == reported.name);
    compare("catg", listed.category == reported.category);
    compare("8664", listed.entry_point == reported.entry_point);
    compare("ePVR", listed.pipl_version == reported.pipl_version);
    compare("eSVR", listed.api_version == reported.api_version);
    compare("eVER", listed.version == reported.version);
    compare("eINF", listed.info_flags == reported.info_flags);
    compare("eGLO", listed.global_flags == reported.global_flags);
    compare("eGL2", listed.global_flags2 == reported.global_flags2);
    compare("eMNA", listed.match_name == reported.match_name);
    compare("aeFL", listed.reserved_info == reported.reserved_info);
    return differ;
}

std::ostream& operator<<(std::ostream& out, const EffectPropertyList& l)
{
    // Formats into a private stream, so the hex, showbase and dec switches never touch the
    // caller's stream flags. kind prints as its four letters, both version pairs as decimal
    // major.minor, and the other numbers in hex.
    std::ostringstream s;
    s << std::hex << std::showbase << "{kind " << CodeText(l.kind) << ", name \"" << l.name
      << "\", catg \"" << l.category << "\", 8664 \"" << l.entry_point << "\", ePVR " << std::dec
      << l.pipl_version.major << '.' << l.pipl_version.minor << ", eSVR " << l.api_version.major
      << '.' << l.api_version.minor << std::hex << ", eVER " << l.version << ", eINF "
      << l.info_flags << ", eGLO " << l.global_flags << ", eGL2 " << l.global_flags2 << ", eMNA \""
      << l.match_name << "\", aeFL " << l.reserved_info << '}';
    return out << s.str();
}

} // namespace vmhost
