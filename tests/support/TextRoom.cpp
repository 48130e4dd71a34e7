/*
 * Walks a window's widgets, works out how much space each drawn text needs, and collects a line
 * for each one that gets less. Checker::Run filters the widgets and hands each to the check for
 * its kind; the checks ask the widget's own style, document or delegate for sizes where they can.
 * Labels and buttons pass through two shared tests, one for size and one for being cut or covered,
 * while headers, tabs, cells and text boxes compare on their own. Findings gather in one list in
 * the order the widgets are visited. The window should be shown and laid out first, because sizes
 * and visible regions are read as they stand.
 */
#include "TextRoom.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

namespace {

// A pixel of rounding either way is no clipping.
constexpr int kSlack = 1;

// Climbs from the widget to root, both included, putting each parent in front, which gives paths
// such as "QDialog#login/QLabel#title". A widget without an object name appears by its class
// alone.
QString PathOf(const QWidget *widget, const QWidget *root)
{
    QStringList parts;
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        parts.prepend(QString::fromLatin1(w->metaObject()->className())
            + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName()));
        if (w == root)
            break;
    }
    return parts.join(QLatin1Char('/'));
}

bool LeftOut(const QWidget *widget, const QWidget *root, const QStringList &names)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Testing ancestors too lets one name exclude a whole subtree, and root's own name
        // excludes everything. Unnamed widgets are passed over, so an empty string in the list
        // cannot match them.
        if (!w->objectName().isEmpty() && names.contains(w->objectName()))
            return true;
        if (w == root)
            break;
    }
    return false;
}

QString Shown(const QString &text)
{
    QString shown = text;
    // A line break inside the text is written as a visible \n, keeping each finding on one line.
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString SizeText(const QSize &size) { return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()); }

