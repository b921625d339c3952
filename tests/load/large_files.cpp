/*
 * Builds large picture files without ever holding their pixels. EncodeFlatJpeg writes JPEG
 * markers, tables and entropy-coded data by hand, with every coefficient zero, so each block costs
 * one or two bits, or a share of an end-of-band run. EncodeFlatJpeg and FlatJpegScans both take
 * their scan list from ScansOf, so the count reported always matches the scans written.
 * EncodeZeroPng streams identical zero rows through libpng into a byte vector,
 * EncodeProgressivePhoto produces its rows through a callback, and WriteWithTrailingZeros pads a
 * small file to a large size by extending it.
 */
#include "load/large_files.h"

#include <cstdio>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace velt_test {
namespace {

// Entropy-coded bits, most significant first, with a zero byte stuffed
// after every 0xFF as the format asks.
class BitWriter {
public:
    // The writer appends straight into the caller's vector, which must outlive it.
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(std::uint32_t bits, int count)
    {
        // Bits go most significant first: Put(5, 3) writes 1, 0, 1.
        for (int i = count - 1; i >= 0; --i) {
            byte_ = static_cast<std::uint8_t>((byte_ << 1) | ((bits >> i) & 1));
            if (++filled_ == 8)
                Emit();
        }
    }
    // A run of zero bits, a byte at a time where it can.
    void Zeros(std::uint64_t count)
    {
        // Single bits are written first, until the pending byte is complete.
        while (count > 0 && filled_ != 0) {
            Put(0, 1);
            --count;
        }
        // Whole zero bytes are appended directly. They need no stuffing, so a run of millions of
        // bits costs one insert.
        out_.insert(out_.end(), count / 8, 0);
        Put(0, static_cast<int>(count % 8));
    }
    // Ends the segment: the last byte is filled with ones.
    void Flush()
    {
        // Padding with one bits completes the last byte of the segment.
        while (filled_ != 0)
            Put(1, 1);
    }

private:
    void Emit()
    {
        out_.push_back(byte_);
        // A zero byte is stuffed after 0xFF so that a decoder does not read the data as a marker.
        if (byte_ == 0xFF)
            out_.push_back(0);
        byte_ = 0;
        filled_ = 0;
    }
    Bytes& out_;
    std::uint8_t byte_ = 0;
    int filled_ = 0;
};

// Writes one segment: 0xFF, the code, then a big-endian length that counts its own two bytes, then
// the body. For example, the 65-byte quantisation body gives a length of 67, written 0x00 0x43.
void Marker(Bytes& out, std::uint8_t code, const Bytes& body)
{
    out.insert(out.end(), {0xFF, code, static_cast<std::uint8_t>((body.size() + 2) >> 8),
                           static_cast<std::uint8_t>(body.size() + 2)});
    out.insert(out.end(), body.begin(), body.end());
}

// A component's id and its horizontal and vertical sampling factors.
struct Component {
    int id, h, v;
};

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a + b - 1) / b;
}

struct Scan {
    std::vector<int> components; // indices
    // ss and se bound the spectral band; ah and al are the successive-approximation high and low
    // bits.
    int ss, se, ah, al;
};

// A sequential file gets one scan of all components over coefficients 0..63. A progressive file
// starts with one interleaved DC scan. With levels 0, each component then gets bands 1..5, then
// 6..63 at al 1, then a refinement of 6..63. With levels n, each AC coefficient gets a first scan
// plus n - 1 refinements. A grey file with n = 2 therefore has 1 + 63 x 2 = 127 scans.
std::vector<Scan> ScansOf(const FlatJpeg& jpeg, int count)
{
    std::vector<Scan> scans;
    if (!jpeg.progressive) {
        Scan all{{}, 0, 63, 0, 0};
        for (int c = 0; c < count; ++c)
            all.components.push_back(c);
        scans.push_back(all);
        return scans;
    }
    Scan dc{{}, 0, 0, 0, 0};
    for (int c = 0; c < count; ++c)
        dc.components.push_back(c);
    scans.push_back(dc);
    for (int c = 0; c < count; ++c) {
        if (jpeg.levels == 0) {
            scans.push_back({{c}, 1, 5, 0, 0});
            scans.push_back({{c}, 6, 63, 0, 1});
            scans.push_back({{c}, 6, 63, 1, 0});
            continue;
        }
        for (int k = 1; k <= 63; ++k) {
            scans.push_back({{c}, k, k, 0, jpeg.levels - 1});
            for (int a = jpeg.levels - 1; a >= 1; --a)
                scans.push_back({{c}, k, k, a, a - 1});
        }
    }
    return scans;
}

} // namespace

