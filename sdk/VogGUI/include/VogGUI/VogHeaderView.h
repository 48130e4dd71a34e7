#pragma once

#include <QHeaderView>

namespace VogGUI {

// The kit's horizontal table header. A section whose header data holds true under
// struTreeViewData::HeaderCheckBoxRole and a Qt::CheckStateRole value shows a check box in place
// of its title; a click on the section turns it, checks or unchecks every item of that column
// and then reports the new state. The box goes back to unchecked when the model has no row left.
class VogHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit VogHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    bool IsCheckBoxSection(int section) const;
    Qt::CheckState CheckState(int section) const;
    // Sets the box and the column's items, and reports the state.
    void SetCheckState(int section, Qt::CheckState state);

signals:
    void SignalCheckStateChanged(Qt::CheckState state);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private slots:
    void OnSectionClicked(int section);
    void OnRowsGone();
};

} // namespace VogGUI