// The button's text as drawn: "&&" is an ampersand, a single "&" marks the shortcut.
QString WithoutMnemonic(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        // Skips the marker and keeps the character after it, whatever it is: "Save && E&xit"
        // becomes "Save & Exit". An ampersand at the very end has nothing to mark and stays.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

// Serves a single pass: m_found is never cleared, so a second Run on the same object would return
// the first findings again along with the new ones.
class Checker
{
public:
    Checker(QWidget *root, const QStringList &elided)
        : m_root(root)
        , m_elided(elided)
    {
    }

    QStringList Run()
    {
        // findChildren returns descendants only, so root is put in front to be checked itself.
        QList<QWidget *> widgets { m_root };
        widgets += m_root->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Descendants must really be on screen, not merely unhidden within root, so a window
            // that was never shown yields no findings from its children.
            if (!widget->isVisibleTo(m_root) || (widget != m_root && !widget->isVisible()))
                continue;
            if (LeftOut(widget, m_root, m_elided))
                continue;
            // A style sheet may draw pictures for a widget's text and keep the text itself unseen.
            if (widget->palette().color(widget->foregroundRole()).alpha() == 0)
                continue;
            // The order matters where classes derive from each other: QHeaderView is also a
            // QAbstractItemView, so it has to be caught before the general view branch, which
            // would treat its sections as cells.
            if (auto *label = qobject_cast<QLabel *>(widget))
                CheckLabel(label);
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                CheckButton(button);
            else if (auto *header = qobject_cast<QHeaderView *>(widget))
                CheckHeader(header);
            else if (auto *tabs = qobject_cast<QTabBar *>(widget))
                CheckTabs(tabs);
            else if (auto *edit = qobject_cast<QTextEdit *>(widget))
                CheckTextEdit(edit);
            else if (auto *view = qobject_cast<QAbstractItemView *>(widget))
                CheckCells(view);
        }
        return m_found;
    }

private:
    void Report(const QWidget *widget, const QString &what) { m_found << PathOf(widget, m_root) + ": " + what; }

    // The text drawn at `place` (widget coordinates) is cut when a parent clips that place or an
    // opaque sibling lies over it.
    void CheckShown(const QWidget *widget, const QString &text, const QRect &place)
    {
        // Wholly hidden is out of view (a line scrolled away), not cut.
        const QRect hidden = (QRegion(place) - widget->visibleRegion()).boundingRect();
        if (hidden == place)
            return;
        // Half a line of height must be gone before this counts. With a line spacing of 16, a text
        // of 80 x 16 that loses its right 10 pixels has 10 x 16 hidden and is reported; one that
        // loses its bottom 5 rows has 80 x 5 hidden and passes.
        if (hidden.width() > kSlack && hidden.height() > widget->fontMetrics().lineSpacing() / 2)
            Report(widget, Shown(text) + " is cut by its window or covered: " + SizeText(hidden.size()) + " of it hidden");
    }

    // A line of text is clipped when it is wider than its room; a few pixels of its height more
    // than the room only touch the descenders. Text of several lines is clipped when a line or
    // more of it finds no room.
    void CheckRoom(const QWidget *widget, const QString &text, const QSize &needed, const QSize &room, int lines = 1)
    {
        const int lineHeight = widget->fontMetrics().lineSpacing();
        const bool wide = needed.width() > room.width() + kSlack;
        // With a line height of 16, three lines need 48: a room 40 high still passes, as 48 is not
        // above 40 + 8, while 39 is reported. A single line is never reported for its height.
        const bool tall = lines > 1 && needed.height() > room.height() + lineHeight / 2;
        if (wide || tall)
            Report(widget, Shown(text) + " needs " + SizeText(needed) + ", has " + SizeText(room));
    }

    void CheckLabel(QLabel *label)
    {
        const QString text = label->text();
        // A label showing a picture or a movie draws no text to measure.
        if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
            return;
        QSize needed;
        int lines = text.count(QLatin1Char('\n')) + 1;
        if (label->wordWrap()) {
            // A wrapped text takes the width it is given, so only its height can fall short. Its
            // line breaks are not in the string, so the line count comes from the height: 48
            // pixels at a spacing of 16 make 3 lines, enough for CheckRoom to test the height. The
            // inner qMax prevents a division by zero.
            needed = QSize(label->width(), label->heightForWidth(label->width()));
            lines = qMax(lines, needed.height() / qMax(1, label->fontMetrics().lineSpacing()));
        } else {
            // The hint includes frame and margin, which is why it is compared with the label's
            // full size and not with its contents.
            needed = label->sizeHint();
        }
        CheckRoom(label, text, needed, label->size(), lines);
        const int margin = label->margin();
        const QRect contents = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // Takes frame and margin off again to get the text alone. A label of 100 x 20 with a
        // margin of 2 and no frame has contents of 96 x 16, so a hint of 64 x 20 leaves a text of
        // 60 x 16.
        const QSize textSize = needed.boundedTo(label->size())
            - QSize(label->width() - contents.width(), label->height() - contents.height());
        // Only the spot where the alignment puts the text is tested, so a label whose empty part
        // is covered is not reported. visualAlignment swaps left and right in right-to-left
        // layouts, and expandedTo stops the size from going negative when the margins exceed the
        // label.
        CheckShown(label, text,
            QStyle::alignedRect(label->layoutDirection(), QStyle::visualAlignment(label->layoutDirection(),
                                label->alignment()), textSize.expandedTo(QSize(0, 0)), contents));
    }

    void CheckButton(QAbstractButton *button)
    {
        const QString text = WithoutMnemonic(button->text());
        if (text.isEmpty())
            return;
        const QFontMetrics metrics(button->font());
        QSize needed(metrics.horizontalAdvance(text), metrics.height());
        QRect contents = button->rect();
        // The button's initStyleOption is protected, so the fields the style may consult for the
        // contents rectangle are filled in by hand.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (auto *push = qobject_cast<QPushButton *>(button)) {
            if (push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            // The style subtracts its borders and padding here, and the indicator for check boxes
            // and radio buttons below, so the room is what remains for the text.
            contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            // The icon shares the row with the text: a text 50 wide beside an icon 16 wide needs
            // 50 + 16 + 4 = 70.
            if (!button->icon().isNull())
                needed.rwidth() += button->iconSize().width() + 4;
        } else if (qobject_cast<QCheckBox *>(button)) {
            contents = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<QRadioButton *>(button)) {
            contents = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (auto *tool = qobject_cast<QToolButton *>(button)) {
            // No text is drawn in these modes, so there is nothing to clip. A button that follows
            // the style is taken as showing only its icon whenever it has one.
            if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly
                || (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
                return;
            if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
                needed.rwidth() += tool->iconSize().width() + 4;
        }
        CheckRoom(button, text, needed, contents.size());
        // Capping the size at the contents keeps the tested place inside the button, so text that
        // is too wide is left to CheckRoom and this call looks only for cutting and covering.
        CheckShown(button, text, QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                                     needed.boundedTo(contents.size()), contents));
    }

    void CheckHeader(QHeaderView *header)
    {
        const QAbstractItemModel *model = header->model();
        if (!model)
            return;
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
                continue;
            const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = logical;
            option.orientation = header->orientation();
            option.text = text;
            // A model may give a section its own font, for instance a bold one, which needs more
            // width than the header's font.
            const QVariant font = model->headerData(logical, header->orientation(), Qt::FontRole);
            if (font.canConvert<QFont>())
                option.fontMetrics = QFontMetrics(font.value<QFont>());
            // The style reserves space for the sort arrow only if the option carries one, so the
            // sorted section may need more than its neighbours with the same text.
            if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
                option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder
                    ? QStyleOptionHeader::SortDown
                    : QStyleOptionHeader::SortUp;
            const QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
            const QSize room = header->orientation() == Qt::Horizontal
                ? QSize(header->sectionSize(logical), header->height())
                : QSize(header->width(), header->sectionSize(logical));
            // Only the direction in which sections are laid out is compared, width for a
            // horizontal header and height for a vertical one. A column 80 wide accepts a need of
            // 81 and is reported at 82.
            if (header->orientation() == Qt::Horizontal ? needed.width() > room.width() + kSlack
                                                          : needed.height() > room.height() + kSlack)
                Report(header,
                    "section " + QString::number(logical) + " " + Shown(text) + " needs " + SizeText(needed)
                        + ", has " + SizeText(room));
        }
    }

    void CheckTabs(QTabBar *tabs)
    {
        const QFontMetrics metrics(tabs->font());
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int index = 0; index < tabs->count(); ++index) {
            const QString text = WithoutMnemonic(tabs->tabText(index));
            if (text.isEmpty() || !tabs->isTabVisible(index))
                continue;
            // The style's padding counts as part of the need because tabRect covers the whole tab.
            // Text of 50, padding of 24 and an icon of 16 need 50 + 24 + 16 + 4 = 94, so a tab 92
            // wide is reported and one 93 wide passes.
            int needed = metrics.horizontalAdvance(text) + space;
            if (!tabs->tabIcon(index).isNull())
                needed += tabs->iconSize().width() + 4;
            const QRect place = tabs->tabRect(index);
            if (needed > place.width() + kSlack)
                Report(tabs,
                    "tab " + Shown(text) + " needs " + QString::number(needed) + " px, has "
                        + QString::number(place.width()));
        }
    }

    // The cells of a list, table or tree in view: each text in its cell's rectangle, as the view's
    // delegate lays it out (wrapped where the view wraps).
    void CheckCells(QAbstractItemView *view)
    {
        const QAbstractItemModel *model = view->model();
        if (!model)
            return;
        const QRect shown = view->viewport()->rect();
        // Visits the rows directly under the view's root index and stops after 200, which bounds
        // the work on a large model.
        const int rows = qMin(model->rowCount(view->rootIndex()), 200);
        const int columns = model->columnCount(view->rootIndex());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                const QRect cell = view->visualRect(index);
                // visualRect is in viewport coordinates, hence the comparison with the viewport. A
                // cell partly scrolled out is still measured by its full rectangle, so scrolling
                // alone never counts as clipping.
                if (text.isEmpty() || !cell.isValid() || !shown.intersects(cell))
                    continue;
                const QSize needed = CellNeeds(view, index);
                if (needed.width() > cell.width() + kSlack || needed.height() > cell.height() + kSlack)
                    Report(view,
                        "cell (" + QString::number(row) + ", " + QString::number(column) + ") " + Shown(text)
                            + " needs " + SizeText(needed) + ", has " + SizeText(cell.size()));
            }
        }
    }

    // A read-only text box that cannot scroll shows what its viewport holds of its text.
    void CheckTextEdit(QTextEdit *edit)
    {
        const QString text = edit->toPlainText();
        if (!edit->isReadOnly() || text.isEmpty())
            return;
        const QSize room = edit->viewport()->size();
        const QSizeF needed = edit->document()->size();
        // Each direction counts only where its scroll bar is switched off for good; otherwise the
        // reader can scroll to the rest.
        const bool tall = edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            && needed.height() > room.height() + kSlack;
        // The document's size can simply repeat the width it was laid out in, whereas idealWidth
        // is the width its text really uses.
        const bool wide = edit->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
            && edit->document()->idealWidth() > room.width() + kSlack;
        if (tall || wide) {
            Report(edit, Shown(text) + " needs " + SizeText(needed.toSize()) + ", has " + SizeText(room));
            return;
        }
        // The part of the viewport the text fills, from its top left corner. Covering the empty
        // area below a short text therefore does no harm, and a text hidden entirely is taken as
        // out of view.
        const QRect used(QPoint(0, 0), needed.toSize().boundedTo(room));
        const QRegion hidden = QRegion(used) - edit->viewport()->visibleRegion();
        if (hidden.boundingRect() != used && hidden.boundingRect().height() > edit->fontMetrics().lineSpacing() / 2)
            Report(edit,
                Shown(text) + " is cut by its window: " + SizeText(hidden.boundingRect().size()) + " of "
                    + SizeText(used.size()) + " hidden");
    }

    QWidget *m_root;
    QStringList m_elided;
    QStringList m_found;
};

} // namespace

