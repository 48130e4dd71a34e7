#pragma once

#include "Fluxar/FluxarTypes.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <map>
#include <mutex>

namespace Fluxar {
class VideoPlay;
}

// What the players' text callback needs of each pane, copied on the GUI thread and read under a
// lock on the library's threads: the callback never touches the pane records or the widgets.
// Nothing here stops a player, so the lock is never held across a stop.
class PaneOverlaySnapshot
{
public:
    struct Pane
    {
        int pane = -1;
        Fluxar::VideoPlay *player = nullptr;
        bool recording = false;
        qint64 recordStartMs = 0;
        QString deviceName;
        QString channelName;
        QSize surface;
    };
    struct Lines
    {
        bool frameRate = false;
        bool deviceName = false;
        bool channelName = false;
    };

    // GUI thread.
    void Bind(int handle, int pane, Fluxar::VideoPlay *player, const QString &deviceName, const QString &channelName);
    void Unbind(int handle);
    void SetRecording(int pane, bool recording, qint64 startMs);
    void SetSurfaceSize(int pane, const QSize &size);
    void SetLines(const Lines &lines);

    // Any thread: a copy of the pane playing that player handle; false when none does.
    bool Read(int handle, Pane *pane, Lines *lines) const;

    // Fills one line of the callback (kind 1 the recording time, kind 2 the stream information)
    // from a copy; the frame rate is asked only when the line shows it.
    template <class FrameRate>
    static void Fill(
        Fluxar::PlayWndDrawFuncParam &line, const Pane &pane, const Lines &lines, qint64 nowMs, FrameRate frameRate)
    {
        const int width = pane.surface.width();
        const int height = pane.surface.height();
        if (line.kind == 1) {
            line.show = pane.recording;
            if (!pane.recording || width <= 0 || height <= 0)
                return;
            const qint64 seconds = qMax<qint64>(0, (nowMs - pane.recordStartMs) / 1000);
            line.text
                = QString::asprintf(" %02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60))
                      .toStdString();
            line.size = int(height * 5 * 1.8 / 600);
            line.width = width;
            SetColour(line, 255, 0, 0);
        } else if (line.kind == 2) {
            if (!lines.frameRate && !lines.deviceName && !lines.channelName)
                return;
            line.show = true;
            line.size = height;
            line.width = width;
            QString text;
            if (lines.frameRate)
                text += QStringLiteral("  ") + QString::number(static_cast<long long>(frameRate())) + "kbps";
            if (lines.deviceName)
                text += QStringLiteral("\n  ") + pane.deviceName;
            if (lines.channelName)
                text += QStringLiteral("\n  ") + pane.channelName;
            line.text = text.toLocal8Bit().toStdString();
            SetColour(line, 255, 255, 255);
        }
    }

private:
    static void SetColour(Fluxar::PlayWndDrawFuncParam &line, int red, int green, int blue)
    {
        line.c1 = 26;
        line.c2 = red;
        line.c3 = green;
        line.c4 = blue;
    }

    mutable std::mutex m_mutex;
    std::map<int, Pane> m_byHandle;
    std::map<int, QSize> m_surfaces;
    std::map<int, std::pair<bool, qint64>> m_recording;
    Lines m_lines;
};
