// Image files: PNG through libpng (8 and 16 bits, grey or RGB, with or without
// alpha; palettes and low-bit grey are expanded) and OpenEXR (half or float,
// R, G, B or Y, with or without A). Samples are taken as stored: no gamma or
// colour-space conversion, and alpha is neither premultiplied nor divided out.
// Every failure is a CliError naming the file.
#pragma once

#include "Image.h"

#include <string>

namespace vmcli {

enum class FileFormat { Png, Exr };

// The format an output path asks for, by its extension (.png or .exr).
FileFormat OutputFormatOf(const std::string& path);

// Reads a PNG or an OpenEXR image, told apart by their first bytes.
Image ReadImage(const std::string& path);
Image ReadPng(const std::string& path);
Image ReadExr(const std::string& path);

// channels: 1 grey (from red), 2 grey and alpha, 3 RGB, 4 RGBA. The image is
// U8 or U16; the PNG has that bit depth.
void WritePng(const std::string& path, const Image& image, int channels);
// A float image as R, G, B (and A when the image has alpha), half or float.
void WriteExr(const std::string& path, const Image& image, bool half);

// A file written under a temporary name beside its target, which Commit()
// renames over the target; until then the target is untouched, and a pending
// file that is never committed is removed.
class PendingFile {
  public:
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& Path() const { return temp_; }
    void Commit();

  private:
    std::string target_;
    std::string temp_;
    bool committed_ = false;
};

} // namespace vmcli
