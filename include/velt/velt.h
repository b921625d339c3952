/// @file
/// velt: a 2D graphics toolkit for small RGB565 touch screens.
///
/// Start the library against a window (GraphInitFullscreen / GraphInitWindow;
/// velt/app.h does it, and runs the frame loop, in one call each),
/// draw into the back buffer (DrawBackBuffer) or straight onto the screen,
/// present the back buffer with Flip, and release it with GraphRelease.
///
///   fx::Image sprite;
///   fx::LoadImageW(sprite, L"\\Resources\\fox.jpg", 1.0, 1.0, InterpolationHintAveraging,
///                  fx::LoadWholePicture);
///   fx::FillColor(0x0000, fx::DrawBackBuffer);               // clear the back buffer
///   fx::DrawImage(sprite, 10, 20, 16, fx::DrawBackBuffer);   // half transparent
///   fx::Flip();
///
/// Pixels are RGB565 ([RRRRRGGG][GGGBBBBB]). Alpha levels run 0..32: 0 keeps
/// the target pixel, 32 replaces it. Positions passed to drawing calls are
/// window coordinates; the library adds the window origin. Nothing is drawn
/// and false is returned while the library is not started.
#pragma once

#include <velt/platform.h>

#include <filesystem>

#if defined(VELT_BUILDING_LIBRARY)
/// Marks a function that the library exports.
#define VELT_API __attribute__((visibility("default")))
#else
#define VELT_API
#endif

/// The toolkit: free functions and the image record.
namespace fx {

/// An RGB565 picture with an optional alpha plane of levels 0..32. Rows are
/// `width` elements apart in both arrays. The record owns both arrays; they
/// are allocated by the library and freed here or by the next library call
/// that replaces them. It can be moved but not copied (a copy would free the
/// same arrays twice).
class Image {
public:
    unsigned short* pixels; ///< width x height RGB565 pixels, row by row; null when empty
    unsigned char* alpha;   ///< alpha levels 0..32 beside the pixels, or null
    int width;              ///< columns
    int height;             ///< rows
    bool widthPadded;       ///< the loader widened the picture to an even width

