/*
 * Brings the organisation module's decoders in line with the store the web page shows, and reports
 * results back to the page. Page calls enter through RegisterPageCalls and reach OnDecoderInfo; a
 * changed store id makes SyncStore rebuild m_vecDecoders, then delete the decoders the module
 * holds or, if it holds none, add the new ones. The operate state and the add and delete counters
 * track the answers still due while the waiting widget is up. Replies go out through m_reply and
 * take the page's own id for a decoder from m_vecDecoders, matched by address and port.
 */
#include "TV-Matrix/DecodeDevWidget.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageCall.h"
#include "Browser/PageRouter.h"
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/SkinStyleSheet.h"
#include "KeltoLogic/IOrganizationLogic.h"
#include "TV-Matrix/DevAddTableview.h"
#include "UICommonModule/WaitingWidget.h"
#include "vbl/DPrintLog.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWaitTimeoutSeconds = 10;
constexpr int kMaxPort = 65535;

// A port the page sends: a missing or non-number value reads as 0; a number counts only when it
// is a whole number within 0..65535 (-1 otherwise, which the list refuses).
int PortOf(const QJsonObject &object)
{
    const QJsonValue value = object.value(QStringLiteral("port"));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range test comes first, so the cast to int cannot overflow. 80.5 is cut to 80, differs
    // from itself and gives -1; 70000 already fails the range.
    if (number < 0 || number > kMaxPort || number != double(int(number)))
        return -1;
    return int(number);
}

} // namespace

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
    m_pBtnAdd = new QPushButton(toolBar);
    m_pBtnAdd->setObjectName("btnAdd");
    m_pBtnAdd->setFixedSize(60, 26);
    toolLayout->addWidget(m_pBtnAdd);
    toolLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(toolBar);
    m_pTableView = new DevAddTableview(this);
    m_pTableView->setObjectName("tabviewDevice");
    layout->addWidget(m_pTableView);

    BuildTable();

    // Over the page's own parent, so that it covers the window area the page lies in.
    m_pWaiting = new WaitingWidget(parent);
    m_pWaiting->SetTimeout(kWaitTimeoutSeconds);
    m_pBtnAdd->setText(tr("Add"));

    // The tree models' answers carry ids of this type too: registered before any answer comes.
    qRegisterMetaType<int64_t>("int64_t");
    qRegisterMetaType<TabDevice_t>("TabDevice_t");

    // The signals are wired back to this same object. With Qt's automatic connection an emit from
    // another thread is queued to the widget's thread, so the slots touch the widgets only there;
    // queued arguments need their types registered, as done above.
    connect(this, &DecodeDevWidget::SignalAddDevResponse, this, &DecodeDevWidget::OnDealWithAddDevResponse);
    connect(this, &DecodeDevWidget::SignalModifyDevResponse, this, &DecodeDevWidget::OnDealWithModifyDeviceResponse);
    connect(this, &DecodeDevWidget::SignalDelDevResponse, this, &DecodeDevWidget::OnDealWithDelDevResponse);
    connect(this, &DecodeDevWidget::SignalUpdateDeviceOnlineStatus, this, &DecodeDevWidget::OnUpdateDeviceOnlineStatus);
    connect(this, &DecodeDevWidget::SignalUpdateDeviceInfo, this, &DecodeDevWidget::OnUpdateDeviceInfo);
    connect(this, &DecodeDevWidget::SignalReplyAddResult, this, &DecodeDevWidget::OnReplyAddResult);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &DecodeDevWidget::OnAddDecode);
    connect(m_pTableView, &DevAddTableview::SignalOperateBtnClicked, this, &DecodeDevWidget::OnOperateBtnClicked);
    // A synchronisation whose answers do not all come ends with the wait: the page is free again.
    connect(m_pWaiting, &WaitingWidget::sgnUnNormalExit, this, [this] {
        if (m_nOperateState == Syncing)
            SetOperateState(Idle);
    });

    setObjectName("DecodeDevWidget");
    // The object name is the key for the style sheet, so it has to be set before this read.
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

DecodeDevWidget::~DecodeDevWidget()
{
    // Leaves the module's observers first, so that the module does not call a page that is being
    // destroyed.
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    // Made over the page's parent: it goes with the page.
    delete m_pWaiting.data();
}

WaitingWidget *DecodeDevWidget::WaitingDialog() const { return m_pWaiting.data(); }

