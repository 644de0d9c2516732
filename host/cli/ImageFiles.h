// Image files: PNG through libpng (8 and 16 bits, grey or RGB, with or without
// alpha; palettes, low-bit grey and transparency chunks are expanded) and
// OpenEXR (single part, half or float, R, G, B or Y, with or without A).
// Samples are taken as stored: no gamma or colour-space conversion, and alpha
// is neither premultiplied nor divided out. Images go straight between the
// file and a host world, a few rows at a time. What an input says about its
// image beyond the pixels is written again into an output of its own format.
// Every failure is a CliError naming the file as the user gave it.
#pragma once

#include "InputStream.h"
#include "World.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vmcli {

enum class FileFormat { Png, Exr };

// What a PNG says about how to show its samples and the size of its pixels,
// and an OpenEXR's header; each defined beside its format's reader and writer.
struct PngDescription;
struct ExrDescription;

// An input's description: the part of its own format, the other one empty.
struct ImageDescription {
    std::shared_ptr<const PngDescription> png;
    std::shared_ptr<const ExrDescription> exr;
};

// The format an output path asks for, by its extension (.png or .exr).
FileFormat OutputFormatOf(const std::string& path);

// Reads a PNG or an OpenEXR image, told apart by their first bytes, into a
// new world of the pixel format, and its description when asked.
std::unique_ptr<vmhost::World> ReadImage(const std::string& path, A_u_long pixel_format,
                                         ImageDescription* description = nullptr);

// Writes the world into the open file, named in messages as name. PNG has 8
// bits from an 8-bit world and 16 from deeper ones; OpenEXR is float, or
// half. Both carry alpha unless every pixel is opaque. The description's part
// of the output's format is written with the pixels.
void WriteImage(FILE* file, const std::string& name, const vmhost::World& world, FileFormat format,
                bool half, const ImageDescription& description);

// The formats one by one: the input has been read up to its first bytes,
// head. A description, when asked, is set once the image is read; one given
// to a writer may be null.
std::unique_ptr<vmhost::World> ReadPng(InputStream& input, A_u_long pixel_format,
                                       std::shared_ptr<const PngDescription>* description);
std::unique_ptr<vmhost::World> ReadExr(InputStream& input, const std::string& head,
                                       A_u_long pixel_format,
                                       std::shared_ptr<const ExrDescription>* description);
void WritePng(FILE* file, const std::string& name, const vmhost::World& world,
              const PngDescription* description);
void WriteExr(FILE* file, const std::string& name, const vmhost::World& world, bool half,
              const ExrDescription* description);

} // namespace vmcli