    /// An empty image: no arrays, no size.
    Image() : pixels(nullptr), alpha(nullptr), width(0), height(0), widthPadded(false) {}
    /// Frees both arrays.
    ~Image()
    {
        delete[] pixels;
        pixels = nullptr;
        delete[] alpha;
        alpha = nullptr;
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    /// Takes over the other image's arrays and leaves it without any.
    Image(Image&& other) noexcept
        : pixels(other.pixels), alpha(other.alpha), width(other.width), height(other.height),
          widthPadded(other.widthPadded)
    {
        other.pixels = nullptr;
        other.alpha = nullptr;
    }
    /// Frees this image's arrays and takes over the other's.
    Image& operator=(Image&& other) noexcept
    {
        if (this != &other) {
            delete[] pixels;
            delete[] alpha;
            pixels = other.pixels;
            alpha = other.alpha;
            width = other.width;
            height = other.height;
            widthPadded = other.widthPadded;
            other.pixels = nullptr;
            other.alpha = nullptr;
        }
        return *this;
    }
};

/// Asked by the transitions before they start and in every frame; true stops.
using FrameCallback = bool (*)();

/// @name Flags of the drawing calls
/// DrawImage, FillColor (the screen overloads). Combine with `|`; a call
/// without DrawBackBuffer draws straight onto the visible screen. Other bits
/// are not read.
///@{
/// Draw straight onto the visible screen buffer. What counts is that
/// DrawBackBuffer is clear; the bit 0x1 itself is not read (the demos pass it).
constexpr int DrawScreen = 0x1;
constexpr int DrawBackBuffer = 0x2; ///< draw into the back buffer, shown by the next Flip
constexpr int DrawAlphaPlane = 0x8; ///< blend through the image's alpha plane (DrawImage)
///@}

/// @name Flags of the reading calls
/// BitBlt, GetImage, GetScreen.
///@{
constexpr int ReadBackBuffer = 0x0;    ///< read the back buffer (no ReadScreen bit)
constexpr int ReadScreen = 0x8;        ///< read the visible screen buffer instead
constexpr int ReadKeepRotation = 0x10; ///< keep the screen buffer's own scan order (do not undo a rotation)
///@}

/// @name Flags of the 3D transitions
/// RotateImage and TurnImage.
///@{
/// Turn about the horizontal axis (faces move up and down). What counts is
/// that Effect3DVerticalAxis is clear; the bit 0x400 itself is not read
/// (callers pass it).
constexpr int Effect3DHorizontalAxis = 0x400;
constexpr int Effect3DVerticalAxis = 0x800;  ///< turn about the vertical axis (faces move sideways)
constexpr int Effect3DSmooth = 0x0;          ///< smooth texture sampling (no Effect3DNearestPixels bit)
constexpr int Effect3DNearestPixels = 0x20;  ///< nearest-pixel texture sampling: faster, blockier
///@}

/// @name Flags of ScrollImage
/// One direction, plus ScrollCover or not. When several direction bits are
/// set the first of up, down, right, left wins.
///@{
constexpr int ScrollLeft = 0x1;   ///< the new image comes in moving left (from the right edge)
constexpr int ScrollRight = 0x2;  ///< moving right (from the left edge)
constexpr int ScrollUp = 0x4;     ///< moving up (from the bottom edge)
constexpr int ScrollDown = 0x8;   ///< moving down (from the top edge)
constexpr int ScrollPush = 0x0;   ///< the new image pushes the old one out (no ScrollCover bit)
constexpr int ScrollCover = 0x20; ///< the new image slides over the old one, which stays put
///@}

/// @name Flags of LoadImageW
/// Both overloads read LoadWholePicture; the size overload (width, height)
/// also reads the scale and interpolation bits.
///@{
constexpr int LoadCoverCrop = 0x0;          ///< scale to cover the target and keep its centre (no LoadWholePicture bit)
constexpr int LoadWholePicture = 0x400;     ///< resample the whole picture to the target size
constexpr int LoadScaleDouble = 0x002;      ///< size overload: twice the given size
constexpr int LoadScaleHalf = 0x004;        ///< size overload: half the given size (wins over LoadScaleDouble)
constexpr int LoadHintAveraging = 0x000;    ///< size overload: averaging interpolation (no hint bit)
constexpr int LoadHintDefault = 0x020;      ///< size overload: the imaging service's default interpolation
constexpr int LoadHintNearest = 0x040;      ///< size overload: nearest neighbour
constexpr int LoadHintBilinear = 0x080;     ///< size overload: bilinear
constexpr int LoadHintBicubic = 0x200;      ///< size overload: bicubic (wins over the other hint bits)
///@}

// --- Start-up and shut-down -------------------------------------------------
/// Starts the library on `window`, full screen: takes over the display,
/// creates the back buffer and the screen buffer, resets the clip rectangle
/// to the whole screen and starts the imaging service.
/// @return false when the display cannot be had (LastError says why).
VELT_API bool GraphInitFullscreen(HWND window);
/// Starts the library on `window` as GraphInitFullscreen does, without changing the display mode.
VELT_API bool GraphInitWindow(HWND window);
/// Stops the library and gives the display back; safe to call when it is not started.
VELT_API void GraphRelease();

/// Why the latest start-up or loading call on the calling thread failed, as
/// one line naming the file or device and the cause (like SDL_GetError);
/// empty when that call succeeded. The pointer stays valid until the next
/// such call on the same thread.
VELT_API const char* LastError();

// --- Presenting -------------------------------------------------------------
/// Presents the whole back buffer on the screen, turned for a rotated display.
VELT_API void Flip();
/// Presents the rectangle (x, y, w, h) of the back buffer, in window coordinates.
VELT_API void Flip(int x, int y, int w, int h);
/// Copies the rectangle (x, y, w, h) of the back buffer to the same place of a device context.
VELT_API void FlipToWnd(HDC dc, int x, int y, int w, int h);
/// Lends the back buffer out as a device context for the platform's drawing;
/// give it back with ReleaseBackDC before the next drawing or presenting
/// call. Null when the library is not started.
VELT_API HDC GetBackDC();
/// Gives back the device context from GetBackDC.
VELT_API void ReleaseBackDC(HDC dc);

// --- Clip rectangle (screen coordinates) ------------------------------------
/// Confines the image blits and the transitions' drawing to `r` (screen
/// coordinates, half-open). @return the clip rectangle in force before.
VELT_API tagRECT SetClipRect(tagRECT& r);
/// As SetClipRect, handing the previous clip rectangle back in a record
/// that the caller frees with DestroyRectPtr; null when not started.
VELT_API tagRECT* SetClipRectPtr(tagRECT& r);

// --- Colours ----------------------------------------------------------------
/// The RGB565 pixel of red, green and blue levels 0..1 (truncated).
VELT_API unsigned short GetColor(float r, float g, float b);
/// The red, green and blue levels 0..1 of an RGB565 pixel.
VELT_API void GetColor(unsigned short c, float& r, float& g, float& b);
VELT_API unsigned short GetColor(unsigned long c);      ///< The RGB565 pixel of a colour 0x00RRGGBB.
VELT_API unsigned short GetWindowsColor(unsigned long c); ///< The RGB565 pixel of a colour reference 0x00BBGGRR.

// --- Images -----------------------------------------------------------------
/// Gives the image new arrays of width x height, with an alpha plane when
/// `withAlpha`; pixels and alpha levels start at 0.
/// Throws the int 1 when memory runs out, and for sizes no allocation can
/// serve: one negative side with a positive partner, or over 0x7FFFFFFF
/// pixels. Two negative sides, or a side of 0, give an image of no size
/// (its arrays hold no elements).
VELT_API void CreateImage(Image& image, int width, int height, bool withAlpha);

/// @name Drawing images
/// flags: DrawBackBuffer (else the screen buffer), DrawAlphaPlane (through the
/// alpha plane, when the image has one). Positions are window coordinates;
/// `level` is a constant alpha level 0..32 on top of the alpha plane.
///@{
/// Draws the whole image unscaled at (x, y).
VELT_API void DrawImage(Image& image, int x, int y, int flags);
/// Draws the whole image unscaled at (x, y), blended at a constant level.
VELT_API void DrawImage(Image& image, int x, int y, int level, int flags);
/// Draws the whole image stretched to w x h at (x, y).
VELT_API void DrawImage(Image& image, int x, int y, int w, int h, int flags);
/// Draws the whole image stretched to w x h at (x, y), at a constant level.
VELT_API void DrawImage(Image& image, int x, int y, int w, int h, int level, int flags);
/// Nine-slice frame: draws the image as a resizable frame filling (x, y, w, h).
/// Its corners, cw x ch each, are drawn unscaled at the four corners; the
/// edges are stretched along one axis and the centre along both. Always blends
/// through the alpha plane at `level`: without DrawAlphaPlane, or for an
/// image without an alpha plane, nothing is drawn. Keep 2 cw <= width and
/// 2 ch <= height of the image.
VELT_API void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int flags);
/// Draws the source rectangle (sx, sy, sw, sh) of the image stretched to
/// w x h at (x, y), at a constant level (32: opaque).
VELT_API void DrawImage(Image& image, int x, int y, int w, int h, int level, int sx, int sy, int sw, int sh,
                        int flags);
/// Nine-slice frame like DrawImage(image, x, y, w, h, level, cw, ch, flags), with the edges and the
/// centre bounded by the box (bx, by, bw, bh) in window coordinates instead
/// of the clip rectangle (the corners stay bounded by the clip rectangle).
/// Keep the box inside the screen.
VELT_API void DrawImage(Image& image, int x, int y, int w, int h, int level, int cw, int ch, int bx, int by,
                        int bw, int bh, int flags);
///@}

// --- Fills, copies and grabs ------------------------------------------------
/// Fills the whole back buffer (DrawBackBuffer) or screen buffer with a colour.
VELT_API void FillColor(unsigned short colour, int flags);
/// Blends a colour at `level` over the rectangle (x, y, w, h) of the back buffer (DrawBackBuffer) or screen buffer.
VELT_API void FillColor(int x, int y, int w, int h, unsigned short colour, int level, int flags);
/// Fills the whole image with a colour.
VELT_API void FillColor(Image& image, unsigned short colour);
/// Fills the rectangle (x, y, w, h) of the image with a colour, cut to the image.
VELT_API void FillColor(Image& image, int x, int y, int w, int h, unsigned short colour);
/// Copies w x h pixels at (sx, sy) of a buffer into the image at (x, y).
/// flags: ReadScreen (else the back buffer), ReadKeepRotation.
VELT_API void BitBlt(Image& image, int x, int y, int w, int h, int sx, int sy, int flags);
/// Replaces the image by a w x h grab of a buffer at window position (x, y), flags as BitBlt.
VELT_API void GetImage(Image& image, int x, int y, int w, int h, int flags);
/// Replaces the image by a grab of a whole buffer, flags as BitBlt.
VELT_API void GetScreen(Image& image, int flags);

// --- Loading ----------------------------------------------------------------
/// Loads a picture file (PNG, JPEG, GIF, BMP) into the image, scaled by
/// scaleX and scaleY with the given interpolation.
/// flags: LoadWholePicture (else cover the target and crop); the size overload
/// also reads the LoadScale... and LoadHint... bits.
/// @return false when the file cannot be read or decoded (LastError says why).
/// A failed load answers false and leaves its reason in LastError (the file
/// and the cause: missing, not a picture, truncated or corrupt, over the
/// memory or work budget of a load, over the size limits, a bad target size,
/// the library not started). One load takes at most the memory budget set
/// by plat::SetLoadMemoryBudget or VELT_LOAD_MEMORY (256 MiB by default):
/// a file whose load would need more is refused before anything large is
/// allocated, with the record untouched.
VELT_API bool LoadImageW(Image& image, const wchar_t* path, double scaleX, double scaleY, InterpolationHint hint,
                         int flags);
/// Loads a picture file into the image at width x height, flags as the other overload.
VELT_API bool LoadImageW(Image& image, const wchar_t* path, int width, int height, int flags);

/// Load flag of the size overloads: the largest picture of the file's
/// aspect that fits inside the target (width x height times the scale
/// bits), neither cropped nor stretched: one side is the target's, the
/// other the picture's proportion of it (rounded, at least 1). The image
/// gets exactly that size, an odd width included (no padding column). Wins
/// over LoadWholePicture (0x400); reads the scale and interpolation bits as
/// the other modes do. A 640 x 480 picture contained in 240 x 320 loads as
/// 240 x 180.
inline constexpr int LoadContain = 0x800;

/// The loaders again, for a file named as the host machine names it: a
/// UTF-8 path ("Fotos ü/Blüte.jpg", "/home/me/a.png"), relative to the
/// working folder or absolute, read as it stands: no device root, and a
/// backslash is part of a name. A null path fails as a missing file does.
VELT_API bool LoadImageW(Image& image, const char* hostPath, double scaleX, double scaleY, InterpolationHint hint,
                         int flags);
/// The size overload for a host path (UTF-8), read as above.
VELT_API bool LoadImageW(Image& image, const char* hostPath, int width, int height, int flags);
/// The host-path loaders with a std::filesystem::path.
VELT_API bool LoadImageW(Image& image, const std::filesystem::path& hostPath, double scaleX, double scaleY,
                         InterpolationHint hint, int flags);
/// The size overload for a host path as a std::filesystem::path.
VELT_API bool LoadImageW(Image& image, const std::filesystem::path& hostPath, int width, int height, int flags);
/// A null system path, spelled `nullptr`: fails as a missing file does
/// (settles the choice between the system and the host overloads).
inline bool LoadImageW(Image& image, std::nullptr_t, double scaleX, double scaleY, InterpolationHint hint, int flags)
{
    return LoadImageW(image, static_cast<const wchar_t*>(nullptr), scaleX, scaleY, hint, flags);
}
/// The size overload with a null path spelled `nullptr`: false.
inline bool LoadImageW(Image& image, std::nullptr_t, int width, int height, int flags)
{
    return LoadImageW(image, static_cast<const wchar_t*>(nullptr), width, height, flags);
}

/// The size of the picture in a file, in pixels, from its headers alone
/// (nothing is decoded): what a load at its own size (-1, -1 and
/// LoadWholePicture) would give before the odd-width padding. False, with
/// width and height untouched and the reason in LastError, when the file
/// would not load (missing, not a picture, over the size limits) or the
/// library is not started. The path is a system path (wide), or a host path
/// as above.
VELT_API bool GetImageSize(const wchar_t* path, int& width, int& height);
/// GetImageSize for a host path (UTF-8), read as the host-path loaders read it.
VELT_API bool GetImageSize(const char* hostPath, int& width, int& height);
/// GetImageSize for a host path as a std::filesystem::path.
VELT_API bool GetImageSize(const std::filesystem::path& hostPath, int& width, int& height);

// --- Transitions ------------------------------------------------------------
/// @name Transitions
/// Each runs its own clocked frame loop inside the call, drawing into the back
/// buffer and presenting every frame, and returns after `duration`
/// milliseconds (0 or less: the final frame at once). While one runs, the
/// window origin reads (0, 0) and any other transition returns at once.
///
/// The frame callback, when given, is asked once before anything happens
/// (true: the call returns without drawing) and once in every frame; true
/// there ends the transition with its end state in the back buffer, not yet
/// presented, and the window marked for repainting. RotateImage and TurnImage
/// ask after copying the background, ScrollImage after drawing the frame,
/// FadeImage first thing in the frame.
///
/// Angles are whole degrees; the 3D transitions take angles outside the
/// table's -180..180 modulo 360. A perspective distance of 0 or less draws
/// without perspective.
///@{

/// The perspective distance of the 3D transitions (RotateImage, TurnImage)
/// from now on; 500 until set. Works before start-up.
VELT_API void SetDistance(int distance);

/// How a transition's picture moves in time: the curve that maps the share
/// of its duration that has passed onto how far the transition has got.
enum class Easing {
    Linear = 0,    ///< steady from start to end (the default)
    EaseIn = 1,    ///< starts slowly and speeds up (cubic)
    EaseOut = 2,   ///< starts fast and slows down towards the end (cubic)
    EaseInOut = 3, ///< slow at both ends, fastest halfway (cubic)
    Back = 4,      ///< slows down, runs about a tenth past the end and settles back
};
/// Chooses the curve of the transitions that start from now on; it stays
/// until chosen again. The last frame of a transition is its exact end state
/// whatever the curve; a curve that runs past the end draws no further than
/// the images and the back buffer reach. Works before start-up.
/// @return false, with the curve left as it was, for a value that names no curve.
VELT_API bool SetEasing(Easing easing);
/// The curve chosen with SetEasing (Easing::Linear until then).
VELT_API Easing GetEasing();
/// A box turning in 3D by `angle` from `from` (in fromRect) to `to` (in
/// toRect) while it glides and resizes from one rectangle to the other, over
/// `background`.
/// The background is copied over the whole back buffer every frame, pixel for
/// pixel from the start of its array; what a smaller one lacks is black.
/// RotateImage reads its two rectangles as (x, y, width, height): the fields
/// left, top, right, bottom of tagRECT hold x, y, width and height. Every other
/// rectangle of velt is (left, top, right, bottom), right and bottom outside.
/// flags: Effect3DVerticalAxis (else the horizontal axis), Effect3DNearestPixels
/// (else smooth).
VELT_API void RotateImage(Image& from, tagRECT& fromRect, Image& to, tagRECT& toRect, Image& background, int angle,
                          int duration, int flags, FrameCallback callback);
/// RotateImage without a frame callback.
VELT_API void RotateImage(Image& from, tagRECT& fromRect, Image& to, tagRECT& toRect, Image& background, int angle,
                          int duration, int flags);
/// A split-flap turn at (x, y) from `from` to `to` over `background`, by
/// `angle` degrees; flags as RotateImage; 180 or -180 completes the turn.
VELT_API void TurnImage(Image& from, Image& to, int x, int y, Image& background, int angle, int duration, int flags,
                        FrameCallback callback);
/// TurnImage without a frame callback.
VELT_API void TurnImage(Image& from, Image& to, int x, int y, Image& background, int angle, int duration, int flags);
/// `to` slides in at (x, y) over `from` (cover) or pushing it out (push).
/// flags: ScrollCover (else push) and one of ScrollUp, ScrollDown, ScrollRight,
/// ScrollLeft (the first set in that order wins).
VELT_API void ScrollImage(Image& from, Image& to, int x, int y, int duration, int flags, FrameCallback callback);
/// ScrollImage without a frame callback.
VELT_API void ScrollImage(Image& from, Image& to, int x, int y, int duration, int flags);
/// `from` at (x, y) fades into `to`.
VELT_API void FadeImage(Image& from, Image& to, int x, int y, int duration, FrameCallback callback);
/// FadeImage into an image without a frame callback.
VELT_API void FadeImage(Image& from, Image& to, int x, int y, int duration);
/// `from` at (x, y) fades into a plain RGB565 colour.
VELT_API void FadeImage(Image& from, unsigned short colour, int x, int y, int duration, FrameCallback callback);
/// FadeImage into a colour without a frame callback.
VELT_API void FadeImage(Image& from, unsigned short colour, int x, int y, int duration);
///@}

// --- Colour filters (colours in the platform's order, red in the low byte) ---
/// Gives every pixel of the image the hue of `colour`, keeping its saturation and brightness.
VELT_API void blendHue(Image& image, unsigned long colour);
/// Tints the image: every pixel gets the hue and saturation of `colour` and keeps its brightness.
VELT_API void blendColor(Image& image, unsigned long colour);
/// Turns the image into shades of grey (its brightness, no saturation).
VELT_API void blendBlackWhite(Image& image);

// --- Backdrop ---------------------------------------------------------------
/// Makes the backdrop a plain RGB565 colour; false when the library is not started.
VELT_API bool SetBackground(unsigned short colour);
/// Makes the backdrop the device's desktop wallpaper for the given screen
/// shape, or plain black when there is none; false only when the library
/// is not started.
VELT_API bool SetBackground(DRA::DisplayMode mode);
/// Copies the rectangle (x, y, w, h) of the backdrop into the back buffer.
VELT_API void DrawBackground(int x, int y, int w, int h);

} // namespace fx

/// Helpers that the library exports beside the toolkit.
namespace fx_impl {
/// 0x00RRGGBB of an RGB565 pixel, low bits of each byte zero.
VELT_API unsigned long Color565To8888(unsigned short c);
} // namespace fx_impl

/// Frees a record returned by fx::SetClipRectPtr; null is allowed.
VELT_API void DestroyRectPtr(tagRECT* p);