// Leaves the old module before joining the new one, so setting the same module twice does not
// register the page twice. A null organization just detaches.
void DecodeDevWidget::SetLogic(KeltoLogic::IOrganizationLogic *organization, CBrowser *page)
{
    if (m_pOrganization)
        m_pOrganization->RemoveObserver(this);
    m_pOrganization = organization;
    m_reply.SetView(page);
    if (m_pOrganization)
        m_pOrganization->AddObserver(this);
}

// The pending adds and the pending modify id belong to one state and are dropped when it changes.
// Set the state first and the pending data after it; setting the state already held keeps them.
void DecodeDevWidget::SetOperateState(int state)
{
    if (state != m_nOperateState) {
        m_pendingAdds.clear();
        m_iPendingModifyId = -1;
    }
    m_nOperateState = state;
}

void DecodeDevWidget::SetPendingAdd(const QString &ip, int port) { m_pendingAdds.append({ ip, port, -1 }); }

void DecodeDevWidget::SetPendingModify(std::int64_t id) { m_iPendingModifyId = id; }

void DecodeDevWidget::OnDecoderInfo(const QString &method, const QJsonObject &params)
{
    if (method == QLatin1String("DecoderInfo"))
        SyncStore(params);
    else if (method == QLatin1String("webDataId"))
        TakeWebDataId(params);
}

// Starts a full synchronisation, but only when the store id changes: a repeated message for the
// same store returns before its InfoList is read, although a new store name is still taken.
void DecodeDevWidget::SyncStore(const QJsonObject &params)
{
    const QString storeId = PageCall::TextOf(params, "storeID");
    const QString storeName = PageCall::TextOf(params, "storeName");
    if (storeName != m_strStoreName)
        m_strStoreName = storeName;
    if (storeId == m_strStoreId)
        return;
    // Reached only when the empty id differs from the one held; the old store and its decoders
    // then stay in place.
    if (storeId.isEmpty()) {
        CCommonBasis::Toast(tr("store informaiton error!"));
        return;
    }

    m_strStoreId = storeId;
    UpdateEmptyText();
    m_vecDecoders.clear();
    ClearDeviceTable();
    for (const QJsonValue &value : params.value(QStringLiteral("InfoList")).toArray()) {
        const QJsonObject entry = value.toObject();
        TabDevice_t device;
        device.strWebDataId = PageCall::TextOf(entry, "id");
        device.strName = PageCall::TextOf(entry, "strName");
        device.strIP = PageCall::TextOf(entry, "ip");
        device.iPort = PortOf(entry);
        device.strUser = PageCall::TextOf(entry, "devUser");
        device.strPassword = PageCall::TextOf(entry, "devPassword");
        // The user is required but the password may be empty. A missing port reads as 0 and
        // passes, while 70000 became -1 in PortOf and drops the entry.
        if (device.strWebDataId.isEmpty() || device.strName.isEmpty() || device.strIP.isEmpty()
            || device.strUser.isEmpty() || device.iPort < 0 || device.iPort > kMaxPort)
            continue;
        m_vecDecoders.append(device);
    }

    m_pWaiting->StartWaiting();
    // Must come before the adds below: OnBatchDecode counts a refused add only while the state is
    // Syncing, and without that count the wait would not end by itself.
    SetOperateState(Syncing);
    // Stays empty without a module, which leads to the add branch. There each add is refused and
    // counted at once: with three decoders the third count ends the synchronisation.
    std::vector<std::int64_t> held;
    if (m_pOrganization)
        m_pOrganization->GetDecoderIds(held);
    m_nDeleteTotal = int(held.size());
    // Deletion goes first and no add is started in this branch; only the add total and count are
    // made ready. The delete count is reset before the requests go out.
    if (m_nDeleteTotal > 0) {
        m_nDeleteCount = 0;
        DeleteAllDecoders();
        m_nAddTotal = m_vecDecoders.size();
        m_nAddCount = 0;
    } else if (!m_vecDecoders.isEmpty()) {
        m_nAddTotal = m_vecDecoders.size();
        m_nAddCount = 0;
        OnBatchDecode();
    } else {
        m_pWaiting->StopWaiting(true);
        SetOperateState(Idle);
    }
}

