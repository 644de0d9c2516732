// OpenEXR through the library's scanline interface, a strip of rows at a time;
// half channels are read into and written from float strips, the library
// converting on reading.
#include "CliError.h"
#include "HostPixels.h"
#include "ImageFiles.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfTileDescription.h>
#include <ImfVersion.h>
#include <half.h>

#include <Iex.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vmcli {

// An OpenEXR input's header, as read.
struct ExrDescription {
    Imf::Header header;
};

namespace {

constexpr int kStripRows = 32;
constexpr size_t kPixelStride = 4 * sizeof(float);

// The input seen by the library: a regular file read in place, or the whole
// of a pipe's data in memory (the library seeks). A read past the end marks
// the file truncated.
class SourceStream : public Imf::IStream {
  public:
    SourceStream(InputStream& input, std::string data)
        : Imf::IStream(input.Name().c_str()), input_(input), data_(std::move(data)),
          size_(input.Seekable() ? *input.Size() : data_.size())
    {
    }
    uint64_t Size() const { return size_; }
    bool Truncated() const { return truncated_; }

    bool read(char c[], int n) override
    {
        if (position_ + uint64_t(n) > size_) {
            truncated_ = true;
            throw Iex::InputExc("the file is truncated");
        }
        if (input_.Seekable()) {
            if (input_.Read(c, size_t(n)) != size_t(n)) {
                if (input_.Error()) throw Iex::InputExc(std::strerror(input_.Error()));
                truncated_ = true;
                throw Iex::InputExc("the file is truncated");
            }
        } else {
            std::memcpy(c, data_.data() + position_, size_t(n));
        }
        position_ += uint64_t(n);
        return position_ < size_;
    }
    uint64_t tellg() override { return position_; }
    void seekg(uint64_t position) override
    {
        if (input_.Seekable()) input_.Seek(position);
        position_ = position;
    }

  private:
    InputStream& input_;
    std::string data_;
    uint64_t size_;
    uint64_t position_ = 0;
    bool truncated_ = false;
};

// The output file as the library writes it; a failed write is remembered,
// as the library reports some only in a destructor that swallows them.
class TargetStream : public Imf::OStream {
  public:
    TargetStream(FILE* file, const std::string& name) : Imf::OStream(name.c_str()), file_(file) {}
    int Error() const { return error_; }

    void write(const char c[], int n) override
    {
        if (std::fwrite(c, 1, size_t(n), file_) != size_t(n)) Fail();
    }
    uint64_t tellp() override
    {
        const off_t position = ftello(file_);
        if (position < 0) Fail();
        return uint64_t(position);
    }
    void seekp(uint64_t position) override
    {
        if (fseeko(file_, off_t(position), SEEK_SET) != 0) Fail();
    }

  private:
    [[noreturn]] void Fail()
    {
        error_ = errno ? errno : EIO;
        throw Iex::IoExc(std::strerror(error_));
    }
    FILE* file_;
    int error_ = 0;
};

// The channels read: R, G and B, or Y alone; and A when the file has it.
struct ExrChannels {
    bool grey = false;
    bool alpha = false;
    uint64_t bytes_per_pixel = 0;
};

ExrChannels ChooseChannels(const Imf::Header& header, const std::string& name)
{
    const Imf::ChannelList& list = header.channels();
    ExrChannels chosen;
    const bool rgb = list.findChannel("R") && list.findChannel("G") && list.findChannel("B");
    chosen.grey = !rgb;
    if (!rgb && !list.findChannel("Y"))
        throw CliError("cannot read " + name +
                       ": an OpenEXR image needs R, G and B channels or a Y channel");
    if (chosen.grey && (list.findChannel("RY") || list.findChannel("BY")))
        throw CliError("cannot read " + name +
                       ": luminance and chroma (Y, RY, BY) OpenEXR images are not supported");
    chosen.alpha = list.findChannel("A") != nullptr;
    std::vector<const char*> names =
        chosen.grey ? std::vector<const char*>{"Y"} : std::vector<const char*>{"R", "G", "B"};
    if (chosen.alpha) names.push_back("A");
    for (const char* channel : names) {
        const Imf::Channel& c = *list.findChannel(channel);
        if (c.type == Imf::UINT)
            throw CliError("cannot read " + name + ": channel " + channel +
                           " holds integers; vmhost reads half or float channels");
        if (c.xSampling != 1 || c.ySampling != 1)
            throw CliError("cannot read " + name + ": channel " + channel +
                           " is subsampled; vmhost reads channels with a sample at every pixel");
        chosen.bytes_per_pixel += c.type == Imf::HALF ? 2 : 4;
    }
    return chosen;
}

int LinesPerChunk(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
    case Imf::RLE_COMPRESSION:
    case Imf::ZIPS_COMPRESSION:
        return 1;
    case Imf::ZIP_COMPRESSION:
    case Imf::PXR24_COMPRESSION:
        return 16;
    case Imf::PIZ_COMPRESSION:
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
    case Imf::DWAA_COMPRESSION:
        return 32;
    default:
        return 256;
    }
}

