/*
 * Paints a push button from pictures, one for each look (normal, hover, pressed, disabled,
 * selected), kept in a primary and an alternate set. Mouse events and SetSelected change one state
 * through SetState, which asks for a repaint; paintEvent then takes the picture for that state
 * from the set in use and draws the text over it. A look without a picture falls back to the
 * ordinary QPushButton painting. Resizing rebuilds the primary pictures themselves, by stretching
 * or cropping around their middle so that the corners stay unscaled.
 */
#include "UICommonModule/PixmapButtonEx.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace {

const QColor kDefaultTextColour(254, 254, 254);
const QColor kDisabledTextColour(177, 177, 177);

// A new picture of the size, transparent, drawn from the old one by 'draw' (painter, old picture)
// pixel for pixel. An empty picture or size gives the picture back.
template <class Draw>
QPixmap Redrawn(const QPixmap &picture, const QSize &size, Draw draw)
{
    if (picture.isNull() || size.isEmpty())
        return picture;
    const QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    // Source mode copies pixels together with their alpha instead of blending them, so
    // half-transparent edges arrive unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    draw(painter, source);
    // The painter must let go of the image before it is turned into a pixmap.
    painter.end();
    return QPixmap::fromImage(out);
}

} // namespace

PixmapButtonEx::PixmapButtonEx(QWidget *parent)
    : QPushButton(parent)
{
    Init();
}

PixmapButtonEx::PixmapButtonEx(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    Init();
}

PixmapButtonEx::PixmapButtonEx(const QString &stripPath, const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    Init();
    LoadPixmapStrip(stripPath, 5);
}

void PixmapButtonEx::Init()
{
    m_normalTextColour = kDefaultTextColour;
    m_otherTextColour = kDefaultTextColour;
    // Fixed as it is now, so that a parent's later font changes leave the text as drawn.
    setFont(font());
    setFocusPolicy(Qt::ClickFocus);
}

// Replaces all five looks, so a null picture here clears its look, whereas LoadPixmaps keeps the
// old picture for an empty path.
bool PixmapButtonEx::SetPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
    const QPixmap &disabled, const QPixmap &selected)
{
    m_primary[NormalLook] = normal;
    m_primary[HoverLook] = hover;
    m_primary[PressedLook] = pressed;
    m_primary[DisabledLook] = disabled;
    m_primary[SelectedLook] = selected;
    update();
    return true;
}

void PixmapButtonEx::LoadPixmaps(const QString &normal, const QString &hover, const QString &pressed,
    const QString &disabled, const QString &selected)
{
    const QString paths[LookCount] = { normal, hover, pressed, disabled, selected };
    for (int look = 0; look < LookCount; ++look) {
        if (!paths[look].isEmpty())
            m_primary[look] = QPixmap(paths[look]);
    }
    update();
}

// Cuts equal frames from left to right in the order normal, hover, pressed, disabled, selected. A
// strip 103 pixels wide with 5 frames gives 20 pixels each, and the last 3 columns are dropped.
// With 4 frames the selected look borrows the hover picture. Another frame count leaves the set
// untouched.
bool PixmapButtonEx::CutStrip(const QPixmap &strip, int frames, QPixmap (&set)[LookCount])
{
    if (frames != 5 && frames != 4)
        return false;
    // A strip narrower than its frame count gives empty frames: the plain button paints.
    const int width = strip.width() / frames;
    for (int frame = 0; frame < frames; ++frame)
        set[frame] = width > 0 ? strip.copy(frame * width, 0, width, strip.height()) : QPixmap();
    if (frames == 4)
        set[SelectedLook] = set[HoverLook];
    return true;
}

// An empty path or a picture that fails to load keeps the looks the button already has.
void PixmapButtonEx::LoadPixmapStrip(const QString &path, int frames)
{
    if (path.isEmpty())
        return;
    const QPixmap strip(path);
    if (strip.isNull())
        return;
    CutStrip(strip, frames, m_primary);
    update();
}

void PixmapButtonEx::SetAltPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed,
    const QPixmap &disabled, const QPixmap &selected)
{
    m_alternate[NormalLook] = normal;
    m_alternate[HoverLook] = hover;
    m_alternate[PressedLook] = pressed;
    m_alternate[DisabledLook] = disabled;
    m_alternate[SelectedLook] = selected;
}

void PixmapButtonEx::LoadAltPixmapStrip(const QString &path)
{
    if (path.isEmpty())
        return;
    const QPixmap strip(path);
    if (!strip.isNull())
        CutStrip(strip, 5, m_alternate);
}

