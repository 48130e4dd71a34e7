// Face comparison: the main window's face view with its snapshot and match dialogs, whose pages
// come from a loopback platform and talk over their own "server" channel. The snapshot round trip
// between the main page and a dialog page, the dialog choice by type and the sizes, the dialog
// pages' malformed calls, and face pictures decrypted for the dialog pages.

#include "BrisvaneTestAccess.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "PublicManager/NVogDialog.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/QCustomSplitDlg.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "ZylOpenSDK/Sim.h"
#include "vbl/Sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;

namespace {

// Upper limits only: a wait ends as soon as its condition holds.
constexpr int kLoadTimeoutMs = 60000;
constexpr int kNoticeTimeoutMs = 20000;

// The main page answers the face view's "SnapListRequest" with the shop's snapshots.
const char kMainPageScript[] = R"(
window.notified.push = function (text) {
    Array.prototype.push.call(window.notified, text);
    const message = JSON.parse(text);
    if (message.method === 'SnapListRequest')
        window.rpc(JSON.stringify({ method: 'PutSnapList', id: 40, async: false, params: {
            module: message.params.module, type: message.params.type, snapList: [{ snapId: 7, at: '10:05' }] } }));
};
)";

// A dialog page asks for the snapshot list once it is told which snapshot to show, and hides its
// dialog when told its close button was pressed.
const char kDialogPageScript[] = R"(
window.notified.push = function (text) {
    Array.prototype.push.call(window.notified, text);
    const message = JSON.parse(text);
    if (message.method === 'GetSnapIndex')
        window.rpc(JSON.stringify({ method: 'GetSnapList', id: 1, async: false,
            params: { module: message.params.module, type: message.params.type } }));
    if (message.method === 'SnapPicDlgHide' || message.method === 'MatchPicDlgHide')
        window.rpc(JSON.stringify({ method: message.method === 'SnapPicDlgHide' ? 'HideSnapPicDlg' : 'HideMatchPicDlg',
            id: 2, async: false, params: {} }));
};
)";

// Text that is not a JSON object gives an empty object, whose "method" is empty and so matches
// none that a test asks for.
QJsonObject Parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// 79 bytes, 64 of them a run of zeros, so a step that treated the picture as a zero-terminated
// string would cut it short.
const QByteArray kPicture
    = QByteArray::fromHex("ffd8ffe000104a464946000101") + QByteArray(64, '\0') + QByteArray::fromHex("ffd9");

QString EncryptedBase64(const QByteArray &picture, const QString &deviceId)
{
    // Encrypted under the device id, so the same id must go along in the call for the picture to
    // come back. The length is passed on explicitly because encrypted bytes may contain zeros.
    const std::string bytes = ZylOpenSDK::sim::EncryptPic(picture.toStdString(), deviceId.toStdString());
    return QString::fromLatin1(QByteArray(bytes.data(), int(bytes.size())).toBase64());
}

} // namespace

// The tests share one window and build on each other in the order declared. The first opens the
// snapshot dialog, loads its page and expects the view's numbering to start at 1. The later ones
// use the face view without waiting for it, the match page is loaded by
// matchDialogLoadsOnlyPlatformPages(), and the last test needs both pages loaded.
class TestBrisvaneFaceCompare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void snapshotRoundTripThroughRealPages();
    void viewAndDialogsAsBuilt();
    void matchDialogLoadsOnlyPlatformPages();
    void dialogSizes_data();
    void dialogSizes();
    void malformedDialogCallsAreDropped_data();
    void malformedDialogCallsAreDropped();
    void dialogPicturesGoToThePageOfTheirType();

