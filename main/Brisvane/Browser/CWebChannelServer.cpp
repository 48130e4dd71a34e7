#include "Browser/CWebChannelServer.h"

#include "Browser/CBrowser.h"
#include "Browser/PageLog.h"
#include "CommonModule/UserSettings.h"
#include "vbl/DPrintLog.h"

CWebChannelServer::CWebChannelServer(QObject *parent)
    : QObject(parent)
    , m_pView(qobject_cast<CBrowser *>(parent))
{
}

void CWebChannelServer::RPCCall(const QString &text)
{
    // The pace is asked first: a call left out of the log costs no more than that.
    if (PageLog::Admit(PageLog::Source::Call)) {
        if (const auto line = PageLog::RequestLine(text, UserSettings::Instance()->IsWebDebug()))
            VBL_PROGRESS("%s", line->constData());
    }
    if (m_pView)
        emit m_pView->request(m_pView, text);
}
