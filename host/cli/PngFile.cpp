// PNG through libpng. libpng reports errors by longjmp back to a setjmp, so
// the functions that call into it hold nothing with a destructor: the jump
// then crosses only libpng's own frames.
#include "CliError.h"
#include "ImageFiles.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace vmcli {
namespace {

struct PngMessage {
    char text[200];
};

void OnPngError(png_structp png, png_const_charp message)
{
    auto* error = static_cast<PngMessage*>(png_get_error_ptr(png));
    std::snprintf(error->text, sizeof error->text, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

struct PngLayout {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bit_depth = 0;
    int channels = 0;
};

bool ReadPngLayout(png_structp png, png_infop info, FILE* file, PngLayout* layout)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    png_set_expand(png); // palette to RGB, grey under 8 bits to 8, transparency to alpha
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    layout->width = png_get_image_width(png, info);
    layout->height = png_get_image_height(png, info);
    layout->bit_depth = png_get_bit_depth(png, info);
    layout->channels = png_get_channels(png, info);
    return true;
}

bool ReadPngRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool WritePngRows(png_structp png, png_infop info, FILE* file, const PngLayout* layout,
                  png_bytepp rows)
{
    static const int kColorTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA,
                                      PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, layout->width, layout->height, layout->bit_depth,
                 kColorTypes[layout->channels - 1], PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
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

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

File Open(const std::string& path, const char* mode, const char* verb)
{
    File file(std::fopen(path.c_str(), mode), std::fclose);
    if (!file)
        throw CliError("cannot " + std::string(verb) + " " + path + ": " + std::strerror(errno));
    return file;
}

std::vector<png_bytep> RowPointers(std::vector<png_byte>& bytes, size_t row_bytes, size_t rows)
{
    std::vector<png_bytep> pointers(rows);
    for (size_t y = 0; y < rows; ++y)
        pointers[y] = bytes.data() + y * row_bytes;
    return pointers;
}

// A sample as the integer it holds, kept within the PNG's range.
unsigned Sample(float value, float max)
{
    if (!(value > 0.0f)) return 0;
    return value < max ? unsigned(value) : unsigned(max);
}

// Samples of one PNG pixel into RGBA.
void ExpandPixel(const float* in, int channels, float max, float* rgba)
{
    const bool grey = channels < 3;
    rgba[0] = in[0];
    rgba[1] = grey ? in[0] : in[1];
    rgba[2] = grey ? in[0] : in[2];
    rgba[3] = channels == 2 || channels == 4 ? in[channels - 1] : max;
}

} // namespace

Image ReadPng(const std::string& path)
{
    File file = Open(path, "rb", "read");
    PngMessage message{};
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) throw CliError("cannot read " + path + ": out of memory");

    PngLayout layout;
    if (!ReadPngLayout(s.png, s.info, file.get(), &layout))
        throw CliError("cannot read " + path + ": " + message.text);
    Image image(int(layout.width), int(layout.height),
                layout.bit_depth == 16 ? SampleType::U16 : SampleType::U8);
    image.has_alpha = layout.channels == 2 || layout.channels == 4;

    const size_t bytes_per_sample = layout.bit_depth == 16 ? 2 : 1;
    const size_t row_bytes = size_t(image.width) * size_t(layout.channels) * bytes_per_sample;
    std::vector<png_byte> bytes(row_bytes * size_t(image.height));
    std::vector<png_bytep> rows = RowPointers(bytes, row_bytes, size_t(image.height));
    if (!ReadPngRows(s.png, rows.data()))
        throw CliError("cannot read " + path + ": " + message.text);

    const float max = MaxSample(image.type);
    for (int y = 0; y < image.height; ++y) {
        const png_byte* b = rows[size_t(y)];
        for (int x = 0; x < image.width; ++x) {
            float samples[4] = {};
            for (int c = 0; c < layout.channels; ++c, b += bytes_per_sample)
                samples[c] = bytes_per_sample == 2 ? float((b[0] << 8) | b[1]) : float(b[0]);
            ExpandPixel(samples, layout.channels, max, image.Pixel(x, y));
        }
    }
    return image;
}

void WritePng(const std::string& path, const Image& image, int channels)
{
    if (image.type == SampleType::F32 || channels < 1 || channels > 4)
        throw std::logic_error("PNG takes 8 or 16-bit samples, 1 to 4 channels");
    const bool wide = image.type == SampleType::U16;
    const float max = MaxSample(image.type);
    const size_t bytes_per_sample = wide ? 2 : 1;
    const size_t row_bytes = size_t(image.width) * size_t(channels) * bytes_per_sample;
    std::vector<png_byte> bytes(row_bytes * size_t(image.height));
    std::vector<png_bytep> rows = RowPointers(bytes, row_bytes, size_t(image.height));
    static const int kSources[4][4] = {{0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};
    for (int y = 0; y < image.height; ++y) {
        png_byte* b = rows[size_t(y)];
        for (int x = 0; x < image.width; ++x) {
            const float* p = image.Pixel(x, y);
            for (int c = 0; c < channels; ++c, b += bytes_per_sample) {
                const unsigned v = Sample(p[kSources[channels - 1][c]], max);
                if (wide) {
                    b[0] = png_byte(v >> 8);
                    b[1] = png_byte(v & 0xFF);
                } else {
                    b[0] = png_byte(v);
                }
            }
        }
    }

    File file = Open(path, "wb", "write");
    PngMessage message{};
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnPngError, OnPngWarning);
    if (s.png) s.info = png_create_info_struct(s.png);
    if (!s.info) throw CliError("cannot write " + path + ": out of memory");
    PngLayout layout;
    layout.width = png_uint_32(image.width);
    layout.height = png_uint_32(image.height);
    layout.bit_depth = wide ? 16 : 8;
    layout.channels = channels;
    if (!WritePngRows(s.png, s.info, file.get(), &layout, rows.data()))
        throw CliError("cannot write " + path + ": " + message.text);
    if (std::fclose(file.release()) != 0)
        throw CliError("cannot write " + path + ": " + std::strerror(errno));
}

} // namespace vmcli
