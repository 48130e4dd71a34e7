#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "Browser/RpcEnvelope.h"
#include "vbl/DPrintLog.h"

#include <QCloseEvent>

QCarDetailInfoDlg::QCarDetailInfoDlg(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle("Form");
    resize(735, 430);
    setMinimumSize(735, 430);
    hide();
}

QCarDetailInfoDlg::~QCarDetailInfoDlg() = default;

void QCarDetailInfoDlg::SetMediaLibrary(CBrowser *page, Fluxar::IFluxar *library)
{
    if (!page || !library)
        return;
    m_reply.SetView(page);
    m_pFluxar = library;
}

int QCarDetailInfoDlg::CreatePlayWnds(int count)
{
    Q_UNUSED(count);
    // The dialog's two record views arrive with the vehicle-record work.
    return 0;
}

int QCarDetailInfoDlg::SetSplit(int count, bool relayout)
{
    Q_UNUSED(count);
    Q_UNUSED(relayout);
    return 0;
}

void QCarDetailInfoDlg::SetUserToken(const QString &token, const QString &zylToken)
{
    m_strToken = token;
    m_strZylToken = zylToken;
}

void QCarDetailInfoDlg::ShowCarRecord(const QJsonObject &params)
{
    Q_UNUSED(params);
    VBL_WARNING("vehicle record not shown: vehicle record dialog not available yet");
}

void QCarDetailInfoDlg::closeEvent(QCloseEvent *event)
{
    if (m_reply.View()) {
        const QJsonObject params { { "isClose", true } };
        m_reply.Notify("CarDetailDlgClose", params);
    }
    QWidget::closeEvent(event);
}

void QCarDetailInfoDlg::onFullScreenWindow()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void QCarDetailInfoDlg::RegisterPageCalls(PageRouter &router, ModuleSlot<QCarDetailInfoDlg> &slot)
{
    router.Add(QStringLiteral("CarManagerDetail"),
        [&slot](const PageCall::Call &call) { slot.Get()->ShowCarRecord(call.params.toObject()); });
}
