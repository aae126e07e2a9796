#pragma once
// Fonts described the framework's way: a 60-byte LOGFONT. Heights are in the logical units of
// the device the font is used on: negative = character height, positive = cell height (character
// height plus internal leading), 0 = the default size.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"

enum : int {
    FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
    FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900,
};
enum : BYTE { ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, GB2312_CHARSET = 134 };
enum : BYTE { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
enum : BYTE { FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30 };
constexpr int LF_FACESIZE = 32;

struct LOGFONT {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // UTF-8, NUL-terminated
};
static_assert(sizeof(LOGFONT) == 60, "LOGFONT keeps the framework's 60-byte layout");

// Copies name into lfFaceName, cut at a character boundary so that it stays terminated.
void SetFaceName(LOGFONT* lf, const std::string& name);

class QFont;

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool CreateFontIndirect(const LOGFONT* lf);
    // pointSize in tenths of a point; converted with the screen's logical dpi.
    bool CreatePointFont(int pointSize, const std::string& face);
    // Size of the LOGFONT (60) when made, 0 otherwise.
    int GetLogFont(LOGFONT* lf) const;
    bool DeleteObject();
    bool IsCreated() const;

    // Platform use: the toolkit font for a device with dpi (0: the screen).
    QFont ToQFont(int dpi = 0) const;

private:
    bool created_ = false;
    LOGFONT lf_{};
};

// The desktop's message-box font (the dialog and grid font), as a LOGFONT in screen pixels.
void GetMessageBoxFont(LOGFONT* lf);
// A font object of it, kept for the whole run.
CFont* GetDefaultGuiFont();
