/*
 * The visible screen cell on top of QWidgetResize, which supplies the mouse handling, the binding
 * and the wrapped name. This class keeps a full copy of the screen record, paints from it, and
 * turns menu choices into sgnWndRightMenu with a command number and the cell's id. The cell
 * carries none of the commands out itself. The binding step decides which menu is built.
 */
#include "TV-Matrix/Composition/QWidgetNormalWnd.h"

#include "TV-Matrix/Composition/CompositionRecords.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "VogGUI/VogMenu.h"

#include <QContextMenuEvent>
#include <QPainter>

QWidgetNormalWnd::QWidgetNormalWnd(QWidget *parent)
    : QWidgetResize(parent)
{
}

// The base version copies three fields into the existing record, this one puts a new record in its
// place, so a pointer obtained earlier from GetInfo is no longer valid. The copy is complete
// before the old record goes, so info may refer to the cell's own record.
void QWidgetNormalWnd::SetInfo(const QTWNDINFO_BASE &info)
{
    auto *copy = new QTSCREENTSHOW_INFO;
    *copy = info; // the whole screen record when it is one, the common fields otherwise
    m_pInfo.reset(copy);
    SetDisplayName(RecordText(m_pInfo->szName));
}

// Without a record the step stays as it was, so SetInfo has to come first.
void QWidgetNormalWnd::SetBindStep(bool binding)
{
    if (!m_pInfo)
        return;
    if (m_pInfo->nFusedId == -1)
        update();
    m_nBindStep = binding ? 1 : 0;
}

void QWidgetNormalWnd::OnDeleteAction() { emit sgnWndRightMenu(1, WndId()); }

void QWidgetNormalWnd::OnRenameAction() { emit sgnWndRightMenu(2, WndId()); }

// Command 3 stands for both "Fuse" and "Unfuse"; the receiver has to tell them apart by the
// screen's fused id.
void QWidgetNormalWnd::OnCombineAction() { emit sgnWndRightMenu(3, WndId()); }

void QWidgetNormalWnd::OnCancelBind() { emit sgnWndRightMenu(4, WndId()); }

// Mouse tracking is on, so the signal goes out on hovering as well as on dragging.
void QWidgetNormalWnd::mouseMoveEvent(QMouseEvent *event)
{
    QWidgetResize::mouseMoveEvent(event);
    if (m_pInfo && m_pInfo->nFusedId != -1)
        emit sgnShowCoalitionTitleTip(m_pInfo->nFusedId);
}

void QWidgetNormalWnd::paintEvent(QPaintEvent *)
{
    if (!m_pInfo)
        return;
    const bool selected = m_pInfo->bSelected;
    const QColor line = selected ? QColor(221, 221, 221, 200) : QColor(92, 101, 118, 200);
    const QColor fill = selected ? QColor(0, 0, 0, 90) : QColor(23, 24, 26, 100);
    QPainter painter(this);
    painter.setPen(QPen(line, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(fill);
    painter.drawRect(1, 1, m_pInfo->rcWnd.width() - 2, m_pInfo->rcWnd.height() - 2);
    PaintGrip(1, 1, width() - 2, height() - 2);
    // Both parts are needed for a binding; output number 0 counts as bound, only -1 means none.
    const bool bound = m_pInfo->szDeviceId[0] != '\0' && m_pInfo->nChannel != -1;
    // An unbound member of a fused screen shows nothing: the canvas paints the fused screen's name.
    if (m_pInfo->nFusedId == -1 || bound) {
        painter.setPen(QColor(166, 166, 167));
        painter.drawText(rect(), Qt::AlignCenter, DisplayName());
    }
}

// The menu is built anew on each call, so its entries match the record and the step at that
// moment. It deletes itself on closing.
VogGUI::VogMenu *QWidgetNormalWnd::CreateContextMenu()
{
    if (!m_pInfo)
        return nullptr;
    auto *menu = new VogGUI::VogMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_nBindStep == 0) {
        menu->addAction(tr("Delete"), this, &QWidgetNormalWnd::OnDeleteAction);
        menu->addAction(m_pInfo->nFusedId == -1 ? tr("Fuse") : tr("Unfuse"), this, &QWidgetNormalWnd::OnCombineAction);
    } else {
        QAction *cancel = menu->addAction(tr("Cancel Bind"), this, &QWidgetNormalWnd::OnCancelBind);
        // Cancelling needs a bound device. The device type is looked up only when there is
        // organisation logic; without it any bound cell may cancel.
        bool enabled = m_pInfo->szDeviceId[0] != '\0';
        // An NVD's outputs stay on the screens they were bound to.
        if (enabled && m_pOrgLogic
            && m_pOrgLogic->GetDeviceType(QByteArray(m_pInfo->szDeviceId).toLongLong()) == KeltoLogic::DEVICE_TYPE_NVD)
            enabled = false;
        cancel->setEnabled(enabled);
    }
    return menu;
}

void QWidgetNormalWnd::contextMenuEvent(QContextMenuEvent *event)
{
    // popup returns at once, so the menu has to outlive this call.
    if (VogGUI::VogMenu *menu = CreateContextMenu())
        menu->popup(event->globalPos());
}
