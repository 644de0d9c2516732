// PNG through libpng, a row at a time. libpng reports errors by longjmp back
// to a setjmp, so the functions that call into it hold nothing with a
// destructor, and the callbacks it calls throw nothing: the jump then
// crosses only libpng's own frames.
#include "CliError.h"
#include "HostPixels.h"
#include "ImageFiles.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vmcli {

// What a PNG says about how to show its samples (gAMA, cHRM, sRGB, iCCP), the
// size of its pixels (pHYs) and the bits of its samples that count (sBIT),
// as libpng reads them.
struct PngDescription {
    int color_type = 0;     // as stored
    int sample_depth = 0;   // of the samples as read: 8 or 16
    png_uint_32 chunks = 0; // the PNG_INFO_ flags of those below that it has
    png_fixed_point gamma = 0;
    png_fixed_point chromaticities[8] = {}; // x and y of white, red, green, blue
    int srgb_intent = 0;
    std::string icc_name;
    std::vector<png_byte> icc_profile;
    png_uint_32 pixels_per_unit_x = 0;
    png_uint_32 pixels_per_unit_y = 0;
    int unit = 0;
    png_color_8 significant_bits = {};
};

namespace {

// deflate, PNG's compression, never makes a stream more than 1032 times
// smaller than its data.
constexpr uint64_t kDeflateMaxRatio = 1032;

// What libpng's callbacks share with the code around it.
struct PngContext {
    char message[200];
    InputStream* input = nullptr;
    bool truncated = false;
    FILE* output = nullptr;
    int write_error = 0;
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(context->message, sizeof context->message, "%s", message);
    if (std::strcmp(message, "Not enough image data") == 0) context->truncated = true;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, size_t length)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    if (context->input->Read(data, length) == length) return;
    if (!context->input->Error()) context->truncated = true;
    png_error(png, context->input->Error() ? std::strerror(context->input->Error()) : "truncated");
}

void WriteData(png_structp png, png_bytep data, size_t length)
{
    auto* context = static_cast<PngContext*>(png_get_error_ptr(png));
    if (std::fwrite(data, 1, length, context->output) == length) return;
    context->write_error = errno ? errno : EIO;
    png_error(png, std::strerror(context->write_error));
}

void FlushData(png_structp) {}

struct PngHeader {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int color_type = 0;          // as stored
    int file_bits_per_pixel = 0; // as stored, before expansion
    int bit_depth = 0;           // of the expanded RGBA rows: 8 or 16
    int passes = 1;
    size_t row_bytes = 0;
};

// The header, and libpng set to expand every kind of PNG into RGBA rows of 8
// or 16-bit samples in the machine's byte order.
bool ReadPngHeader(png_structp png, png_infop info, PngContext* context, PngHeader* header)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, context, ReadData);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->color_type = png_get_color_type(png, info);
    header->file_bits_per_pixel = png_get_channels(png, info) * png_get_bit_depth(png, info);
    png_set_expand(png); // palette to RGB, grey under 8 bits to 8, transparency to alpha
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    if constexpr (std::endian::native == std::endian::little) png_set_swap(png);
    header->passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->bit_depth = png_get_bit_depth(png, info);
    header->row_bytes = png_get_rowbytes(png, info);
    return true;
}

using RowSink = void (*)(void* sink, int y, const png_byte* row);

// Every row to the sink, top to bottom. An interlaced image is gathered whole
// in rows (height rows of row_bytes) first; otherwise rows holds one row.
bool ReadPngRows(png_structp png, const PngHeader* header, png_bytep rows, RowSink sink,
                 void* sink_context)
{
    if (setjmp(png_jmpbuf(png))) return false;
    const int height = int(header->height);
    if (header->passes == 1) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, rows, nullptr);
            sink(sink_context, y, rows);
        }
    } else {
        for (int pass = 0; pass < header->passes; ++pass)
            for (int y = 0; y < height; ++y)
                png_read_row(png, rows + size_t(y) * header->row_bytes, nullptr);
        for (int y = 0; y < height; ++y)
            sink(sink_context, y, rows + size_t(y) * header->row_bytes);
    }
    png_read_end(png, nullptr);
    return true;
}

void PutRow(void* rows, int y, const png_byte* row)
{
    static_cast<const RowsIn*>(rows)->Put(y, row);
}

// The chunks as libpng read them; its getters raise no errors.
void Describe(png_structp png, png_infop info, const PngHeader& header, PngDescription& d)
{
    d.color_type = header.color_type;
    d.sample_depth = header.bit_depth;
    if (png_get_gAMA_fixed(png, info, &d.gamma)) d.chunks |= PNG_INFO_gAMA;
    png_fixed_point* c = d.chromaticities;
    if (png_get_cHRM_fixed(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]))
        d.chunks |= PNG_INFO_cHRM;
    if (png_get_sRGB(png, info, &d.srgb_intent)) d.chunks |= PNG_INFO_sRGB;
    png_charp icc_name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 profile_size = 0;
    if (png_get_iCCP(png, info, &icc_name, &compression, &profile, &profile_size)) {
        d.chunks |= PNG_INFO_iCCP;
        d.icc_name = icc_name;
        d.icc_profile.assign(profile, profile + profile_size);
    }
    if (png_get_pHYs(png, info, &d.pixels_per_unit_x, &d.pixels_per_unit_y, &d.unit))
        d.chunks |= PNG_INFO_pHYs;
    png_color_8p bits = nullptr;
    if (png_get_sBIT(png, info, &bits)) {
        d.chunks |= PNG_INFO_sBIT;
        d.significant_bits = *bits;
    }
}

struct PngOutput {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 0;
    bool alpha = false;
    const PngDescription* description = nullptr; // the input's
};

