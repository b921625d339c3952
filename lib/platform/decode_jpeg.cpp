// JPEG files through libjpeg-turbo.
//
// libjpeg ends the process on an error unless told otherwise: the error
// manager here jumps back into the reader instead, and corrupt-data warnings
// (premature end of file, bad Huffman codes, ...) count as errors so that a
// damaged file fails instead of decoding grey. The jump crosses only C
// frames and the reader's own small functions, which hold no objects with
// destructors; the decompressor is destroyed by the reader's destructor.
#include "platform/picture.h"

#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace plat::imaging {
namespace {

// A progressive file may repeat scans without end to stall a decoder;
// real files use a few dozen at most.
constexpr int kMaxScans = 500;

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void JumpOnWarning(j_common_ptr cinfo, int level)
{
    if (level < 0)
        JumpOnError(cinfo);
}

void Silent(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo)
{
    auto* decompressor = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompressor->input_scan_number > kMaxScans)
        JumpOnError(cinfo);
}

class JpegReader {
public:
    JpegReader()
    {
        std::memset(&cinfo_, 0, sizeof cinfo_);
        cinfo_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = JumpOnError;
        errors_.base.emit_message = JumpOnWarning;
        errors_.base.output_message = Silent;
        progress_.progress_monitor = LimitScans;
    }
    ~JpegReader() { jpeg_destroy_decompress(&cinfo_); }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool ReadHeader(const std::uint8_t* data, std::size_t size)
    {
        if (setjmp(errors_.jump))
            return false;
        jpeg_create_decompress(&cinfo_);
        cinfo_.progress = &progress_;
        jpeg_mem_src(&cinfo_, data, static_cast<unsigned long>(size));
        jpeg_read_header(&cinfo_, TRUE);
        return true;
    }

    // Chooses the output colour space and the reduction, and computes the
    // output size.
    bool Prepare(unsigned denominator)
    {
        if (setjmp(errors_.jump))
            return false;
        cmyk_ = cinfo_.jpeg_color_space == JCS_CMYK || cinfo_.jpeg_color_space == JCS_YCCK;
        cinfo_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_BGRA;
        cinfo_.scale_num = 1;
        cinfo_.scale_denom = denominator;
        jpeg_calc_output_dimensions(&cinfo_);
        return true;
    }

    // Decodes every row into `out` (output_width x output_height values).
    // Rows come out of libjpeg-turbo as B, G, R, A bytes, which is the
    // 0xAARRGGBB value on this little-endian machine; CMYK rows are
    // converted from `scratch` (4 x output_width bytes).
    bool ReadRows(std::uint32_t* out, std::uint8_t* scratch)
    {
        if (setjmp(errors_.jump))
            return false;
        jpeg_start_decompress(&cinfo_);
        const std::size_t width = cinfo_.output_width;
        while (cinfo_.output_scanline < cinfo_.output_height) {
            std::uint32_t* row = out + std::size_t{cinfo_.output_scanline} * width;
            JSAMPROW target = cmyk_ ? scratch : reinterpret_cast<JSAMPROW>(row);
            if (jpeg_read_scanlines(&cinfo_, &target, 1) != 1)
                return false;
            if (cmyk_)
                ConvertCmyk(scratch, row, width, cinfo_.saw_Adobe_marker);
        }
        jpeg_finish_decompress(&cinfo_);
        return true;
    }

    jpeg_decompress_struct& cinfo() { return cinfo_; }
    bool cmyk() const { return cmyk_; }

private:
    // Adobe's files store CMYK inverted (0 = full ink); others plainly.
    static void ConvertCmyk(const std::uint8_t* in, std::uint32_t* out, std::size_t width, bool inverted)
    {
        for (std::size_t x = 0; x < width; ++x, in += 4) {
            std::uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
            out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
        }
    }

    jpeg_decompress_struct cinfo_;
    ErrorManager errors_;
    jpeg_progress_mgr progress_ = {};
    bool cmyk_ = false;
};

std::uint32_t ReducedSize(std::uint32_t size, std::uint32_t denominator)
{
    return (size + denominator - 1) / denominator;
}

} // namespace

bool ReadJpegInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info)
{
    JpegReader reader;
    if (!reader.ReadHeader(data, size))
        return false;
    const jpeg_decompress_struct& cinfo = reader.cinfo();
    info->width = cinfo.image_width;
    info->height = cinfo.image_height;
    info->format = cinfo.num_components == 1 ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
    return SizeAllowed(info->width, info->height);
}

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, std::uint32_t minWidth, std::uint32_t minHeight,
                Picture* picture)
{
    JpegReader reader;
    if (!reader.ReadHeader(data, size))
        return false;
    const std::uint32_t width = reader.cinfo().image_width;
    const std::uint32_t height = reader.cinfo().image_height;
    if (!SizeAllowed(width, height))
        return false;
    // Reduce while decoding as far as the wanted size allows: the scaled
    // inverse transforms of 1/2, 1/4 and 1/8 cost less than the full one,
    // and the resampler then has less to shrink.
    unsigned denominator = 1;
    for (unsigned d = 8; d > 1; d /= 2) {
        if (ReducedSize(width, d) >= minWidth && ReducedSize(height, d) >= minHeight) {
            denominator = d;
            break;
        }
    }
    if (!reader.Prepare(denominator))
        return false;
    if (!AllocatePicture(picture, reader.cinfo().output_width, reader.cinfo().output_height))
        return false;
    std::unique_ptr<std::uint8_t[]> scratch;
    if (reader.cmyk()) {
        scratch.reset(new (std::nothrow) std::uint8_t[std::size_t{4} * picture->width]);
        if (!scratch)
            return false;
    }
    return reader.ReadRows(picture->argb.get(), scratch.get());
}

} // namespace plat::imaging
