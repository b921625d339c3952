// JPEG files through libjpeg-turbo.
//
// libjpeg ends the process on an error unless told otherwise: the error
// manager here jumps back into the reader instead, and corrupt-data warnings
// (premature end of file, bad Huffman codes, ...) count as errors so that a
// damaged file fails instead of decoding grey. The jump crosses only C
// frames and the reader's own small functions, which hold no objects with
// destructors; the decompressor is destroyed by the reader's destructor.
//
// The cost of a decode is known before it starts. A progressive file (or
// any file of several scans) is decoded into a buffer of every block's
// coefficients, two bytes for each pixel of each component at full size
// whatever the output size, and every scan walks the blocks of its
// components: the work grows with pixels x scans, and a file of a few
// hundred kilobytes can promise minutes of it. The plan walks the file's
// markers (without decoding) to count the blocks each scan visits.
#include "platform/picture.h"

#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace plat::imaging {
namespace {

constexpr std::size_t kInputBytes = 16 * 1024;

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

// libjpeg's source manager over a ByteSource: refills its buffer as the
// decoder asks; the end of the data is an error (a truncated file).
struct SourceManager {
    jpeg_source_mgr base;
    ByteSource* source;
    JOCTET buffer[kInputBytes];

    static void Init(j_decompress_ptr) {}
    static boolean Fill(j_decompress_ptr cinfo)
    {
        auto* self = reinterpret_cast<SourceManager*>(cinfo->src);
        const std::size_t n = self->source->Read(self->buffer, kInputBytes);
        if (n == 0)
            JumpOnError(reinterpret_cast<j_common_ptr>(cinfo));
        self->base.next_input_byte = self->buffer;
        self->base.bytes_in_buffer = n;
        return TRUE;
    }
    static void SkipBytes(j_decompress_ptr cinfo, long count)
    {
        auto* self = reinterpret_cast<SourceManager*>(cinfo->src);
        if (count <= 0)
            return;
        const auto n = static_cast<std::size_t>(count);
        if (n <= self->base.bytes_in_buffer) {
            self->base.next_input_byte += n;
            self->base.bytes_in_buffer -= n;
            return;
        }
        // Past the end: the next refill finds nothing, which is an error.
        if (!self->source->Skip(n - self->base.bytes_in_buffer))
            self->source->Seek(self->source->Size());
        self->base.bytes_in_buffer = 0;
    }
    static void Term(j_decompress_ptr) {}
};

class JpegReader {
public:
    explicit JpegReader(ByteSource& source)
    {
        std::memset(&cinfo_, 0, sizeof cinfo_);
        cinfo_.err = jpeg_std_error(&errors_.base);
        errors_.base.error_exit = JumpOnError;
        errors_.base.emit_message = JumpOnWarning;
        errors_.base.output_message = Silent;
        input_.source = &source;
        input_.base.init_source = SourceManager::Init;
        input_.base.fill_input_buffer = SourceManager::Fill;
        input_.base.skip_input_data = SourceManager::SkipBytes;
        input_.base.resync_to_restart = jpeg_resync_to_restart;
        input_.base.term_source = SourceManager::Term;
        source.Seek(0);
    }
    ~JpegReader()
    {
        if (created_)
            jpeg_destroy_decompress(&cinfo_);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool ReadHeader()
    {
        if (setjmp(errors_.jump))
            return false;
        jpeg_create_decompress(&cinfo_);
        created_ = true;
        cinfo_.src = &input_.base;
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

    // Decodes every row into the sink. Rows come out of libjpeg-turbo as
    // B, G, R, A bytes, which is the 0xAARRGGBB value on this little-endian
    // machine; CMYK rows are converted from `scratch` (4 x output_width
    // bytes).
    Status ReadRows(RowSink& sink, std::uint32_t* row, std::uint8_t* scratch)
    {
        if (setjmp(errors_.jump))
            return errors_.base.msg_code == JERR_OUT_OF_MEMORY ? Status::OutOfMemory : Status::Corrupt;
        jpeg_start_decompress(&cinfo_);
        const std::size_t width = cinfo_.output_width;
        if (!sink.Begin(cinfo_.output_width, cinfo_.output_height))
            return Status::OutOfMemory;
        while (cinfo_.output_scanline < cinfo_.output_height) {
            JSAMPROW target = cmyk_ ? scratch : reinterpret_cast<JSAMPROW>(row);
            if (jpeg_read_scanlines(&cinfo_, &target, 1) != 1)
                return Status::Corrupt;
            if (cmyk_)
                ConvertCmyk(scratch, row, width, cinfo_.saw_Adobe_marker);
            if (!sink.Row(row))
                return Status::OutOfMemory;
        }
        jpeg_finish_decompress(&cinfo_);
        return Status::Ok;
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
    SourceManager input_ = {};
    bool created_ = false;
    bool cmyk_ = false;
};

std::uint32_t ReducedSize(std::uint32_t size, std::uint32_t denominator)
{
    return (size + denominator - 1) / denominator;
}

// Reduce while decoding as far as the wanted size allows: the scaled inverse
// transforms of 1/2, 1/4 and 1/8 cost less than the full one, and the
// resampler then has less to shrink.
unsigned Denominator(std::uint32_t width, std::uint32_t height, std::uint32_t minWidth, std::uint32_t minHeight)
{
    for (unsigned d = 8; d > 1; d /= 2)
        if (ReducedSize(width, d) >= minWidth && ReducedSize(height, d) >= minHeight)
            return d;
    return 1;
}

// Blocks visited by the scans of the file, counted from its markers: an
// interleaved scan visits whole MCUs, a scan of one component that
// component's own blocks. Reads the entropy-coded data only to find where
// each scan ends. False for a file whose markers make no sense, or whose
// scans carry far more data than their blocks can hold (which no decoder
// reads, and a walk should not either).
struct ScanCount {
    int scans = 0;
    std::uint64_t blocks = 0;
};

bool CountScans(ByteSource& source, const jpeg_decompress_struct& cinfo, std::uint64_t stopAt, ScanCount* count)
{
    source.Seek(2); // past SOI
    const std::uint64_t mcuWidth = std::uint64_t{DCTSIZE} * cinfo.max_h_samp_factor;
    const std::uint64_t mcuHeight = std::uint64_t{DCTSIZE} * cinfo.max_v_samp_factor;
    const std::uint64_t mcus =
        (cinfo.image_width + mcuWidth - 1) / mcuWidth * ((cinfo.image_height + mcuHeight - 1) / mcuHeight);
    auto readLength = [&]() -> int {
        const int high = source.Byte();
        const int low = source.Byte();
        return high < 0 || low < 0 ? -1 : (high << 8 | low);
    };
    int marker = -1;
    for (;;) {
        if (marker < 0) {
            int b = source.Byte();
            if (b != 0xFF)
                return false;
            do
                b = source.Byte();
            while (b == 0xFF);
            if (b < 0)
                return false;
            marker = b;
        }
        if (marker == 0xD9) // EOI
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            marker = -1;
            continue;
        }
        const int length = readLength();
        if (length < 2)
            return false;
        if (marker != 0xDA) {
            if (!source.Skip(static_cast<std::uint64_t>(length - 2)))
                return false;
            marker = -1;
            continue;
        }
        // A scan: the blocks of its components, then its data up to the
        // next marker that is not a restart.
        const int components = source.Byte();
        if (components < 1 || components > 4 || length != 6 + 2 * components)
            return false;
        std::uint64_t blocks = 0;
        for (int i = 0; i < components; ++i) {
            const int id = source.Byte();
            source.Byte();
            const jpeg_component_info* found = nullptr;
            for (int c = 0; c < cinfo.num_components; ++c)
                if (cinfo.comp_info[c].component_id == id)
                    found = &cinfo.comp_info[c];
            if (!found)
                return false;
            blocks += components == 1 ? std::uint64_t{found->width_in_blocks} * found->height_in_blocks
                                      : mcus * static_cast<std::uint64_t>(found->h_samp_factor * found->v_samp_factor);
        }
        source.Skip(3);
        ++count->scans;
        count->blocks += blocks;
        if (count->blocks > stopAt)
            return true;
        std::uint64_t data = 0;
        const std::uint64_t most = blocks * 512 + 65536;
        for (;;) {
            int b = source.Byte();
            if (b < 0)
                return false;
            if (b != 0xFF) {
                if (++data > most)
                    return false;
                continue;
            }
            do
                b = source.Byte();
            while (b == 0xFF);
            if (b < 0)
                return false;
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7)) {
                data += 2;
                continue;
            }
            marker = b;
            break;
        }
    }
}

} // namespace

