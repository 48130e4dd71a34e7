// The web dialog with its own page, served from a loopback server as the platform would: the
// page's calls in both modes, the edited picture forwarded to the main page, the close handshake.

#include "../Browser/BrowserTestLog.h"
#include "Browser/CBrowser.h"
#include "Browser/CWebChannelServer.h"
#include "CommonModule/FramelessHelper.h"
#include "LoopbackHttpServer.h"
#include "PublicManager/QWebDlg.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Upper bound for the waits on page loads and page answers. The QTRY macros poll and go on as soon
// as the condition holds, so a passing run does not spend this time.
constexpr int kLoadTimeoutMs = 60000;

// The page answers the client's "ClearPicData" with whatever call the test put in
// window.answerClearWith, the way the editor and message pages close their dialog.
const char kDialogPageScript[] = R"(
window.answerClearWith = null;
window.notified.push = function (text) {
    Array.prototype.push.call(window.notified, text);
    if (JSON.parse(text).method === 'ClearPicData' && window.answerClearWith)
        window.rpc(window.answerClearWith);
};
)";

// QJsonObject keeps its keys sorted, so equal objects give equal texts and a test can compare a
// whole message character by character.
QString Compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Builds a complete envelope with the four members the dialog asks for. malformedCalls_data takes
// them out one at a time to show that none may be missing.
QJsonObject Call(const QString &method, const QJsonObject &params)
{
    return QJsonObject { { "method", method }, { "params", params }, { "id", 5 }, { "async", false } };
}

// Text that is not a JSON object gives an empty object, so a bad message fails in the comparisons
// that follow, not here.
QJsonObject Parse(const QString &text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

// A JavaScript string literal of the text.
QString JsString(const QString &text)
{
    // The JSON writer does the quoting: the text is written as a one-element array and the two
    // brackets are cut off. For a"b the array is ["a\"b"] and the result "a\"b", quotes included.
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// One sgnSendMessageInfo as it was received, with the dialog's visibility at that moment.
struct MessageInfo
{
    int type = -1;
    QString id;
    // Starts true, so a record that was never filled in would fail the check that the dialog was
    // hidden first.
    bool dialogVisible = true;
};

} // namespace

// All tests share one dialog and one main page, loaded once in initTestCase because a load is
// slow. Qt Test calls init before each test function and each data row, and init puts the shared
// dialog back to a known state; a test that changes more than init restores would leak into the
// next. Calls reach the dialog in two ways: through its page with PageCalls, which needs waiting,
// or straight into OnRPCcall, after which the result can be checked at once.
class TestWebDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void construction();
    void titleHiddenIsThePopUpForm();
    void messageToClient_data();
    void messageToClient();
    void editedPictureGoesToReplyView_data();
    void editedPictureGoesToReplyView();
    void editedPictureWithoutReplyViewIsDropped();
    void methodsOfTheOtherMode_data();
    void methodsOfTheOtherMode();
    void malformedCalls_data();
    void malformedCalls();
    void closeButtonAsksThePageToClose();
    void certificateErrorsAreRefused();

private:
    // Runs a call in the dialog's page, as the platform page does.
    void PageCalls(const QJsonObject &call);

    // Members are destroyed in reverse order, so the folder and the server outlive the two views
    // even if cleanupTestCase has not run.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<QWebDlg> m_dlg;
    std::unique_ptr<CBrowser> m_reply;
    // Filled by the lambda connected in initTestCase and emptied in init, so its size counts the
    // messages of the current row.
    QList<MessageInfo> m_messages;
};

