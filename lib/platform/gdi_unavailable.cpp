// Text and shape drawing in a build without cairo and Pango: every call
// answers its failure value and draws nothing, so programs still link.
#include <velt/platform.h>

int DrawTextW(HDC, const wchar_t*, int, tagRECT*, UINT) { return 0; }
bool ExtTextOutW(HDC, int, int, UINT, const tagRECT*, const wchar_t*, UINT) { return false; }
bool TextOutW(HDC, int, int, const wchar_t*, int) { return false; }
bool GetTextExtentPoint32W(HDC, const wchar_t*, int, SIZE*) { return false; }
bool GetTextMetricsW(HDC, TEXTMETRICW*) { return false; }
bool LineTo(HDC, int, int) { return false; }
bool Polyline(HDC, const POINT*, int) { return false; }
bool Polygon(HDC, const POINT*, int) { return false; }
bool Rectangle(HDC, int, int, int, int) { return false; }
bool RoundRect(HDC, int, int, int, int, int, int) { return false; }
bool Ellipse(HDC, int, int, int, int) { return false; }
bool FillRect(HDC, const tagRECT*, HBRUSH) { return false; }