// The most a compression can shrink pixel data (deflate's 1032 times, on
// floats cut to 24 bits first); none for the lossy DCT ones, which are
// bounded only by the chunks the file must list.
uint64_t MaxRatio(Imf::Compression compression)
{
    if (compression == Imf::NO_COMPRESSION) return 1;
    if (compression == Imf::DWAA_COMPRESSION || compression == Imf::DWAB_COMPRESSION) return 0;
    return 1032 * 4 / 3;
}

// What a tiled file stores over all its levels: tiles and pixels.
struct TiledLevels {
    uint64_t tiles = 0;
    uint64_t pixels = 0;
};

// Levels as the library counts them: one for each halving of the side down
// to 1, and one more when rounding up a side that some halving left odd.
int LevelCount(uint64_t side, bool round_up)
{
    int log = 0;
    bool inexact = false;
    for (; side > 1; side >>= 1, ++log)
        inexact = inexact || (side & 1);
    return log + (round_up && inexact ? 1 : 0) + 1;
}

// One level along one axis: its side (the image's halved once a level,
// rounded as the file says, at least 1) and the tiles across it.
TiledLevels AlongAxis(uint64_t side, int level, uint64_t tile_side, bool round_up)
{
    uint64_t level_side = side >> level;
    if (round_up && level_side << level < side) ++level_side;
    level_side = std::max<uint64_t>(level_side, 1);
    return {(level_side + tile_side - 1) / tile_side, level_side};
}

TiledLevels AllAlongAxis(uint64_t side, uint64_t tile_side, bool round_up)
{
    TiledLevels sum;
    for (int level = 0; level < LevelCount(side, round_up); ++level) {
        const TiledLevels along = AlongAxis(side, level, tile_side, round_up);
        sum.tiles += along.tiles;
        sum.pixels += along.pixels;
    }
    return sum;
}

TiledLevels CountTiles(const Imf::TileDescription& tiles, uint64_t width, uint64_t height)
{
    // A tile size the library refuses on its own.
    if (tiles.xSize == 0 || tiles.ySize == 0) return {0, width * height};
    const bool up = tiles.roundingMode == Imf::ROUND_UP;
    if (tiles.mode == Imf::RIPMAP_LEVELS) {
        // Every level's width with every level's height.
        const TiledLevels x = AllAlongAxis(width, tiles.xSize, up);
        const TiledLevels y = AllAlongAxis(height, tiles.ySize, up);
        return {x.tiles * y.tiles, x.pixels * y.pixels};
    }
    const int levels =
        tiles.mode == Imf::MIPMAP_LEVELS ? LevelCount(std::max(width, height), up) : 1;
    TiledLevels all;
    for (int level = 0; level < levels; ++level) {
        const TiledLevels x = AlongAxis(width, level, tiles.xSize, up);
        const TiledLevels y = AlongAxis(height, level, tiles.ySize, up);
        all.tiles += x.tiles * y.tiles;
        all.pixels += x.pixels * y.pixels;
    }
    return all;
}

// The file's size bounds the image it can hold: past the header, every
// chunk takes an offset of 8 bytes and a chunk header (8 bytes for scan
// lines; 20 for a tile, which names its level), and the pixels, those of
// every level a tiled file has, shrink at most as far as the compression
// can.
void CheckExrCanHold(const Imf::Header& header, const ExrChannels& channels, uint64_t header_bytes,
                     uint64_t size, const std::string& name)
{
    const Imath::Box2i window = header.dataWindow();
    const uint64_t width = uint64_t(int64_t(window.max.x) - window.min.x + 1);
    const uint64_t height = uint64_t(int64_t(window.max.y) - window.min.y + 1);
    const Imf::Compression compression = header.compression();
    uint64_t needed = header_bytes;
    uint64_t pixels = width * height;
    if (header.hasTileDescription()) {
        const TiledLevels levels = CountTiles(header.tileDescription(), width, height);
        needed += (8 + 20) * levels.tiles;
        pixels = levels.pixels;
    } else {
        const uint64_t lines = uint64_t(LinesPerChunk(compression));
        needed += (8 + 8) * ((height + lines - 1) / lines);
    }
    if (const uint64_t ratio = MaxRatio(compression))
        needed += pixels * channels.bytes_per_pixel / ratio;
    if (needed <= size) return;
    throw CliError("cannot read " + name + ": the file is truncated: its " + std::to_string(size) +
                   " bytes cannot hold the " + std::to_string(width) + " x " +
                   std::to_string(height) + " image it describes");
}