void TestWebDlg::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_server.reset(new LoopbackHttpServer);
    const LoopbackHttpServer::Headers html { { "Content-Type", "text/html; charset=utf-8" } };
    m_server->route("/client/webDlg", { 200, ScriptedWebPage::Html(kDialogPageScript, "dialog"), html });
    m_server->route("/client/main", { 200, ScriptedWebPage::Html(QString(), "main"), html });
    // Must be written before the dialog is constructed: nothing here calls load on the dialog, it
    // takes its page's address from this file. The server has to exist first, since its address
    // goes into the text.
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nWebDlgUrl=" + m_server->url("/client/webDlg").toUtf8()
            + "\n[Type]\nLanguage=en\nProgram=NimbrelTest\n");
    QCoreApplication::setOrganizationName("NimbrelTest");
    QCoreApplication::setApplicationName("NimbrelTest");

    // Two page loads for the whole test: the dialog's page and the main page beside it.
    m_dlg.reset(new QWebDlg(nullptr));
    // The spy has to be attached before the event loop runs again, or it could miss the end of the
    // load that the constructor began.
    QSignalSpy dialogLoaded(m_dlg->GetWebView(), &QWebEngineView::loadFinished);
    m_dlg->resize(400, 300);
    m_dlg->show();
    m_reply.reset(new CBrowser(nullptr));
    QSignalSpy replyLoaded(m_reply.get(), &QWebEngineView::loadFinished);
    m_reply->resize(400, 300);
    m_reply->show();
    m_reply->load(QUrl(m_server->url("/client/main")));
    // loadFinished also comes for a failed load, so the count alone proves nothing and the flag it
    // carries is checked next.
    QTRY_COMPARE_WITH_TIMEOUT(dialogLoaded.size(), 1, kLoadTimeoutMs);
    QVERIFY(dialogLoaded.first().first().toBool());
    QTRY_COMPARE_WITH_TIMEOUT(replyLoaded.size(), 1, kLoadTimeoutMs);
    QVERIFY(replyLoaded.first().first().toBool());
    // A finished load is not enough: the tests use window.rpc and window.notified, so both pages
    // must also report that their channel is up.
    QVERIFY(WaitForJavaScript(m_dlg->GetWebView()->page(), "window.channelReady === true"));
    QVERIFY(WaitForJavaScript(m_reply->page(), "window.channelReady === true"));
    m_dlg->SetReplyView(m_reply.get());

    // The lambda runs inside the emit, as both objects live in one thread, so isVisible gives what
    // an owner would see when it hears the signal.
    connect(m_dlg.get(), &QWebDlg::sgnSendMessageInfo, this, [this](int type, const QString &id) {
        m_messages.append({ type, id, m_dlg->isVisible() });
    });
}

// Undoes what the tests change on the shared dialog: mode, reply view, modality, visibility and
// the recorded messages.
void TestWebDlg::init()
{
    m_dlg->SetDlgMode(QWebDlg::MessageMode);
    // Needed after editedPictureWithoutReplyViewIsDropped, which leaves the dialog without a
    // living reply view.
    m_dlg->SetReplyView(m_reply.get());
    m_dlg->setModal(false);
    m_dlg->show();
    m_messages.clear();
    // The array is emptied in place because the dialog page's script replaced push on this very
    // object; a new array would lose that hook and ClearPicData would go unanswered. The closing
    // "true" gives the script a value that shows it ran to its end.
    QVERIFY(EvaluateJavaScript(
        m_dlg->GetWebView()->page(), "window.notified.length = 0; window.answerClearWith = null; true")
                .toBool());
    QVERIFY(EvaluateJavaScript(m_reply->page(), "window.notified.length = 0; true").toBool());
}

void TestWebDlg::cleanupTestCase()
{
    // The two views go before the server that feeds them, and the folder with the settings file
    // goes last.
    m_dlg.reset();
    m_reply.reset();
    m_server.reset();
    m_folder.reset();
}

// Passes the envelope to window.rpc as a string literal. It returns when the script has run, not
// when the dialog has handled the call, so callers must wait for the effect.
void TestWebDlg::PageCalls(const QJsonObject &call)
{
    QVERIFY(
        EvaluateJavaScript(m_dlg->GetWebView()->page(), "window.rpc(" + JsString(Compact(call)) + "); true").toBool());
}

