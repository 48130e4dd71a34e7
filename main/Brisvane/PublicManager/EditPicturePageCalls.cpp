#include "PublicManager/EditPicturePageCalls.h"

#include "Browser/CBrowser.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "PublicManager/QWebDlg.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The page waits this long after its route change before it can take the picture to edit.
constexpr int kEditPicRouteDelayMs = 100;

} // namespace

EditPicturePageCalls::EditPicturePageCalls(PageHost &host)
    : m_host(host)
{
}

EditPicturePageCalls::~EditPicturePageCalls()
{
    // The dialog is a window of its own (no parent) and goes now, with the main window: a deferred
    // deletion would never run once the event loop has ended, and its page would outlive the web
    // profile the application releases at exit.
    delete m_pEditpicWebDlg;
    m_pEditpicWebDlg = nullptr;
}

void EditPicturePageCalls::RegisterPageCalls(PageRouter &router, EditPicturePageCalls &calls)
{
    router.Add(QStringLiteral("OpenEditPicDlg"),
        [&calls](const PageCall::Call &call) { calls.PageOpenEditPicDlg(call.params.toObject()); });
}

void EditPicturePageCalls::CreateEditPicWebDlg()
{
    if (m_pEditpicWebDlg)
        return;
    m_pEditpicWebDlg = new QWebDlg(nullptr);
    m_pEditpicWebDlg->setObjectName(QStringLiteral("m_pEditpicWebDlg"));
    m_pEditpicWebDlg->setModal(true);
    m_pEditpicWebDlg->setWindowModality(Qt::ApplicationModal);
    m_pEditpicWebDlg->setWindowFlags(
        m_pEditpicWebDlg->windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_pEditpicWebDlg->SetReplyView(m_host.PageView());
    m_pEditpicWebDlg->hide();
}

void EditPicturePageCalls::PageOpenEditPicDlg(const QJsonObject &params)
{
    using PageCall::IntOf;
    using PageCall::TextOf;
    if (!m_pEditpicWebDlg) {
        CreateEditPicWebDlg();
        m_bEditPicPageLoaded = false;
        connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this,
            [this](bool) { m_bEditPicPageLoaded = true; });
    }

    const QJsonObject route { { QStringLiteral("route"), TextOf(params, "url") } };
    const QJsonObject picture { { QStringLiteral("picData"), TextOf(params, "picData") },
        { QStringLiteral("deviceID"), TextOf(params, "deviceID") },
        { QStringLiteral("devName"), TextOf(params, "devName") },
        { QStringLiteral("channelID"), IntOf(params, "channelID") },
        { QStringLiteral("channelName"), TextOf(params, "channelName") },
        { QStringLiteral("shopId"), TextOf(params, "shopId") },
        { QStringLiteral("shopName"), TextOf(params, "shopName") } };
    // The ids are taken now, from the window's counter, so they follow the order of the texts.
    const QString toRoute = BuildRpcNotice(QStringLiteral("ToRoute"), m_host.EnvelopeCounter(), &route);
    const QString startEditPic = BuildRpcNotice(QStringLiteral("StartEditPic"), m_host.EnvelopeCounter(), &picture);
    // The page needs a moment to take up the route before it can take the picture; the window
    // does not stop for it.
    QPointer<QWebDlg> dialog(m_pEditpicWebDlg);
    const auto send = [dialog, toRoute, startEditPic]() {
        if (!dialog)
            return;
        dialog->SendToWeb(toRoute);
        QTimer::singleShot(kEditPicRouteDelayMs, dialog, [dialog, startEditPic]() {
            if (dialog)
                dialog->SendToWeb(startEditPic);
        });
    };
    if (m_bEditPicPageLoaded) {
        send();
    } else {
        // A page still loading would lose both texts: they go once it has loaded.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(m_pEditpicWebDlg->GetWebView(), &QWebEngineView::loadFinished, this, [once, send](bool) {
            QObject::disconnect(*once);
            send();
        });
    }

    const QWidget *window = m_host.HostWindow();
    m_pEditpicWebDlg->SetDlgMode(QWebDlg::EditPictureMode);
    m_pEditpicWebDlg->SetTitleHidden(false);
    m_pEditpicWebDlg->SetTitle(tr("Edit Picture"));
    m_pEditpicWebDlg->resize(652, 547);
    m_pEditpicWebDlg->move(window->x() + (window->width() - m_pEditpicWebDlg->width()) / 2,
        window->y() + (window->height() - m_pEditpicWebDlg->height()) / 2);
    m_pEditpicWebDlg->setWindowModality(Qt::ApplicationModal);
    m_pEditpicWebDlg->show();
    m_pEditpicWebDlg->raise();
}
