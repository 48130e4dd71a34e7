// Point-of-sale text overlay of the video views: the register's text of a live stream goes to
// the cover of its pane when the view's layout leaves room for it.

#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "vbl/DPrintLog.h"

#include <cstring>

void VideoManager::OnPosInfoCallback(void *userData, void *user, const char *text, int length)
{
    auto *view = static_cast<VideoManager *>(user);
    if (!userData || !view || !text)
        return;
    // The library's buffer lives only during this call and need not end in a zero byte.
    const std::size_t limit = length > 0 ? std::size_t(length) : 0;
    const void *end = std::memchr(text, '\0', limit);
    const int size = end ? int(static_cast<const char *>(end) - text) : int(limit);
    emit view->sgnPosInfo(userData, QByteArray(text, size), length);
}

void VideoManager::OnCallBackPosInfo(void *pane, QByteArray text, int length)
{
    Q_UNUSED(length);
    // Only a pane of this view: a text may still be on its way when its stream closed.
    PlayWnd *wnd = nullptr;
    for (PlayWnd *candidate : qAsConst(m_playWnds)) {
        if (candidate == pane) {
            wnd = candidate;
            break;
        }
    }
    const QString posInfo = QString::fromLocal8Bit(text);
    VBL_PROGRESS("m_eDivision = %d\n", m_nPaneCount);
    if (!wnd || wnd->isHidden() || !wnd->isVisible())
        return;
    const bool fits = (m_nGridMode == 1 && (m_nPaneCount == 1 || m_nPaneCount == 4)) || m_nGridMode == 0;
    if (!fits)
        return;
    wnd->UpdatePosCoverInfo(posInfo);
}
