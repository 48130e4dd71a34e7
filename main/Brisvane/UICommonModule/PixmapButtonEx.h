#pragma once

#include <QColor>
#include <QPixmap>
#include <QPushButton>

class QMouseEvent;

// The kit's push button drawn from pictures: one per look (normal, under the mouse, pressed,
// disabled, selected), in two sets of which one is drawn, with the button's text over the picture.
// A look without a picture falls back to the plain push button. Resizing stretches the primary
// pictures (keeping their corners and repeating their middle) or crops them to their corners.
class PixmapButtonEx : public QPushButton
{
    Q_OBJECT
public:
    enum State
    {
        Hover = 0,
        Pressed = 1,
        Normal = 2,
        Selected = 4
    };
    enum Look
    {
        NormalLook = 0,
        HoverLook,
        PressedLook,
        DisabledLook,
        SelectedLook,
        LookCount
    };

    explicit PixmapButtonEx(QWidget *parent = nullptr);
    PixmapButtonEx(const QString &text, QWidget *parent = nullptr);
    // The primary set cut from a strip of five frames.
    PixmapButtonEx(const QString &stripPath, const QString &text, QWidget *parent = nullptr);

    bool SetPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed, const QPixmap &disabled,
        const QPixmap &selected);
    // Loads each named file into its look of the primary set; an empty path keeps that look.
    void LoadPixmaps(const QString &normal, const QString &hover, const QString &pressed, const QString &disabled,
        const QString &selected);
    // Cuts a strip of 5 (normal, hover, pressed, disabled, selected) or 4 frames (the selected look
    // copies the hover one) into the primary set; columns after the last whole frame are unused.
    void LoadPixmapStrip(const QString &path, int frames);
    void SetAltPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed, const QPixmap &disabled,
        const QPixmap &selected);
    void LoadAltPixmapStrip(const QString &path);
    // Ignored when nothing changes or the alternate set has no normal picture.
    void UsePrimaryPixmaps(bool primary);
    bool IsUsingPrimaryPixmaps() const { return m_bUsePrimary; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }
    void FitToPixmap();
    // Placement 1 left, 2 right, 3 bottom, 4 bottom left, 5 at (x, y) (-1 centres on that axis),
    // anything else centred.
    void SetTextPlacement(int placement, int x, int y);
    void SetTextColor(const QColor &colour);

    State GetState() const { return m_state; }
    QPixmap GetPixmap(Look look, bool alternate = false) const;
    // The picture a paint would draw now; null when the plain push button paints.
    QPixmap CurrentPixmap() const;
    // Where the text goes in a button of the given size.
    QRect TextRect(const QSize &button) const;

    // The picture grown to the size about its centre: corners kept, the middle column and row
    // repeated, the centre filled with the pixel left above it.
    static QPixmap StretchedPixmap(const QPixmap &picture, const QSize &size);
    // The picture shrunk to the size by keeping its four corner quarters.
    static QPixmap CroppedPixmap(const QPixmap &picture, const QSize &size);

signals:
    void sgnRightClicked(QMouseEvent *event);
    void sgnLeftClicked(QMouseEvent *event);
    void sgnReleased();
    void sgnEnter();
    void sgnLeave();
    void sgnMove(QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Init();
    void SetState(State state);
    // Cuts the strip into the set; false, changing nothing, for a frame count other than 5 or 4.
    static bool CutStrip(const QPixmap &strip, int frames, QPixmap (&set)[LookCount]);

    QPixmap m_primary[LookCount];
    State m_state = Normal;
    bool m_bSelected = false;
    int m_nTextPlacement = 0;
    QColor m_normalTextColour;
    QColor m_otherTextColour;
    int m_nTextX = 0;
    int m_nTextY = 0;
    QPixmap m_alternate[LookCount];
    bool m_bUsePrimary = true;
};
