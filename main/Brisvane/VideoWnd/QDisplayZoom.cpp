/*
 * Keeps one zoom record per registered window and turns wheel steps and drags into the picture
 * region the player shows. Wheel moves the record one level up or down and stores the new region.
 * Move shows a shifted region without changing the stored one, and Commit makes the last shifted
 * region the stored one when the drag ends. One mutex guards the records and stays locked during
 * the calls to the player.
 */
#include "VideoWnd/QDisplayZoom.h"

#include "Fluxar/VideoPlay.h"
#include "VideoWnd/VideoGeometry.h"

#include <QCursor>
#include <QWidget>

namespace Pkr {

QDisplayZoom::QDisplayZoom(QObject *parent)
    : QObject(parent)
{
}

// A window already registered keeps its first player and the call answers -1. The player is held
// as a plain pointer and not owned, so it has to live until Unregister.
int QDisplayZoom::Register(std::uintptr_t window, Fluxar::VideoPlay *player)
{
    QMutexLocker lock(&m_mutex);
    if (m_records.contains(window))
        return -1;
    ZoomRecord record;
    record.player = player;
    m_records.insert(window, record);
    return 0;
}

int QDisplayZoom::Unregister(std::uintptr_t window)
{
    QMutexLocker lock(&m_mutex);
    return m_records.remove(window) > 0 ? 0 : -1;
}

// The outputs are written only on success; a missing player counts as a failure.
bool QDisplayZoom::PictureSize(Fluxar::VideoPlay *player, int *width, int *height)
{
    long w = 0;
    long h = 0;
    if (!player || !player->GetPictureSize(&w, &h))
        return false;
    *width = int(w);
    *height = int(h);
    return true;
}

// right and bottom are passed as QRect reports them. That fits because regions are built from two
// corner points: a picture of 1920 by 1080 has right() 1920, while width() is 1921.
void QDisplayZoom::Show(ZoomRecord &record, std::uintptr_t window, const QRect &region)
{
    Fluxar::RECT shown;
    shown.left = region.left();
    shown.top = region.top();
    shown.right = region.right();
    shown.bottom = region.bottom();
    record.player->SetDisplayRegion(&shown, window, true);
}

int QDisplayZoom::Wheel(std::uintptr_t window, bool zoomIn)
{
    // The mutex is not recursive, so nothing called from here may call back into this object on
    // the same thread.
    QMutexLocker lock(&m_mutex);
    auto it = m_records.find(window);
    if (it == m_records.end())
        return -1;
    ZoomRecord &record = *it;
    int width = 0;
    int height = 0;
    if (!PictureSize(record.player, &width, &height) || width <= 0 || height <= 0)
        return -1;
    // The first wheel step starts from the whole picture at level 0 and computes the levels from
    // the picture size of that moment; later steps reuse them.
    if (record.region.isNull()) {
        record.region = QRect(QPoint(0, 0), QPoint(width, height));
        record.pictureW = width;
        record.pictureH = height;
        record.level = 0;
        record.levels = VideoGeometry::ZoomLevels(width, height);
    }
    // Only a wheel over the surface itself zooms, not one over the letterbox bands around it.
    const QWidget *surface = QWidget::find(WId(window));
    const QWidget *parent = surface ? surface->parentWidget() : nullptr;
    if (!parent)
        return -1;
    // geometry() is relative to the parent, so the cursor is brought into the parent's coordinates
    // too.
    const QPoint cursor = parent->mapFromGlobal(QCursor::pos());
    const QRect geometry = surface->geometry();
    if (!geometry.contains(cursor))
        return -1;
    // At either end of the levels the current level is answered and the player is not called.
    if (zoomIn && record.level >= record.levels.size() - 1)
        return record.level;
    if (!zoomIn && record.level <= 0)
        return 0;
    const int level = record.level + (zoomIn ? 1 : -1);
    QRect region;
    if (!VideoGeometry::ZoomStep(record.region, record.levels[level], zoomIn, cursor - geometry.topLeft(),
            geometry.size(), QSize(width, height), &region))
        return -1;
    // Stored only after ZoomStep succeeded, so a refused step leaves the record as it was.
    record.level = level;
    record.region = region;
    // Otherwise a Commit after the next zoom in could bring back a pan from before.
    if (!zoomIn && level == 0)
        record.moved = QRect();
    Show(record, window, region);
    return level;
}

// Each step starts from the stored region, not from the last moved one. The rectangle runs from
// the press point, so adding to the previous step would count the same distance twice.
int QDisplayZoom::Move(std::uintptr_t window, int left, int top, int right, int bottom)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_records.find(window);
    if (it == m_records.end())
        return -1;
    ZoomRecord &record = *it;
    int width = 0;
    int height = 0;
    if (!PictureSize(record.player, &width, &height))
        return -1;
    const QWidget *surface = QWidget::find(WId(window));
    if (!surface)
        return -1;
    // A stream replaced since the last wheel step has no region yet: the display stays as it is.
    if (record.region.isNull())
        return 0;
    if (record.region.width() - 1 == 0 && record.region.height() - 1 == 0)
        return 0;
    const QSize picture(record.pictureW, record.pictureH);
    QRect moved;
    if (!VideoGeometry::ZoomDrag(record.region, left, top, right, bottom, surface->geometry().size(), picture, &moved))
        return -1;
    // A step that would leave the picture is dropped, and the answer is still 0. The right edge
    // may equal the picture width.
    if (moved.left() >= 0 && moved.top() >= 0 && moved.right() <= picture.width()
        && moved.bottom() <= picture.height()) {
        record.moved = moved;
        Show(record, window, moved);
    }
    return 0;
}

int QDisplayZoom::Commit(std::uintptr_t window, int left, int top, int right, int bottom)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_records.find(window);
    if (it == m_records.end())
        return -1;
    if (left == 1 && top == 1 && right == 1 && bottom == 1)
        return -1;
    // At level 0 the whole picture is shown, and before the first wheel step the level is -1;
    // neither has a pan to keep.
    if (it->level <= 0)
        return -1;
    // A drag whose every step was dropped leaves no moved region; the player still shows the
    // region, so it stays.
    if (!it->moved.isNull())
        it->region = it->moved;
    return 0;
}

bool QDisplayZoom::IsRegistered(std::uintptr_t window) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.contains(window);
}

// An unknown window gives the default record's level, -1, the same as a window not zoomed yet.
int QDisplayZoom::Level(std::uintptr_t window) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.value(window).level;
}

QRect QDisplayZoom::Region(std::uintptr_t window) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.value(window).region;
}

} // namespace Pkr
