#include "VideoWnd/Kessor/CKessorManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/SkinStyleSheet.h"
#include "VideoWnd/Kessor/CTicketsLinkVideo.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QJsonValue>

#include <cmath>
#include <limits>

CKessorManager::CKessorManager(QWidget *parent, CBrowser *page)
    : RecordManager(parent, page, 1)
{
    setObjectName("Kessor/CKessorManager");
    SetCompactCalendar(1);
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

CKessorManager::~CKessorManager() = default;

void CKessorManager::SetUserToken(const QString &token, const QString &zylToken)
{
    Q_UNUSED(token);
    m_strZylToken = zylToken;
}

// ---- point-of-sale ticket linkage ----
namespace {

// A decimal number sent as text; anything else (a JSON number too) reads 0.
int ReadDecimalText(const QJsonValue &value)
{
    bool ok = false;
    const int number = value.toString().toInt(&ok, 10);
    return ok ? number : 0;
}

// Milliseconds since the epoch to whole seconds, kept to the low 32 bits as the register's
// readers always did; a value beyond a 64-bit count reads 0 instead of being undefined.
uint TicketSeconds(const QJsonValue &value)
{
    const double millis = std::trunc(value.toDouble());
    if (!std::isfinite(millis) || millis >= 9223372036854775807.0 || millis < -9223372036854775807.0)
        return 0;
    return static_cast<uint>(static_cast<quint64>(static_cast<qint64>(millis) / 1000));
}

} // namespace

RecordLinkInfo CKessorManager::ReadTicket(const QJsonObject &params, QString *receiptId)
{
    RecordLinkInfo ticket;
    ticket.time = QDateTime::fromSecsSinceEpoch(TicketSeconds(params.value("tickettime")))
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ticket.deviceId = params.value("deviceid").toString();
    ticket.channel = ReadDecimalText(params.value("channelid"));
    ticket.seconds = ReadDecimalText(params.value("recordlinktime"));
    if (receiptId)
        *receiptId = params.value("id").toString();
    return ticket;
}

void CKessorManager::OnPosTicketLinkVideoInfo(const QJsonObject &params)
{
    QString receiptId;
    const RecordLinkInfo ticket = ReadTicket(params, &receiptId);
    // A ticket call may bring a fresher consumer-cloud token.
    const QString zylToken = params.value("zylToken").toString();
    if (!zylToken.isEmpty())
        m_strZylToken = zylToken;

    // Each ticket gets a dialog of its own.
    if (m_pTicketDialog)
        OnLinkVideoDlgClose();
    m_pTicketDialog = new CTicketsLinkVideo(this);
    connect(m_pTicketDialog, SIGNAL(sgnDlgClose()), this, SLOT(OnLinkVideoDlgClose()));
    m_pTicketDialog->setModal(true);
    m_pTicketDialog->SetMediaLibrary(MediaLibrary(), m_strZylToken);
    m_pTicketDialog->CreateLinkView();
    m_pTicketDialog->LoadReceipt(receiptId);
    // Shown before the search leaves: the link view drops the library's answers while it is
    // hidden, and the answer can come before a dialog with a page view has finished showing.
    // The dialog's own showing places nothing: the window manager places it.
    m_pTicketDialog->show();
    m_pTicketDialog->raise();
    m_pTicketDialog->PlayTicket(ticket);
}

void CKessorManager::OnLinkVideoDlgClose()
{
    if (!m_pTicketDialog)
        return;
    disconnect(m_pTicketDialog, SIGNAL(sgnDlgClose()), this, SLOT(OnLinkVideoDlgClose()));
    m_pTicketDialog->hide();
    // The request may come from the dialog's own close button: it goes once control is back
    // in the event loop.
    m_pTicketDialog->deleteLater();
    m_pTicketDialog = nullptr;
}

void CKessorManager::ReleaseMediaLibrary()
{
    // The library goes right after this; a dialog left to the view's own destruction (the open
    // one, or one closed but not yet deleted) would close players that no longer exist.
    OnLinkVideoDlgClose();
    qDeleteAll(findChildren<CTicketsLinkVideo *>(QString(), Qt::FindDirectChildrenOnly));
    VideoManager::ReleaseMediaLibrary();
}
// ---- end of point-of-sale ticket linkage ----

void CKessorManager::RegisterPageCalls(PageRouter &router, ModuleSlot<CKessorManager> &slot)
{
    // The point-of-sale view serves the playback menu module.
    RegisterVideoCalls(
        router, PageModule::Kessor, [&slot]() -> VideoManager * { return slot.Get(); }, 1);
    RegisterDisconnectCall(router, PageModule::Kessor, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
    router.Add(QStringLiteral("PosTicketLinkVideoInfo"),
        [&slot](const PageCall::Call &call) { slot.Get()->OnPosTicketLinkVideoInfo(call.params.toObject()); });
}