private:
    void MainRpc(const QString &method, const QJsonObject &params);
    // Read from the window at each call, since the view may not exist until a dialog is first
    // opened. SnapPage() and MatchPage() go through it without a check, so they may only be used
    // once it does.
    FaceManager *Face() const { return A::m_pFaceManager(*m_window); }
    QWebEnginePage *SnapPage() const { return Face()->GetSnapPage()->page(); }
    QWebEnginePage *MatchPage() const { return Face()->GetMatchPage()->page(); }
    static int Count(QWebEnginePage *page);
    // The texts of one method the page received from index 'from' on.
    static QList<QJsonObject> Received(QWebEnginePage *page, const QString &method, int from = 0);
    static bool WaitReceived(QWebEnginePage *page, const QString &method, int from, int count = 1);
    int PageRequests(const QByteArray &path) const;
    QStringList Log();

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<Brisvane> m_window;
    // Guards m_log, so that a line logged on another thread cannot collide with a test reading or
    // clearing the list.
    QMutex m_logMutex;
    QList<vbl::sim::LogLine> m_log;
};

void TestBrisvaneFaceCompare::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_platform.reset(new LoopbackHttpServer);
    // One page serves all three addresses and behaves the same at each, so which one was loaded is
    // told by the address and by the requests the platform counted.
    const QByteArray dialogPage = ScriptedWebPage::Html(kDialogPageScript, "face");
    for (const char *path : { "/face/snap", "/face/match", "/face/other" })
        m_platform->route(path, { 200, dialogPage, { { "Content-Type", "text/html" } } });
    m_page.reset(new ScriptedWebPage(kMainPageScript, "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, std::string(), "NimbrelFaceTest", m_platform->url(QString()).toUtf8());
    // Set before the window starts, so its first lines are captured as well.
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
        QMutexLocker lock(&m_logMutex);
        m_log << line;
    });

    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneFaceCompare::cleanupTestCase()
{
    // The capture writes into this object, so it is taken away before the window is destroyed and
    // can log its last lines.
    vbl::sim::SetLogCapture(nullptr);
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneFaceCompare::init()
{
    ZylOpenSDK::sim::Reset();
    // Each test, and each row of a data-driven one, starts with an empty log. The exact line
    // counts below depend on that.
    QMutexLocker lock(&m_logMutex);
    m_log.clear();
}

void TestBrisvaneFaceCompare::MainRpc(const QString &method, const QJsonObject &params)
{
    CallFromPage(A::m_pBrowser(*m_window)->page(), PageCallText(method, params));
}

int TestBrisvaneFaceCompare::Count(QWebEnginePage *page)
{
    // A page that has not loaded has no list yet and counts as 0, so a mark can be taken at that
    // time too.
    return EvaluateJavaScript(page, "window.notified ? window.notified.length : 0").toInt();
}

QList<QJsonObject> TestBrisvaneFaceCompare::Received(QWebEnginePage *page, const QString &method, int from)
{
    QList<QJsonObject> found;
    // Reads the whole list from 'from' on and filters it by method here. As in Count(), a missing
    // list is taken as empty.
    const QStringList texts
        = EvaluateJavaScript(page, QStringLiteral("(window.notified || []).slice(%1)").arg(from)).toStringList();
    for (const QString &text : texts) {
        const QJsonObject message = Parse(text);
        if (message.value("method").toString() == method)
            found << message;
    }
    return found;
}

bool TestBrisvaneFaceCompare::WaitReceived(QWebEnginePage *page, const QString &method, int from, int count)
{
    // Asks the page again until enough texts are there, with the event loop running in between. A
    // timeout gives false, so the result has to be checked.
    return QTest::qWaitFor([&] { return Received(page, method, from).size() >= count; }, kNoticeTimeoutMs);
}

int TestBrisvaneFaceCompare::PageRequests(const QByteArray &path) const
{
    int count = 0;
    // Compares the exact path, which shows whether a dialog page was fetched once, again or not at
    // all.
    for (const LoopbackHttpServer::Request &request : m_platform->requests())
        count += request.path == path ? 1 : 0;
    return count;
}

QStringList TestBrisvaneFaceCompare::Log()
{
    // Returns a copy made under the lock. QMutex is not recursive, so calling this while holding
    // m_logMutex would block for good.
    QMutexLocker lock(&m_logMutex);
    QStringList lines;
    for (const vbl::sim::LogLine &line : m_log)
        lines << QString::fromStdString(line.text);
    return lines;
}

// The main page opens the snapshot dialog; its page, loading from the platform, still gets the
// snapshot to show, asks the main page for the list through the client and gets the answer; the
// close button tells the page, which hides the dialog. The view numbers it all from 1.
void TestBrisvaneFaceCompare::snapshotRoundTripThroughRealPages()
{
    QWebEnginePage *main = A::m_pBrowser(*m_window)->page();
    // Taken before the call, because the request for the list may reach the main page soon after
    // the dialog opens.
    const int mainMark = Count(main);
    const QString snapUrl = m_platform->url("/face/snap");
    MainRpc("OpenSnapDialog", { { "type", "snap" }, { "url", snapUrl }, { "module", 4 }, { "id", "S-1" } });
    QTRY_VERIFY_WITH_TIMEOUT(Face() && Face()->GetSnapDialog()->isVisible(), kNoticeTimeoutMs);
    NVogDialog *snap = Face()->GetSnapDialog();
    // The size before any "SetSnapDialogSize": 33 of the height lie on top of the page's own 400,
    // as in the rows of dialogSizes_data().
    QCOMPARE(snap->size(), QSize(770, 433));
    QVERIFY(Face()->GetMatchDialog()->isHidden());
    // Centred over the view.
    const QPoint centre = Face()->mapToGlobal(QPoint(Face()->width() / 2, Face()->height() / 2));
    // Halving whole pixels rounds, so the two centres may differ by a pixel in each direction.
    QVERIFY((snap->geometry().center() - centre).manhattanLength() <= 2);

    // The dialog is already visible while its page is still loading. The notice must be kept for
    // that page, not lost.
    QVERIFY(WaitReceived(SnapPage(), "GetSnapIndex", 0));
    const QJsonObject index = Received(SnapPage(), "GetSnapIndex").first();
    QCOMPARE(index.value("params").toObject(), (QJsonObject { { "module", 4 }, { "id", "S-1" }, { "type", "snap" } }));
    QCOMPARE(index.value("id").toInt(), 1);
    QCOMPARE(index.value("result").toBool(), true);
    QCOMPARE(index.value("async").toBool(), false);

    // The dialog page answers the index with "GetSnapList", and the client passes that to the main
    // page as "SnapListRequest", with the view's next number.
    QVERIFY(WaitReceived(main, "SnapListRequest", mainMark));
    const QJsonObject request = Received(main, "SnapListRequest", mainMark).first();
    QCOMPARE(request.value("params").toObject(), (QJsonObject { { "module", 4 }, { "type", "snap" } }));
    QCOMPARE(request.value("id").toInt(), 2);

    QVERIFY(WaitReceived(SnapPage(), "SnapListResponse", 0));
    const QJsonObject response = Received(SnapPage(), "SnapListResponse").first();
    // The main page sent its list under the id 40. The dialog page gets it under the view's own
    // number, 3.
    QCOMPARE(response.value("id").toInt(), 3);
    QCOMPARE(response.value("params").toObject(),
        (QJsonObject { { "module", 4 }, { "type", "snap" },
            { "snapList", QJsonArray { QJsonObject { { "snapId", 7 }, { "at", "10:05" } } } } }));

    // A second opening with another address reuses the loaded page.
    const int snapMark = Count(SnapPage());
    // No "module" this time, so the page is told 0. The id is a number here and a string before,
    // and each arrives as the type it was sent.
    MainRpc("OpenSnapDialog", { { "type", "snap" }, { "url", m_platform->url("/face/other") }, { "id", 9 } });
    QVERIFY(WaitReceived(SnapPage(), "GetSnapIndex", snapMark));
    QCOMPARE(Received(SnapPage(), "GetSnapIndex", snapMark).first().value("params").toObject(),
        (QJsonObject { { "module", 0 }, { "id", 9 }, { "type", "snap" } }));
    QCOMPARE(Face()->GetSnapPage()->url(), QUrl(snapUrl));
    QCOMPARE(PageRequests("/face/snap"), 1);
    QCOMPARE(PageRequests("/face/other"), 0);
    // The list must have arrived before the dialog is closed, or the numbers collected at the end
    // could lack one.
    QVERIFY(WaitReceived(SnapPage(), "SnapListResponse", snapMark));

    // The close button only tells the page; the page hides the dialog.
    auto *close = snap->findChild<QPushButton *>("VogDialogCloseBtn");
    QVERIFY(close);
    QVERIFY(snap->isVisible());
    // Taken just before the click, so only a notice caused by it can count.
    const int beforeClose = Count(SnapPage());
    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(WaitReceived(SnapPage(), "SnapPicDlgHide", beforeClose));
    const QJsonObject hide = Received(SnapPage(), "SnapPicDlgHide", beforeClose).first();
    QCOMPARE(hide.value("params").toObject(), (QJsonObject { { "IsHide", true } }));
    // The click alone hides nothing. The dialog goes only once its page has called back with
    // "HideSnapPicDlg", so this has to wait.
    QTRY_VERIFY_WITH_TIMEOUT(snap->isHidden(), kNoticeTimeoutMs);

    // Every id of the view in order, whatever the main window itself sent meanwhile.
    QList<int> ids;
    for (const char *method : { "GetSnapIndex", "SnapListResponse", "SnapPicDlgHide" })
        for (const QJsonObject &message : Received(SnapPage(), method))
            ids << message.value("id").toInt();
    for (const QJsonObject &message : Received(main, "SnapListRequest", mainMark))
        ids << message.value("id").toInt();
    // The numbers were collected method by method and from two pages, so they have to be sorted
    // before the comparison.
    std::sort(ids.begin(), ids.end());
    // The first opening took 1 for the index, 2 for the request and 3 for the response, the second
    // took 4 to 6 in the same way, and the close button took 7. A gap or a double would mean that
    // something else shares the counter.
    QCOMPARE(ids, (QList<int> { 1, 2, 3, 4, 5, 6, 7 }));
}

void TestBrisvaneFaceCompare::viewAndDialogsAsBuilt()
{
    FaceManager *face = Face();
    // The view exists because the first test opened a dialog through it.
    QVERIFY(face);
    QCOMPARE(face->objectName(), QString("FaceManager"));
    QCOMPARE(face->GetModuleType(), 4);
    QCOMPARE(face->GetViewName(), QString("faceCompare"));
    // Built as a live view: the custom split dialog and the layouts share the first table.
    QCOMPARE(face->GetSplitTable(), 0);
    QCOMPARE(face->GetCustomSplitDlg()->GetModule(), 0);

    // Both dialogs are built alike and differ only in the name of the widget around the page, so
    // one loop checks the two.
    const struct
    {
        NVogDialog *dialog;
        CBrowser *page;
        const char *widget;
    } dialogs[] = { { face->GetSnapDialog(), face->GetSnapPage(), "pBgSnapDlgWidget" },
        { face->GetMatchDialog(), face->GetMatchPage(), "pBgMatchDlgWidget" } };
    for (const auto &built : dialogs) {
        QVERIFY(built.dialog && built.page);
        QCOMPARE(built.dialog->parentWidget(), static_cast<QWidget *>(face));
        QCOMPARE(built.dialog->Title(), QString("Face information"));
        QVERIFY(built.dialog->isModal());
        // A dialog with this attribute set would count as a window whose closing can end the
        // application.
        QVERIFY(!built.dialog->testAttribute(Qt::WA_QuitOnClose));
        QWidget *widget = built.page->parentWidget();
        QCOMPARE(widget->objectName(), QString(built.widget));
        // The selector carries the object name, so the border is drawn on this widget only and not
        // on those inside it.
        QCOMPARE(widget->styleSheet(),
            QString("QWidget#%1{border:1px solid #d4d4d4;background-color:white;}").arg(built.widget));
        QCOMPARE(built.page->styleSheet(), QString("QWidget{background:rgb(240,240,240);}"));
        // The margin of one pixel keeps the page from covering the border of one pixel.
        QCOMPARE(widget->layout()->contentsMargins(), QMargins(1, 1, 1, 1));
        QVERIFY(built.dialog->isAncestorOf(built.page));

        // The view's handler answers nothing: a certificate that fails verification is refused.
        const QWebEngineCertificateError error(
            -202, QUrl("https://platform.test/"), true, QStringLiteral("The certificate is not trusted"));
        // Emitting a signal that has a return type gives the answer of its handler. The error is
        // marked as one that may be overridden, and the answer is still no.
        QVERIFY(!emit built.page->sgnCertificateErrorHandler(error));
    }
}

// A page off the platform is not loaded (the dialog still shows, its page blank and told nothing),
// and the flag stays so that the platform's page loads later; its notice waits for that page.
void TestBrisvaneFaceCompare::matchDialogLoadsOnlyPlatformPages()
{
    FaceManager *face = Face();
    // Another host, a local file and an empty address. The type "compare" is not "snap", so all
    // three go to the match dialog.
    for (const QString &url : { QString("http://127.0.0.2:9/face/match"), QString("file:///etc/passwd"), QString() }) {
        // The handler is called directly, not through the main page, so its effect on the dialogs
        // can be checked without waiting.
        face->OnFaceManagerRPCCallHandler(
            { { "type", "compare" }, { "url", url }, { "module", 4 }, { "id", 3 } }, "OpenSnapDialog");
        QVERIFY(face->GetMatchDialog()->isVisible());
        QVERIFY(face->GetSnapDialog()->isHidden());
        QVERIFY(face->GetMatchPage()->url().isEmpty());
    }
    QVERIFY(Log().contains("face dialog page not loaded: not on the platform"));

    const QString matchUrl = m_platform->url("/face/match");
    face->OnFaceManagerRPCCallHandler(
        { { "type", "match" }, { "url", matchUrl }, { "module", 4 }, { "id", "M-2" } }, "OpenSnapDialog");
    QTRY_COMPARE_WITH_TIMEOUT(face->GetMatchPage()->url(), QUrl(matchUrl), kLoadTimeoutMs);
    // The last step of the round trip: the page was told its index, asked for the list and got the
    // main page's answer.
    QVERIFY(WaitReceived(MatchPage(), "SnapListResponse", 0));
    const QList<QJsonObject> indexes = Received(MatchPage(), "GetSnapIndex");
    // One, although the dialog was opened four times: the notices of the three refused openings
    // were not saved up for the page.
    QCOMPARE(indexes.size(), 1);
    QCOMPARE(indexes.first().value("params").toObject(),
        (QJsonObject { { "module", 4 }, { "id", "M-2" }, { "type", "match" } }));

    // "PutSnapList" of any type but "snap" goes to the match page.
    const int mark = Count(MatchPage());
    // The list is the plain string "L" here and must arrive as it is. The missing "module" is
    // again filled in as 0.
    face->OnFaceManagerRPCCallHandler({ { "type", "x" }, { "snapList", "L" } }, "PutSnapList");
    QVERIFY(WaitReceived(MatchPage(), "SnapListResponse", mark));
    QCOMPARE(Received(MatchPage(), "SnapListResponse", mark).first().value("params").toObject(),
        (QJsonObject { { "module", 0 }, { "snapList", "L" }, { "type", "x" } }));

    // The close button of the match dialog tells its page, which hides it.
    QTest::mouseClick(face->GetMatchDialog()->findChild<QPushButton *>("VogDialogCloseBtn"), Qt::LeftButton);
    QVERIFY(WaitReceived(MatchPage(), "MatchPicDlgHide", mark));
    QTRY_VERIFY_WITH_TIMEOUT(face->GetMatchDialog()->isHidden(), kNoticeTimeoutMs);
    // All the openings together fetched the page once.
    QCOMPARE(PageRequests("/face/match"), 1);
}

void TestBrisvaneFaceCompare::dialogSizes_data()
{
    // The limit for the largest row depends on the machine, so it is read when the rows are built.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<QSize>("size");
    // The width is taken as given and 33 is added to the height: 400 becomes 433.
    QTest::newRow("match") << QJsonObject { { "type", "match" }, { "width", 600 }, { "height", 400 } } << false
                           << QSize(600, 433);
    QTest::newRow("any other type sizes the match dialog")
        << QJsonObject { { "type", "face" }, { "width", 500 }, { "height", 300 } } << false << QSize(500, 333);
    QTest::newRow("snap") << QJsonObject { { "type", "snap" }, { "width", 640 }, { "height", 360 } } << true
                          << QSize(640, 393);
    // The height is the largest int, so adding 33 to it unchecked would overflow. The result is
    // the screen's size itself, not the screen plus 33.
    QTest::newRow("beyond the screen") << QJsonObject { { "type", "match" }, { "width", 100000 },
        { "height", 2147483647 } } << false
                                       << screen;
    // Negative values become 0 before the 33 is added. Added first, -40 would give -7 and not 33.
    QTest::newRow("negative") << QJsonObject { { "type", "match" }, { "width", -5 }, { "height", -40 } } << false
                              << QSize(0, 33);
}

void TestBrisvaneFaceCompare::dialogSizes()
{
    QFETCH(QJsonObject, params);
    QFETCH(bool, snap);
    QFETCH(QSize, size);
    NVogDialog *dialog = snap ? Face()->GetSnapDialog() : Face()->GetMatchDialog();
    MainRpc("SetSnapDialogSize", params);
    // Minimum and maximum are both set to the size, which keeps the user from resizing the dialog.
    // They can be read while the dialog is hidden.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->minimumSize(), size, kNoticeTimeoutMs);
    QCOMPARE(dialog->maximumSize(), size);
}

void TestBrisvaneFaceCompare::malformedDialogCallsAreDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged"); // the start of the level-6 line, empty: none
    // Only the start of the line is given, since the check uses startsWith().
    QTest::newRow("no JSON") << "{\"method\":"
                             << "Json error[";
    // Valid JSON but not an object, which is logged differently from text that cannot be parsed.
    QTest::newRow("an array") << "[\"GetSnapList\"]"
                              << "Json format error[[\"GetSnapList\"]]";
    // A complete call. Each row below removes or changes a single member, so the rejection can
    // have no other cause.
    const QJsonObject whole { { "method", "GetSnapList" }, { "id", 1 }, { "async", false },
        { "params", QJsonObject { { "module", 4 }, { "type", "snap" } } } };
    for (const char *member : { "method", "id", "async", "params" }) {
        QJsonObject call = whole;
        call.remove(member);
        const QString text = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
        // The log line repeats the rejected call, so the text sent is also the text expected.
        QTest::addRow("without %s", member) << text << QString("Json context error[%1]").arg(text);
    }
    // All members are there and only the method is unknown. Such a call is dropped without a log
    // line, hence the empty text.
    QJsonObject unknown = whole;
    unknown.insert("method", "GetSnapLists");
    QTest::newRow("unknown method") << QString::fromUtf8(QJsonDocument(unknown).toJson(QJsonDocument::Compact))
                                    << QString();
}