int FlatJpegScans(const FlatJpeg& jpeg)
{
    return static_cast<int>(ScansOf(jpeg, jpeg.colour ? 3 : 1).size());
}

Bytes EncodeFlatJpeg(const FlatJpeg& jpeg)
{
    // The colour layout is 4:2:0: Y is sampled 2 x 2 and each chroma component 1 x 1. The first
    // component has the largest factors, so it supplies hMax and vMax.
    const std::vector<Component> components =
        jpeg.colour ? std::vector<Component>{{1, 2, 2}, {2, 1, 1}, {3, 1, 1}} : std::vector<Component>{{1, 1, 1}};
    const int hMax = components[0].h, vMax = components[0].v;
    // Widening to 64 bits keeps the block counts below from overflowing.
    const auto width = static_cast<std::uint64_t>(jpeg.width), height = static_cast<std::uint64_t>(jpeg.height);
    Bytes out = {0xFF, 0xD8};
    // Quantisation table 0 has 8-bit precision with every entry 1.
    Bytes quant = {0x00};
    quant.insert(quant.end(), 64, 1);
    Marker(out, 0xDB, quant);
    Bytes frame = {8,
                   static_cast<std::uint8_t>(height >> 8),
                   static_cast<std::uint8_t>(height),
                   static_cast<std::uint8_t>(width >> 8),
                   static_cast<std::uint8_t>(width),
                   static_cast<std::uint8_t>(components.size())};
    for (const Component& c : components)
        frame.insert(frame.end(), {static_cast<std::uint8_t>(c.id), static_cast<std::uint8_t>(c.h << 4 | c.v), 0});
    Marker(out, jpeg.progressive ? 0xC2 : 0xC0, frame);
    // DC table 0: the difference category 0 only, code "0". AC table 0:
    // progressive files need the end-of-band runs EOB0..EOB14 (codes 0..14
    // of four bits); a sequential file only the end of block, code "0".
    Bytes dcTable = {0x00, 1};
    dcTable.insert(dcTable.end(), 15, 0);
    dcTable.push_back(0);
    Marker(out, 0xC4, dcTable);
    Bytes acTable = {0x10};
    if (jpeg.progressive) {
        acTable.insert(acTable.end(), {0, 0, 0, 15});
        acTable.insert(acTable.end(), 12, 0);
        for (int r = 0; r <= 14; ++r)
            acTable.push_back(static_cast<std::uint8_t>(r << 4));
    } else {
        acTable.push_back(1);
        acTable.insert(acTable.end(), 15, 0);
        acTable.push_back(0x00);
    }
    Marker(out, 0xC4, acTable);

    // For colour an MCU is 16 x 16 pixels: 16384 x 4096 gives 1024 x 256 = 262144 MCUs.
    const std::uint64_t mcus = CeilDiv(width, 8 * hMax) * CeilDiv(height, 8 * vMax);
    for (const Scan& scan : ScansOf(jpeg, static_cast<int>(components.size()))) {
        Bytes header = {static_cast<std::uint8_t>(scan.components.size())};
        for (int c : scan.components)
            header.insert(header.end(), {static_cast<std::uint8_t>(components[c].id), 0x00});
        header.insert(header.end(), {static_cast<std::uint8_t>(scan.ss), static_cast<std::uint8_t>(scan.se),
                                     static_cast<std::uint8_t>(scan.ah << 4 | scan.al)});
        Marker(out, 0xDA, header);
        BitWriter bits(out);
        // Blocks the scan visits: whole MCUs when it interleaves, the
        // component's own blocks when it holds one component.
        std::uint64_t blocks = 0;
        if (scan.components.size() > 1) {
            for (int c : scan.components)
                blocks += mcus * components[c].h * components[c].v;
        } else {
            const Component& c = components[scan.components[0]];
            // A lone component's blocks come from its own scaled size. For chroma at 16384 x 4096
            // that is ceil(8192 / 8) x ceil(2048 / 8) = 262144 blocks.
            blocks = CeilDiv(CeilDiv(width * c.h, hMax), 8) * CeilDiv(CeilDiv(height * c.v, vMax), 8);
        }
        if (!jpeg.progressive) {
            bits.Zeros(2 * blocks); // DC category 0, end of block
        } else if (scan.ss == 0) {
            // A DC scan writes one zero bit per block, the code for category 0.
            bits.Zeros(blocks);
        } else {
            for (std::uint64_t left = blocks; left > 0;) {
                // A run is capped at 32767, the largest that EOB14 can carry (2^15 - 1).
                const std::uint32_t run = static_cast<std::uint32_t>(std::min<std::uint64_t>(left, 32767));
                int r = 0;
                // This finds r with 2^r <= run < 2^(r+1). A run of 5 gives r = 2; then the
                // four-bit code 2 is written, followed by 5 - 4 = 1 in two bits.
                while ((2u << r) <= run)
                    ++r;
                bits.Put(static_cast<std::uint32_t>(r), 4);
                bits.Put(run - (1u << r), r);
                left -= run;
            }
        }
        // Each scan's entropy data ends on a byte boundary before the next marker.
        bits.Flush();
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

namespace {

void AppendPng(png_structp png, png_bytep data, std::size_t length)
{
    // The io pointer is the Bytes vector registered by png_set_write_fn below.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

} // namespace

Bytes EncodeZeroPng(std::uint32_t width, std::uint32_t height)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<std::uint8_t> row((width + 7) / 8, 0);
    // libpng jumps back here on error. The write structures are freed and the error is turned into
    // an exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png encoder failed");
    }
    png_set_write_fn(png, &out, AppendPng, NoFlush);
    // Maximum compression shrinks the identical zero rows to very little.
    png_set_compression_level(png, 9);
    // One bit per pixel with a palette, so a row takes (width + 7) / 8 bytes, all zero, meaning
    // palette index 0, which is black.
    png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes EncodeProgressivePhoto(int width, int height, int quality)
{
    JpegOptions options;
    options.quality = quality;
    options.progressive = true;
    std::uint32_t noise = 12345; // carried from row to row: rows come in order
    return EncodeJpegRows(width, height, options, [&](int y, std::uint8_t* row) {
        for (int x = 0; x < width; ++x) {
            // A linear congruential step; bits 16..19 give a grain from -8 to 7.
            noise = noise * 1103515245u + 12345u;
            const int grain = static_cast<int>((noise >> 16) & 15) - 8;
            auto clamp = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            // Red ramps across the row and green down the rows. Blue repeats a 64-step pattern
            // from x XOR y, ranging from 64 to 190 before the grain is added.
            row[3 * x] = clamp(x * 255 / width + grain);
            row[3 * x + 1] = clamp(y * 255 / height + grain);
            row[3 * x + 2] = clamp(((x ^ y) & 0x3F) * 2 + 64 + grain);
        }
    });
}

void WriteWithTrailingZeros(const std::string& path, const Bytes& bytes, std::uint64_t trailingZeros)
{
    // Any existing file is truncated, and the new one is created with mode 0644.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("creating " + path);
    // A short write counts as a failure. ftruncate then extends the file to its data size plus
    // trailingZeros, and the added bytes read as zero.
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::ftruncate(fd, static_cast<off_t>(bytes.size() + trailingZeros)) == 0;
    ::close(fd);
    if (!written)
        throw std::runtime_error("writing " + path);
}

} // namespace velt_test
