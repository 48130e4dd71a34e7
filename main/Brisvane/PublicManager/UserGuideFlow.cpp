/*
 * Drives two dialogs over the host window, the announcement and the first-run guide, from page
 * calls and from the dialogs' own signals. Two flags decide the order: a guide request sets
 * m_bAboutGuidePending, and while m_bPublicMsgShown is set the guide stays closed until
 * onPublicMsgDlgClose runs. The guide's answers go back to the page as "UserGuideResult", and the
 * title bar's mask follows the guide. The login notice stands apart and touches neither flag.
 */
#include "PublicManager/UserGuideFlow.h"

#include "Browser/CTopToolbar.h"
#include "Browser/MenuInfo.h"
#include "Browser/PageCall.h"
#include "Browser/PageHost.h"
#include "Browser/PageRouter.h"
#include "Browser/QAboutGuide.h"
#include "PublicManager/NotificationDialog.h"
#include "PublicManager/QPublicMsgDlg.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QWidget>

#include <utility>

namespace {

// How far the message ball moves up to make room for the service-time notice.
constexpr int kBallLiftPx = 130;
constexpr int kBallLiftMs = 1000;

} // namespace

UserGuideFlow::UserGuideFlow(PageHost &host, std::function<QString()> currentMenuPath)
    : m_host(host)
    , m_currentMenuPath(std::move(currentMenuPath))
{
}

void UserGuideFlow::RegisterPageCalls(PageRouter &router, UserGuideFlow &flow)
{
    router.Add(QStringLiteral("ShowUserGuide"), [&flow](const PageCall::Call &) {
        // The request is noted even when the guide can open at once; behind an announcement, this
        // flag is what makes onPublicMsgDlgClose open it.
        flow.m_bAboutGuidePending = true;
        if (!flow.m_bPublicMsgShown)
            flow.onShowAboutGuide();
    });
    router.Add(QStringLiteral("QuitUserGuide"), [&flow](const PageCall::Call &) {
        if (flow.m_pTopToolbar && flow.m_pAboutGuide) {
            flow.m_pTopToolbar->ShowGuideMask(false);
            flow.m_pAboutGuide->hide();
        }
        // Clearing the request also stops a guide that still waits behind an announcement from
        // opening when that closes.
        flow.m_bAboutGuidePending = false;
    });
    router.Add(QStringLiteral("showPublicMsgDialog"), [&flow](const PageCall::Call &call) {
        // ShowPublicMsgDialog does not ask for the mask itself, so it is requested here;
        // onPublicMsgDlgClose takes it away again.
        emit flow.sgnShowMask(true);
        flow.ShowPublicMsgDialog(call.params.toObject());
    });
}

// ---- announcements ----

void UserGuideFlow::ShowPublicMsgDialog(const QJsonObject &params)
{
    m_bPublicMsgShown = true;
    const QString title = PageCall::TextOf(params, "title");
    const QString content = PageCall::TextOf(params, "content");

    QWidget *window = m_host.HostWindow();
    // The dialog is made once and reused, which keeps the close signal connected a single time. A
    // second announcement replaces the texts of the first.
    if (!m_pPublicMsgDlg) {
        m_pPublicMsgDlg = new QPublicMsgDlg(window);
        m_pPublicMsgDlg->InitUI();
        connect(m_pPublicMsgDlg, &QPublicMsgDlg::sgnPublicMsgDlgClose, this, &UserGuideFlow::onPublicMsgDlgClose);
    }
    m_pPublicMsgDlg->SetTitle(title);
    m_pPublicMsgDlg->SetContent(content);

    // Worked out in window coordinates, then mapped to the screen: a 400 x 200 dialog over a 1280
    // x 720 window goes to (440, 260) inside it.
    const QPoint centre(
        window->width() / 2 - m_pPublicMsgDlg->width() / 2, window->height() / 2 - m_pPublicMsgDlg->height() / 2);
    m_pPublicMsgDlg->move(window->mapToGlobal(centre));
    m_pPublicMsgDlg->show();
    m_pPublicMsgDlg->raise();
}