// Gives the decoders of that address and port the id the page assigned; an answer for another
// store is ignored. Matches move to the end of the list: naming A in A, B, C leaves B, C, A.
void DecodeDevWidget::TakeWebDataId(const QJsonObject &params)
{
    if (PageCall::TextOf(params, "storeID") != m_strStoreId)
        return;
    const QString webDataId = PageCall::TextOf(params, "id");
    const QString ip = PageCall::TextOf(params, "ip");
    const int port = PageCall::IntOf(params, "port");
    // Collected apart and appended after the loop, because appending inside it would invalidate
    // the iterator and visit the renamed entries again.
    QVector<TabDevice_t> renamed;
    for (auto it = m_vecDecoders.begin(); it != m_vecDecoders.end();) {
        if (it->strIP == ip && it->iPort == port) {
            TabDevice_t copy = *it;
            copy.strWebDataId = webDataId;
            renamed.append(copy);
            it = m_vecDecoders.erase(it);
        } else {
            ++it;
        }
    }
    m_vecDecoders += renamed;
}

void DecodeDevWidget::DeleteAllDecoders()
{
    if (!m_pOrganization)
        return;
    // The ids are fetched into a list of their own before the first delete, so the loop does not
    // depend on what the module holds meanwhile.
    std::vector<std::int64_t> ids;
    m_pOrganization->GetDecoderIds(ids);
    for (std::int64_t id : ids)
        m_pOrganization->DeleteDevice(id);
}

void DecodeDevWidget::OnBatchDecode()
{
    // Loops over a copy, so a change to m_vecDecoders while the adds run does not disturb it;
    // implicit sharing keeps the copy cheap.
    const QVector<TabDevice_t> batch = m_vecDecoders;
    // SyncStore does not call this with an empty list; for other callers an empty batch ends the
    // wait and the state at once.
    if (batch.isEmpty()) {
        OnBatchAddDecodeDevFinish();
        return;
    }
    for (const TabDevice_t &device : batch) {
        // One the module never hears of has its answer already.
        if (!AddDecodeDev(device.strName, device.strIP, device.iPort, device.strUser, device.strPassword)
            && m_nOperateState == Syncing)
            CountSyncAddAnswer();
    }
}

void DecodeDevWidget::OnBatchAddDecodeDevFinish()
{
    m_pWaiting->StopWaiting(false);
    SetOperateState(Idle);
}

// To be called once for each add of a synchronisation, whether answered or refused. With a total
// of 3, the first two calls return early and the third ends it.
void DecodeDevWidget::CountSyncAddAnswer()
{
    if (++m_nAddCount < m_nAddTotal)
        return;
    // Idle is set before the wait stops, so the sgnUnNormalExit handler, which acts only while
    // Syncing, would find nothing left to do.
    SetOperateState(Idle);
    m_pWaiting->StopWaiting(true);
}

// True means only that the request went to the module, not that the decoder was added. False means
// that no request was made, for want of a module or because of a duplicate, so no answer will
// follow.
bool DecodeDevWidget::AddDecodeDev(
    const QString &name, const QString &ip, int port, const QString &user, const QString &password)
{
    if (!m_pOrganization)
        return false;
    if (CheckDuplicate(name, ip, port) != 0) {
        CCommonBasis::Toast(tr("The device already exists!"));
        return false;
    }
    // The UTF-8 buffers are temporaries that live until the end of this statement; the pointers
    // are valid only during the call.
    m_pOrganization->AddDevice(1, 0, name.toUtf8().constData(), ip.toUtf8().constData(), port,
        user.toUtf8().constData(), password.toUtf8().constData(), 1, 0);
    VBL_PROGRESS("%s AddDecodeDev IP[%s] Port[%d]", "DecodeDevWidget::AddDecodeDev", ip.toUtf8().constData(), port);
    return true;
}

// Returns 1 for a name in use, 2 for an address and port in use, 0 when neither is. The first
// device that matches decides. A new name on a held address passes if the port differs, say 8001
// beside 8000. Needs m_pOrganization set, which AddDecodeDev checks before.
int DecodeDevWidget::CheckDuplicate(const QString &name, const QString &ip, int port) const
{
    std::vector<KeltoLogic::DeviceInfo_t> devices;
    m_pOrganization->GetDeviceIds(devices);
    for (const KeltoLogic::DeviceInfo_t &device : devices) {
        if (QString::fromStdString(device.strName) == name)
            return 1;
        if (QString::fromStdString(device.strAddress) == ip && device.iPort == port)
            return 2;
    }
    return 0;
}

