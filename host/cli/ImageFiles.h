// Image files: PNG through libpng (8 and 16 bits, grey or RGB, with or without
// alpha; palettes, low-bit grey and transparency chunks are expanded) and
// OpenEXR (single part, half or float, R, G, B or Y, with or without A).
// Samples are taken as stored: no gamma or colour-space conversion, and alpha
// is neither premultiplied nor divided out. Images go straight between the
// file and a host world, a few rows at a time. Every failure is a CliError
// naming the file as the user gave it.
#pragma once

#include "InputStream.h"
#include "World.h"

#include <cstdio>
#include <memory>
#include <string>

namespace vmcli {

enum class FileFormat { Png, Exr };

// The format an output path asks for, by its extension (.png or .exr).
FileFormat OutputFormatOf(const std::string& path);

// Reads a PNG or an OpenEXR image, told apart by their first bytes, into a
// new world of the pixel format.
std::unique_ptr<vmhost::World> ReadImage(const std::string& path, A_u_long pixel_format);

// Writes the world into the open file, named in messages as name. PNG has 8
// bits from an 8-bit world and 16 from deeper ones; OpenEXR is float, or
// half. Both carry alpha unless every pixel is opaque.
void WriteImage(FILE* file, const std::string& name, const vmhost::World& world, FileFormat format,
                bool half);

// The formats one by one: the input has been read up to its first bytes,
// head.
std::unique_ptr<vmhost::World> ReadPng(InputStream& input, A_u_long pixel_format);
std::unique_ptr<vmhost::World> ReadExr(InputStream& input, const std::string& head,
                                       A_u_long pixel_format);
void WritePng(FILE* file, const std::string& name, const vmhost::World& world);
void WriteExr(FILE* file, const std::string& name, const vmhost::World& world, bool half);

} // namespace vmcli
