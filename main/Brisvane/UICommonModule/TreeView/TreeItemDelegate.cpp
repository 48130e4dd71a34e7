/*
 * Draws the first column of a tree itself, turns a left press on a check box into a model change,
 * and runs the editing of names in place. A press goes through editorEvent, which puts
 * SignalDelayUpdate around the change and then reports the outcome with SignalChecked. For
 * editing, createEditor connects the line edit to OnTextChanged, which trims the text to its byte
 * limit, and setModelData only emits SignalEditFinished, so a listener has to carry out the
 * renaming.
 */
#include "UICommonModule/TreeView/TreeItemDelegate.h"

#include "VogGUI/VogLineEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegExpValidator>

namespace KeltoComponent {

namespace {

// An option without a widget falls back to the application's style.
QStyle *StyleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

TreeItemDelegate::TreeItemDelegate(QObject *parent)
    : VogGUI::VogBaseViewItemDelegate(parent)
{
}

// The escaped hyphen stands for itself, while the one put between the two QChar values makes a
// range. The star at the end lets an empty name match too.
QString TreeItemDelegate::NamePattern()
{
    // Letters, digits, a few marks, the space, and the characters from U+0370 to U+9FA5.
    return QStringLiteral("^[a-zA-Z0-9._!@()\\[\\]{};',=+&^%~`\\- ") + QChar(0x0370) + QLatin1Char('-')
        + QChar(0x9FA5) + QStringLiteral("]*$");
}

void TreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() != 0) {
        VogGUI::VogBaseViewItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item = option;
    // Fills in the text, icon, font and check state from the index; the rectangles below depend on
    // them.
    initStyleOption(&item, index);
    const QWidget *widget = item.widget;
    QStyle *style = StyleOf(item);
    painter->save();
    painter->setClipRect(item.rect);

    // editorEvent works out this rectangle in the same way, so the box that is drawn and the area
    // that reacts stay together.
    const QRect checkRect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, widget);
    QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, widget);
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget);

    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);

    if (m_bCheckable && (item.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyleOptionViewItem check = item;
        check.rect = checkRect;
        check.state &= ~QStyle::State_HasFocus;
        // The three check states exclude each other, so all are cleared before the one that
        // applies is set.
        check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        check.state |= item.checkState == Qt::Checked    ? QStyle::State_On
            : item.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                       : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    }

    const bool enabled = item.state & QStyle::State_Enabled;
    const QIcon::Mode mode = !enabled ? QIcon::Disabled
        : (item.state & QStyle::State_Selected) ? QIcon::Selected
                                                  : QIcon::Normal;
    const QIcon::State state = (item.state & QStyle::State_Open) ? QIcon::On : QIcon::Off;
    if (!m_bCheckable) {
        // No room is kept for a check box that is not drawn.
        iconRect.translate(-checkRect.width(), 0);
        // Moving the left edge keeps the right one, so the text gains the width. With a box 16
        // wide, an icon at 40 moves to 24, and text from 60 to 200 then runs from 44 to 200.
        textRect.setLeft(textRect.left() - checkRect.width());
    }
    item.icon.paint(painter, iconRect, item.decorationAlignment, mode, state);

    if (!item.text.isEmpty()) {
        painter->setFont(item.font);
        painter->setPen(enabled ? QColor(0x2E, 0x2C, 0x2C) : QColor(0x78, 0x78, 0x78));
        const QString elided = item.fontMetrics.elidedText(item.text, Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, elided);
    }
    painter->restore();
}

bool TreeItemDelegate::editorEvent(
    QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The event type is tested before the cast, which is valid only for a mouse event. Whatever is
    // not a left press on an enabled node goes to the base class.
    if (!m_bCheckable || !model || event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton || !(index.flags() & Qt::ItemIsEnabled))
        return VogGUI::VogBaseViewItemDelegate::editorEvent(event, model, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QRect checkRect = StyleOf(item)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, item.widget);
    if (!checkRect.contains(static_cast<QMouseEvent *>(event)->pos()))
        return VogGUI::VogBaseViewItemDelegate::editorEvent(event, model, option, index);

    emit SignalDelayUpdate(true);
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    bool countsChecked = state == Qt::Checked;
    // A partly checked node is first asked to become checked. If it stays partial, it is still in
    // m_retried, so the next press takes it out and counts it as checked, which unchecks it.
    if (state == Qt::PartiallyChecked) {
        if (m_retried.contains(index)) {
            m_retried.removeAll(index);
            countsChecked = true;
        } else {
            m_retried.append(index);
        }
    }
    model->setData(index, countsChecked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    emit SignalDelayUpdate(false);
    // Read back from the model, because the state it ends in may differ from the one asked for;
    // listeners get the real outcome.
    const auto now = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    emit SignalChecked(index, now == Qt::Checked);
    if (now == Qt::PartiallyChecked && !m_retried.contains(index))
        m_retried.append(index);
    return true;
}

QWidget *TreeItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new VogGUI::VogLineEdit(parent);
    // This limit counts UTF-16 units; OnTextChanged applies the same number to UTF-8 bytes.
    editor->setMaxLength(kNameLength);
    editor->setValidator(new QRegExpValidator(QRegExp(NamePattern(), Qt::CaseSensitive, QRegExp::RegExp), editor));
    connect(editor, &QLineEdit::textChanged, this, &TreeItemDelegate::OnTextChanged);
    return editor;
}

void TreeItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(index.data(Qt::DisplayRole).toString());
}

void TreeItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // Emitted even when the name is unchanged; the listener gets both texts and can compare them.
    // The cast is needed because this override is const and the signal is not.
    emit const_cast<TreeItemDelegate *>(this)->SignalEditFinished(
        index, edit->text(), index.data(Qt::DisplayRole).toString());
}

void TreeItemDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void TreeItemDelegate::OnTextChanged(QString strText)
{
    // The sender is known only while a signal is being delivered, so a direct call ends here.
    auto *editor = qobject_cast<QLineEdit *>(sender());
    if (!editor)
        return;
    const int cursor = editor->cursorPosition();
    // The module keeps a name in 31 bytes of UTF-8: the last characters go until it fits.
    QString text = strText;
    // Twelve characters of three bytes make 36 bytes; dropping one leaves 33, dropping another 30,
    // which fits into 31.
    while (text.toUtf8().size() > editor->maxLength()) {
        // A character outside the basic plane takes two UTF-16 units; removing just one would
        // leave half a character behind.
        const bool pair = text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate()
            && text.at(text.size() - 2).isHighSurrogate();
        text.chop(pair ? 2 : 1);
    }
    if (text == strText)
        return;
    // This fires textChanged again, but the nested call finds a text that fits and returns. It
    // also moves the cursor to the end, hence the restored position, held within the shorter text.
    editor->setText(text);
    editor->setCursorPosition(qMin(cursor, text.size()));
}

} // namespace KeltoComponent
