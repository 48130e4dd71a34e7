/*
 * Runs picture decoding, colour adjustment and the memory check of the video views against a
 * scripted web page and simulated libraries. A page call goes from JavaScript through the
 * browser's request signal and the router to the face view, whose answer lands in the page's
 * window.notified array, where the tests read it back. The live view shares the host window, the
 * browser and the numbering of notices with the face view. All test functions share one fixture,
 * and notices pile up on the page from one test to the next, so a test notes the array's length
 * before it acts. The numbering test has to stay first, because it expects an empty array and an
 * id of 1.
 */
#include "FluxarClips.h"
#include "ScriptedWebPage.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "WebPageScripts.h"

#include "Browser/CBrowser.h"
#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/PlayWndTypes.h"
#include "VideoWnd/QVideoColorAdjustCtrl.h"
#include "VideoWnd/VideoManager.h"
#include "VogGUI/Sim.h"
#include "ZylOpenSDK/Sim.h"
#include "vbl/Sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// Both timeouts are upper bounds for polling waits, so a passing test does not take this long.
constexpr int kLoadTimeoutMs = 60000;
constexpr int kNoticeTimeoutMs = 20000;
// This is 5 * 1024 * 1024 bytes. One byte more in the plain picture gives an empty answer, and a
// longer length reported by the SDK is cut to this size.
constexpr int kMaxPicture = 5242880;

// A small picture with the bytes a JPEG has: zeros, 0xff, high bytes.
const QByteArray kPicture = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffdb0043000806060706")
    + QByteArray(300, '\0') + QByteArray::fromHex("ffd9");

QByteArray Encrypted(const QByteArray &picture, const QString &deviceId)
{
    // The size travels with the std::string in both directions. kPicture contains zero bytes, so a
    // conversion that stops at the first '\0' would lose most of it.
    const std::string bytes = ZylOpenSDK::sim::EncryptPic(picture.toStdString(), deviceId.toStdString());
    return QByteArray(bytes.data(), int(bytes.size()));
}

QString Base64Of(const QByteArray &bytes) { return QString::fromLatin1(bytes.toBase64()); }

// The defaults describe a valid call, so a test row spells out just what it changes. Module 4 is
// the number the face view is created with. The key "diviceId" has to keep this spelling, because
// the client's notice uses it too.
QJsonObject DecodeParams(
    const QJsonValue &picData, const QString &deviceId, const QJsonValue &snapId = 12, const QString &type = "match")
{
    QJsonObject params { { "module", 4 }, { "diviceId", deviceId }, { "snapId", snapId }, { "type", type } };
    // An Undefined value leaves the member out altogether, which is a different case from an empty
    // text: a null QString passed here still goes in as "".
    if (!picData.isUndefined())
        params.insert("picData", picData);
    return params;
}

QString CallText(const QString &method, const QJsonObject &params)
{
    // The id 9 belongs to the request. The notice that answers it carries the views' own running
    // number instead, so 9 is not what the tests look for.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject { { "method", method }, { "id", 9 }, { "async", false }, { "params", params } })
            .toJson(QJsonDocument::Compact));
}

// Mean of the three colour channels over a whole picture.
int MeanLevel(const Fluxar::sim::Picture &picture)
{
    const fluxartest::Colour colour = fluxartest::Average(picture, 0, 0, picture.width, picture.height);
    // Integer division drops the remainder: 128, 128 and 129 give 128. That is fine enough for the
    // margins of 40 and 10 levels used on the result.
    return (colour.r + colour.g + colour.b) / 3;
}

