#pragma once

#include "VogGUI/VogTreeView.h"

#include <QPersistentModelIndex>

class QDrag;
class QTimer;

namespace KeltoLogic {
class IOrganizationLogic;
}

namespace KeltoComponent {

// The organisation tree's view: drags one node at a time with the tree's drag data, takes drops
// of its own nodes (reported, not carried out: the control asks the module), opens a node the
// pointer rests on and scrolls near the edges while such a drag hovers, and can hold back its
// item layout while a batch of changes is applied.
class GroupTreeView : public VogGUI::VogTreeView
{
    Q_OBJECT
public:
    static constexpr int kExpandMs = 1000;
    static constexpr int kScrollMs = 100;
    static constexpr int kScrollMargin = 10;

    explicit GroupTreeView(QWidget *parent = nullptr);
    ~GroupTreeView() override;

    void SetLogic(KeltoLogic::IOrganizationLogic *pOrganization) { m_pOrganization = pOrganization; }
    // true: lay the items out later, once; false: lay out what is pending now.
    void SetDelayUpdate(bool bEnable);

signals:
    void SignalDragDropItem(QModelIndex iSrcIndex, QModelIndex iDstIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // The drag of the last pressed node: its data and its picture, (name width + 18) x 16 with the
    // hot spot at (8, 8); null when that node gives no data.
    QDrag *CreateDrag();
    // The mime type of the tree's own drags.
    virtual const char *MimeType() const;
    // Whether the node may be dragged inside the tree: groups but the root, devices, and maps
    // lying directly in a group.
    virtual bool IsMovable(const QModelIndex &index) const;

    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;

protected slots:
    void OnTimeoutScrollItem();
    void OnTimeoutExpandItem();

private:
    void StopTimers();

    QTimer *m_pScrollTimer;
    QTimer *m_pExpandTimer;
    bool m_bArmed = false;
    QPersistentModelIndex m_pressIndex;
    QPersistentModelIndex m_dropIndex;
    int m_nScrollDirection = 1; // 0 up, 1 down
};

} // namespace KeltoComponent