// Nothing reaches the main page, and only the rejected forms leave their line.
void TestBrisvaneFaceCompare::malformedDialogCallsAreDropped()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QWebEnginePage *main = A::m_pBrowser(*m_window)->page();
    const int mainMark = Count(main);
    CallFromPage(SnapPage(), text);
    // A valid call sent after it is answered first in line behind it.
    CallFromPage(SnapPage(), PageCallText("GetSnapList", { { "module", 4 }, { "type", "probe" } }));
    QVERIFY(WaitReceived(main, "SnapListRequest", mainMark));
    const QList<QJsonObject> requests = Received(main, "SnapListRequest", mainMark);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("params").toObject().value("type").toString(), QString("probe"));

    // Held to the end of the test, so m_log is read directly here and not through Log(), which
    // takes the same lock.
    QMutexLocker lock(&m_logMutex);
    QList<vbl::sim::LogLine> failures;
    for (const vbl::sim::LogLine &line : m_log)
        if (line.level == 6)
            failures << line;
    QCOMPARE(failures.size(), logged.isEmpty() ? 0 : 1);
    if (!logged.isEmpty())
        QVERIFY2(QString::fromStdString(failures.first().text).startsWith(logged), failures.first().text.c_str());
}

// "DecodePic" of a dialog page answers the page of its type, "snap" or "match" only, with the view's
// own numbering and with the device id masked in the log.
void TestBrisvaneFaceCompare::dialogPicturesGoToThePageOfTheirType()
{
    const QString device = "FACE-DEV-42";
    // The picture is encrypted under the same device id that the call names.
    auto params = [&](const QString &type, int snapId) {
        return QJsonObject { { "module", 4 }, { "diviceId", device }, { "snapId", snapId },
            { "picData", EncryptedBase64(kPicture, device) }, { "type", type } };
    };
    // Marks for all three pages, since the answers must also be shown to be missing where they do
    // not belong.
    const int snapMark = Count(SnapPage());
    const int matchMark = Count(MatchPage());
    QWebEnginePage *main = A::m_pBrowser(*m_window)->page();
    const int mainMark = Count(main);

    // Sent by the match page but with the type "snap", so the answer has to go to the snapshot
    // page: the type decides, not the sender.
    CallFromPage(MatchPage(), PageCallText("DecodePic", params("snap", 1)));
    // The first picture is finished before the others are sent, which fixes the order of the
    // numbers compared below.
    QVERIFY(WaitReceived(SnapPage(), "PicDecoded", snapMark));
    // The type "compare" opens the match dialog elsewhere, but a picture of that type goes to
    // neither page.
    CallFromPage(SnapPage(), PageCallText("DecodePic", params("compare", 2)));
    CallFromPage(SnapPage(), PageCallText("DecodePic", params("match", 3)));
    QVERIFY(WaitReceived(MatchPage(), "PicDecoded", matchMark));

    const QList<QJsonObject> atSnap = Received(SnapPage(), "PicDecoded", snapMark);
    const QList<QJsonObject> atMatch = Received(MatchPage(), "PicDecoded", matchMark);
    // Exactly one at each page, so the "compare" picture did not slip in with either of them.
    QCOMPARE(atSnap.size(), 1);
    QCOMPARE(atMatch.size(), 1);
    QCOMPARE(atSnap.first().value("params").toObject().value("snapId").toInt(), 1);
    QCOMPARE(atMatch.first().value("params").toObject().value("snapId").toInt(), 3);
    // Decoded from Base64, the answer must match the original bytes, the zeros included.
    QCOMPARE(QByteArray::fromBase64(atSnap.first().value("params").toObject().value("picData").toString().toLatin1()),
        kPicture);
    // The page gets the real device id. Only the log has it masked.
    QCOMPARE(atMatch.first().value("params").toObject().value("diviceId").toString(), device);
    // The unsent picture took its number too.
    QCOMPARE(atMatch.first().value("id").toInt(), atSnap.first().value("id").toInt() + 2);
    QVERIFY(Received(main, "PicDecoded", mainMark).isEmpty());

    const QStringList lines = Log().filter("FaceManager");
    // Seven lines for each of three pictures, so the one that was not sent was decrypted and
    // logged too.
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines.mid(0, 7),
        (QStringList { "1: FaceManager facemanger DecryptPictrue  Pictrue snapId[1] diviceId[******] module[4]",
            "2: FaceManager get source facemanger Pictrue", "3: FaceManager After Decrypt Pictrue",
            "4: FaceManager After Decrypt Pictrue to base64", " 5:FaceManager  make string ",
            " 6:FaceManager response pictrue ", " 7:FaceManager Delete decryptPicData " }));
    // Searches the whole log, not just the lines of the view, for the device id.
    for (const QString &line : Log())
        QVERIFY2(!line.contains(device), qPrintable(line));

    // A failed decryption still answers, with no picture, and says so in the log.
    ZylOpenSDK::sim::ScriptNextAnswer(-4, 10);
    CallFromPage(SnapPage(), PageCallText("DecodePic", params("snap", 5)));
    // Two, because the answer for the first picture also lies after this mark. The second one is
    // the failed picture.
    QVERIFY(WaitReceived(SnapPage(), "PicDecoded", snapMark, 2));
    // "picData" must be there and be an empty string. A missing member would give an undefined
    // value, which does not compare equal.
    QCOMPARE(Received(SnapPage(), "PicDecoded", snapMark).last().value("params").toObject().value("picData"),
        QJsonValue(QString()));
    QVERIFY(Log().contains("DecryptPictrue  failed Pictrue snapId[5] diviceId[******] "));
}

QTEST_MAIN(TestBrisvaneFaceCompare)
#include "test_brisvane_face_compare.moc"
