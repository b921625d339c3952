// The demo application shell, compiled into each demo program.
//
// It owns the program's skeleton: one full-screen top-most window, the
// library started on it, the install folder read from the registry, the
// pictures loaded from its "Resources" folder, a window procedure whose paint
// handler draws one frame per paint message, and the message loop. A demo
// fills in the few hooks below; everything else is shared.
//
// The action key (0x86) closes the window; the paint handler never validates
// the window, so paint messages keep coming whenever the queue is empty and
// the frame rate is as fast as the display allows.
#pragma once

#include <velt/velt.h>

#include <cstdint>

namespace shell {

// Room of the install-folder and asset-path buffers, in wide characters.
constexpr int kPathCapacity = 260;

// The program's one window, once created.
extern HWND window;
// The install folder, ending in a backslash once read; empty at start.
extern wchar_t installFolder[kPathCapacity];
// The asset path last built by BuildAssetPath.
extern wchar_t assetPath[kPathCapacity];

// Fills `buffer` (size in bytes) with the install folder from the registry
// value "VELT_PATH" of "Software\Talvero\VELT\" under the current user,
// ending in a backslash. A missing key or value leaves the buffer as it was,
// so an empty buffer becomes "\": the root folder.
void ReadInstallFolder(wchar_t* buffer, std::uint32_t size);

// install folder + `resource` (such as L"Resources\\fox.jpg") into
// `assetPath`; returns it. A path that would not fit is left empty, so that
// loading from it fails instead of loading some shorter path.
const wchar_t* BuildAssetPath(const wchar_t* resource);

// Loads `resource` under the install folder into `image` with the given scale
// factors, averaging interpolation and whole-picture resampling (0x400). A
// picture that fails to load stays empty; the result is only for callers
// that want to know.
bool LoadPicture(fx::Image& image, const wchar_t* resource, double scaleX, double scaleY);

// Notes that `resource` did not load; ReportMissingPictures names it.
void NoteMissingPicture(const wchar_t* resource);
// When pictures were noted missing since the last report: one line on
// standard error naming them, the host folder they were looked for in and
// how to point the demos at their pictures. Each picture is named once.
void ReportMissingPictures();

// When no registry file is named (neither VELT_REGISTRY nor --registry) and
// the default one holds no install folder, the file "registry" beside the
// program is used if there is one: the build writes one there, so a demo
// started from the build tree finds the build tree's pictures.
void UseRegistryBesideProgram();

// lo + (hi - lo) * r / 32767 in double, truncated toward zero, with r the
// next value of the platform's generator (never seeded here).
int RandomBetween(int lo, int hi);
// The same for a given r in 0..32767.
int RandomBetween(int lo, int hi, int r);

// Posts the close message to the program's window, as the action key does.
void PostClose();

} // namespace shell

// What each demo gives the shell (defined once in each demo program).
namespace demo {

// The window class name (a wide string).
extern const wchar_t className[];
// Loads the demo's pictures, after the install folder has been read.
void LoadPictures();
// The demo's own set-up, after its pictures are loaded.
void SetUp();
// One frame, for every paint message.
void Frame();
// A stylus-down message; x and y are the position on the screen.
void StylusDown(int x, int y);

} // namespace demo

// The program entry of the shell: instance, previous instance, command line
// and show command; returns the exit code.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, wchar_t* commandLine, int showCommand);
