/*
 * Chooses an output format from a path's extension, tells a PNG input from an OpenEXR one by its
 * first bytes, and hands the stream to that format's reader. Writing goes to the writer of the
 * chosen format. The input is read once from the front, so detection consumes the first bytes: the
 * PNG reader gets the stream just past them, and the OpenEXR reader is also given them as head.
 */
#include "ImageFiles.h"

#include "CliError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace vmcli {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kExrMagic[4] = {0x76, 0x2F, 0x31, 0x01};

// Each byte goes through unsigned char, because std::tolower is undefined for negative values
// other than EOF.
std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

FileFormat OutputFormatOf(const std::string& path)
{
    // The comparison ignores case, so "out.PNG" gives Png; a path with no extension or any other
    // extension throws.
    const std::string extension = Lowercase(std::filesystem::path(path).extension().string());
    if (extension == ".png") return FileFormat::Png;
    if (extension == ".exr") return FileFormat::Exr;
    throw UsageError("cannot write " + path + ": the output must be a .png or .exr file");
}

std::unique_ptr<vmhost::World> ReadImage(const std::string& path, A_u_long pixel_format,
                                         ImageDescription* description)
{
    // Both parts are cleared first, so after a successful read only the part of the format that
    // was read is set.
    if (description) *description = {};
    InputStream input(path);
    std::string head(sizeof kPngSignature, '\0');
    // A short file shrinks head to the bytes actually read: a five-byte file cannot match the PNG
    // signature but can still pass the four-byte OpenEXR test.
    head.resize(input.Read(head.data(), head.size()));
    // A read failure is reported before the format tests, so it is never shown as "not a PNG or
    // OpenEXR image".
    if (input.Error()) throw CliError("cannot read " + path + ": " + std::strerror(input.Error()));
    if (head.size() == sizeof kPngSignature &&
        std::memcmp(head.data(), kPngSignature, sizeof kPngSignature) == 0)
        return ReadPng(input, pixel_format, description ? &description->png : nullptr);
    if (head.size() >= sizeof kExrMagic &&
        std::memcmp(head.data(), kExrMagic, sizeof kExrMagic) == 0)
        return ReadExr(input, head, pixel_format, description ? &description->exr : nullptr);
    throw CliError("cannot read " + path + ": not a PNG or OpenEXR image");
}

void WriteImage(FILE* file, const std::string& name, const vmhost::World& world, FileFormat format,
                bool half, const ImageDescription& description)
{
    // half matters only for OpenEXR. The description part may be null when the input had the other
    // format.
    if (format == FileFormat::Exr)
        WriteExr(file, name, world, half, description.exr.get());
    else
        WritePng(file, name, world, description.png.get());
}

} // namespace vmcli
