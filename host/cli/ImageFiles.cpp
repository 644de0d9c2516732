#include "ImageFiles.h"

#include "CliError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace vmcli {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kExrMagic[4] = {0x76, 0x2F, 0x31, 0x01};

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

FileFormat OutputFormatOf(const std::string& path)
{
    const std::string extension = Lowercase(std::filesystem::path(path).extension().string());
    if (extension == ".png") return FileFormat::Png;
    if (extension == ".exr") return FileFormat::Exr;
    throw UsageError("cannot write " + path + ": the output must be a .png or .exr file");
}

Image ReadImage(const std::string& path)
{
    unsigned char head[8] = {};
    size_t got = 0;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        got = std::fread(head, 1, sizeof head, file);
        std::fclose(file);
    } else {
        throw CliError("cannot read " + path + ": " + std::strerror(errno));
    }
    if (got == sizeof head && std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0)
        return ReadPng(path);
    if (got >= sizeof kExrMagic && std::memcmp(head, kExrMagic, sizeof kExrMagic) == 0)
        return ReadExr(path);
    throw CliError("cannot read " + path + ": not a PNG or OpenEXR image");
}

PendingFile::PendingFile(std::string target) : target_(std::move(target))
{
    const std::filesystem::path path(target_);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(random()));
        const std::filesystem::path temp =
            path.parent_path() / ("." + path.filename().string() + suffix);
        // "x": never reuse a file that someone else has just made.
        if (FILE* file = std::fopen(temp.string().c_str(), "wbx")) {
            std::fclose(file);
            temp_ = temp.string();
            return;
        }
        if (errno != EEXIST) break;
    }
    throw CliError("cannot write " + target_ + ": " + std::strerror(errno));
}

PendingFile::~PendingFile()
{
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove(temp_, ignored);
    }
}

void PendingFile::Commit()
{
    std::error_code error;
    std::filesystem::rename(temp_, target_, error);
    if (error) throw CliError("cannot write " + target_ + ": " + error.message());
    committed_ = true;
}

} // namespace vmcli