bool DecodeDevWidget::InDecoderList(const QString &ip, int port) const
{
    return std::any_of(m_vecDecoders.begin(), m_vecDecoders.end(),
        [&](const TabDevice_t &device) { return device.strIP == ip && device.iPort == port; });
}

std::optional<QString> DecodeDevWidget::FindWebDataId(const QString &ip, int port) const
{
    // The first entry of that address and port answers, also with an empty id: a decoder added
    // by hand has none until the page names it, and its replies still go.
    for (const TabDevice_t &device : m_vecDecoders) {
        if (device.strIP == ip && device.iPort == port)
            return device.strWebDataId;
    }
    return std::nullopt;
}

// Sends no page id, unlike the modify and delete replies. An empty serial number, channel count or
// model goes out as "N/A", where the modify reply sends its texts as they are.
void DecodeDevWidget::ReplyAddDecoderInfo(const TabDevice_t &device)
{
    const auto orNA = [](const QString &text) { return text.isEmpty() ? QStringLiteral("N/A") : text; };
    const QJsonObject params { { "strName", device.strName }, { "ip", device.strIP }, { "port", device.iPort },
        { "storeID", m_strStoreId }, { "sSerialNumber", orNA(device.strSerialNumber) },
        { "strChanNum", orNA(device.strChanNum) }, { "strModel", orNA(device.strModel) },
        { "strDVRType", GetDeviceTypeName(device.iType) }, { "bState", true }, { "devUser", device.strUser },
        { "password", device.strPassword } };
    m_reply.Notify(QStringLiteral("ReplyAddDecoderInfo"), params);
}

void DecodeDevWidget::ReplyModifyDecoderDev(const TabDevice_t &device)
{
    // Looked up by the device's address and port as passed in, so m_vecDecoders must already hold
    // that pair; otherwise the page is asked for an id and no modify reply goes out.
    const std::optional<QString> webDataId = FindWebDataId(device.strIP, device.iPort);
    if (!webDataId) {
        RequestDecodeID(device.strIP, device.iPort);
        return;
    }
    const QJsonObject params { { "id", *webDataId }, { "strName", device.strName }, { "ip", device.strIP },
        { "port", device.iPort }, { "storeID", m_strStoreId }, { "sSerialNumber", device.strSerialNumber },
        { "strDVRType", GetDeviceTypeName(device.iType) }, { "strModel", device.strModel },
        { "devUser", device.strUser }, { "password", device.strPassword }, { "bState", true } };
    m_reply.Notify(QStringLiteral("ReplyModifyDecoderDev"), params);
}

// Call it while the decoder is still in m_vecDecoders: once the entry is gone its id cannot be
// found, and the page gets an id request instead of the reply.
void DecodeDevWidget::ReplyDelDecoderDev(const QString &ip, int port)
{
    const std::optional<QString> webDataId = FindWebDataId(ip, port);
    if (!webDataId) {
        RequestDecodeID(ip, port);
        return;
    }
    const QJsonObject params { { "id", *webDataId }, { "ip", ip }, { "port", port }, { "storeID", m_strStoreId },
        { "bState", true } };
    m_reply.Notify(QStringLiteral("ReplyDelDecoderDev"), params);
}

void DecodeDevWidget::RequestDecodeID(const QString &ip, int port)
{
    const QJsonObject params { { "ip", ip }, { "port", port }, { "storeID", m_strStoreId } };
    m_reply.Notify(QStringLiteral("GetDecodeID"), params);
    CCommonBasis::Toast(tr("Fail to synchronize background decoder data,please try to again!"));
}

// A plain QWidget subclass has to draw PE_Widget itself for a style sheet's background and border
// to show.
void DecodeDevWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

// The two names must match those OnDecoderInfo compares, which ignores others. The handler keeps a
// reference to the slot, so the slot must outlive the router's use of it; the page is looked up on
// each call, and a call without a page is dropped.
void DecodeDevWidget::RegisterPageCalls(PageRouter &router, ModuleSlot<DecodeDevWidget> &slot)
{
    router.Add({ "DecoderInfo", "webDataId" }, [&slot](const PageCall::Call &call) {
        if (DecodeDevWidget *page = slot.Find())
            page->OnDecoderInfo(call.method, call.params.toObject());
    });
}
