// The demo's pages where a new user used to meet a dead end, with the real main window on
// devplatform's pages and its device map (no video is needed here): the title bar's user picture
// opens the account, its envelope drops down the shop's messages where the user sees them, the
// Faces page's matches open at the size their page asks for, and the video wall shows the shop's
// walls without a visit to the decoder page first.

#include "DemoMedia.h"
#include "DemoWindowFixture.h"
#include "OnXServer.h"
#include "ToastTexts.h"

#include "Browser/CTopToolbar.h"
#include "PublicManager/NVogDialog.h"
#include "PublicManager/QWebDlg.h"
#include "ScreenShare.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "VideoWnd/Dialog/FaceManager.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;
using devplatform::DemoMedia;
using devplatform::DevPlatform;

namespace {

constexpr int kTimeoutMs = demowindow::kTimeoutMs;

} // namespace

class TestBrisvaneDemoPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // First, before anything opens the decoder page.
    void theVideoWallShowsTheShopsWallsFirstThing();
    void theUserPictureOpensTheAccount();
    void theEnvelopeShowsTheShopsMessages();
    void theHelpMenuHasNoBlackCorners();
    void matchesOpenAtTheSizeTheirPageAsksFor();

private:
    QVariant Js(const QString &script) { return demowindow::Js(*m_window, script); }
    bool Wait(const QString &script) { return demowindow::Wait(*m_window, script); }
    bool Act(const QString &label) { return demowindow::Act(*m_window, label); }
    bool OpenModule(const QString &route) { return demowindow::OpenModule(*m_window, route); }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<DevPlatform> m_platform;
    std::unique_ptr<Brisvane> m_window;
};

void TestBrisvaneDemoPages::initTestCase()
{
    QVERIFY2(OnXServer(), NotOnXServer());
    m_folder.reset(new TempProgramFolder);
    // The demo's device map beside the program, with its decoders.
    m_folder->writeFile(
        "Devices.json", QByteArray::fromStdString(DemoMedia(m_folder->path().toStdString()).RenderMap()));
    m_platform.reset(new DevPlatform(DevPlatform::Options()));
    QVERIFY(m_platform->Start(0));
    QVERIFY(demowindow::PrepareFolder(*m_folder, *m_platform, "NimbrelDemoPagesTest"));
    QVERIFY(demowindow::StartLoggedIn(m_window));
    QVERIFY(Wait("devplatform.route() === '/client/firstPagePc'"));
}

void TestBrisvaneDemoPages::cleanupTestCase() { demowindow::Finish(m_window, m_platform.get()); }

void TestBrisvaneDemoPages::theVideoWallShowsTheShopsWallsFirstThing()
{
    QVERIFY(OpenModule(QStringLiteral("/device/#/client/videoWall")));
    VideoWallWidget *wall = A::m_pVideoWallPage(*m_window);
    QVERIFY(wall);
    QTRY_VERIFY_WITH_TIMEOUT(wall->isVisible(), kTimeoutMs);
    // The shop's decoders log in and their first wall is chosen: its name tops the page.
    QTRY_VERIFY_WITH_TIMEOUT(!wall->Form().btnVideoWall->text().isEmpty(), kTimeoutMs);
    QVERIFY(wall->Form().btnVideoWall->isEnabled());
    QVERIFY(Js("devplatform.lastSent('DecoderInfo').params.storeID").toString() == QLatin1String("HS-0001"));
}

void TestBrisvaneDemoPages::theUserPictureOpensTheAccount()
{
    QLabel *picture = A::m_pTopToolbar(*m_window)->findChild<QLabel *>("m_pHeadLabel");
    QVERIFY(picture && picture->isVisible());
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(Wait("devplatform.route() === '/#/client/showInfo'"));
    QVERIFY(Wait("document.getElementById('moduleTitle').textContent === 'My account'"));
    const QString facts = Js("document.getElementById('listContent').innerText").toString();
    QVERIFY2(
        facts.contains("demo") && facts.contains("Shop owner") && facts.contains("Harbour Street"), qPrintable(facts));
    QVERIFY(Js("Array.from(document.querySelectorAll('#moduleActions button'))"
               ".some(b => b.textContent === 'Log out' && b.offsetParent !== null)")
                .toBool());
}