std::vector<std::string> SetColorCalls()
{
    // The arguments stay in journal order, so the last element is the latest call. The journal
    // also keeps earlier calls, which is why the tests clear it just before the action they
    // measure.
    std::vector<std::string> calls;
    for (const vbl::sim::JournalEntry &entry : vbl::sim::Journal()) {
        if (entry.call == "Fluxar::VideoPlay::SetColor")
            calls.push_back(entry.args);
    }
    return calls;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test
// function and each data row. The views, the browser and the page live from initTestCase to
// cleanupTestCase, so a test that changes a pane or a setting has to put it back.
class TestVideoPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void videoViewsNumberTheirNoticesTogether();
    void decodePicAnswersThePage_data();
    void decodePicAnswersThePage();
    void hostileTextsStayInsideTheirStrings();
    void sdkAnswersAreNeverTrustedBeyondTheBuffer();
    void decodePicLogsMaskTheDeviceId();
    void colourDialogAdjustsThePlayingPane();
    void memoryCheck_data();
    void memoryCheck();

private:
    // Goes through the slot because m_face stays null until the factory passed to the slot in
    // initTestCase has run.
    FaceManager *Face() { return m_faceSlot->Get(); }
    // The length is the index the next notice will get. With 5 notices present the mark is 5, and
    // slice(5) later returns just those that came after it.
    int Mark() { return EvaluateJavaScript(m_browser->page(), "window.notified.length").toInt(); }
    // With no notice yet, the index is -1, JavaScript gives undefined, the text is empty and the
    // parse yields an empty object. The result is then 0, so LastId() + 1 is 1, the right id for a
    // first notice.
    int LastId()
    {
        const QString last
            = EvaluateJavaScript(m_browser->page(), "window.notified[window.notified.length - 1]").toString();
        return QJsonDocument::fromJson(last.toUtf8()).object().value("id").toInt();
    }
    // The page calls the client as the platform's pages do.
    void CallFromPage(const QString &method, const QJsonObject &params);
    // The texts the page received since the mark, of one method.
    QStringList Received(int mark, const QString &method);
    // Sends "DecodePic" from the page and returns the "PicDecoded" text it gets back.
    QString DecodeFromPage(const QJsonObject &params);
    void WaitPlaying(int pane);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<QWidget> m_host;
    // These three are plain pointers that nothing here deletes one by one. They are created on
    // m_host, so they must not be used once cleanupTestCase has reset it.
    CBrowser *m_browser = nullptr;
    VideoManager *m_view = nullptr;
    FaceManager *m_face = nullptr;
    std::unique_ptr<ModuleSlot<FaceManager>> m_faceSlot;
    PageRouter m_router;
    Fluxar::IFluxar *m_library = nullptr;
    // Guards m_log, which the log capture appends to from whatever thread writes a line.
    QMutex m_logMutex;
    QStringList m_log;
    // Returns a copy made under the lock, so the caller can go through it while other threads keep
    // logging.
    QStringList Log()
    {
        QMutexLocker lock(&m_logMutex);
        return m_log;
    }
};

