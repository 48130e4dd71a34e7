// The demo's pages where a new user used to meet a dead end, with the real main window on
// devplatform's pages and its device map (no video is needed here): the title bar's user picture
// opens the account, its envelope drops down the shop's messages where the user sees them, the
// Faces page's matches open at the size their page asks for, the video wall shows the shop's
// walls without a visit to the decoder page first, and the till's day strip shows every day apart.

#include "DemoMedia.h"
#include "DemoWindowFixture.h"
#include "OnXServer.h"
#include "ToastTexts.h"

#include "Browser/CTopToolbar.h"
#include "CommonModule/LocalConfig.h"
#include "PublicManager/NVogDialog.h"
#include "PublicManager/QWebDlg.h"
#include "ScreenShare.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "VideoWnd/CalendarBar.h"
#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/QRecordTimeProgress.h"

#include <QFontMetricsF>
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
    void tillsDayStripShowsEveryDayApart_data();
    void tillsDayStripShowsEveryDayApart();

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

void TestBrisvaneDemoPages::tillsDayStripShowsEveryDayApart_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("the window as it opens") << QSize();
    QTest::newRow("the window filling the demo's 1600 x 1000 screen") << QSize(1600, 1000);
}

// The day strip under the till's view: every day of a 31-day month reads as a number of its own,
// a blank's width at least between two, and the 31st shows whole. The row's buttons take their
// room by the client's font and style sheet, which leave the strip what it has.
void TestBrisvaneDemoPages::tillsDayStripShowsEveryDayApart()
{
    QFETCH(QSize, windowSize);
    struct ClientLook
    {
        const QFont font = QApplication::font();
        const QString styleSheet = qApp->styleSheet();
        const QSize windowSize;
        Brisvane &window;
        ClientLook(Brisvane &w)
            : windowSize(w.size())
            , window(w)
        {
            ClientStartup::UseClientFont();
            ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
        }
        ~ClientLook()
        {
            window.resize(windowSize);
            qApp->setStyleSheet(styleSheet);
            QApplication::setFont(font);
        }
    } look(*m_window);
    if (windowSize.isValid())
        m_window->resize(windowSize);
    QVERIFY(OpenModule(QStringLiteral("/device/#/client/cashRegister")));
    CKessorManager *tills = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tills = A::m_pKessorManager(*m_window)) && tills->isVisible(), kTimeoutMs);
    // The view where the page placed it for the window as it is now.
    QVERIFY(Wait(
        "(function () { const sent = devplatform.lastSent('SetWndRect'); const now = devplatform.nativePlacement();"
        "  return !!sent && !!now && sent.params.module === 7"
        "      && JSON.stringify(sent.params) === JSON.stringify(now.params); })()"));
    const QJsonObject placed = QJsonObject::fromVariantMap(Js("devplatform.lastSent('SetWndRect').params").toMap());
    const QRect where(placed.value("left").toInt(), placed.value("top").toInt() + 60,
        placed.value("right").toInt() - placed.value("left").toInt(),
        placed.value("bottom").toInt() - placed.value("top").toInt());
    QTRY_COMPARE_WITH_TIMEOUT(tills->geometry(), where, kTimeoutMs);

    CalendarWidget *calendar = tills->GetTimeProgress()->GetCalendar();
    CalendarBar *strip = calendar->Bar();
    const QDate shown = strip->getDate();
    calendar->SetDate(QDate(shown.year(), 1, 15));
    QCoreApplication::sendPostedEvents(); // the row's layout, in the style the client gave it
    QVERIFY(strip->isVisible() && strip->width() > 0);
    strip->repaint(); // lays its cells out, as the screen shows them
    QCOMPARE(strip->items().size(), std::size_t(31));
    const QFontMetricsF metrics(strip->dayFont());
    const qreal blank = metrics.horizontalAdvance(QLatin1Char(' '));
    for (const CalendarBarItem &cell : strip->items()) {
        const qreal text = metrics.horizontalAdvance(cell.text);
        const QString seen = QStringLiteral("day %1: text %2 px in a cell of %3..%4 px, blank %5 px, strip %6 px")
                                 .arg(cell.text)
                                 .arg(text)
                                 .arg(cell.rect.left())
                                 .arg(cell.rect.right())
                                 .arg(blank)
                                 .arg(strip->width());
        QVERIFY2(cell.rect.width() - text >= blank, qPrintable(seen));
        QVERIFY2(cell.rect.center().x() + text / 2 <= strip->width(), qPrintable(seen));
    }
    calendar->SetDate(shown);
}

QTEST_MAIN(TestBrisvaneDemoPages)
#include "test_brisvane_demo_pages.moc"
