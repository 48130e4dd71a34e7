#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QRect>
#include <QVector>

#include <cstdint>

namespace Fluxar {
class VideoPlay;
}

namespace Pkr {

// The digital zoom of one view's panes, keyed by the native window of each pane's surface: a
// wheel step enlarges or shrinks the shown part of the decoded picture around the cursor, a drag
// pans it; the player is only told which region of the picture to show. Every operation
// answers -1 when refused.
class QDisplayZoom : public QObject
{
    Q_OBJECT
public:
    explicit QDisplayZoom(QObject *parent = nullptr);

    int Register(std::uintptr_t window, Fluxar::VideoPlay *player);
    int Unregister(std::uintptr_t window);
    // The new level (0 whole picture .. last level), or -1.
    int Wheel(std::uintptr_t window, bool zoomIn);
    // One drag step; the rectangle runs from the press point to the cursor, in surface pixels.
    int Move(std::uintptr_t window, int left, int top, int right, int bottom);
    // Ends a drag: the last moved region becomes the region.
    int Commit(std::uintptr_t window, int left, int top, int right, int bottom);

    bool IsRegistered(std::uintptr_t window) const;
    int Level(std::uintptr_t window) const;
    QRect Region(std::uintptr_t window) const;

private:
    struct ZoomRecord
    {
        int pictureW = 0;
        int pictureH = 0;
        QRect region;
        int level = -1;
        QVector<QRect> levels;
        QRect moved;
        Fluxar::VideoPlay *player = nullptr;
    };

    static bool PictureSize(Fluxar::VideoPlay *player, int *width, int *height);
    static void Show(ZoomRecord &record, std::uintptr_t window, const QRect &region);

    QMap<std::uintptr_t, ZoomRecord> m_records;
    mutable QMutex m_mutex;
};

} // namespace Pkr