Imf::Slice FloatSlice(float* strip, int channel, const Imath::Box2i& rows)
{
    return Imf::Slice::Make(Imf::FLOAT, strip + channel, rows, kPixelStride,
                            kPixelStride * size_t(rows.max.x - rows.min.x + 1));
}

// The header on its own, so that its claims are checked before the library
// reads any table that they size.
Imf::Header ReadHeader(SourceStream& stream, const std::string& name)
{
    unsigned char start[8];
    stream.read(reinterpret_cast<char*>(start), sizeof start);
    const int version = int(uint32_t(start[4]) | uint32_t(start[5]) << 8 |
                            uint32_t(start[6]) << 16 | uint32_t(start[7]) << 24);
    if (Imf::isMultiPart(version))
        throw CliError("cannot read " + name +
                       ": a multi-part OpenEXR file; vmhost reads single-part images");
    if (Imf::isNonImage(version))
        throw CliError("cannot read " + name + ": deep OpenEXR images are not supported");
    Imf::Header header;
    int header_version = version;
    header.readFrom(stream, header_version);
    // The library takes a file for tiled by its version alone, and reads a
    // scan-line file's tile description, if it has one, as nothing.
    if (!Imf::isTiled(version)) header.erase("tiles");
    return header;
}

std::unique_ptr<vmhost::World> ReadPixels(SourceStream& stream, const std::string& name,
                                          A_u_long pixel_format,
                                          std::shared_ptr<const ExrDescription>* description)
{
    const Imf::Header header = ReadHeader(stream, name);
    const Imath::Box2i window = header.dataWindow();
    const int64_t width = int64_t(window.max.x) - window.min.x + 1;
    const int64_t height = int64_t(window.max.y) - window.min.y + 1;
    CheckImageSize(name, width, height);
    const ExrChannels channels = ChooseChannels(header, name);
    CheckExrCanHold(header, channels, stream.tellg(), stream.Size(), name);

    stream.seekg(0);
    Imf::InputFile file(stream);
    auto world = std::make_unique<vmhost::World>(pixel_format, A_long(width), A_long(height));
    RowsIn rows(*world, SampleType::F32);
    std::vector<float> strip(size_t(width) * 4 * kStripRows);
    for (int y0 = window.min.y; y0 <= window.max.y; y0 += kStripRows) {
        const int y1 = std::min(window.max.y, y0 + kStripRows - 1);
        const Imath::Box2i strip_rows({window.min.x, y0}, {window.max.x, y1});
        Imf::FrameBuffer frame;
        frame.insert(channels.grey ? "Y" : "R", FloatSlice(strip.data(), 0, strip_rows));
        if (!channels.grey) {
            frame.insert("G", FloatSlice(strip.data(), 1, strip_rows));
            frame.insert("B", FloatSlice(strip.data(), 2, strip_rows));
        }
        if (channels.alpha) frame.insert("A", FloatSlice(strip.data(), 3, strip_rows));
        file.setFrameBuffer(frame);
        file.readPixels(y0, y1);
        for (int y = y0; y <= y1; ++y) {
            float* row = strip.data() + size_t(y - y0) * size_t(width) * 4;
            for (float* p = row; p < row + width * 4; p += 4) {
                if (channels.grey) p[1] = p[2] = p[0];
                if (!channels.alpha) p[3] = 1.0f;
            }
            rows.Put(y - window.min.y, row);
        }
    }
    if (description) *description = std::make_shared<const ExrDescription>(ExrDescription{header});
    return world;
}