void TestVideoPictures::initTestCase()
{
    m_folder.reset(new TempProgramFolder());
    splittest::InstallStandardLayouts();
    m_clips.reset(new fluxartest::ClipFolder());
    // A single flat colour keeps the mean level steady from frame to frame, so a change in it can
    // be put down to the colour settings.
    QVERIFY(m_clips->SolidClip("gray.mp4", "gray", 60, 160, 120));
    // Ties channel 0 of device CAM1 to the gray clip. The OpenVideo calls below name exactly this
    // device and channel.
    m_clips->WriteFile(
        "Devices.json", R"({"devices":[{"deviceId":"CAM1","channels":[{"channel":0,"live":"gray.mp4"}]}]})");
    Fluxar::sim::Reset();
    m_library = Fluxar::IFluxar::GetInstance();
    m_library->SetDeviceMap(m_clips->File("Devices.json").c_str());
    m_library->InitApi("", 0, "", false);
    LoginSession::Instance()->SetZylToken("cloud-token");
    // Library threads log too.
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
        QMutexLocker lock(&m_logMutex);
        m_log << QString::fromStdString(line.text);
    });

    m_page.reset(new ScriptedWebPage());
    m_host.reset(new QWidget());
    m_host->setGeometry(1000, 400, 1000, 700);
    m_browser = new CBrowser(m_host.get());
    m_browser->setGeometry(0, 0, 200, 100);
    m_browser->load(m_page->url());
    // The tests call window.rpc and read window.notified from here on, so setup goes no further
    // until the page reports its channel as ready.
    QVERIFY(WaitForJavaScript(m_browser->page(), "window.channelReady === true", kLoadTimeoutMs));

    // The main window's road of a page call: one check, then the router; the face view is made
    // by its first call.
    m_faceSlot.reset(new ModuleSlot<FaceManager>(m_face, [this]() {
        // Runs when the slot first needs the view, not during setup. Until then m_face is null,
        // which cleanupTestCase allows for.
        m_face = new FaceManager(m_host.get(), m_browser, 4);
        m_face->hide();
        m_face->SetMediaLibrary(m_library, 0);
        m_face->CreatePlayWnds(VideoManager::kMaxPanes, false);
    }));
    // The routes are registered before the request signal is connected, so the router already
    // knows the methods when a first call comes in.
    FaceManager::RegisterPageCalls(m_router, *m_faceSlot);
    connect(m_browser, &CBrowser::request, this, [this](CBrowser *, const QString &text) {
        QJsonObject call;
        // Text that fails the check is dropped without an answer. In a test this shows up as a
        // timeout, with DecodeFromPage returning an empty string.
        if (PageCall::Parse(text, call) == PageCall::Check::Valid)
            m_router.Route(PageCall::Take(call));
    });

    // Module 0 against the face view's 4 tells the two apart. Both get the same browser, so their
    // notices end up in the same array.
    m_view = new VideoManager(m_host.get(), m_browser, 0);
    m_view->setGeometry(200, 0, 800, 600);
    m_view->SetMediaLibrary(m_library, 0);
    m_view->CreatePlayWnds(VideoManager::kMaxPanes, false);
    m_view->ApplySplit(13, true);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestVideoPictures::cleanupTestCase()
{
    // The capture goes first because its lambda writes to members of this object. The views then
    // give up the media library while they still exist, the host takes them down, and the
    // simulator is reset last, when no view uses it any more.
    vbl::sim::SetLogCapture(nullptr);
    if (m_view)
        m_view->ReleaseMediaLibrary();
    // No face view exists if the selected tests made no page call, for example when a single test
    // function is run.
    if (m_face)
        m_face->ReleaseMediaLibrary();
    m_host.reset();
    // Objects released with deleteLater() wait for an event loop that will not run again here, so
    // their deletion is forced now, before the simulator is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Fluxar::sim::Reset();
}

void TestVideoPictures::init()
{
    // Drops answers that were scripted but not used up, so they cannot reach the next test. The
    // page's notices and the running id are left as they are, hence Mark() and LastId().
    ZylOpenSDK::sim::Reset();
    VogGUI::sim::ClearNotifications();
    QMutexLocker lock(&m_logMutex);
    // The log test compares lines by position, so it has to start from an empty list.
    m_log.clear();
}

void TestVideoPictures::CallFromPage(const QString &method, const QJsonObject &params)
{
    // window.rpc takes a JavaScript string, and QJsonDocument writes only arrays and objects at
    // the top level. The text is therefore wrapped in an array of one element and the outer
    // brackets are cut off, which leaves a quoted literal with quotes, backslashes and control
    // characters escaped.
    const QString array
        = QString::fromUtf8(QJsonDocument(QJsonArray { CallText(method, params) }).toJson(QJsonDocument::Compact));
    // A single arg() does not search the inserted text for place-holders, so a "%2" inside a
    // device id reaches the page unchanged.
    EvaluateJavaScript(m_browser->page(), QStringLiteral("window.rpc(%1)").arg(array.mid(1).chopped(1)));
}

QStringList TestVideoPictures::Received(int mark, const QString &method)
{
    QStringList texts;
    const QStringList all
        = EvaluateJavaScript(m_browser->page(), QStringLiteral("window.notified.slice(%1)").arg(mark)).toStringList();
    for (const QString &text : all) {
        // Compares the parsed method instead of searching the text, so a notice that merely
        // contains the name in some other member is not counted.
        if (QJsonDocument::fromJson(text.toUtf8()).object().value("method").toString() == method)
            texts << text;
    }
    return texts;
}