void TestWebDlg::construction()
{
    // The dialog fetched the configured page itself (the main page beside it loads at the same time, so the order of
    // the two requests says nothing).
    int dialogPageRequests = 0;
    for (const LoopbackHttpServer::Request &request : m_server->requests())
        dialogPageRequests += request.path == QByteArray("/client/webDlg") ? 1 : 0;
    // Exactly one request also shows that the second show, made in init, does not load the page
    // again.
    QCOMPARE(dialogPageRequests, 1);
    QCOMPARE(m_dlg->GetWebView()->url(), QUrl(m_server->url("/client/webDlg")));

    QCOMPARE(m_dlg->objectName(), QStringLiteral("QWebDlg"));
    QVERIFY(m_dlg->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!m_dlg->windowFlags().testFlag(Qt::WindowTitleHint));
    // init has just set MessageMode, so this fixes its value at 0, the number that the table of
    // methodsOfTheOtherMode uses.
    QCOMPARE(m_dlg->GetDlgMode(), 0);
    QVERIFY(!m_dlg->IsTitleHidden());
    QCOMPARE(m_dlg->GetWebView()->objectName(), QStringLiteral("pWebView"));
    // These object names are how the tests find the parts of the dialog, so renaming one breaks
    // the lookups.
    for (const char *name : { "m_pBaseWidget", "pTitleWidget", "pTitleLab" })
        QVERIFY2(m_dlg->findChild<QWidget *>(name), name);
    auto *close = m_dlg->findChild<QToolButton *>("pCloseBtn");
    QVERIFY(close);
    QCOMPARE(close->toolTip(), QStringLiteral("close"));

    m_dlg->SetTitle("Messages");
    QCOMPARE(m_dlg->findChild<QLabel *>("pTitleLab")->text(), QStringLiteral("Messages"));

    // Dragged by a 33 px strip, never resized.
    auto *helper = m_dlg->findChild<FramelessHelper *>();
    QVERIFY(helper);
    QCOMPARE(FramelessHelper::TitleHeight(), 33);
    QVERIFY(helper->IsMovable());
    QVERIFY(!helper->IsResizable());
    QVERIFY(!helper->HasMoveRubberBand());
    QVERIFY(!helper->HasResizeRubberBand());
}

void TestWebDlg::titleHiddenIsThePopUpForm()
{
    auto *strip = m_dlg->findChild<QWidget *>("pTitleWidget");
    auto *helper = m_dlg->findChild<FramelessHelper *>();
    m_dlg->SetTitleHidden(true);
    QVERIFY(m_dlg->IsTitleHidden());
    // isHidden tells whether the strip itself was hidden and does not depend on whether its
    // parents are on screen. Dragging is switched off along with the strip that serves as its
    // handle.
    QVERIFY(strip->isHidden());
    QVERIFY(!helper->IsMovable());
    m_dlg->SetTitleHidden(false);
    QVERIFY(!m_dlg->IsTitleHidden());
    QVERIFY(!strip->isHidden());
    QVERIFY(helper->IsMovable());
}

void TestWebDlg::messageToClient_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("id");
    QTest::newRow("type and id") << QJsonObject { { "type", 3 }, { "id", "m-17" } } << 3 << "m-17";
    // A missing number is read as 0 and a missing text as empty; the message is delivered all the
    // same.
    QTest::newRow("no type reads 0") << QJsonObject { { "id", "m-1" } } << 0 << "m-1";
    QTest::newRow("empty params") << QJsonObject() << 0 << "";
}

void TestWebDlg::messageToClient()
{
    QFETCH(QJsonObject, params);
    QFETCH(int, type);
    QFETCH(QString, id);

    PageCalls(Call("MessageToClient", params));
    // The call goes through the page and comes back later, so the test waits for it. The list was
    // empty after init, so a size of 1 means this row's message.
    QTRY_COMPARE_WITH_TIMEOUT(m_messages.size(), 1, kLoadTimeoutMs);
    QCOMPARE(m_messages.first().type, type);
    QCOMPARE(m_messages.first().id, id);
    // Hidden before the owner hears of it.
    QVERIFY(!m_messages.first().dialogVisible);
    QVERIFY(m_dlg->isHidden());
}