// Does nothing while the alternate set has no normal picture, so a button that was given no
// alternates stays on its primary ones.
void PixmapButtonEx::UsePrimaryPixmaps(bool primary)
{
    if (primary == m_bUsePrimary || m_alternate[NormalLook].isNull())
        return;
    m_bUsePrimary = primary;
    update();
}

void PixmapButtonEx::SetSelected(bool selected)
{
    // Remembered apart from the state, because hovering and pressing overwrite the state; release
    // and leave read this flag to find the way back to Selected.
    m_bSelected = selected;
    SetState(selected ? Selected : Normal);
}

void PixmapButtonEx::FitToPixmap()
{
    if (!m_primary[NormalLook].isNull())
        resize(m_primary[NormalLook].size());
}

// Placements: 1 left, 2 right, 3 bottom centre, 4 bottom left, 5 at x and y, anything else
// centred. The coordinates count only for placement 5, where -1 centres the text on that axis.
void PixmapButtonEx::SetTextPlacement(int placement, int x, int y)
{
    m_nTextPlacement = placement;
    m_nTextX = x;
    m_nTextY = y;
}

void PixmapButtonEx::SetTextColor(const QColor &colour) { m_normalTextColour = colour; }

QPixmap PixmapButtonEx::GetPixmap(Look look, bool alternate) const
{
    if (look < NormalLook || look >= LookCount)
        return QPixmap();
    return alternate ? m_alternate[look] : m_primary[look];
}

QPixmap PixmapButtonEx::CurrentPixmap() const
{
    const QPixmap *set = m_bUsePrimary ? m_primary : m_alternate;
    // Disabled wins over the state, which is kept and shows again once the button is enabled.
    if (!isEnabled())
        return set[DisabledLook];
    switch (m_state) {
    case Hover:
        return set[HoverLook];
    case Pressed:
        return set[PressedLook];
    case Selected:
        return set[SelectedLook];
    default:
        return set[NormalLook];
    }
}

// For a 100 x 30 button and text measured as 39 x 15, the rectangle is 40 x 16: centred it starts
// at (30, 7), placement 2 moves x to 58 and placement 3 moves y to 12. Text wider than the button
// gets a negative x when centred.
QRect PixmapButtonEx::TextRect(const QSize &button) const
{
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(text()) + 1;
    const int h = metrics.height() + 1;
    const int width = button.width();
    const int height = button.height();
    int x = (width - w) / 2;
    int y = (height - h) / 2;
    switch (m_nTextPlacement) {
    case 1:
        x = 2;
        break;
    case 2:
        x = width - 2 - w;
        break;
    case 3:
        y = height - h - 2;
        break;
    case 4:
        x = 2;
        y = height - h - 2;
        break;
    case 5:
        x = m_nTextX == -1 ? (width - w) / 2 : m_nTextX;
        y = m_nTextY == -1 ? (height - h) / 2 : m_nTextY;
        break;
    default:
        break;
    }
    return QRect(x, y, w, h);
}

void PixmapButtonEx::SetState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void PixmapButtonEx::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = CurrentPixmap();
    if (picture.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Scales the picture to the whole button, which covers sizes that resizeEvent did not rebuild
    // the picture for.
    painter.drawPixmap(rect(), picture);
    if (text().isEmpty())
        return;
    // SetTextColor reaches only the normal state; hover, pressed and selected share the other
    // colour.
    QColor pen = m_state == Normal ? m_normalTextColour : m_otherTextColour;
    if (!isEnabled())
        pen = kDisabledTextColour;
    painter.setPen(pen);
    painter.setFont(font());
    painter.drawText(QRectF(TextRect(size())), text(), QTextOption());
}

// Every button but the right one counts as a left click here. The signals carry the event itself,
// which lives only during this call, so receivers must be connected directly and not keep the
// pointer.
void PixmapButtonEx::mousePressEvent(QMouseEvent *event)
{
    SetState(Pressed);
    if (event->button() == Qt::RightButton)
        emit sgnRightClicked(event);
    else
        emit sgnLeftClicked(event);
    QPushButton::mousePressEvent(event);
}

void PixmapButtonEx::mouseReleaseEvent(QMouseEvent *event)
{
    // Set before the base class handles the release and emits clicked(), so a slot there that
    // calls SetSelected has the last word on the look.
    SetState(m_bSelected ? Selected : Hover);
    emit sgnReleased();
    QPushButton::mouseReleaseEvent(event);
}

void PixmapButtonEx::mouseMoveEvent(QMouseEvent *event)
{
    // The base handling is left out on purpose: the look follows only enter, leave and the buttons.
    if (event->buttons() & Qt::LeftButton)
        emit sgnMove(event);
}

void PixmapButtonEx::enterEvent(QEvent *event)
{
    // A selected button keeps its look under the mouse and sends no sgnEnter, though leaving it
    // still sends sgnLeave.
    if (m_state != Selected) {
        SetState(Hover);
        emit sgnEnter();
    }
    QPushButton::enterEvent(event);
}