QSize CellNeeds(const QAbstractItemView *view, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
    // The cell's width is where a wrapping delegate breaks its lines, so the view must already
    // have laid the cell out.
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasDisplay;
    // The view's icon size, or the style's small icon where it sets none, as the view hands it
    // to its delegate; the delegate draws a smaller icon at its own size.
    const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    // QAbstractItemView has no wordWrap of its own; tables, lists and trees each declare one. A
    // view of another kind is measured without wrapping.
    const auto *table = qobject_cast<const QTableView *>(view);
    const auto *list = qobject_cast<const QListView *>(view);
    const auto *tree = qobject_cast<const QTreeView *>(view);
    if ((table && table->wordWrap()) || (list && list->wordWrap()) || (tree && tree->wordWrap()))
        option.features |= QStyleOptionViewItem::WrapText;
    option.textElideMode = view->textElideMode();
    // Asking for the delegate by index respects delegates set for single rows or columns. A
    // QStyledItemDelegate returns the model's SizeHintRole if there is one, and otherwise measures
    // the text and icon of the index.
    return view->itemDelegate(index)->sizeHint(option, index);
}

QStringList ClippedTexts(QWidget *root, const QStringList &elidedOnPurpose)
{
    // Each call uses a fresh Checker, so its result holds only the findings of this pass and is
    // empty when there are none.
    return Checker(root, elidedOnPurpose).Run();
}
