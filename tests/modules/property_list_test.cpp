// The host's reader and writer of plug-in property lists, against a list
// written out byte by byte as the host reads it.
#include "PropertyList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <stdexcept>

using namespace vmhost;

namespace {

// vm-Tintara's list. Four-character codes are stored as their 32-bit value,
// little-endian, so they read backwards.
// clang-format off
constexpr char kTintara[] =
    "\x01\x00" "\x00\x00\x00\x00" "\x0c\x00\x00\x00"
    "MIB8" "dnik" "\0\0\0\0" "\x04\0\0\0" "TKFe"
    "MIB8" "eman" "\0\0\0\0" "\x0c\0\0\0" "\x0avm-Tintara" "\0"
    "MIB8" "gtac" "\0\0\0\0" "\x0c\0\0\0" "\x08vellmora" "\0\0\0"
    "MIB8" "4668" "\0\0\0\0" "\x0c\0\0\0" "EffectMain" "\0\0"
    "MIB8" "RVPe" "\0\0\0\0" "\x04\0\0\0" "\x02\0\0\0"
    "MIB8" "RVSe" "\0\0\0\0" "\x04\0\0\0" "\x0d\0\x1b\0"
    "MIB8" "REVe" "\0\0\0\0" "\x04\0\0\0" "\0\0\x18\0"
    "MIB8" "FNIe" "\0\0\0\0" "\x04\0\0\0" "\0\0\0\0"
    "MIB8" "OLGe" "\0\0\0\0" "\x04\0\0\0" "\x40\x04\0\x02"
    "MIB8" "2LGe" "\0\0\0\0" "\x04\0\0\0" "\x40\x14\0\x18"
    "MIB8" "ANMe" "\0\0\0\0" "\x10\0\0\0" "\x0cVMRK Tintara" "\0\0\0"
    "MIB8" "LFea" "\0\0\0\0" "\x04\0\0\0" "\x08\0\0\0";
// clang-format on

// Where things sit in it: every 32-bit field after the 10-byte header is
// off 4-byte alignment.
constexpr size_t kNameAt = 30, kEntryAt = 86, kGlobalFlagsAt = 194, kGlobalFlags2At = 214;
// Data of a property that starts at offset X begins at X + kHeader. The damage cases below use
// this to address a property's length, string and padding bytes.
constexpr size_t kHeader = 16; // vendor, key, 0, length

std::vector<uint8_t> TintaraBytes()
{
    // sizeof counts the literal's terminating NUL, which is not part of the list, so one byte is
    // dropped.
    return std::vector<uint8_t>(kTintara, kTintara + sizeof kTintara - 1);
}

// The decoded form of kTintara. The two tests below check the conversion in both directions
// against it.
EffectPropertyList TintaraList()
{
    EffectPropertyList l;
    l.kind = FourCC("eFKT");
    l.name = "vm-Tintara";
    l.category = "vellmora";
    l.entry_point = "EffectMain";
    l.pipl_version = {2, 0};
    l.api_version = {13, 27};
    l.version = 0x180000;
    l.info_flags = 0;
    l.global_flags = 0x2000440;
    l.global_flags2 = 0x18001440;
    l.match_name = "VMRK Tintara";
    l.reserved_info = 8;
    return l;
}

EffectPropertyList Read(const std::vector<uint8_t>& bytes)
{
    // Decoding and interpreting are separate stages, and either one can throw std::runtime_error.
    return ReadEffectProperties(DecodePropertyList(bytes));
}

TEST(PropertyList, WritesTheHostsLayout)
{
    // Pins the numeric value FourCC produces, which is what the encoder stores as a property's
    // 32-bit key.
    EXPECT_EQ(FourCC("eFKT"), 0x65464B54u);
    EXPECT_EQ(EncodePropertyList(EffectProperties(TintaraList())), TintaraBytes());
}

TEST(PropertyList, ReadsTheHostsLayout)
{
    EXPECT_EQ(Read(TintaraBytes()), TintaraList());
}

// 255 is the largest length a one-byte Pascal length prefix can hold. A 256-character name already
// throws while the properties are built, before any encoding.
TEST(PropertyList, LongestPascalStringFitsAndOneMoreDoesNot)
{
    EffectPropertyList l = TintaraList();
    l.match_name.assign(255, 'm');
    EXPECT_EQ(Read(EncodePropertyList(EffectProperties(l))), l);
    l.match_name += 'm';
    EXPECT_THROW(EffectProperties(l), std::runtime_error);
}

// Each case edits a fresh copy of the good bytes, so exactly one fault is present at a time.
struct Damage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
};

TEST(PropertyList, RejectsDamagedLists)
{
    // The list header is 10 bytes, so the first property starts at offset 10. b[6] is the low byte
    // of the count, and 10 + 8 is the first property's third word.
    const Damage cases[] = {
        {"cut short", [](auto& b) { b.pop_back(); }},
        {"a byte after the last property", [](auto& b) { b.push_back(0); }},
        {"count one too many", [](auto& b) { b[6] = 13; }},
        {"header not 1", [](auto& b) { b[0] = 2; }},
        {"third word of a property not 0", [](auto& b) { b[10 + 8] = 1; }},
        {"vendor not 8BIM", [](auto& b) { b[10] = 'X'; }},
        {"length not a multiple of 4", [](auto& b) { b[kNameAt + 12] = 11; }},
        {"Pascal string longer than its data", [](auto& b) { b[kNameAt + kHeader] = 12; }},
        {"padding not zero", [](auto& b) { b[kNameAt + kHeader + 11] = 'x'; }},
        {"entry point without NUL",
         [](auto& b) { b[kEntryAt + kHeader + 10] = b[kEntryAt + kHeader + 11] = 'x'; }},
        {"two properties swapped",
         [](auto& b) {
             // Offsets 4 to 7 of a property hold its key, so swapping them exchanges the two
             // properties' places. Every length and padding rule still holds afterwards, so only
             // the reader's check on property order can reject this list.
             for (size_t i = 4; i < 8; ++i)
                 std::swap(b[kGlobalFlagsAt + i], b[kGlobalFlags2At + i]);
         }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bytes = TintaraBytes();
        d.apply(bytes);
        // Every fault must be reported by throwing; returning a partly read list would not pass.
        EXPECT_THROW(Read(bytes), std::runtime_error);
    }
}

} // namespace