QString TestVideoPictures::DecodeFromPage(const QJsonObject &params)
{
    // Taken before the call goes out, so the answer is sure to lie behind the mark.
    const int mark = Mark();
    CallFromPage("DecodePic", params);
    // Looks at all notices since the mark and not just at the next one, because a notice of
    // another method may arrive in between.
    if (!WaitForJavaScript(m_browser->page(),
            QStringLiteral("window.notified.slice(%1).some(t => t.indexOf('PicDecoded') >= 0)").arg(mark),
            kNoticeTimeoutMs))
        return QString();
    const QStringList texts = Received(mark, "PicDecoded");
    // Two answers to one call give an empty string, just as a timeout does. One check for a
    // non-empty text in the caller therefore covers both.
    return texts.size() == 1 ? texts.first() : QString();
}

void TestVideoPictures::WaitPlaying(int pane)
{
    // The pane's record changes when the player's notifications are handled, so the wait has to
    // keep the event loop turning instead of sleeping.
    QTRY_COMPARE_WITH_TIMEOUT(m_view->GetPlayWndInfo(pane).playKind, 0, kNoticeTimeoutMs);
}

// The first notice of the process has id 1, and the views count on from each other: a picture
// of the face view, a closed pane of the live view, another picture.
void TestVideoPictures::videoViewsNumberTheirNoticesTogether()
{
    const int mark = Mark();
    // Fails if a test that produces notices is placed before this one, since the ids checked below
    // are absolute.
    QCOMPARE(mark, 0);
    const QString first = DecodeFromPage(DecodeParams(Base64Of(Encrypted(kPicture, "DEV-7")), "DEV-7"));
    QVERIFY(!first.isEmpty());
    QCOMPARE(QJsonDocument::fromJson(first.toUtf8()).object().value("id").toInt(), 1);
    // Pane 2 was not opened, yet closing it still sends a VideoStatusChanged notice, and that
    // takes id 2.
    QCOMPARE(m_view->CloseVideo(2, false, true, false), 0);
    // Waits for the close notice before the next call, so the order in the array is settled:
    // picture, status, picture.
    QVERIFY(WaitForJavaScript(m_browser->page(), "window.notified.length >= 2", kNoticeTimeoutMs));
    // An empty picData cannot be decrypted into a picture, but it is still answered and so uses up
    // id 3.
    const QString second = DecodeFromPage(DecodeParams(QString(), "DEV-7"));

    QList<int> ids;
    const QStringList all = EvaluateJavaScript(m_browser->page(), "window.notified").toStringList();
    for (const QString &text : all)
        ids << QJsonDocument::fromJson(text.toUtf8()).object().value("id").toInt();
    QCOMPARE(ids, (QList<int> { 1, 2, 3 }));
    QCOMPARE(Received(0, "VideoStatusChanged").size(), 1);
    QCOMPARE(Received(0, "PicDecoded").size(), 2);
    QCOMPARE(m_view->GetModuleType(), 0);
    QCOMPARE(Face()->GetModuleType(), 4);
}