void PixmapButtonEx::leaveEvent(QEvent *event)
{
    SetState(m_bSelected ? Selected : Normal);
    emit sgnLeave();
    QPushButton::leaveEvent(event);
}

void PixmapButtonEx::resizeEvent(QResizeEvent *event)
{
    const QSize target = event->size();
    // The hover picture's size stands for the whole primary set. From 40 x 20, a target of 60 x 20
    // stretches and 30 x 20 crops, while 60 x 10 does neither and is left to the scaling in
    // paintEvent. Results replace the pictures, so the next resize starts from them.
    const QSize reference = m_primary[HoverLook].size();
    // An empty size (a layout squeezing the button away) would crop every picture to nothing and
    // lose it for good; the pictures wait for a real size instead.
    if (target != reference && !target.isEmpty()) {
        const bool grow = target.width() >= reference.width() && target.height() >= reference.height();
        const bool shrink = target.width() <= reference.width() && target.height() <= reference.height();
        if (grow || shrink) {
            for (QPixmap &picture : m_primary) {
                if (!picture.isNull())
                    picture = grow ? StretchedPixmap(picture, target) : CroppedPixmap(picture, target);
            }
        }
    }
    QPushButton::resizeEvent(event);
}

// Cuts the picture at its middle and pulls the four quarters apart into the corners. From 40 x 20
// to 60 x 30, the quarters are 20 x 10, the right ones start at x 40 and the lower ones at y 20;
// the gap between is filled from the seam. The size must be no smaller than the picture, or the
// quarters overlap.
QPixmap PixmapButtonEx::StretchedPixmap(const QPixmap &picture, const QSize &size)
{
    return Redrawn(picture, size, [&size](QPainter &painter, const QImage &source) {
        const int pw = source.width();
        const int ph = source.height();
        const int cx = pw / 2;
        const int cy = ph / 2;
        const int rw = pw - cx;
        const int bh = ph - cy;
        const int x2 = size.width() - rw;
        const int y2 = size.height() - bh;
        // The corners, unscaled.
        painter.drawImage(QPoint(0, 0), source, QRect(0, 0, cx, cy));
        painter.drawImage(QPoint(x2, 0), source, QRect(cx, 0, rw, cy));
        painter.drawImage(QPoint(0, y2), source, QRect(0, cy, cx, bh));
        painter.drawImage(QPoint(x2, y2), source, QRect(cx, cy, rw, bh));
        // The edges: the seam column (cx - 1) and row (cy - 1) repeated one pixel at a time.
        if (cx > 0) {
            for (int x = cx; x < x2; ++x) {
                painter.drawImage(QPoint(x, 0), source, QRect(cx - 1, 0, 1, cy));
                painter.drawImage(QPoint(x, y2), source, QRect(cx - 1, cy, 1, bh));
            }
        }
        // A picture one pixel high has cy 0 and so no row above the seam to repeat.
        if (cy > 0) {
            for (int y = cy; y < y2; ++y) {
                painter.drawImage(QPoint(0, y), source, QRect(0, cy - 1, cx, 1));
                painter.drawImage(QPoint(x2, y), source, QRect(cx, cy - 1, rw, 1));
            }
        }
        if (x2 - cx > 0 && y2 - cy > 0 && cx > 0 && cy > 0)
            painter.fillRect(QRect(cx, cy, x2 - cx, y2 - cy), source.pixelColor(cx - 1, cy - 1));
    });
}

// Keeps the outer corners and drops the middle. From 40 x 20 to 30 x 10, the left part takes
// columns 0 to 14 and the right part 25 to 39, the upper part rows 0 to 4 and the lower 15 to 19.
// For an odd size the right and lower parts get the extra pixel. The size must not exceed the
// picture's.
QPixmap PixmapButtonEx::CroppedPixmap(const QPixmap &picture, const QSize &size)
{
    return Redrawn(picture, size, [&size](QPainter &painter, const QImage &source) {
        const int pw = source.width();
        const int ph = source.height();
        const int w = size.width();
        const int h = size.height();
        const int hw = w / 2;
        const int hh = h / 2;
        painter.drawImage(QPoint(0, 0), source, QRect(0, 0, hw, hh));
        painter.drawImage(QPoint(hw, 0), source, QRect(pw - (w - hw), 0, w - hw, hh));
        painter.drawImage(QPoint(0, hh), source, QRect(0, ph - (h - hh), hw, h - hh));
        painter.drawImage(QPoint(hw, hh), source, QRect(pw - (w - hw), ph - (h - hh), w - hw, h - hh));
    });
}