void UserGuideFlow::ShowServiceTimeNotice(int serviceTime, QWidget *ball)
{
    // Below 0 the service has ended, 0 to 30 puts the number of days in the text, and from 31 on
    // the method returns before the ball moves or a notice is made.
    QString text;
    if (serviceTime < 0) {
        text = tr("Your cloud servive has expired. In order not to affect your use,please contact the businss "
                  "interface person in time to renew it!");
    } else if (serviceTime <= 30) {
        text = tr("Your cloud still has %1 days left to expire. In order not to affect your use,please contact the "
                  "businss interface person in time to renew it!")
                   .arg(serviceTime);
    } else {
        return;
    }

    // The ball moves up out of the way of the notice, which rises in the same corner. Only its
    // place moves: a message that comes meanwhile widens the ball, and a lift of its whole
    // geometry would narrow it again to the size it had when the lift began, cutting the line.
    if (ball && ball->isVisible()) {
        // The ball owns the animation, so it goes with the ball if that is destroyed first;
        // otherwise it deletes itself at the end.
        auto *lift = new QPropertyAnimation(ball, "pos", ball);
        const QPoint from = ball->pos();
        lift->setDuration(kBallLiftMs);
        lift->setEasingCurve(QEasingCurve::Linear);
        lift->setStartValue(from);
        lift->setEndValue(from - QPoint(0, kBallLiftPx));
        lift->start(QAbstractAnimation::DeleteWhenStopped);
    }

    auto *notice = new NotificationDialog(m_host.HostWindow());
    notice->SetText(tr("Hello:"), text);
    notice->ShowAnimation();
    notice->show();
}

void UserGuideFlow::onPublicMsgDlgClose()
{
    emit sgnShowMask(false);
    // Must be cleared before the call below, since onShowAboutGuide returns early while it is set.
    m_bPublicMsgShown = false;
    if (m_bAboutGuidePending)
        onShowAboutGuide();
}

// ---- first-run guide ----

void UserGuideFlow::onShowAboutGuide()
{
    // Sent before the checks, so the page gets its response even when no guide opens now.
    m_host.SendToPage(QStringLiteral("ResponseShowUserGuide"), false);
    if (!m_pTopToolbar || m_bPublicMsgShown)
        return;
    m_pTopToolbar->ShowGuideMask(true);
    if (m_pAboutGuide) {
        // The guide is built anew for each showing, so its mode always fits the page the user is
        // on.
        disconnect(m_pAboutGuide, nullptr, this, nullptr);
        delete m_pAboutGuide;
    }
    QWidget *window = m_host.HostWindow();
    m_pAboutGuide = new QAboutGuide(window);
    connect(m_pAboutGuide, &QAboutGuide::sgnAboutGuideSkip, this, &UserGuideFlow::onAboutGuideSkip);
    connect(m_pAboutGuide, &QAboutGuide::sgnAboutGuideContinue, this, &UserGuideFlow::onAboutGuideContinue);
    // Mode 0 belongs to the first page and 1 to any other; onAboutGuideContinue reads it back to
    // choose how to end.
    m_pAboutGuide->SetMode(m_currentMenuPath() == kFirstPageMenuPath ? 0 : 1);
    // The left edge lies 480 pixels in from the window's right edge: x 800 in a window 1280 wide.
    // PlaceAboutGuide repeats these offsets, so change both together.
    m_pAboutGuide->move(window->mapToGlobal(QPoint(window->width() - 480, 11)));
    m_pAboutGuide->show();
    m_pAboutGuide->raise();
}

void UserGuideFlow::SendGuideResult(bool result)
{
    const QJsonObject params { { QStringLiteral("name"), QStringLiteral("about") },
        { QStringLiteral("result"), result } };
    m_host.SendToPage(QStringLiteral("UserGuideResult"), false, &params);
}

void UserGuideFlow::onAboutGuideSkip()
{
    SendGuideResult(false);
    if (m_pTopToolbar && m_pAboutGuide) {
        m_pTopToolbar->ShowGuideMask(false);
        // Hidden, not deleted: this slot runs from a signal of the guide itself.
        m_pAboutGuide->hide();
    }
}

void UserGuideFlow::onAboutGuideContinue()
{
    // The single-step guide (any page but the first) ends like a skip.
    if (m_pAboutGuide && m_pAboutGuide->GetMode() == 1) {
        onAboutGuideSkip();
        return;
    }
    SendGuideResult(true);
    // The title bar stays dimmed: the page goes on with its own guide and ends it with "QuitUserGuide".
    if (m_pAboutGuide)
        m_pAboutGuide->hide();
}

void UserGuideFlow::PlaceAboutGuide()
{
    // A guide that was skipped or finished is only hidden, and without this test the show() below
    // would bring it back.
    if (!m_pAboutGuide || !m_pAboutGuide->isVisible())
        return;
    QWidget *window = m_host.HostWindow();
    m_pAboutGuide->move(window->mapToGlobal(QPoint(window->width() - 480, 11)));
    m_pAboutGuide->show();
    m_pAboutGuide->raise();
}

void UserGuideFlow::CloseAboutGuide()
{
    if (!m_pAboutGuide)
        return;
    m_pAboutGuide->hide();
    delete m_pAboutGuide;
    // The other methods take a null pointer as no guide, so it must not be left pointing at the
    // deleted one.
    m_pAboutGuide = nullptr;
}