void TestVideoPictures::decodePicAnswersThePage_data()
{
    // "params" is what the page sends and "picture" the bytes it should get back. "snapId" is a
    // text because it is pasted into the expected notice as digits, without quotes.
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("snapId");

    const QString good = Base64Of(Encrypted(kPicture, "DEV-7"));
    QTest::newRow("picture") << DecodeParams(good, "DEV-7") << kPicture << "12";
    // A picture that really is empty gives the same answer as the failures below, so the page
    // cannot tell the two apart by this notice.
    QTest::newRow("empty picture") << DecodeParams(Base64Of(Encrypted(QByteArray(), "DEV-7")), "DEV-7") << QByteArray()
                                   << "12";
    // The picture is encrypted for DEV-7 and decoded as DEV-8. The rest of the call is valid, so
    // the key alone makes it fail.
    QTest::newRow("another device's key") << DecodeParams(good, "DEV-8") << QByteArray() << "12";
    QTest::newRow("invalid Base64") << DecodeParams("%%not*base64%%", "DEV-7") << QByteArray() << "12";
    // Padded Base64 has a length divisible by 4. Cutting 3 characters leaves 4n + 1, a length no
    // encoding produces.
    QTest::newRow("Base64 cut short") << DecodeParams(good.left(good.size() - 3), "DEV-7") << QByteArray() << "12";
    QTest::newRow("no picData") << DecodeParams(QJsonValue(QJsonValue::Undefined), "DEV-7") << QByteArray() << "12";
    QTest::newRow("picData not a text") << DecodeParams(42, "DEV-7") << QByteArray() << "12";
    QTest::newRow("not an encrypted picture") << DecodeParams(Base64Of(kPicture), "DEV-7") << QByteArray() << "12";
    QTest::newRow("over five MiB") << DecodeParams(Base64Of(Encrypted(QByteArray(kMaxPicture + 1, 'p'), "DEV-7")),
        "DEV-7") << QByteArray() << "12";
    // The value is beyond the int maximum of 2147483647 but below 2^53, so a double holds it
    // exactly and every digit has to come back.
    QTest::newRow("snap id beyond int") << DecodeParams(good, "DEV-7", 4102444800123.0) << kPicture << "4102444800123";
    // A snap id that is no whole number becomes 0 while the picture is still decoded: the text
    // "12" is not converted, and 1.5 is not cut to 1.
    QTest::newRow("snap id as text") << DecodeParams(good, "DEV-7", "12") << kPicture << "0";
    QTest::newRow("fractional snap id") << DecodeParams(good, "DEV-7", 1.5) << kPicture << "0";
}

// The notice keeps the page's template to the character; a failure still answers (result
// true) with an empty picture.
void TestVideoPictures::decodePicAnswersThePage()
{
    QFETCH(QJsonObject, params);
    QFETCH(QByteArray, picture);
    QFETCH(QString, snapId);

    // Read before the call, because the answer itself becomes the last notice. Asking the page
    // keeps the rows independent of how many tests ran earlier.
    const int id = LastId() + 1;
    const QString text = DecodeFromPage(params);
    QVERIFY(!text.isEmpty());
    // The template holds a run of six tabs in two places, before "module" and before the closing
    // brace.
    const QString tabs(6, QLatin1Char('\t'));
    // The id fills %1 first. The other three go in with one arg() call, which replaces them in a
    // single pass, so a per cent sign in one value cannot be taken for the place of another.
    const QString expected = QStringLiteral("{ \"async\" :0,\"id\" :%1 ,\"method\" : \"PicDecoded\",\"params\" : "
                                            "{\"picData\":\"%2\",\"snapId\": %3,\"diviceId\" : \"%4\",")
                                 .arg(id)
                                 .arg(Base64Of(picture), snapId, params.value("diviceId").toString())
        + tabs + QStringLiteral("\"module\" : 4,\"type\" :\"match\"},\"result\":true") + tabs + QStringLiteral("}");
    QCOMPARE(text, expected);
    QJsonParseError error;
    const QJsonObject notice = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(QByteArray::fromBase64(notice.value("params").toObject().value("picData").toString().toLatin1()), picture);
}

