#pragma once

#include "CommonModule/FrameEdgeZones.h"

#include <QPoint>
#include <QPointer>

class FramelessHelper;
class QEvent;
class QHoverEvent;
class QMouseEvent;
class QRubberBand;
class QWidget;

// What FramelessHelper keeps for one registered widget: the press, the zones and the optional rubber band.
class FramelessWidgetState
{
public:
    FramelessWidgetState(const FramelessHelper *helper, QWidget *widget);
    // Gives the widget back its window flags, mouse tracking and hover attribute (when it still exists).
    ~FramelessWidgetState();

    FramelessWidgetState(const FramelessWidgetState &) = delete;
    FramelessWidgetState &operator=(const FramelessWidgetState &) = delete;

    QWidget *Widget() const;
    QRubberBand *RubberBand() const;

    void HandleEvent(QEvent *event);
    // Creates or deletes the band after the helper's band flags changed.
    void UpdateRubberBand();

private:
    void handleMousePress(QMouseEvent *event);
    void handleMouseRelease(QMouseEvent *event);
    void handleMouseMove(QMouseEvent *event);
    void handleHoverMove(QHoverEvent *event);
    void handleLeave();

    void updateCursorShape(const QPoint &globalPos);
    void resizeWidget(const QPoint &globalPos);
    void moveWidget(const QPoint &globalPos);
    void unsetCursor();
    bool hasAnyRubberBand() const;

    const FramelessHelper *m_pHelper = nullptr;
    QRubberBand *m_pRubberBand = nullptr;
    // Guarded: a registered widget may be destroyed before the helper (for instance when it is the helper's parent).
    QPointer<QWidget> m_pWidget;
    QPoint m_dragOffset;
    FrameEdgeZones m_pressedZones;
    FrameEdgeZones m_hoverZones;
    bool m_bLeftPressed = false;
    bool m_bCursorChanged = false;
    bool m_bTitlePressed = false;
    Qt::WindowFlags m_savedWindowFlags;
};
