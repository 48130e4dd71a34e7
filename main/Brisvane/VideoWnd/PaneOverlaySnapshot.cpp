/*
 * Keeps pane data in three maps behind one mutex and joins them on reading. Streams are keyed by
 * player handle, sizes and recording state by pane number, so the latter survive an Unbind and may
 * be set before or after Bind. Read hands out copies, the player as a plain pointer, for use once
 * the lock is released.
 */
#include "VideoWnd/PaneOverlaySnapshot.h"

void PaneOverlaySnapshot::Bind(
    int handle, int pane, Fluxar::VideoPlay *player, const QString &deviceName, const QString &channelName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Pane &entry = m_byHandle[handle];
    entry.pane = pane;
    entry.player = player;
    entry.deviceName = deviceName;
    entry.channelName = channelName;
}

void PaneOverlaySnapshot::Unbind(int handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_byHandle.erase(handle);
}

void PaneOverlaySnapshot::SetRecording(int pane, bool recording, qint64 startMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording[pane] = { recording, startMs };
}

void PaneOverlaySnapshot::SetSurfaceSize(int pane, const QSize &size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_surfaces[pane] = size;
}

void PaneOverlaySnapshot::SetLines(const Lines &lines)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines = lines;
}

bool PaneOverlaySnapshot::Read(int handle, Pane *pane, Lines *lines) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_byHandle.find(handle);
    if (it == m_byHandle.end())
        return false;
    *pane = it->second;
    const auto surface = m_surfaces.find(pane->pane);
    // A pane whose size was never set gets QSize(), -1 by -1, for which Fill returns before
    // writing the recording time.
    pane->surface = surface == m_surfaces.end() ? QSize() : surface->second;
    const auto recording = m_recording.find(pane->pane);
    if (recording != m_recording.end()) {
        pane->recording = recording->second.first;
        pane->recordStartMs = recording->second.second;
    }
    *lines = m_lines;
    return true;
}