// Quotes, backslashes, control characters and place-holder texts from the page come back as
// the same strings, and cannot add members to the notice.
void TestVideoPictures::hostileTextsStayInsideTheirStrings()
{
    // The text mixes what JSON must escape (quote, backslash, newline) with a place-holder, a
    // letter that takes two bytes in UTF-8, and U+2028, which older JavaScript does not accept
    // inside a string literal.
    const QString device = QStringLiteral("A\"B\\C%2\n\u00e9\u2028");
    // Pasted in without escaping, this text would close the string and the params object and then
    // add "result":false and a member "x" to the notice.
    const QString type = QStringLiteral("\"},\"result\":false,\"x\":\"%8");
    const QString text = DecodeFromPage(DecodeParams(Base64Of(Encrypted(kPicture, device)), device, 5, type));
    QJsonParseError error;
    const QJsonObject notice = QJsonDocument::fromJson(text.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // QJsonObject returns its keys sorted, so the list is alphabetical and not in the order of the
    // notice.
    QCOMPARE(notice.keys(), (QStringList { "async", "id", "method", "params", "result" }));
    QCOMPARE(notice.value("result").toBool(), true);
    const QJsonObject params = notice.value("params").toObject();
    QCOMPARE(params.keys(), (QStringList { "diviceId", "module", "picData", "snapId", "type" }));
    QCOMPARE(params.value("diviceId").toString(), device);
    QCOMPARE(params.value("type").toString(), type);
    QCOMPARE(QByteArray::fromBase64(params.value("picData").toString().toLatin1()), kPicture);
}

// What the SDK reports is clamped to the buffer, whose unwritten rest is zeros; a failure
// sends no picture even when the SDK wrote one.
void TestVideoPictures::sdkAnswersAreNeverTrustedBeyondTheBuffer()
{
    const QJsonObject params = DecodeParams(Base64Of(Encrypted(kPicture, "DEV-7")), "DEV-7");
    // The script reports success with 6000000 bytes, 757120 more than the buffer of 5242880 holds.
    // It applies to the next decryption, so each call below needs its own.
    ZylOpenSDK::sim::ScriptNextAnswer(0, 6000000);
    QString text = DecodeFromPage(params);
    const QByteArray whole = QByteArray::fromBase64(QJsonDocument::fromJson(text.toUtf8())
                                                        .object()
                                                        .value("params")
                                                        .toObject()
                                                        .value("picData")
                                                        .toString()
                                                        .toLatin1());
    QCOMPARE(whole.size(), kMaxPicture);
    QCOMPARE(whole.left(kPicture.size()), kPicture);
    // kPicture has 332 bytes, so 5242548 zeros have to follow. Anything else there would be memory
    // the decryption did not write.
    QCOMPARE(whole.mid(kPicture.size()), QByteArray(kMaxPicture - kPicture.size(), '\0'));

    // The first pass reports failure (-4) with a plausible length, the second success (0) with a
    // length of -5. Either one alone is enough to leave picData empty while "result" stays true.
    for (const int length : { int(kPicture.size()), -5 }) {
        ZylOpenSDK::sim::ScriptNextAnswer(length < 0 ? 0 : -4, length);
        text = DecodeFromPage(params);
        const QJsonObject notice = QJsonDocument::fromJson(text.toUtf8()).object();
        QCOMPARE(notice.value("result").toBool(), true);
        QCOMPARE(notice.value("params").toObject().value("picData").toString(), QString());
    }
}

void TestVideoPictures::decodePicLogsMaskTheDeviceId()
{
    const QString device = QStringLiteral("SECRETDEV99");
    QVERIFY(!DecodeFromPage(DecodeParams(Base64Of(Encrypted(kPicture, device)), device)).isEmpty());
    // The picture is encrypted for the shorter id but decoded with an X added, so this call takes
    // the failure path. Snap id 77 marks its lines in the log.
    QVERIFY(!DecodeFromPage(DecodeParams(Base64Of(Encrypted(kPicture, device)), device + "X", 77)).isEmpty());
    const QStringList log = Log();
    // The pattern matches both spellings the log uses, "VideoManger" and "VideoMabger", and leaves
    // out lines from other sources.
    const QStringList lines = log.filter(QRegularExpression("VideoMa[nb]ger"));
    const QStringList success = lines.mid(0, 7);
    QCOMPARE(success,
        (QStringList { "1:VideoManger DecryptPictrue  Pictrue snapId[12] diviceId[******] module[4]",
            "2:VideoMabger get source facemanger Pictrue", "3:VideoManger After Decrypt Pictrue",
            "4:VideoManger After Decrypt Pictrue to base64", " 5:VideoManger  make string ",
            " 6:VideoManger response pictrue ", " 7:VideoManger Delete decryptPicData " }));
    // The successful call writes 7 lines and the failed one 8, the extra one being the failure
    // itself. The second call starts at index 7, so index 9 is its third line.
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines.at(9), QString("VideoManger DecryptPictrue  failed Pictrue snapId[77] diviceId[******] "));
    // The second id begins with the first, so searching for the shorter one finds either. The mask
    // is six asterisks for both, although one id has 11 characters and the other 12.
    for (const QString &line : lines)
        QVERIFY2(!line.contains(device), qPrintable(line));
}

