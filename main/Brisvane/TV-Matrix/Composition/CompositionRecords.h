#pragma once

// What a composed TV wall is made of, as the composition canvas, its cells, the composition wizard
// and the video-wall page hand it to each other: screens, fused screens (a block of screens driven
// as one picture) and the whole wall. Texts are fixed-width UTF-8 arrays, always terminated, so
// that a record copies as a block; a text cut to its field keeps whole characters.

#include <QMap>
#include <QRect>
#include <QString>

#include <cstddef>

// A rectangle as fractions of the canvas: left / width, top / height, width / width, height / height.
struct QTSCALERECT
{
    double dLeft = 0.0;
    double dTop = 0.0;
    double dWidth = 0.0;
    double dHeight = 0.0;
};

// What a screen and a fused screen have in common.
class QTWNDINFO_BASE
{
public:
    enum Type
    {
        TypeScreen = 1,
        TypeFused = 2
    };

    explicit QTWNDINFO_BASE(int type = TypeScreen);
    QTWNDINFO_BASE(const QTWNDINFO_BASE &other);
    virtual ~QTWNDINFO_BASE() = default;
    // Copies every field; the texts bounded by their width and terminated.
    virtual QTWNDINFO_BASE &operator=(const QTWNDINFO_BASE &other);

    int nType;
    int nWndId = 0; // screens and fused screens of one canvas share one id counter
    bool bSelected = false;
    QRect rcWnd; // canvas pixels
    QTSCALERECT rcScale; // the same as fractions of the canvas, filled when a wall is read out
    char szName[256]; // the name, then optionally a line feed and the binding "device-output"
    char szDeviceId[32]; // the bound decoder's id in decimal; empty: unbound
    int nChannel = -1; // the bound output's number; -1: none
    char szDeviceName[256];
    char szChannelName[256];
    int nBindKind = 0; // 0 nothing, 1 a kind-7 device, 2 kind 6, 3 kind 8, 4 kind 9
    int nScreenRole = 0; // 2 a bound screen; a fused screen 1 (kind 9), 3 (kind 8) or 0
    int nReserved = 1;
};

// One screen (one physical monitor) of the canvas.
class QTSCREENTSHOW_INFO : public QTWNDINFO_BASE
{
public:
    QTSCREENTSHOW_INFO();
    QTSCREENTSHOW_INFO(const QTSCREENTSHOW_INFO &other);
    QTSCREENTSHOW_INFO &operator=(const QTSCREENTSHOW_INFO &other);
    QTWNDINFO_BASE &operator=(const QTWNDINFO_BASE &other) override;

    int nFusedId = -1; // the fused screen it belongs to; -1: none
    bool bHidden = false; // a layout template left out of the placement preview
    int nReserved2 = 0;
};

// A fused screen: a rectangular block of screens shown as one picture.
class QTCONNECTWND_INFO : public QTWNDINFO_BASE
{
public:
    static constexpr int kMaxMembers = 400;

    QTCONNECTWND_INFO();
    QTCONNECTWND_INFO(const QTCONNECTWND_INFO &other);
    QTCONNECTWND_INFO &operator=(const QTCONNECTWND_INFO &other);
    QTWNDINFO_BASE &operator=(const QTWNDINFO_BASE &other) override;

    int nMemberCount = 0;
    char szShowName[256]; // painted on the canvas
    int nMembers[kMaxMembers]; // member screen ids; the first nMemberCount count
};

// The canvas extent over the visible area, per axis; never below 1.
struct TVWallScale
{
    float fHorizontal = 1.0f;
    float fVertical = 1.0f;
};

// A whole wall.
class TVWallInfo
{
public:
    TVWallInfo();
    TVWallInfo(const TVWallInfo &other);
    // Copies every field but the scale, which keeps its value.
    TVWallInfo &operator=(const TVWallInfo &other);

    int nId = -1; // -1: not stored yet
    int nEnable = 0;
    char szName[256];
    QMap<int, QTSCREENTSHOW_INFO> mapScreens;
    QMap<int, QTCONNECTWND_INFO> mapFused;
    TVWallScale scale;
    int nViewWidth = 660;
    int nViewHeight = 500;
    int nZoomX = 1;
    int nZoomY = 1;
    int nCellWidth = 33; // the canvas writes 120
    int nCellHeight = 25; // the canvas writes 96
    char szDescription[1024];
};

// A record's text field as UTF-8, cut at a character boundary to fit and terminated.
void SetRecordTextBytes(char *field, std::size_t size, const QByteArray &utf8);
template <std::size_t N> void SetRecordText(char (&field)[N], const QString &text)
{
    SetRecordTextBytes(field, N, text.toUtf8());
}
// A record's text field read back (UTF-8, up to its terminator or its width).
template <std::size_t N> QString RecordText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(qstrnlen(field, N)));
}
