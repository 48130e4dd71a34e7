#include "TV-Matrix/DecodeDevWidget.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/SkinStyleSheet.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "vbl/DPrintLog.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

DecodeDevWidget::DecodeDevWidget(QWidget *parent)
    : QWidget(parent)
{
    // The organisation module's answers travel to the pages and trees as queued signals that
    // carry their ids under this name; it is registered before the first one can come.
    qRegisterMetaType<int64_t>("int64_t");
    setWindowTitle("DecodeDevWidget");
    resize(933, 585);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout_2");
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolBar = new QWidget(this);
    toolBar->setObjectName("widget");
    toolBar->setMinimumHeight(41);
    toolBar->setMaximumHeight(41);
    auto *toolLayout = new QHBoxLayout(toolBar);
    toolLayout->setObjectName("horizontalLayout");
    toolLayout->setSpacing(6);
    toolLayout->setContentsMargins(13, 0, toolLayout->contentsMargins().right(), 0);
    m_pBtnAdd = new QPushButton(tr("Add"), toolBar);
    m_pBtnAdd->setObjectName("btnAdd");
    m_pBtnAdd->setFixedSize(60, 26);
    toolLayout->addWidget(m_pBtnAdd);
    toolLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(toolBar);
    layout->addStretch(1);

    setObjectName("DecodeDevWidget");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

DecodeDevWidget::~DecodeDevWidget()
{
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
}

void DecodeDevWidget::SetLogic(KeltoLogic::IOrganizationLogic *organization, CBrowser *page)
{
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    m_pOrganization = organization;
    m_pBrowser = page;
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
}

void DecodeDevWidget::OnDecoderInfo(const QString &method, const QJsonObject &params)
{
    if (method == "DecoderInfo") {
        const QString storeId = params.value("storeID").toString();
        m_strStoreName = params.value("storeName").toString();
        if (storeId != m_strStoreId) {
            m_strStoreId = storeId;
            // Synchronising the store's decoders with the organisation module arrives with the
            // decoder work.
            VBL_WARNING("decoders of the store not synchronised: decoder table not available yet");
        }
    } else if (method == "webDataId") {
        VBL_WARNING("decoder page id not taken: decoder table not available yet");
    }
}

void DecodeDevWidget::ClearDeviceTable()
{
    // The decoder table arrives with the decoder work; it has no rows yet.
}

int DecodeDevWidget::ResponseEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

int DecodeDevWidget::NotifyEvent(const KeltoLogic::LogicMessage &message)
{
    Q_UNUSED(message);
    return 0;
}

void DecodeDevWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void DecodeDevWidget::RegisterPageCalls(PageRouter &router, ModuleSlot<DecodeDevWidget> &slot)
{
    router.Add({ "DecoderInfo", "webDataId" }, [&slot](const PageCall::Call &call) {
        if (DecodeDevWidget *page = slot.Find())
            page->OnDecoderInfo(call.method, call.params.toObject());
    });
}