void TestWebDlg::editedPictureGoesToReplyView_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QJsonObject>("sent");

    const QJsonObject full { { "picData", "data:image/png;base64,iVBORw0KGgo=" }, { "imgPath", "C:/pics/snap 1.png" },
        { "deviceID", "D100" }, { "devName", "Front door" }, { "channelID", 2 }, { "channelName", "Cam 2" },
        { "shopId", "S9" }, { "shopName", "Shop 北" }, { "editType", "mark" } };
    // The same object is both input and expectation: with every value present and of the right
    // type, nothing is changed, neither the blank in the path nor the non-Latin shop name.
    QTest::newRow("all values") << full << full;

    // The channel "7" is text, not a number, and is forwarded as 0. The seven texts left out are
    // sent as empty strings, so the main page finds all nine keys.
    const QJsonObject sparse { { "picData", "abc" }, { "channelID", "7" } };
    const QJsonObject sparseSent { { "picData", "abc" }, { "imgPath", "" }, { "deviceID", "" }, { "devName", "" },
        { "channelID", 0 }, { "channelName", "" }, { "shopId", "" }, { "shopName", "" }, { "editType", "" } };
    QTest::newRow("channel as text, missing texts") << sparse << sparseSent;
}

void TestWebDlg::editedPictureGoesToReplyView()
{
    QFETCH(QJsonObject, params);
    QFETCH(QJsonObject, sent);

    // Message mode would ignore GetEditPicData, as methodsOfTheOtherMode shows.
    m_dlg->SetDlgMode(QWebDlg::EditPictureMode);
    CapturedLog log;
    PageCalls(Call("GetEditPicData", params));
    QVERIFY(WaitForJavaScript(m_reply->page(), "window.notified.length === 1"));
    const QString text = EvaluateJavaScript(m_reply->page(), "window.notified[0]").toString();
    const QJsonObject reply = Parse(text);
    QCOMPARE(reply.value("method").toString(), QStringLiteral("SendEditPicData"));
    QCOMPARE(reply.value("result"), QJsonValue(true));
    QCOMPARE(reply.value("async"), QJsonValue(false));
    // The id comes from a running counter, so its value depends on the tests before; here its type
    // is checked and further down its step of one.
    QVERIFY(reply.value("id").isDouble());
    QCOMPARE(reply.value("params").toObject(), sent);
    // Compact text, keys in order.
    QCOMPARE(text, Compact(reply));
    QVERIFY(text.startsWith("{\"async\":false,\"id\":"));

    // The line break right after the path shows that nothing follows it. In the sparse row the
    // path is empty and the line ends at the equals sign.
    QVERIFY(log.All().contains("QWebDlg::SendEditPicData strimgPath=" + sent.value("imgPath").toString() + "\n"));
    // The dialog stays: the editor closes it with its own call.
    QVERIFY(m_dlg->isVisible());

    // The next envelope of the dialogs takes the next id.
    PageCalls(Call("GetEditPicData", params));
    QVERIFY(WaitForJavaScript(m_reply->page(), "window.notified.length === 2"));
    const QJsonObject next = Parse(EvaluateJavaScript(m_reply->page(), "window.notified[1]").toString());
    QCOMPARE(next.value("id").toInt(), reply.value("id").toInt() + 1);
}

