#pragma once

#include "VogGUI/VogBaseViewItemDelegate.h"

#include <QList>
#include <QPersistentModelIndex>

namespace KeltoComponent {

// Paints the node column of the organisation and region trees (icon and name, and the check box
// while check boxes are on), turns a press on a node's check box into a check, and gives the
// name editor: 31 characters and 31 UTF-8 bytes at most, of the characters a node name may hold.
class TreeItemDelegate : public VogGUI::VogBaseViewItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kNameLength = 31;

    explicit TreeItemDelegate(QObject *parent = nullptr);

    void SetCheckable(bool bCheckable) { m_bCheckable = bCheckable; }
    bool IsCheckable() const { return m_bCheckable; }
    // What the name editor accepts (Qt's traditional expression syntax).
    static QString NamePattern();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Writes nothing: the control hands the new name to the organisation module.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void SignalEditFinished(QModelIndex iIndex, QString strNewText, QString strOldText);
    void SignalChecked(QModelIndex iIndex, bool bCheck);
    void SignalDelayUpdate(bool bEnable);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

protected slots:
    void OnTextChanged(QString strText);

private:
    bool m_bCheckable = false;
    // Partly checked nodes a click has tried to check already: the next click on one unchecks it.
    QList<QPersistentModelIndex> m_retried;
};

} // namespace KeltoComponent
