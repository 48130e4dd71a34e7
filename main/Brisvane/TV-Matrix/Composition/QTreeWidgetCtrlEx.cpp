/*
 * Wraps the shared organisation tree control in a frame and narrows it to decoders and their
 * outputs. The constructor only lays out the widgets; InitTree has to follow, as it creates the
 * model and passes on to SetupTree, which connects logic and model to the control and sets the
 * filters. The frame owns the model, while the organisation logic is only borrowed and has to
 * outlive the frame's use of it.
 */
#include "TV-Matrix/Composition/QTreeWidgetCtrlEx.h"

#include "UICommonModule/TreeView/GroupTreeCtrl.h"
#include "UICommonModule/TreeView/GroupTreeModel.h"

#include "KeltoLogic/IOrganizationLogic.h"
#include "KeltoLogic/KeltoLogicTypes.h"

#include <QVBoxLayout>

#include <set>
#include <vector>

QTreeWidgetCtrlEx::QTreeWidgetCtrlEx(
    QWidget *parent, qint64 deviceId, bool hideOtherDevices, KeltoLogic::IOrganizationLogic *organization)
    : QFrame(parent)
    , m_pOrgLogic(organization)
    , m_nDeviceId(deviceId)
    , m_bHideOtherDevices(hideOtherDevices)
{
    if (objectName().isEmpty())
        setObjectName("QTreeWidgetCtrlEx");
    if (windowTitle().isEmpty())
        setWindowTitle("QTreeWidgetCtrlEx");
    resize(231, 958);
    auto *column = new QVBoxLayout(this);
    column->setObjectName("verticalLayout_2");
    column->setSpacing(0);
    // The style's top and bottom margins stay; only the sides are closed.
    const QMargins margins = column->contentsMargins();
    column->setContentsMargins(0, margins.top(), 0, margins.bottom());
    m_pBottomWidget = new QWidget(this);
    m_pBottomWidget->setObjectName("Bottomwidget");
    m_pBottomWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *inner = new QVBoxLayout(m_pBottomWidget);
    inner->setObjectName("verticalLayout");
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    m_widgetTreeCtrl = new KeltoComponent::GroupTreeCtrl(m_pBottomWidget);
    m_widgetTreeCtrl->setObjectName("m_widgetTreeCtrl");
    m_widgetTreeCtrl->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    inner->addWidget(m_widgetTreeCtrl);
    column->addWidget(m_pBottomWidget);
}

// The model gets no parent, so it is deleted by hand. Deleting the control first also takes it out
// of its parent widget, which therefore does not delete it a second time.
QTreeWidgetCtrlEx::~QTreeWidgetCtrlEx()
{
    // The control lets go of the model before the model goes.
    delete m_widgetTreeCtrl;
    m_widgetTreeCtrl = nullptr;
    delete m_pTreeModel;
}

// A repeated call keeps the existing model and only runs the setup again. Without an organisation
// there is no model, and the control is set up with null for both.
void QTreeWidgetCtrlEx::InitTree(int mode)
{
    Q_UNUSED(mode);
    if (m_pOrgLogic && !m_pTreeModel)
        m_pTreeModel = new KeltoModel::GroupTreeModel(m_pOrgLogic, 1, nullptr);
    SetupTree(QString());
}

void QTreeWidgetCtrlEx::SetupTree(const QString &unused)
{
    Q_UNUSED(unused);
    m_widgetTreeCtrl->SetLogic(m_pOrgLogic);
    m_widgetTreeCtrl->SetModel(m_pTreeModel);
    m_widgetTreeCtrl->show();
    m_widgetTreeCtrl->SetDragDropMode(1);
    m_widgetTreeCtrl->SetHideEmap(true);
    for (int type : { KeltoLogic::DEVICE_TYPE_NVD, KeltoLogic::DEVICE_TYPE_MATRIX, KeltoLogic::DEVICE_TYPE_BIG_SCREEN })
        m_widgetTreeCtrl->AddShowDeviceType(type);
    // The control shows channels of kinds 1, 5 and 6 from the start: only the outputs stay.
    for (int kind :
        { KeltoLogic::CHANNEL_KIND_VIDEO, KeltoLogic::CHANNEL_KIND_INDOOR_MONITOR, KeltoLogic::CHANNEL_KIND_DOOR })
        m_widgetTreeCtrl->RemoveShowChannelType(kind);
    m_widgetTreeCtrl->AddShowChannelType(KeltoLogic::CHANNEL_KIND_DECODER_OUTPUT);
    // The selector names the object name given in the constructor, so the two must change
    // together; it also keeps the colours from applying to the child widgets.
    m_pBottomWidget->setStyleSheet("QWidget#Bottomwidget{background-color:white;color:black;}");
    if (!m_bHideOtherDevices || !m_pOrgLogic)
        return;
    // Taken once: devices added later are not hidden.
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrgLogic->GetDeviceIds(devices);
    std::set<int64_t> others;
    for (const KeltoLogic::DeviceInfo_t &device : devices) {
        // With devices 3, 5 and 8 and m_nDeviceId 5, the excluded set becomes 3 and 8.
        if (device.iId != m_nDeviceId)
            others.insert(device.iId);
    }
    m_widgetTreeCtrl->SetExcludeDeviceIds(others);
}
