#pragma once

#include <QByteArray>

namespace UICommonMdl {

// One on-screen label of a wall screen as the multi-document view reads it.
struct WallScreenOsdItem
{
    int textRed = 255;
    int textGreen = 255;
    int textBlue = 255;
    int backRed = 0;
    int backGreen = 0;
    int backBlue = 0;
    // In 0..8192 of the screen's width or height; right and bottom are edges.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    unsigned char direction = 0; // 0 or 1: where a rolling text starts
    unsigned char speed = 0; // 0 stands still, 1 to 4 rolls
    unsigned char fontSize = 100; // percent of the line height
    unsigned char alignment = 0; // 0 left, 1 centre, 2 right
    QByteArray text; // UTF-8, lines separated by CR LF
    QByteArray fontName;
};

} // namespace UICommonMdl