void TestVideoPictures::colourDialogAdjustsThePlayingPane()
{
    QVideoColorAdjustCtrl *dialog = m_view->GetColorAdjustCtrl();
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QString("QVideoColorAdjustCtrl"));
    QCOMPARE(dialog->Title(), QString("Video Adjust"));
    auto *bright = dialog->findChild<QSlider *>("m_sliderbright");
    auto *contrast = dialog->findChild<QSlider *>("m_sliderContrast");
    auto *brightLabel = dialog->findChild<QLabel *>("labBrightness");
    auto *reset = dialog->findChild<QPushButton *>("m_BtnDefault");
    QVERIFY(bright && contrast && brightLabel && reset);
    QCOMPARE(bright->maximum(), 128);
    QCOMPARE(bright->value(), 64);

    // The dialog works on the active pane, so pane 0 is made active before it is opened and
    // adjusted.
    m_view->SetActiveWnd(0, false);
    QCOMPARE(m_view->OpenVideo(0, "tok", "CAM1", 0, 1, QString()), 0);
    WaitPlaying(0);
    const int handle = m_view->GetPlayWndInfo(0).playHandle;
    Fluxar::sim::Picture picture;
    QTRY_VERIFY_WITH_TIMEOUT(Fluxar::sim::LastPicture(handle, &picture), kNoticeTimeoutMs);
    // The neutral level is measured, not assumed, so the later comparisons do not depend on how
    // the clip was encoded.
    const int neutral = MeanLevel(picture);

    // A slider moved on the playing pane: the player gets all four values, the record keeps them,
    // and the pictures come out brighter.
    m_view->OnMenuClicked(Video_Menu_VideoAdjust);
    QVERIFY(dialog->isVisible());
    // Cleared after the dialog is open, so the journal holds just what the slider move causes: one
    // call with brightness, contrast, saturation and hue in that order.
    vbl::sim::ClearJournal();
    bright->setValue(100);
    QCOMPARE(SetColorCalls(), (std::vector<std::string> { "100, 64, 64, 64" }));
    QCOMPARE(brightLabel->text(), QString("100"));
    PlayWndInfo info = m_view->GetPlayWndInfo(0);
    QCOMPARE(
        QList<int>({ info.brightness, info.contrast, info.saturation, info.hue }), QList<int>({ 100, 64, 64, 64 }));
    // LastPicture refreshes the picture on every poll, and the && keeps MeanLevel from running
    // when there is none. Frames drawn before the change may still come first, so one look would
    // not do.
    QTRY_VERIFY_WITH_TIMEOUT(
        Fluxar::sim::LastPicture(handle, &picture) && MeanLevel(picture) > neutral + 40, kNoticeTimeoutMs);

    // "Default" goes back to neutral, and sends it again when the sliders stand there already.
    vbl::sim::ClearJournal();
    // The first click takes brightness from 100 to 64. At the second the sliders already stand at
    // 64 and QSlider reports no change, so that call has to come from the button itself.
    QTest::mouseClick(reset, Qt::LeftButton);
    QTest::mouseClick(reset, Qt::LeftButton);
    const std::vector<std::string> calls = SetColorCalls();
    // Guards the index size() - 2 below, which would wrap around with fewer than two entries. More
    // calls are allowed, since moving a slider sends one too.
    QVERIFY(calls.size() >= 2);
    QCOMPARE(calls.back(), std::string("64, 64, 64, 64"));
    QCOMPARE(calls.at(calls.size() - 2), std::string("64, 64, 64, 64"));
    QCOMPARE(bright->value(), 64);
    QCOMPARE(brightLabel->text(), QString("64"));
    QTRY_VERIFY_WITH_TIMEOUT(
        Fluxar::sim::LastPicture(handle, &picture) && qAbs(MeanLevel(picture) - neutral) < 10, kNoticeTimeoutMs);

    // An idle active pane takes nothing; the playing pane's values come back with the dialog.
    contrast->setValue(90);
    m_view->SetActiveWnd(1, false);
    vbl::sim::ClearJournal();
    // Moves the slider with the idle pane 1 active. Its record stays at 64 and the player gets no
    // call, so the 20 exists in the dialog alone.
    bright->setValue(20);
    QVERIFY(SetColorCalls().empty());
    QCOMPARE(m_view->GetPlayWndInfo(1).brightness, 64);
    m_view->SetActiveWnd(0, false);
    // Opening the dialog loads the sliders from the active pane's record: brightness goes from the
    // stray 20 back to 64, and contrast shows the 90 stored earlier.
    m_view->OnMenuClicked(Video_Menu_VideoAdjust);
    QCOMPARE(bright->value(), 64);
    QCOMPARE(contrast->value(), 90);
    dialog->hide();

    // A closed pane is neutral again.
    QCOMPARE(m_view->CloseVideo(0, false, true, false), 0);
    // The record still held contrast 90 before the close, so the 64 found here shows that closing
    // resets it.
    info = m_view->GetPlayWndInfo(0);
    QCOMPARE(QList<int>({ info.brightness, info.contrast, info.saturation, info.hue }), QList<int>({ 64, 64, 64, 64 }));
}

