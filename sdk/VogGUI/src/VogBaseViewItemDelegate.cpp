/*
 * Lays out, draws and hit-tests the picture buttons of a view cell and shows the tool tips.
 * PixmapButtons computes the button rectangles from the model's data, and painting, PixmapButtonAt
 * and helpEvent all go through it, so a click lands where the button was drawn. The hovered and
 * pressed button are set from outside and read back while painting. A cell without buttons is
 * painted by QStyledItemDelegate.
 */
#include "VogGUI/VogBaseViewItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QToolTip>

namespace VogGUI {

namespace {

// Their order here is the order of the buttons from left to right.
constexpr int kButtonRoles[] = { struTreeViewData::PixmapButton1Role, struTreeViewData::PixmapButton2Role,
    struTreeViewData::PixmapButton3Role, struTreeViewData::PixmapButton4Role };
// These are the keys of PixmapPieces. LookOf loops from the normal to the disabled piece, so the
// four numbers must stay consecutive.
constexpr int kNormalPiece = 0;
constexpr int kHoverPiece = 1;
constexpr int kPressedPiece = 2;
constexpr int kDisabledPiece = 3;
const QSize kDefaultButtonSize(18, 18);

// A picture file at a size: an SVG is drawn at that size, other pictures are read as they are.
QPixmap LoadPicture(const QString &path, const QSize &size)
{
    // The size is part of the key because one SVG gives a different picture at each size. Without
    // a set size the key ends in -1x-1.
    const QString key = QStringLiteral("VogIconSet:%1@%2x%3").arg(path).arg(size.width()).arg(size.height());
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(path);
    if (size.isValid() && path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        reader.setScaledSize(size);
    picture = QPixmap::fromImage(reader.read());
    QPixmapCache::insert(key, picture);
    return picture;
}

// A button's pictures and its size, from either form of the role's value.
struct ButtonLook
{
    bool present = false;
    PixmapPieces pieces;
    QSize size;
};

// Reads a role's value as an IconSet when it has exactly that type, else as PixmapPieces. A role
// without data converts to an empty map and so counts as no button.
ButtonLook LookOf(const QModelIndex &index, int role)
{
    ButtonLook look;
    const QVariant value = index.data(role);
    if (value.userType() == qMetaTypeId<IconSet>()) {
        const IconSet set = value.value<IconSet>();
        look.present = !set.isEmpty();
        // Read before the pieces, since LoadPicture needs the size to draw an SVG. An absent size
        // comes out invalid and is settled below.
        look.size = set.value(struTreeViewData::kIconSizeKey).toSize();
        for (int key = kNormalPiece; key <= kDisabledPiece; ++key) {
            const QVariant piece = set.value(key);
            if (piece.userType() == QMetaType::QPixmap)
                look.pieces[key] = piece.value<QPixmap>();
            else if (piece.userType() == QMetaType::QString)
                look.pieces[key] = LoadPicture(piece.toString(), look.size);
        }
    } else {
        look.pieces = qvariant_cast<PixmapPieces>(value);
        look.present = !look.pieces.isEmpty();
    }
    if (!look.size.isValid()) {
        const QPixmap normal = look.pieces.value(kNormalPiece);
        // A pixmap counts device pixels, so 36 x 36 at a pixel ratio of 2 gives a button of 18 x
        // 18.
        look.size = normal.isNull() ? kDefaultButtonSize : normal.size() / normal.devicePixelRatio();
    }
    return look;
}

} // namespace

VogBaseViewItemDelegate::VogBaseViewItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

// Works in two passes: the first collects the sizes to learn the group's extent, the second places
// each button inside the aligned group. Absent roles leave no gap.
QVector<VogBaseViewItemDelegate::PixmapButton> VogBaseViewItemDelegate::PixmapButtons(
    const QModelIndex &index, const QRect &cell)
{
    QVector<PixmapButton> buttons;
    if (!index.isValid())
        return buttons;
    int width = 0;
    int height = 0;
    QVector<QSize> sizes;
    for (int role : kButtonRoles) {
        const ButtonLook look = LookOf(index, role);
        if (!look.present)
            continue;
        const QSize size = look.size;
        buttons.append({ role, QRect(QPoint(), size) });
        // The button is already in the list here, so the spacing is added from the second one on:
        // three buttons 18 wide make 18 + 22 + 22 = 62.
        width += size.width() + (buttons.size() > 1 ? struTreeViewData::kPixmapButtonSpacing : 0);
        height = qMax(height, size.height());
    }
    if (buttons.isEmpty())
        return buttons;

    const QVariant alignmentValue = index.data(struTreeViewData::PixmapAlignmentRole);
    const Qt::Alignment alignment
        = alignmentValue.isValid() ? Qt::Alignment(alignmentValue.toInt()) : Qt::Alignment(Qt::AlignCenter);
    // A group of 62 x 18 centred in a 100 x 30 cell at (0, 0) starts at (19, 6), and its buttons
    // then lie at x = 19, 41 and 63.
    const QRect group = QStyle::alignedRect(Qt::LeftToRight, alignment, QSize(width, height), cell);
    int x = group.left();
    for (PixmapButton &button : buttons) {
        const QSize size = button.rect.size();
        // The slot is as high as the tallest button, so a lower one follows the cell's vertical
        // alignment within the group. The slot has the button's own width, which leaves nothing to
        // centre sideways.
        const QRect slot(x, group.top(), size.width(), height);
        button.rect
            = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignHCenter | (alignment & Qt::AlignVertical_Mask), size, slot);
        x += size.width() + struTreeViewData::kPixmapButtonSpacing;
    }
    return buttons;
}

int VogBaseViewItemDelegate::PixmapButtonAt(const QModelIndex &index, const QRect &cell, const QPoint &point)
{
    for (const PixmapButton &button : PixmapButtons(index, cell)) {
        if (button.rect.contains(point))
            return button.role;
    }
    return 0;
}

// Role 0 clears the state. This stores the state without repainting; the caller has to update the
// cells concerned.
void VogBaseViewItemDelegate::SetHoveredButton(const QModelIndex &index, int role)
{
    m_hoverIndex = role ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_hoverRole = role;
}

void VogBaseViewItemDelegate::SetPressedButton(const QModelIndex &index, int role)
{
    m_pressIndex = role ? QPersistentModelIndex(index) : QPersistentModelIndex();
    m_pressRole = role;
}

// Gives the role only for the cell that holds the state and 0 for others, so paint can compare it
// with each button's role.
int VogBaseViewItemDelegate::HoveredButton(const QModelIndex &index) const
{
    return m_hoverRole && m_hoverIndex == index ? m_hoverRole : 0;
}

int VogBaseViewItemDelegate::PressedButton(const QModelIndex &index) const
{
    return m_pressRole && m_pressIndex == index ? m_pressRole : 0;
}

void VogBaseViewItemDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVector<PixmapButton> buttons = PixmapButtons(index, option.rect);
    if (buttons.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's panel (selection, hover) without its text or icon, then the buttons over it.
    QStyleOptionViewItem panel = option;
    // This fills in the model's text and icon, so they can be cleared only after it. The style
    // then draws just the panel.
    initStyleOption(&panel, index);
    panel.text.clear();
    panel.icon = QIcon();
    panel.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    // Both the view's state and the item's own flag must allow it, else the buttons show their
    // disabled piece.
    const bool enabled = (option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled);
    for (const PixmapButton &button : buttons) {
        const PixmapPieces pieces = LookOf(index, button.role).pieces;
        int piece = kNormalPiece;
        // Disabled wins over pressed and pressed over hovered, as a pressed button usually lies
        // under the mouse too.
        if (!enabled)
            piece = kDisabledPiece;
        else if (PressedButton(index) == button.role)
            piece = kPressedPiece;
        else if (HoveredButton(index) == button.role)
            piece = kHoverPiece;
        QPixmap picture = pieces.value(piece);
        if (picture.isNull())
            picture = pieces.value(kNormalPiece);
        if (!picture.isNull())
            painter->drawPixmap(button.rect, picture);
    }
}

// Tries three sources in turn: the tip of the button under the mouse, the cell's own tool tip,
// then the cell's text if it does not fit.
bool VogBaseViewItemDelegate::helpEvent(
    QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);

    const int button = PixmapButtonAt(index, option.rect, event->pos());
    if (button) {
        // The offset is 30, so button role 437 has its tip under role 467.
        const QString tip = index.data(button + struTreeViewData::kToolTipRoleOffset).toString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), tip, view, option.rect);
        // A button without a tip also ends here, so the cell's own tip never appears over a
        // button.
        return true;
    }
    if (!index.data(Qt::ToolTipRole).toString().isEmpty())
        return QStyledItemDelegate::helpEvent(event, view, option, index);

    // A text the cell shows cut short is shown whole.
    QStyleOptionViewItem item = option;
    // The text rectangle depends on the item's font, icon and check box, which this call fills in
    // from the model.
    initStyleOption(&item, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);
    // A text 140 pixels wide in a rectangle of 100 gets a tip; one of 100 or less does not.
    if (!text.isEmpty() && item.fontMetrics.horizontalAdvance(text) > textRect.width()) {
        QToolTip::showText(event->globalPos(), text, view, option.rect);
        return true;
    }
    // Takes away a tip that may still be showing from another cell.
    QToolTip::hideText();
    return false;
}

} // namespace VogGUI