void TestWebDlg::editedPictureWithoutReplyViewIsDropped()
{
    m_dlg->SetDlgMode(QWebDlg::EditPictureMode);
    m_dlg->SetReplyView(nullptr);
    QSignalSpy sent(m_reply->Server(), &CWebChannelServer::RPCNotify);
    CapturedLog log;
    // Called directly and not through the page, so that the absence of a message can be checked as
    // soon as the call returns.
    m_dlg->OnRPCcall(m_dlg->GetWebView(), Compact(Call("GetEditPicData", { { "imgPath", "a.png" } })));
    QCOMPARE(sent.size(), 0);
    QVERIFY(log.All().contains("strimgPath=a.png"));

    // A reply view that is gone is the same as none.
    m_dlg->SetDlgMode(QWebDlg::EditPictureMode);
    {
        // The view is destroyed at the end of this block while the dialog still has it set. The
        // next call must get through without touching it.
        CBrowser gone(nullptr);
        m_dlg->SetReplyView(&gone);
    }
    m_dlg->OnRPCcall(m_dlg->GetWebView(), Compact(Call("GetEditPicData", { { "imgPath", "b.png" } })));
    QVERIFY(log.All().contains("strimgPath=b.png"));
}

void TestWebDlg::methodsOfTheOtherMode_data()
{
    // Modes are given as plain numbers so that the table can also hold 2, in which none of the
    // three methods is taken.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("method");
    QTest::newRow("edit picture in message mode") << 0 << "GetEditPicData";
    QTest::newRow("close editor in message mode") << 0 << "CloseEditDlg";
    QTest::newRow("message in edit mode") << 1 << "MessageToClient";
    QTest::newRow("unknown method in message mode") << 0 << "OpenVideo";
    QTest::newRow("letter case counts") << 0 << "messagetoclient";
    QTest::newRow("message in mode 2") << 2 << "MessageToClient";
    QTest::newRow("edit picture in mode 2") << 2 << "GetEditPicData";
    QTest::newRow("close editor in mode 2") << 2 << "CloseEditDlg";
}

void TestWebDlg::methodsOfTheOtherMode()
{
    QFETCH(int, mode);
    QFETCH(QString, method);

    m_dlg->SetDlgMode(mode);
    // CloseEditDlg would hide the dialog and end its modality, so a dialog still visible and modal
    // proves that the call was not carried out.
    m_dlg->setModal(true);
    QSignalSpy sentToMain(m_reply->Server(), &CWebChannelServer::RPCNotify);
    QSignalSpy sentToDialog(m_dlg->GetWebView()->Server(), &CWebChannelServer::RPCNotify);
    CapturedLog log;
    // The parameters hold values for the message call and the picture call alike, so a call is not
    // ignored merely because its data is missing.
    m_dlg->OnRPCcall(m_dlg->GetWebView(), Compact(Call(method, { { "type", 1 }, { "id", "x" }, { "picData", "p" } })));

    QVERIFY(m_messages.isEmpty());
    QCOMPARE(sentToMain.size(), 0);
    QCOMPARE(sentToDialog.size(), 0);
    QVERIFY(m_dlg->isVisible());
    QVERIFY(m_dlg->isModal());
    // A well-formed call that the mode does not take is passed over without a log line, unlike the
    // malformed calls below.
    QCOMPARE(log.Lines().size(), 0);
    QCOMPARE(m_dlg->GetDlgMode(), mode);
}

void TestWebDlg::malformedCalls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");

    const QString message = Compact(Call("MessageToClient", { { "id", "m" } }));
    QTest::newRow("not JSON") << "{\"method\":"
                              << "Json error[";
    // Valid JSON but not an object, so it gets another message than broken text. The outer bracket
    // belongs to the log line, the inner one to the array.
    QTest::newRow("array") << "[" + message + "]"
                           << "Json format error[[" + message + "]]";
    for (const char *key : { "method", "id", "async", "params" }) {
        QJsonObject call = Call("MessageToClient", { { "id", "m" } });
        call.remove(key);
        QTest::newRow(qPrintable(QStringLiteral("without %1").arg(key)))
            << Compact(call) << "Json context error[" + Compact(call) + "]";
    }
    // A rejected call is logged with its secrets masked.
    QTest::newRow("secret in a rejected call")
        << R"({"method":"GetEditPicData","params":{"token":"TOPSECRET"}})"
        << R"(Json context error[{"method":"GetEditPicData","params":{"token":"******"}}])";
}