void TestVideoPictures::memoryCheck_data()
{
    QTest::addColumn<bool>("is64Bit");
    QTest::addColumn<long>("workingSetMiB"); // -2: the process's own working set
    QTest::addColumn<bool>("opens");
    QTest::newRow("32-bit over the limit") << false << 1025L << false;
    // The limit itself is allowed: 1024 opens and 1025 does not. A failed query, reported as -1,
    // does not keep the pane from opening either.
    QTest::newRow("32-bit at the limit") << false << 1024L << true;
    QTest::newRow("32-bit, query failed") << false << -1L << true;
    QTest::newRow("64-bit far over the limit") << true << 8192L << true;
    // Uses the real query, so it expects the test program itself to hold no more than 1024 MiB.
    QTest::newRow("32-bit, this process") << false << -2L << true;
}

// Only a 32-bit client holding more than 1024 MiB refuses to open, with its notice.
void TestVideoPictures::memoryCheck()
{
    QFETCH(bool, is64Bit);
    QFETCH(long, workingSetMiB);
    QFETCH(bool, opens);
    m_view->Set64BitOs(is64Bit);
    // A null query puts the view's own measurement back. The -2 is a marker of this table and does
    // not reach the view.
    if (workingSetMiB == -2)
        m_view->SetWorkingSetQuery(nullptr);
    else
        m_view->SetWorkingSetQuery([workingSetMiB]() { return workingSetMiB; });
    const int result = m_view->OpenVideo(3, "tok", "CAM1", 0, 1, QString());
    // Both overrides are undone before the first QCOMPARE, because a failing check returns at once
    // and would otherwise leave them set for the next row.
    m_view->Set64BitOs(LoginSession::Instance()->Is64BitOS());
    m_view->SetWorkingSetQuery(nullptr);
    QCOMPARE(result, opens ? 0 : -1);
    // A refused call leaves the pane without a player, so nothing has to be undone after the -1.
    QCOMPARE(bool(m_view->GetPlayWndInfo(3).pVideoPlay), opens);
    const auto notices = VogGUI::sim::Notifications();
    // init() clears the notices before each row, so the count belongs to this call alone. The
    // check below reads first() only where one notice is expected.
    QCOMPARE(notices.size(), opens ? 0 : 1);
    if (!opens)
        QCOMPARE(notices.first().first, QString("Client Memory Exhaustion!"));
    // Empties pane 3 for the next row; after a refusal there is no player to close.
    m_view->CloseVideo(3, false, true, false);
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated .moc has to be included
// after it for the slots to be found and linked.
QTEST_MAIN(TestVideoPictures)
#include "test_video_pictures.moc"
