#pragma once

#include <QHash>
#include <QObject>

class FramelessWidgetState;
class QWidget;

// Gives frameless top-level widgets back what the system frame would: dragging by the title strip, resizing by edges
// and corners with matching cursors, and optionally a rubber band that previews the new geometry until release.
// One helper serves any number of widgets, each watched through an event filter.
class FramelessHelper : public QObject
{
    Q_OBJECT

public:
    explicit FramelessHelper(QObject *parent = nullptr);
    ~FramelessHelper() override;

    void AttachWidget(QWidget *widget);
    void DetachWidget(QWidget *widget);

    void SetMovable(bool movable);
    void SetResizable(bool resizable);
    void SetMoveRubberBand(bool on);
    void SetResizeRubberBand(bool on);

    bool IsMovable() const;
    bool IsResizable() const;
    bool HasMoveRubberBand() const;
    bool HasResizeRubberBand() const;

    // Shared by every helper of the process; 0 is ignored.
    static void SetBorderWidth(int pixels);
    static void SetTitleHeight(int pixels);
    static int BorderWidth();
    static int TitleHeight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Flag
    {
        Movable = 0x1,
        Resizable = 0x2,
        RubberBandOnResize = 0x4,
        RubberBandOnMove = 0x8
    };

    void setFlag(Flag flag, bool on);
    void updateRubberBands();
    void forgetWidget(QObject *widget);

    QHash<QWidget *, FramelessWidgetState *> m_widgets;
    int m_flags = Movable | Resizable;
};