// The attributes of an input's header that say how the input is stored: ours
// to say (channels, compression, line order; the data window is set apart)
// or not ours at all (tiles, the part's type and chunk count, deep data, a
// codec's level). The ids of the input's channels and a preview of its
// pixels go too: the output has neither those channels nor those pixels.
bool DescribesStorage(const std::string& name)
{
    static const char* const kNames[] = {"channels",
                                         "compression",
                                         "lineOrder",
                                         "dataWindow",
                                         "tiles",
                                         "type",
                                         "chunkCount",
                                         "version",
                                         "maxSamplesPerPixel",
                                         "deepImageState",
                                         "dwaCompressionLevel",
                                         "idManifest",
                                         "preview"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// Ours: scan lines in increasing Y, the library's default compression. An
// input's description adds every attribute that describes its image, and
// the pixels keep the coordinates they were read from.
Imf::Header OutputHeader(int width, int height, const ExrDescription* description)
{
    Imf::Header header(width, height);
    if (!description) return header;
    for (auto a = description->header.begin(); a != description->header.end(); ++a)
        if (!DescribesStorage(a.name())) header.insert(a.name(), a.attribute());
    const Imath::Box2i& window = description->header.dataWindow();
    if (int64_t(window.max.x) - window.min.x + 1 != width ||
        int64_t(window.max.y) - window.min.y + 1 != height)
        throw std::logic_error("the description is of an image of another size");
    header.dataWindow() = window;
    return header;
}

} // namespace

std::unique_ptr<vmhost::World> ReadExr(InputStream& input, const std::string& head,
                                       A_u_long pixel_format,
                                       std::shared_ptr<const ExrDescription>* description)
{
    // The library seeks: a pipe is read whole first.
    std::string data;
    if (!input.Seekable()) data = head + input.ReadRest();
    SourceStream stream(input, std::move(data));
    stream.seekg(0);
    try {
        return ReadPixels(stream, input.Name(), pixel_format, description);
    } catch (const CliError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        if (stream.Truncated())
            throw CliError("cannot read " + input.Name() + ": the file is truncated");
        throw CliError("cannot read " + input.Name() + ": " + e.what());
    }
}

void WriteExr(FILE* file, const std::string& name, const vmhost::World& world, bool half,
              const ExrDescription* description)
{
    const int width = world.Width();
    const int height = world.Height();
    const bool alpha = AnyTransparent(world);
    const RowsOut rows(world, SampleType::F32);
    std::vector<float> strip(size_t(width) * 4 * kStripRows);
    // The library writes a channel from a buffer of the channel's own type.
    std::vector<Imath::half> halves(half ? strip.size() : 0);
    TargetStream stream(file, name);
    try {
        Imf::Header header = OutputHeader(width, height, description);
        const Imath::V2i origin = header.dataWindow().min;
        const char* names[] = {"R", "G", "B", "A"};
        const int channels = alpha ? 4 : 3;
        for (int c = 0; c < channels; ++c)
            header.channels().insert(names[c], Imf::Channel(half ? Imf::HALF : Imf::FLOAT));
        Imf::OutputFile output(stream, header);
        for (int y0 = 0; y0 < height; y0 += kStripRows) {
            const int y1 = std::min(height - 1, y0 + kStripRows - 1);
            const size_t samples = size_t(y1 - y0 + 1) * size_t(width) * 4;
            for (int y = y0; y <= y1; ++y)
                rows.Get(y, strip.data() + size_t(y - y0) * size_t(width) * 4);
            if (half) std::copy(strip.begin(), strip.begin() + ptrdiff_t(samples), halves.begin());
            const Imath::Box2i strip_rows({origin.x, origin.y + y0},
                                          {origin.x + width - 1, origin.y + y1});
            Imf::FrameBuffer frame;
            for (int c = 0; c < channels; ++c) {
                if (half)
                    frame.insert(names[c],
                                 Imf::Slice::Make(Imf::HALF, halves.data() + c, strip_rows,
                                                  4 * sizeof(Imath::half),
                                                  4 * sizeof(Imath::half) * size_t(width)));
                else
                    frame.insert(names[c], FloatSlice(strip.data(), c, strip_rows));
            }
            output.setFrameBuffer(frame);
            output.writePixels(y1 - y0 + 1);
        }
    } catch (const std::exception& e) {
        throw CliError("cannot write " + name + ": " +
                       (stream.Error() ? std::strerror(stream.Error()) : e.what()));
    }
    if (stream.Error())
        throw CliError("cannot write " + name + ": " + std::strerror(stream.Error()));
}

} // namespace vmcli