// The envelope drops the message list down under the title bar, over the main page's own window,
// with the shop's messages; a message clicked there opens, marked, in the Alarm Centre, and a
// press anywhere else puts the list away. The window has the keyboard focus, as a user's has once
// clicked, and the click reaches the list through its window as the X server's does: the press
// moves the focus to the list's page first.
void TestBrisvaneDemoPages::theEnvelopeShowsTheShopsMessages()
{
    QVERIFY(OpenModule(QStringLiteral("/client/firstPagePc")));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto *envelope = A::m_pTopToolbar(*m_window)->findChild<QToolButton *>("m_pMessageBtn");
    QVERIFY(envelope && envelope->isVisible());
    QTest::mousePress(envelope, Qt::LeftButton);
    QTest::mouseRelease(envelope, Qt::LeftButton);
    QWebDlg *list = A::m_pMessageWebDlg(*m_window);
    QVERIFY(list && list->isVisible());
    QWebEnginePage *page = list->GetWebView()->page();
    QVERIFY(WaitForJavaScript(page,
        "devplatform.view() === 'dialog' && !!document.querySelector('#messageList li[data-message=\"M-3\"]')",
        kTimeoutMs));
    // What its page draws is what the screen shows there.
    QTRY_VERIFY2_WITH_TIMEOUT(ShareOnScreen(list, list->rect()) > 0.9,
        qPrintable(QStringLiteral("%1 of the list on screen").arg(ShareOnScreen(list, list->rect()))), kTimeoutMs);

    // A press on the list's own heading is no press elsewhere: the press is handled before the
    // click returns, and the list stays.
    QVERIFY(list->windowHandle());
    QTest::mouseClick(
        list->windowHandle(), Qt::LeftButton, Qt::NoModifier, list->GetWebView()->mapTo(list, QPoint(30, 16)));
    QVERIFY2(list->isVisible(), "a press on the list's heading closed it");
    const QVariantList box = EvaluateJavaScript(page,
        "(() => { const r = document.querySelector('#messageList li[data-message=\"M-3\"]').getBoundingClientRect();"
        " return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]; })()")
                                 .toList();
    QCOMPARE(box.size(), 2);
    const QPoint item = list->GetWebView()->mapTo(list, QPoint(box[0].toInt(), box[1].toInt()));
    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, item);
    QTRY_VERIFY_WITH_TIMEOUT(list->isHidden(), kTimeoutMs);
    QVERIFY2(Wait("devplatform.route() === '/alarm/#/client/infoCenter'"
                  " && document.querySelectorAll('#listBody tr.picked').length === 1"),
        qPrintable("the main page shows " + Js("devplatform.route()").toString()));
    QVERIFY(Js("document.querySelector('#listBody tr.picked').innerText").toString().contains("after hours"));

    // Open again, then a press on the page elsewhere.
    QTest::mousePress(envelope, Qt::LeftButton);
    QTest::mouseRelease(envelope, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), kTimeoutMs);
    QWidget *view = A::m_pBrowser(*m_window)->focusProxy();
    QVERIFY(view);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(40, view->height() - 40));
    QTRY_VERIFY_WITH_TIMEOUT(list->isHidden(), kTimeoutMs);
}

// The question mark's menu has rounded corners: where no compositor blends windows (as on this
// X server), what shows beyond them is the title bar beneath, not the black of a see-through
// window's empty pixels.
void TestBrisvaneDemoPages::theHelpMenuHasNoBlackCorners()
{
    CTopToolbar *bar = A::m_pTopToolbar(*m_window);
    auto *help = bar->findChild<QWidget *>("m_pHelpBtn");
    auto *menu = bar->findChild<QMenu *>();
    QVERIFY(help && help->isVisible() && menu);
    QTest::mousePress(help, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QRect area = menu->geometry();
    menu->hide();
    // The screen there without the menu, then with it.
    QTRY_VERIFY_WITH_TIMEOUT(
        !menu->isVisible() && ShareOnScreen(bar, QRect(bar->mapFromGlobal(area.topLeft()), area.size())) > 0.9,
        kTimeoutMs);
    const QImage beneath
        = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    QTest::mousePress(help, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QCOMPARE(menu->geometry(), area);
    auto corners = [&] {
        const QImage shown = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                 .toImage();
        QString black;
        for (const QPoint &corner : { QPoint(0, 0), QPoint(area.width() - 1, 0), QPoint(0, area.height() - 1),
                 QPoint(area.width() - 1, area.height() - 1) }) {
            const QColor seen = shown.pixelColor(corner), under = beneath.pixelColor(corner);
            if (qAbs(seen.red() - under.red()) + qAbs(seen.green() - under.green()) + qAbs(seen.blue() - under.blue())
                > 24)
                black += QStringLiteral(" %1,%2 shows %3 over %4")
                             .arg(corner.x())
                             .arg(corner.y())
                             .arg(seen.name(), under.name());
        }
        return black;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(corners().isEmpty(), qPrintable("the corners:" + corners()), kTimeoutMs);
    menu->hide();
}

void TestBrisvaneDemoPages::matchesOpenAtTheSizeTheirPageAsksFor()
{
    QVERIFY(OpenModule(QStringLiteral("/face/#/client/realTimeCompare")));
    FaceManager *faces = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((faces = A::m_pFaceManager(*m_window)) && faces->isVisible(), kTimeoutMs);
    QVERIFY(Act("Open matches"));
    NVogDialog *dialog = faces->GetMatchDialog();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), kTimeoutMs);
    // The page's 770 x 300, and the dialog's title bar above it.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->size(), QSize(770, 333), kTimeoutMs);
    QWebEnginePage *page = faces->GetMatchPage()->page();
    QVERIFY(WaitForJavaScript(page, "document.querySelectorAll('#list tr').length === 2", kTimeoutMs));
    QCOMPARE(EvaluateJavaScript(page, "document.getElementById('state').textContent").toString(),
        QStringLiteral("2 matches with your lists"));
    // All of the list shows: the page scrolls neither way.
    QVERIFY(EvaluateJavaScript(page,
        "document.documentElement.scrollWidth <= window.innerWidth"
        " && document.documentElement.scrollHeight <= window.innerHeight")
                .toBool());
}

QTEST_MAIN(TestBrisvaneDemoPages)
#include "test_brisvane_demo_pages.moc"
