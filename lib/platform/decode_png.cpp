// PNG files through libpng.
//
// libpng reports errors by calling an error function that must not return;
// the default one jumps to a buffer that C++ code cannot use safely. Ours
// jumps back into the reader, whose small functions hold no objects with
// destructors; warnings are dropped. Reading runs on the buffer in memory:
// asking for bytes past its end is an error, so a truncated file fails. The
// whole file is read, up to its end chunk, so a damaged tail fails too.
#include "platform/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

namespace plat::imaging {
namespace {

class PngReader {
public:
    PngReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size)
    {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, OnError, OnWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngReader() { png_destroy_read_struct(png_ ? &png_ : nullptr, info_ ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ReadHeader(PictureInfo* info)
    {
        if (!png_ || !info_)
            return false;
        if (setjmp(jump_))
            return false;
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
        return true;
    }

    // Asks libpng for B, G, R, A bytes per pixel, whatever the file holds:
    // the 0xAARRGGBB value on this little-endian machine.
    bool SetUpTransforms(int* passes)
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
        *passes = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        return png_get_rowbytes(png_, info_) == std::size_t{4} * png_get_image_width(png_, info_);
    }

    bool ReadImage(png_bytepp rows)
    {
        if (setjmp(jump_))
            return false;
        png_read_image(png_, rows);
        png_read_end(png_, nullptr);
        return true;
    }

private:
    [[noreturn]] static void OnError(png_structp png, png_const_charp)
    {
        std::longjmp(static_cast<PngReader*>(png_get_error_ptr(png))->jump_, 1);
    }
    static void OnWarning(png_structp, png_const_charp) {}
    static void OnRead(png_structp png, png_bytep out, std::size_t count)
    {
        auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
        if (count > reader->size_ - reader->position_)
            png_error(png, "truncated");
        std::memcpy(out, reader->data_ + reader->position_, count);
        reader->position_ += count;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::jmp_buf jump_;
};

} // namespace

bool ReadPngInfo(const std::uint8_t* data, std::size_t size, PictureInfo* info)
{
    PngReader reader(data, size);
    return reader.ReadHeader(info) && SizeAllowed(info->width, info->height);
}

bool DecodePng(const std::uint8_t* data, std::size_t size, Picture* picture)
{
    PngReader reader(data, size);
    PictureInfo info;
    int passes = 0;
    if (!reader.ReadHeader(&info) || !reader.SetUpTransforms(&passes))
        return false;
    if (!AllocatePicture(picture, info.width, info.height))
        return false;
    std::unique_ptr<png_bytep[]> rows(new (std::nothrow) png_bytep[info.height]);
    if (!rows)
        return false;
    for (std::uint32_t y = 0; y < info.height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(picture->argb.get() + std::size_t{y} * info.width);
    return reader.ReadImage(rows.get());
}

} // namespace plat::imaging