// The input's chunks that an RGB or RGBA output can carry, with the values
// libpng read. libpng reads an sRGB chunk as also giving the gAMA and cHRM
// values it implies, whether the file has those chunks or not: an sRGB output
// carries the three. A grey input's ICC profile is a GRAY one, which PNG
// forbids on colour images: it is left out. The significant bits of the
// input's samples still count only at the depth they were read at.
void SetDescription(png_structp png, png_infop info, const PngDescription& d,
                    const PngOutput& output)
{
    const bool colour = (d.color_type & PNG_COLOR_MASK_COLOR) != 0;
    if ((d.chunks & PNG_INFO_iCCP) && colour)
        png_set_iCCP(png, info, d.icc_name.c_str(), PNG_COMPRESSION_TYPE_BASE, d.icc_profile.data(),
                     png_uint_32(d.icc_profile.size()));
    else if (d.chunks & PNG_INFO_sRGB)
        png_set_sRGB_gAMA_and_cHRM(png, info, d.srgb_intent);
    if (!(d.chunks & PNG_INFO_sRGB)) {
        if (d.chunks & PNG_INFO_gAMA) png_set_gAMA_fixed(png, info, d.gamma);
        const png_fixed_point* c = d.chromaticities;
        if (d.chunks & PNG_INFO_cHRM)
            png_set_cHRM_fixed(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    }
    if (d.chunks & PNG_INFO_pHYs)
        png_set_pHYs(png, info, d.pixels_per_unit_x, d.pixels_per_unit_y, d.unit);
    if ((d.chunks & PNG_INFO_sBIT) && output.bit_depth == d.sample_depth) {
        png_color_8 bits = d.significant_bits;
        if (!colour) bits.red = bits.green = bits.blue = bits.gray;
        if (!(d.color_type & PNG_COLOR_MASK_ALPHA)) bits.alpha = png_byte(output.bit_depth);
        png_set_sBIT(png, info, &bits);
    }
}

using RowSource = void (*)(void* source, int y, png_byte* row);

bool WritePngRows(png_structp png, png_infop info, PngContext* context, const PngOutput* output,
                  png_bytep row, RowSource source, void* source_context)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, context, WriteData, FlushData);
    png_set_IHDR(png, info, output->width, output->height, output->bit_depth,
                 output->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (output->description) SetDescription(png, info, *output->description, *output);
    png_write_info(png, info);
    // Rows come as RGBA in the machine's byte order.
    if (!output->alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    if (output->bit_depth == 16 && std::endian::native == std::endian::little) png_set_swap(png);
    for (int y = 0; y < int(output->height); ++y) {
        source(source_context, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

void GetRow(void* rows, int y, png_byte* row)
{
    static_cast<const RowsOut*>(rows)->Get(y, row);
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

CliError ReadError(const PngContext& context, const std::string& name)
{
    if (context.truncated) return CliError("cannot read " + name + ": the file is truncated");
    return CliError("cannot read " + name + ": " + context.message);
}

// A regular file's size bounds the pixels its compressed data can carry;
// the rows of a pipe commit memory only as they arrive.
void CheckPngCanHold(const InputStream& input, const PngHeader& header)
{
    if (!input.Size()) return;
    const uint64_t row =
        1 + (uint64_t(header.width) * uint64_t(header.file_bits_per_pixel) + 7) / 8;
    if (row * header.height <= *input.Size() * kDeflateMaxRatio) return;
    throw CliError("cannot read " + input.Name() + ": the file is truncated: its " +
                   std::to_string(*input.Size()) + " bytes cannot hold the " +
                   std::to_string(header.width) + " x " + std::to_string(header.height) +
                   " image it describes");
}

} // namespace

std::unique_ptr<vmhost::World> ReadPng(InputStream& input, A_u_long pixel_format,
                                       std::shared_ptr<const PngDescription>* description)
{
    PngContext context{};
    context.input = &input;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) throw std::bad_alloc();

    PngHeader header;
    if (!ReadPngHeader(s.png, s.info, &context, &header)) throw ReadError(context, input.Name());
    CheckImageSize(input.Name(), header.width, header.height);
    CheckPngCanHold(input, header);

    const size_t rows = header.passes == 1 ? 1 : header.height;
    const std::unique_ptr<png_byte[]> buffer(new png_byte[rows * header.row_bytes]);
    auto world =
        std::make_unique<vmhost::World>(pixel_format, A_long(header.width), A_long(header.height));
    RowsIn sink(*world, header.bit_depth == 16 ? SampleType::U16 : SampleType::U8);
    if (!ReadPngRows(s.png, &header, buffer.get(), PutRow, &sink))
        throw ReadError(context, input.Name());
    if (description) {
        auto read = std::make_shared<PngDescription>();
        Describe(s.png, s.info, header, *read);
        *description = std::move(read);
    }
    return world;
}

void WritePng(FILE* file, const std::string& name, const vmhost::World& world,
              const PngDescription* description)
{
    PngOutput output;
    output.width = png_uint_32(world.Width());
    output.height = png_uint_32(world.Height());
    output.bit_depth = DepthOf(world) == 8 ? 8 : 16;
    output.alpha = AnyTransparent(world);
    output.description = description;
    RowsOut source(world, output.bit_depth == 8 ? SampleType::U8 : SampleType::U16);
    std::vector<png_byte> row(size_t(output.width) * 4 * size_t(output.bit_depth / 8));

    PngContext context{};
    context.output = file;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &context, OnPngError, OnPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) throw std::bad_alloc();
    if (!WritePngRows(s.png, s.info, &context, &output, row.data(), GetRow, &source))
        throw CliError(
            "cannot write " + name + ": " +
            (context.write_error ? std::strerror(context.write_error) : context.message));
}

} // namespace vmcli