void TestWebDlg::malformedCalls()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);

    CapturedLog log;
    m_dlg->OnRPCcall(m_dlg->GetWebView(), text);
    const QList<CapturedLog::Line> lines = log.LinesOf("QWebDlg::OnRPCcall");
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().level, 6);
    // Compared by its beginning, because for broken JSON the table gives just the start of the
    // line, up to the opening bracket.
    QVERIFY2(lines.first().text.startsWith(logged), qPrintable(lines.first().text));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_dlg->isVisible());
}

void TestWebDlg::closeButtonAsksThePageToClose()
{
    m_dlg->SetDlgMode(QWebDlg::EditPictureMode);
    // Set so that the later checks can show the close call resetting the modality and not just
    // hiding the dialog.
    m_dlg->setWindowModality(Qt::ApplicationModal);
    m_dlg->show();
    auto *close = m_dlg->findChild<QToolButton *>("pCloseBtn");

    // A page that does not answer: the dialog stays, the page was told to clear.
    CapturedLog log;
    close->click();
    QVERIFY(m_dlg->isVisible());
    QVERIFY(log.All().contains("QWebDlg::OnHideDlig webdlg send quit cmd!"));
    QVERIFY(WaitForJavaScript(m_dlg->GetWebView()->page(), "window.notified.length === 1"));
    const QJsonObject clear = Parse(EvaluateJavaScript(m_dlg->GetWebView()->page(), "window.notified[0]").toString());
    QCOMPARE(clear.value("method").toString(), QStringLiteral("ClearPicData"));
    QCOMPARE(clear.value("params").toObject(), (QJsonObject { { "isClear", true } }));
    QCOMPARE(clear.value("result"), QJsonValue(true));
    QCOMPARE(clear.value("async"), QJsonValue(false));
    // Checked a second time because the page has received the request by now: being asked does not
    // close the dialog, an answer does.
    QVERIFY(m_dlg->isVisible());

    // The editor answers with its close call: hidden and no longer modal.
    QVERIFY(EvaluateJavaScript(m_dlg->GetWebView()->page(),
        "window.answerClearWith = " + JsString(Compact(Call("CloseEditDlg", {}))) + "; true")
                .toBool());
    // This click makes the full round: the dialog sends ClearPicData, the page's push hook passes
    // the stored text to window.rpc, and CloseEditDlg comes back to the dialog, which is in edit
    // mode and takes it.
    close->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_dlg->isHidden(), kLoadTimeoutMs);
    QVERIFY(!m_dlg->isModal());
    QCOMPARE(m_dlg->windowModality(), Qt::NonModal);
    // Index 1, because the first ClearPicData is still in the array. The two ids follow each
    // other.
    const QJsonObject second = Parse(EvaluateJavaScript(m_dlg->GetWebView()->page(), "window.notified[1]").toString());
    QCOMPARE(second.value("id").toInt(), clear.value("id").toInt() + 1);

    // SendToWeb reaches the same page.
    m_dlg->SendToWeb("{\"method\":\"ToRoute\"}");
    QVERIFY(WaitForJavaScript(m_dlg->GetWebView()->page(), "window.notified[2] === '{\"method\":\"ToRoute\"}'"));
}

void TestWebDlg::certificateErrorsAreRefused()
{
    // The third argument marks the error as one that may be overridden; the dialog refuses even
    // then.
    const QWebEngineCertificateError error(
        -202, QUrl("https://platform.test/"), true, QStringLiteral("The certificate is not trusted"));
    QVERIFY(!m_dlg->OnHandleCertificateError(error));
    // The view's question reaches the dialog and gets its answer.
    QVERIFY(!emit m_dlg->GetWebView()->sgnCertificateErrorHandler(error));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(TestWebDlg)
#include "test_web_dlg.moc"
