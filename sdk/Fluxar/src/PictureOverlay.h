#pragma once

#include "Fluxar/FluxarTypes.h"
#include "PictureFile.h"

#include <string>
#include <vector>

namespace Fluxar {

// The OSD text of a player (SetOSDInfo, SetOSDOpenStatue): drawn across the middle of every
// picture while on.
struct OsdText
{
    bool on = false;
    std::string text; // local 8-bit code page
    std::string family; // of the font file; empty: the default font
    int red = 255, green = 255, blue = 255, alpha = 255;
    int size = 0; // pixels
};

// Paints text onto pictures in memory. Text needs the fonts of a Qt GUI application: without
// one the pictures stay as they are. Safe on any thread.
class PictureOverlay
{
public:
    // The OSD text and the lines of the text callback (kind 1 at the top right, kind 2 at the
    // top left; each only with its show flag).
    static void Paint(BgraPicture *picture, const OsdText &osd, const std::vector<PlayWndDrawFuncParam> &lines);
    // The family of a font file, loaded once; empty when the file gives none.
    static std::string FontFamily(const std::string &fontFile);
};

} // namespace Fluxar
