#include "VideoWnd/Kessor/CKessorManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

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

void CKessorManager::OnPosTicketLinkVideoInfo(const QJsonObject &params)
{
    // A ticket call may bring a fresher consumer-cloud token.
    const QString zylToken = params.value("zylToken").toString();
    if (!zylToken.isEmpty())
        m_strZylToken = zylToken;
    VBL_WARNING("ticket video not shown: ticket dialog not available yet");
}

void CKessorManager::OnLinkVideoDlgClose()
{
    // Closes the ticket dialog; none is open before the point-of-sale work.
}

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
