// PNG files through libpng.
//
// libpng reports errors by calling an error function that must not return;
// the default one jumps to a buffer that C++ code cannot use safely. Ours
// jumps back into the reader, whose small functions hold no objects with
// destructors; warnings are dropped. Asking for bytes past the end of the
// data is an error, so a truncated file fails. The file is read up to its
// end chunk, so a damaged tail fails too, and nothing after it is read.
//
// Rows go to the sink as libpng finishes them; an interlaced file sends its
// seven passes over the whole picture, which is therefore held whole.
#include "platform/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace plat::imaging {
namespace {

class PngReader {
public:
    explicit PngReader(ByteSource& source) : source_(source)
    {
        source_.Seek(0);
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReader() { png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    Status ReadHeader(PictureInfo* info)
    {
        if (!png_ || !info_)
            return Status::OutOfMemory;
        // The size stands at a fixed place of the header chunk: a picture
        // over the limits is told apart from a damaged one before libpng
        // (which refuses both alike) sees it.
        std::uint8_t head[24];
        if (source_.Read(head, sizeof head) != sizeof head || std::memcmp(head + 12, "IHDR", 4) != 0)
            return Status::Corrupt;
        auto load32 = [](const std::uint8_t* p) {
            return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
        };
        const std::uint32_t width = load32(head + 16), height = load32(head + 20);
        if (width > 0 && height > 0 && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu && !SizeAllowed(width, height))
            return Status::TooLarge;
        source_.Seek(0);
        if (setjmp(jump_))
            return Status::Corrupt;
        png_set_read_fn(png_, this, OnRead);
        png_set_user_limits(png_, kMaxSide, kMaxSide);
        png_read_info(png_, info_);
        info->width = png_get_image_width(png_, info_);
        info->height = png_get_image_height(png_, info_);
        const int type = png_get_color_type(png_, info_);
        const bool transparent = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        if (transparent)
            info->format = PixelFormat32bppARGB;
        else if (type == PNG_COLOR_TYPE_RGB)
            info->format = PixelFormat24bppRGB;
        else
            info->format = PixelFormat8bppIndexed; // greyscale or palette
        interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
        return SizeAllowed(info->width, info->height) ? Status::Ok : Status::TooLarge;
    }

    // Asks libpng for B, G, R, A bytes per pixel, whatever the file holds:
    // the 0xAARRGGBB value on this little-endian machine.
    bool SetUpTransforms()
    {
        if (setjmp(jump_))
            return false;
        const int type = png_get_color_type(png_, info_);
        png_set_expand(png_); // palette to RGB, small greys to 8 bits, tRNS to alpha
        if (png_get_bit_depth(png_, info_) == 16)
            png_set_scale_16(png_);
        if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        png_set_filler(png_, 0xFF, PNG_FILLER_AFTER); // only acts when there is no alpha
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        return png_get_rowbytes(png_, info_) == std::size_t{4} * png_get_image_width(png_, info_);
    }

    bool ReadRow(png_bytep row)
    {
        if (setjmp(jump_))
            return false;
        png_read_row(png_, row, nullptr);
        return true;
    }

    bool ReadImage(png_bytepp rows)
    {
        if (setjmp(jump_))
            return false;
        png_read_image(png_, rows);
        return true;
    }

    bool ReadEnd()
    {
        if (setjmp(jump_))
            return false;
        png_read_end(png_, nullptr);
        return true;
    }

    bool interlaced() const { return interlaced_; }
    std::size_t InputRowBytes() const { return png_get_rowbytes(png_, info_); }

private:
    [[noreturn]] static void OnError(png_structp png, png_const_charp)
    {
        std::longjmp(static_cast<PngReader*>(png_get_error_ptr(png))->jump_, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}
    static void OnRead(png_structp png, png_bytep out, std::size_t count)
    {
        auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
        if (reader->source_.Read(out, count) != count)
            png_error(png, "truncated");
    }

    ByteSource& source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool interlaced_ = false;
    std::jmp_buf jump_;
};

} // namespace

Status ReadPngInfo(ByteSource& source, PictureInfo* info)
{
    PngReader reader(source);
    return reader.ReadHeader(info);
}

Status PlanPng(ByteSource& source, DecodePlan* plan)
{
    PngReader reader(source);
    PictureInfo info;
    const Status status = reader.ReadHeader(&info);
    if (status != Status::Ok)
        return status;
    plan->width = info.width;
    plan->height = info.height;
    plan->work = std::uint64_t{info.width} * info.height / 2;
    // libpng keeps the current and the previous row of the file (up to 8
    // bytes a pixel) and zlib's window; an interlaced picture is held whole.
    plan->bytes =
        std::uint64_t{info.width} * (reader.interlaced() ? 4 * std::uint64_t{info.height} + 4 : 4 + 16) + 256 * 1024;
    return Status::Ok;
}

Status DecodePng(ByteSource& source, RowSink& sink)
{
    PngReader reader(source);
    PictureInfo info;
    const Status status = reader.ReadHeader(&info);
    if (status != Status::Ok)
        return status;
    if (!reader.SetUpTransforms())
        return Status::Corrupt;
    if (!sink.Begin(info.width, info.height))
        return Status::OutOfMemory;
    if (reader.interlaced()) {
        Picture picture;
        if (!AllocatePicture(&picture, info.width, info.height))
            return Status::OutOfMemory;
        std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[info.height]);
        if (!rows)
            return Status::OutOfMemory;
        for (std::uint32_t y = 0; y < info.height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(picture.argb.get() + std::size_t{y} * info.width);
        if (!reader.ReadImage(rows.get()) || !reader.ReadEnd())
            return Status::Corrupt;
        for (std::uint32_t y = 0; y < info.height; ++y)
            if (!sink.Row(picture.argb.get() + std::size_t{y} * info.width))
                return Status::OutOfMemory;
        return Status::Ok;
    }
    std::unique_ptr<std::uint32_t[]> row(new (std::nothrow) std::uint32_t[info.width]);
    if (!row)
        return Status::OutOfMemory;
    for (std::uint32_t y = 0; y < info.height; ++y) {
        if (!reader.ReadRow(reinterpret_cast<png_bytep>(row.get())))
            return Status::Corrupt;
        if (!sink.Row(row.get()))
            return Status::OutOfMemory;
    }
    return reader.ReadEnd() ? Status::Ok : Status::Corrupt;
}

} // namespace plat::imaging
