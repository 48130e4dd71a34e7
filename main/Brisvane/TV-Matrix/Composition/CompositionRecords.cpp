/*
 * Copying for the wall records: text fields pass through one bounded copy, the other fields go
 * across directly. Assignment through a base reference looks up the real type of the source, so a
 * screen or a fused screen arrives with its own fields as well as the common ones. A wall differs
 * between its two ways of copying: assignment leaves the target's scale alone, construction from
 * another wall takes the scale over.
 */
#include "TV-Matrix/Composition/CompositionRecords.h"

#include "vbl/DStr.h"

#include <cstring>

void SetRecordTextBytes(char *field, std::size_t size, const QByteArray &utf8)
{
    vbl::DStr::strcpy_x(field, size, utf8.constData());
}

namespace {

// Copies a text field of another record of the same width, bounded and terminated.
template <std::size_t N> void CopyText(char (&to)[N], const char (&from)[N])
{
    // Assigning a fused screen to itself gets this far with szShowName, and the field is then left
    // alone.
    if (+to == +from)
        return;
    // The search stops at N, so a source without a terminator is not read past its end; the byte
    // array then supplies the terminator for strcpy_x. "abc" in a 256-byte field gives length 3.
    const std::size_t length = qstrnlen(from, N);
    const QByteArray bytes(from, int(length));
    vbl::DStr::strcpy_x(to, N, bytes.constData());
}

} // namespace

QTWNDINFO_BASE::QTWNDINFO_BASE(int type)
    : nType(type)
{
    szName[0] = '\0';
    szDeviceId[0] = '\0';
    szDeviceName[0] = '\0';
    szChannelName[0] = '\0';
}

QTWNDINFO_BASE::QTWNDINFO_BASE(const QTWNDINFO_BASE &other)
    : QTWNDINFO_BASE(other.nType)
{
    QTWNDINFO_BASE::operator=(other);
}

QTWNDINFO_BASE &QTWNDINFO_BASE::operator=(const QTWNDINFO_BASE &other)
{
    if (this == &other)
        return *this;
    nType = other.nType;
    nWndId = other.nWndId;
    bSelected = other.bSelected;
    rcWnd = other.rcWnd;
    rcScale = other.rcScale;
    CopyText(szName, other.szName);
    CopyText(szDeviceId, other.szDeviceId);
    nChannel = other.nChannel;
    CopyText(szDeviceName, other.szDeviceName);
    CopyText(szChannelName, other.szChannelName);
    nBindKind = other.nBindKind;
    nScreenRole = other.nScreenRole;
    nReserved = other.nReserved;
    return *this;
}

QTSCREENTSHOW_INFO::QTSCREENTSHOW_INFO()
    : QTWNDINFO_BASE(TypeScreen)
{
}

QTSCREENTSHOW_INFO::QTSCREENTSHOW_INFO(const QTSCREENTSHOW_INFO &other)
    : QTWNDINFO_BASE(other)
    , nFusedId(other.nFusedId)
    , bHidden(other.bHidden)
    , nReserved2(other.nReserved2)
{
}

QTSCREENTSHOW_INFO &QTSCREENTSHOW_INFO::operator=(const QTSCREENTSHOW_INFO &other)
{
    QTWNDINFO_BASE::operator=(other);
    nFusedId = other.nFusedId;
    bHidden = other.bHidden;
    nReserved2 = other.nReserved2;
    return *this;
}

QTWNDINFO_BASE &QTSCREENTSHOW_INFO::operator=(const QTWNDINFO_BASE &other)
{
    // The static type of *screen selects the overload for screens, so the call does not come back
    // here. From any other record only the common fields are taken, and nFusedId, bHidden and
    // nReserved2 keep their values.
    if (const auto *screen = dynamic_cast<const QTSCREENTSHOW_INFO *>(&other))
        return *this = *screen;
    return QTWNDINFO_BASE::operator=(other);
}

QTCONNECTWND_INFO::QTCONNECTWND_INFO()
    : QTWNDINFO_BASE(TypeFused)
{
    szShowName[0] = '\0';
    std::memset(nMembers, 0, sizeof nMembers);
}

QTCONNECTWND_INFO::QTCONNECTWND_INFO(const QTCONNECTWND_INFO &other)
    : QTWNDINFO_BASE(other)
{
    nMemberCount = other.nMemberCount;
    CopyText(szShowName, other.szShowName);
    // The whole array goes across, entries behind nMemberCount included.
    std::memcpy(nMembers, other.nMembers, sizeof nMembers);
}

QTCONNECTWND_INFO &QTCONNECTWND_INFO::operator=(const QTCONNECTWND_INFO &other)
{
    QTWNDINFO_BASE::operator=(other);
    nMemberCount = other.nMemberCount;
    CopyText(szShowName, other.szShowName);
    // memcpy must not get overlapping memory, so a self-assignment skips it; the base assignment
    // and CopyText have checks of their own.
    if (this != &other)
        std::memcpy(nMembers, other.nMembers, sizeof nMembers);
    return *this;
}

QTWNDINFO_BASE &QTCONNECTWND_INFO::operator=(const QTWNDINFO_BASE &other)
{
    if (const auto *fused = dynamic_cast<const QTCONNECTWND_INFO *>(&other))
        return *this = *fused;
    return QTWNDINFO_BASE::operator=(other);
}

TVWallInfo::TVWallInfo()
{
    szName[0] = '\0';
    szDescription[0] = '\0';
}

TVWallInfo::TVWallInfo(const TVWallInfo &other)
    : TVWallInfo()
{
    *this = other;
    // Assignment leaves the scale out and the delegated constructor set it to 1.0, so without this
    // line a copied wall would lose its scale.
    scale = other.scale;
}

TVWallInfo &TVWallInfo::operator=(const TVWallInfo &other)
{
    if (this == &other)
        return *this;
    nId = other.nId;
    nEnable = other.nEnable;
    CopyText(szName, other.szName);
    // QMap shares its data until one side writes, so copying a large wall does not duplicate its
    // screens here.
    mapScreens = other.mapScreens;
    mapFused = other.mapFused;
    nViewWidth = other.nViewWidth;
    nViewHeight = other.nViewHeight;
    nZoomX = other.nZoomX;
    nZoomY = other.nZoomY;
    nCellWidth = other.nCellWidth;
    nCellHeight = other.nCellHeight;
    CopyText(szDescription, other.szDescription);
    return *this;
}