Status ReadJpegInfo(ByteSource& source, PictureInfo* info)
{
    JpegReader reader(source);
    if (!reader.ReadHeader())
        return Status::Corrupt;
    const jpeg_decompress_struct& cinfo = reader.cinfo();
    info->width = cinfo.image_width;
    info->height = cinfo.image_height;
    info->format = cinfo.num_components == 1 ? PixelFormat8bppIndexed : PixelFormat24bppRGB;
    return SizeAllowed(info->width, info->height) ? Status::Ok : Status::TooLarge;
}

Status PlanJpeg(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, DecodePlan* plan)
{
    JpegReader reader(source);
    if (!reader.ReadHeader())
        return Status::Corrupt;
    jpeg_decompress_struct& cinfo = reader.cinfo();
    if (!SizeAllowed(cinfo.image_width, cinfo.image_height))
        return Status::TooLarge;
    if (!reader.Prepare(Denominator(cinfo.image_width, cinfo.image_height, minWidth, minHeight)))
        return Status::Corrupt;
    plan->width = cinfo.output_width;
    plan->height = cinfo.output_height;

    ScanCount scans;
    ByteSource walk(source);
    if (!CountScans(walk, cinfo, kWorkBudget, &scans))
        return Status::Corrupt;
    std::uint64_t coefficients = 0;
    std::uint64_t allBlocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info& component = cinfo.comp_info[c];
        const std::uint64_t across = (component.width_in_blocks + component.h_samp_factor - 1) /
                                     component.h_samp_factor * component.h_samp_factor;
        const std::uint64_t down = (component.height_in_blocks + component.v_samp_factor - 1) /
                                   component.v_samp_factor * component.v_samp_factor;
        coefficients += across * down * DCTSIZE2 * sizeof(JCOEF);
        allBlocks += std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
    }
    // The output pass transforms every block once more.
    plan->work = scans.blocks + allBlocks;
    // Several scans keep every coefficient; one scan goes row of blocks by
    // row of blocks. Beside that: the output rows of each component and of
    // the colour conversion, and libjpeg's tables.
    plan->bytes = (scans.scans > 1 ? coefficients : 0) +
                  std::uint64_t{plan->width} * 4 * (2 * DCTSIZE * cinfo.max_v_samp_factor * cinfo.num_components + 4) +
                  256 * 1024;
    return Status::Ok;
}

Status DecodeJpeg(ByteSource& source, std::uint32_t minWidth, std::uint32_t minHeight, RowSink& sink)
{
    JpegReader reader(source);
    if (!reader.ReadHeader())
        return Status::Corrupt;
    const std::uint32_t width = reader.cinfo().image_width;
    const std::uint32_t height = reader.cinfo().image_height;
    if (!SizeAllowed(width, height))
        return Status::TooLarge;
    if (!reader.Prepare(Denominator(width, height, minWidth, minHeight)))
        return Status::Corrupt;
    const std::size_t outputWidth = reader.cinfo().output_width;
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[outputWidth]);
    std::unique_ptr<std::uint8_t[]> scratch;
    if (reader.cmyk())
        scratch.reset(new (std::nothrow) std::uint8_t[4 * outputWidth]);
    if (!row || (reader.cmyk() && !scratch))
        return Status::OutOfMemory;
    return reader.ReadRows(sink, row.get(), scratch.get());
}

} // namespace plat::imaging
