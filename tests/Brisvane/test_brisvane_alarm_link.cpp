// The alarm linkage dialog through the real main window and a real page: the page's alarms open
// the dialog with the live video, the recording and the pictures of a test map, 16:9 as the
// demo's; the event panel's handling and redeployment reach the page; the simulated cloud refuses
// a token and the loopback platform gives a fresh one; the alarm page's own alarms show that page;
// logout closes it all; the dialog keeps its own size and place, maximises and restores.
// The X server blends no windows: the floating windows over the video show it around what they
// draw.

#include "BrisvaneTestAccess.h"
#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "PageWindowFixture.h"
#include "RecordingSpeechControl.h"
#include "ScreenShare.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"
#include "WebPageScripts.h"
#include "XStacking.h"

#include "AlarmManage/AlarmLink/AlarmRecordManager.h"
#include "AlarmManage/AlarmLink/AlarmVideoManager.h"
#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "AlarmManage/AlarmLink/QEventInfoWidget.h"
#include "AlarmManage/AlarmLink/QRedeploySearchBox.h"
#include "AlarmManage/AlarmLink/QStayTopWidget.h"
#include "ClientStartup.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/LoginSession.h"
#include "Fluxar/VideoPlay.h"
#include "PublicManager/TranslucentWindow.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/QPlaybar.h"
#include "VogGUI/VogGlobal.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using A = BrisvaneTestAccess;
using pagewindow::Call;

namespace {

constexpr int kStreamTimeoutMs = 30000;
const char *const kUsersPath = "/gateway/membership/store/outer/face/getUserList";
const char *const kTokenPath = "/gateway/device/ombrik/getToken";

// Whether the floating window and the widget (both shown) do not overlap on the screen.
bool Beside(QWidget *floating, QWidget *widget)
{
    const QRect covered(floating->mapToGlobal(QPoint(0, 0)), floating->size());
    return floating->isVisible() && widget->isVisible()
        && !covered.intersects(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// How the screen shows a button drawn as a light glyph on a dark plate: the share of its pixels
// that are the plate, and which way the glyph's point lies (1 right, -1 left, 0 no glyph seen).
struct PlateLook
{
    double plate = 0;
    int points = 0;
    QString Text() const { return QString("plate %1, points %2").arg(plate).arg(points); }
};

PlateLook LookOfPlate(QWidget *button)
{
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    const QImage shown = QGuiApplication::primaryScreen()
                             ->grabWindow(0, origin.x(), origin.y(), button->width(), button->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    PlateLook look;
    if (shown.isNull())
        return look;
    // The plate is dark, or blue under the pointer; never black.
    const auto plateColour = [](QRgb c) {
        return (qRed(c) < 50 && qGreen(c) < 50 && qBlue(c) < 60 && qBlue(c) > 12)
            || (qRed(c) < 90 && qGreen(c) < 130 && qBlue(c) > 200);
    };
    const auto light = [](QRgb c) { return qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180; };
    // The light pixels' mean x per row: a glyph pointing right reaches furthest right in its middle.
    QMap<int, QPair<qint64, int>> rows;
    int plate = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb c = shown.pixel(x, y);
            plate += plateColour(c) ? 1 : 0;
            if (light(c)) {
                rows[y].first += x;
                rows[y].second += 1;
            }
        }
    }
    look.plate = double(plate) / (shown.width() * shown.height());
    if (rows.size() < 5)
        return look;
    const auto meanX = [&rows](int y) { return double(rows[y].first) / rows[y].second; };
    const int top = rows.firstKey();
    const int bottom = rows.lastKey();
    const auto middle = rows.lowerBound((top + bottom) / 2);
    const double reach = meanX(middle.key()) - (meanX(top) + meanX(bottom)) / 2;
    look.points = reach > 1 ? 1 : reach < -1 ? -1 : 0;
    return look;
}

bool ShowsPlate(const PlateLook &look, int points) { return look.plate > 0.6 && look.points == points; }

// A 16:9 JPEG, as the demo's snapshots are.
QByteArray WidePicture()
{
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(0x2f7de1));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG");
    return bytes;
}

// How much wider than 16:9 a picture drawn at this size shows the demo's 16:9 pictures.
double WiderThanSixteenNine(const QSize &drawn)
{
    return drawn.height() > 0 ? (double(drawn.width()) / drawn.height()) / (16.0 / 9.0) : 0;
}

// A rectangle of the screen in the X server's pixels, and back: on a screen of more dots an inch
// than most the client scales its windows.
QRect ServerPixels(const QWidget *window, const QRect &rect)
{
    const QPoint origin = window->screen()->geometry().topLeft();
    const qreal scale = window->devicePixelRatioF();
    return QRect(origin + (rect.topLeft() - origin) * scale, rect.size() * scale);
}

// Where the X server shows a window, in the client's own pixels; empty while it is not shown.
QRect ShownAt(QWidget *window)
{
    const QRect rect = XScreenRect(window);
    const QPoint origin = window->screen()->geometry().topLeft();
    const qreal scale = window->devicePixelRatioF();
    return rect.isEmpty() ? rect : QRect(origin + (rect.topLeft() - origin) / scale, rect.size() / scale);
}

QString SizeText(const QSize &size) { return QString("%1 x %2").arg(size.width()).arg(size.height()); }

bool IsControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLabel *>(widget)
        || qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractScrollArea *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget);
}

// Whether every control shown in the area (button, label, field, list, slider) lies inside it
// and on none of the others; what did not goes to *seen.
bool ControlsFit(QWidget *area, QString *seen)
{
    QList<QPair<QWidget *, QRect>> controls;
    for (QWidget *widget : area->findChildren<QWidget *>()) {
        if (widget->isWindow() || !widget->isVisibleTo(area) || !IsControl(widget))
            continue;
        // A control's own parts (a list's scroll bars, a field's button) go with it.
        bool part = false;
        for (QWidget *up = widget->parentWidget(); up && up != area; up = up->parentWidget())
            part = part || IsControl(up);
        if (!part)
            controls.append(qMakePair(widget, QRect(widget->mapTo(area, QPoint(0, 0)), widget->size())));
    }
    seen->clear();
    for (int i = 0; i < controls.size(); ++i) {
        const QRect place = controls.at(i).second;
        if (!area->rect().contains(place))
            *seen += QString("%1 at %2,%3 %4 x %5 outside %6 x %7; ")
                         .arg(controls.at(i).first->objectName())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(area->width())
                         .arg(area->height());
        for (int j = i + 1; j < controls.size(); ++j) {
            if (place.intersects(controls.at(j).second))
                *seen += controls.at(i).first->objectName() + " on " + controls.at(j).first->objectName() + "; ";
        }
    }
    return seen->isEmpty() && !controls.isEmpty();
}

} // namespace

class TestBrisvaneAlarmLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    // First: the dialog's first alarm, at the size it was made with (an alarm of the alarm page
    // leaves it 10 px taller).
    void opensAtItsOwnSizeAndDrawsNoPictureStretchedWide();
    void messageCentreAlarmPlaysItsVideoRecordAndPictures();
    void handledAlarmRepliesClosesAndSilencesTheBall();
    void redeploymentGoesToAUserOfTheList();
    void refusedTokenIsRefreshedAndThePanePlays();
    void pageAlarmShowsTheAlarmPageWhichClosesTheDialog();
    void logoutClosesTheDialogWithoutAMask();
    void aLaterAlarmShowsItsChannelListFolded();
    void floatingWindowsShowTheVideoAroundTheirPlates();
    void closedMaximisedOpensMaximisedAndOnePressRestores();
    void aReportedGeometryNotItsOwnIsPutBack();
    // Last: it closes the main window.
    void closingTheWindowLeavesTheSavedSize();

private:
    QJsonObject Alarm(const QString &id, bool fromMsgCenter) const;
    void Rpc(const QString &text) { pagewindow::Rpc(*m_window, text); }
    int Mark() { return EvaluateJavaScript(A::m_pBrowser(*m_window)->page(), "window.notified.length").toInt(); }
    QList<QJsonObject> Notices(int mark, const QString &method) { return pagewindow::Notices(*m_window, mark, method); }
    QAlarmLinkDlg *Dialog() { return A::m_pAlarmLinkDlg(*m_window); }
    bool WaitLivePlaying();
    void Press(QWidget *widget) { QTest::mousePress(widget, Qt::LeftButton); }
    void LogIn();

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    std::shared_ptr<SpeechRecord> m_speech = std::make_shared<SpeechRecord>();
    QDateTime m_recordBegin;
};

namespace {

// Once the pane's player knows its picture's size and a second more of video has played, the
// picture surface still fills the pane; what was seen goes to *seen.
bool FillsThePaneOnceSized(VideoManager *view, int index, QString *seen)
{
    Fluxar::VideoPlay *player = view->GetPlayWndInfo(index).pVideoPlay;
    long width = 0;
    long height = 0;
    if (!player || !QTest::qWaitFor([&] { return player->GetPictureSize(&width, &height) && width > 0; }, 20000)) {
        *seen = "the player never knew its picture's size";
        return false;
    }
    const qint64 sized = player->GetFrameTime();
    if (!QTest::qWaitFor([&] { return player->GetFrameTime() >= sized + 1; }, 20000)) {
        *seen = "no second of video after the picture's size was known";
        return false;
    }
    PlayWnd *pane = view->GetPlayWnd(index);
    const QSize surface = pane->GetVideoSize();
    *seen = QString("surface %1 x %2 in a pane of %3 x %4 for a %5 x %6 picture")
                .arg(surface.width())
                .arg(surface.height())
                .arg(pane->width())
                .arg(pane->height())
                .arg(width)
                .arg(height);
    return surface == pane->size();
}

} // namespace

void TestBrisvaneAlarmLink::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    QVERIFY(InstallShippedSplitLayouts(*m_folder));
    QVERIFY(m_folder->installSkin(NIMBREL_SHIPPED_DIR "/Skin"));
    // In English, as the demo shows it: the dialog's texts take their room in it.
    QVERIFY(QDir().mkpath(m_folder->filePath("Language/Language_en")));
    QVERIFY(
        QFile::copy(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm", m_folder->filePath("Language/Language_en/Nimbrel_en.qm")));
    VogGUI::SetSkinVersion("NimbrelBase");
    m_clips.reset(new fluxartest::ClipFolder);
    // The demo's cameras are 16:9.
    QVERIFY(m_clips->SolidClip("door.mp4", "green", 60, 192, 108));
    m_recordBegin = QDateTime::fromSecsSinceEpoch(pagewindow::RecordingsBeginToday() - 120);
    QVERIFY(QDir().mkpath(QString::fromStdString(m_clips->File("records"))));
    QVERIFY(m_clips->SolidClip(
        "records/" + m_recordBegin.toString("yyyyMMdd-HHmmss").toStdString() + ".mp4", "blue", 60, 192, 108));
    m_clips->WriteFile("Devices.json", R"({"rejectTokens": ["zyl-expired"], "devices":[
        {"deviceId":"CAM1","channels":[{"channel":1,"live":"door.mp4","records":"records"}]},
        {"deviceId":"CAM2","channels":[{"channel":0,"live":"door.mp4"}]}]})");

    m_platform.reset(new LoopbackHttpServer);
    m_platform->route(kTokenPath, LoopbackHttpServer::Reply(200, R"({"code": 0, "data": "zyl-fresh"})"));
    m_platform->route(kUsersPath,
        LoopbackHttpServer::Reply(200,
            R"({"code": 0, "data": [{"username": "Ben", "id": 1001}, {"username": "Ann", "id": "u-7"},
                {"username": "Ben", "id": 1002}, {"username": "No id"}]})"));
    m_platform->route("/pic.jpg", LoopbackHttpServer::Reply(200, WidePicture(), { { "Content-Type", "image/jpeg" } }));

    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_clips->File("Devices.json"), "NimbrelAlarmLinkTest", m_platform->url(QString()).toUtf8());
    ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
    BrisvaneCollaborators collaborators = OnScreen(QRect(0, 0, 1280, 1000));
    std::shared_ptr<SpeechRecord> speech = m_speech;
    collaborators.makeSpeechControl = [speech] { return std::make_unique<RecordingSpeechControl>(speech); };
    QVERIFY(pagewindow::StartWindow(m_window, *m_page, std::move(collaborators)));
    LogIn();
    QVERIFY(A::m_bLoggedIn(*m_window));
    QVERIFY(Dialog());
    QVERIFY(Dialog()->VideoView());
}

void TestBrisvaneAlarmLink::cleanupTestCase()
{
    m_window.reset();
    CAlarmSuspendDlg::ReleaseInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
}

void TestBrisvaneAlarmLink::init()
{
    LoginSession::Instance()->SetZylToken("zyl-good");
    m_platform->clearRequests();
    if (Dialog()->isVisible())
        Dialog()->close();
}

void TestBrisvaneAlarmLink::LogIn()
{
    const QJsonArray menus { QJsonObject { { "menuPath", "/alarm/#/client/infoCenter" } } };
    Rpc(Call("NotifyLoginSucc",
        { { "userName", "u" }, { "token", "platform-token" }, { "zylToken", "zyl-good" },
            { "salt", "0123456789abcdef0123456789abcdef" }, { "menuList", menus } }));
    QTRY_VERIFY(A::m_bLoggedIn(*m_window));
}

// The facts of the demo's test alarm, with its channels, its recording and its pictures.
QJsonObject TestBrisvaneAlarmLink::Alarm(const QString &id, bool fromMsgCenter) const
{
    const QDateTime moment = m_recordBegin.addSecs(20);
    return QJsonObject { { "msgType", 1 }, { "alarmType", 1 }, { "fromMsgCenter", fromMsgCenter }, { "id", id },
        { "messageId", id }, { "status", 0 }, { "storeName", "Harbour Street" }, { "storeId", "S-9" },
        { "companyId", 3 }, { "deviceName", "Front door NVR" }, { "devRemark", "NV-4108" }, { "channelName", "Door" },
        { "alarmTypeStr", "Motion detected" }, { "alarmDetail", "Motion after closing time" }, { "handleName", "" },
        { "createTime", QString::number(moment.toMSecsSinceEpoch()) }, { "alarmUserName", "Jane Roe" },
        { "alarmPhoneNumber", "555-0100" }, { "voiceEnable", true }, { "voiceContent", "Motion at the door" },
        { "loopNum", 1 },
        { "videos",
            QJsonArray { QJsonObject { { "deviceId", "CAM1" }, { "channelId", "1" }, { "channelName", "Door" } },
                QJsonObject { { "deviceId", "CAM2" }, { "channelId", "0" }, { "channelName", "Till" } } } },
        { "records",
            QJsonArray { QJsonObject { { "deviceId", "CAM1" }, { "channelId", "1" }, { "channelName", "Door" },
                { "beginTime", QString::number(moment.toMSecsSinceEpoch()) }, { "recordTime", 10 } } } },
        { "pics",
            QJsonArray { QJsonObject { { "alarmUrl", m_platform->url("/pic.jpg?a=1&b=2") } },
                QJsonObject { { "alarmUrl", "javascript:alert(1)" } } } } };
}

bool TestBrisvaneAlarmLink::WaitLivePlaying()
{
    AlarmVideoManager *view = Dialog()->VideoView();
    QElapsedTimer waited;
    waited.start();
    while (view->GetPlayWndInfo(0).playKind != 0 && waited.elapsed() < kStreamTimeoutMs)
        QTest::qWait(50);
    return view->GetPlayWndInfo(0).playKind == 0;
}

void TestBrisvaneAlarmLink::messageCentreAlarmPlaysItsVideoRecordAndPictures()
{
    int mark = Mark();
    Rpc(Call("MsgToFlowCircle", Alarm("A-1", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    QCOMPARE(Dialog()->ShowMode(), 0);
    QVERIFY(WaitLivePlaying());
    QCOMPARE(Dialog()->VideoView()->GetPlayWndInfo(0).deviceId, QString("CAM1"));
    // The picture fills the pane, as every pane does by default.
    QString seen;
    QVERIFY2(FillsThePaneOnceSized(Dialog()->VideoView(), 0, &seen), qPrintable(seen));
    QTRY_COMPARE(Notices(mark, "GetAlarmReadMsg").size(), 1);

    // The store's users come from the platform, signed; a name given twice keeps its later id.
    QVERIFY(m_platform->waitForRequests(1));
    const LoopbackHttpServer::Request users = m_platform->requests().at(0);
    QCOMPARE(users.path, QByteArray(kUsersPath));
    QCOMPARE(users.method, QByteArray("POST"));
    QCOMPARE(QJsonDocument::fromJson(users.body).object(), (QJsonObject { { "companyId", 3 }, { "id", "S-9" } }));
    QCOMPARE(users.header("Authorization"), QByteArray("Bearer platform-token"));
    for (const char *header : { "Content-Signature", "Content-MD5", "timestamp", "nonce", "timeOffset" })
        QVERIFY2(!users.header(header).isEmpty(), header);
    QTRY_COMPARE(Dialog()->EventPanel()->UserMap(), (QMap<QString, QString> { { "Ann", "u-7" }, { "Ben", "1002" } }));

    // The channel list floats over the video; its first row is the playing channel.
    QListWidget *list = Dialog()->StayTopList();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QString("Till"));

    QTRY_VERIFY(Beside(list->window(), Dialog()->VideoView()->GetPlayWnd(0)));

    // The record page plays the linked recording from the alarm moment less its seconds.
    QTest::mouseClick(Dialog()->findChild<QPushButton *>("RecordBtn"), Qt::LeftButton);
    QCOMPARE(Dialog()->CurrentLinkPage(), 1);
    QCOMPARE(list->count(), 1);
    AlarmRecordManager *records = Dialog()->RecordView();
    // Its pane and its whole tool bar lie beside the list, not under it.
    QPlaybar *bar = records->LinkPlaybar();
    QTRY_VERIFY(Beside(list->window(), records->GetPlayWnd(0)) && Beside(list->window(), bar)
        && Beside(Dialog()->EventPanel(), bar));
    QVERIFY(bar->isVisible());
    QVERIFY2(bar->width() >= bar->minimumSizeHint().width(),
        qPrintable(QString("%1 < %2").arg(bar->width()).arg(bar->minimumSizeHint().width())));
    // The dialog stands at the screen's right edge.
    const QRect room = Dialog()->screen()->availableGeometry();
    Dialog()->move(qMax(room.left(), room.right() - 20 - Dialog()->frameGeometry().width()), Dialog()->y());
    const int narrow = Dialog()->width();
    QSignalSpy playing(records, &AlarmRecordManager::sgnPlaybackSuccess);
    emit list->itemClicked(list->item(0));
    QVERIFY(playing.wait(kStreamTimeoutMs));
    // Playing, the bar shows its playback buttons too, all of them, in the room the dialog had:
    // it keeps its size. The line under the bar names the camera and the stretch played.
    QTRY_VERIFY(Beside(Dialog()->EventPanel(), bar) && bar->width() >= bar->minimumSizeHint().width());
    QCOMPARE(Dialog()->width(), narrow);
    const QDateTime moment = m_recordBegin.addSecs(20);
    QCOMPARE(records->SpanText(),
        QString("Door: the recording from %1 to %2")
            .arg(moment.addSecs(-10).toString("yyyy-MM-dd HH:mm:ss"), moment.addSecs(10).toString("HH:mm:ss")));
    // It stays on the screen, and its list with it.
    const QRect frame = Dialog()->frameGeometry();
    QVERIFY2(frame.right() <= room.right() || frame.left() == room.left(),
        qPrintable(QString("dialog %1..%2 on a screen %3..%4")
                       .arg(frame.left())
                       .arg(frame.right())
                       .arg(room.left())
                       .arg(room.right())));
    QTRY_VERIFY(Beside(list->window(), records->GetPlayWnd(0)));
    Fluxar::VideoPlay *player = records->GetPlayWndInfo(0).pVideoPlay;
    QTRY_VERIFY_WITH_TIMEOUT(player->GetFrameTime() > 0, kStreamTimeoutMs);
    QVERIFY(qAbs(player->GetFrameTime() - m_recordBegin.addSecs(10).toSecsSinceEpoch()) <= 2);
    QVERIFY2(FillsThePaneOnceSized(records, 0, &seen), qPrintable(seen));
    records->PauseResume(0, false);
    QVERIFY(records->GetPlayWndInfo(0).paused);
    records->PauseResume(0, false);
    QVERIFY(!records->GetPlayWndInfo(0).paused);

    // The pane's download button hands the played range to the download centre: a file.
    PlayWnd *pane = records->GetPlayWnd(0);
    emit pane->sgnChildActive(pane, SmartWnd_ToolDownload, 0);
    QStringList files;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(files = QDir(m_folder->filePath("Download")).entryList({ "*.mp4" }, QDir::Files)).isEmpty(),
        kStreamTimeoutMs);
    QVERIFY(files.first().contains("Harbour"));
    QTRY_VERIFY_WITH_TIMEOUT(
        m_clips->Decodes(m_folder->filePath("Download/" + files.first()).toStdString()), kStreamTimeoutMs);

    // The pictures: the web one as text of the page, the other the local default picture.
    QTest::mouseClick(Dialog()->findChild<QPushButton *>("PicBtn"), Qt::LeftButton);
    QVERIFY(Dialog()->PictureHtml().contains("src=\"" + m_platform->url("/pic.jpg?a=1&amp;b=2") + "\""));
    QTRY_VERIFY(m_platform->requestCount() >= 2); // the picture was fetched
    QPushButton *previous = Dialog()->findChild<QPushButton *>("PreBtn");
    emit previous->pressed();
    QCOMPARE(Dialog()->PictureIndex(), 1);
    QVERIFY(Dialog()->PictureHtml().isEmpty());
    QCOMPARE(Dialog()->AlarmInfo().pics.at(1).url, Dialog()->DefaultPicture());

    // Closed by its button: the page's mask goes, the alarm and the panes are reset.
    mark = Mark();
    emit Dialog()->findChild<QToolButton *>("pCloseBtn")->pressed();
    QVERIFY(!Dialog()->isVisible());
    QTRY_COMPARE(Notices(mark, "CloseWindowMask").size(), 1);
    QCOMPARE(Notices(mark, "CloseWindowMask").at(0).value("params").toObject(), (QJsonObject { { "isClose", true } }));
    QVERIFY(!Dialog()->VideoView()->GetPlayWndInfo(0).pVideoPlay);
    QVERIFY(!records->GetPlayWndInfo(0).pVideoPlay);
}

void TestBrisvaneAlarmLink::handledAlarmRepliesClosesAndSilencesTheBall()
{
    // Through the ball: it speaks the alarm and hands it to the dialog.
    m_speech->calls.clear();
    const int mark = Mark();
    Rpc(Call("MsgToFlowCircle", Alarm("A-2", false)));
    QTRY_VERIFY(Dialog()->isVisible());
    QTRY_VERIFY(!m_speech->calls.isEmpty());
    QVERIFY(WaitLivePlaying());

    QEventInfoWidget *panel = Dialog()->EventPanel();
    QVERIFY(panel->findChild<QRadioButton *>("doBtn")->isChecked());
    panel->findChild<QTextEdit *>("explainEdit")->setPlainText("Checked, a customer");
    QSignalSpy dealt(Dialog(), &QAlarmLinkDlg::sgnAlarmMessageDealed);
    m_speech->calls.clear();
    Press(panel->findChild<QPushButton *>("OkBtn"));

    QList<QJsonObject> replies;
    QTRY_VERIFY((replies = Notices(mark, "ReplyAlarmMessage")).size() == 1);
    const QJsonObject params = replies.at(0).value("params").toObject();
    QCOMPARE(params.value("status").toInt(), 2);
    QCOMPARE(params.value("sendmessage").toString(), QString("Checked, a customer"));
    QCOMPARE(params.value("alarmElimination").toInt(), 0);
    QCOMPARE(params.value("messageId").toString(), QString("A-2"));
    QCOMPARE(params.value("alarmUserName").toString(), QString("Jane Roe"));
    // The panel's own call after the reply names no alarm any more.
    QCOMPARE(dealt.size(), 2);
    QCOMPARE(dealt.at(0).at(0).toString(), QString("A-2"));
    QCOMPARE(dealt.at(1).at(0).toString(), QString());
    QCOMPARE(m_speech->calls, (QList<SpeechCall> { { QString(), 1, 1, "NULL" } }));

    // A short pause, then the dialog closes and the page's mask goes, after the reply.
    QTRY_VERIFY(!Dialog()->isVisible());
    QList<QJsonObject> masks;
    QTRY_VERIFY((masks = Notices(mark, "CloseWindowMask")).size() == 1);
    QVERIFY(masks.at(0).value("id").toInt() > replies.at(0).value("id").toInt());
}

void TestBrisvaneAlarmLink::redeploymentGoesToAUserOfTheList()
{
    const int mark = Mark();
    Rpc(Call("MsgToFlowCircle", Alarm("A-3", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    QEventInfoWidget *panel = Dialog()->EventPanel();
    QTRY_COMPARE(panel->UserMap().size(), 2);

    QRadioButton *redeploy = panel->findChild<QRadioButton *>("redeployBtn");
    redeploy->click();
    auto *search = panel->findChild<QRedeploySearchBox *>("searchBox");
    QVERIFY(search->isEnabled());
    QTest::keyClicks(search->Field(), "Ben");
    // What the user wrote goes with it, in the key a handling reply carries it in.
    panel->findChild<QTextEdit *>("explainEdit")->setPlainText("Back door checked");
    Press(panel->findChild<QPushButton *>("OkBtn"));
    QList<QJsonObject> redeployed;
    QTRY_VERIFY((redeployed = Notices(mark, "RedeployAlarmMessage")).size() == 1);
    QCOMPARE(redeployed.at(0).value("params").toObject(),
        (QJsonObject { { "messageId", "A-3" }, { "status", 6 }, { "userId", "1002" }, { "action", 1 },
            { "sendmessage", "Back door checked" } }));
    QTRY_VERIFY(!Dialog()->isVisible());
    QTRY_COMPARE(Notices(mark, "CloseWindowMask").size(), 1);
    QVERIFY(Notices(mark, "ReplyAlarmMessage").isEmpty());
}

void TestBrisvaneAlarmLink::refusedTokenIsRefreshedAndThePanePlays()
{
    LoginSession::Instance()->SetZylToken("zyl-expired");
    Rpc(Call("MsgToFlowCircle", Alarm("A-4", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    QVERIFY(WaitLivePlaying());
    bool asked = false;
    for (const LoopbackHttpServer::Request &request : m_platform->requests())
        asked = asked || request.path == kTokenPath;
    QVERIFY(asked);
    QCOMPARE(Dialog()->GetZylToken(), QString("zyl-fresh"));
    QCOMPARE(Dialog()->VideoView()->ReopenPane(), -1);
}

void TestBrisvaneAlarmLink::pageAlarmShowsTheAlarmPageWhichClosesTheDialog()
{
    QTRY_VERIFY_WITH_TIMEOUT(Dialog()->IsPageLoaded(), pagewindow::kLoadTimeoutMs);
    QWebEnginePage *ownPage = Dialog()->OwnPage()->page();
    QVERIFY(WaitForJavaScript(ownPage, "window.channelReady === true", pagewindow::kLoadTimeoutMs));
    const QJsonObject alarm { { "msgType", 1000 }, { "fromMsgCenter", true }, { "messageId", "P-1" },
        { "alarmContent", "Help at the fitting rooms" } };
    int mark = Mark();
    Rpc(Call("MsgToFlowCircle", alarm));
    QTRY_VERIFY(Dialog()->isVisible());
    QCOMPARE(Dialog()->ShowMode(), 1);
    QVERIFY(Dialog()->OwnPage()->isVisible());
    QVERIFY(!Dialog()->findChild<QWidget *>("MainWidget")->isVisible());
    QVERIFY(WaitForJavaScript(ownPage,
        "window.notified.some(t => JSON.parse(t).method === 'AlarmMessageParam' && "
        "JSON.parse(t).params.messageId === 'P-1')",
        kStreamTimeoutMs));

    // A malformed call is dropped; the page's close closes the dialog.
    EvaluateJavaScript(ownPage, R"(window.rpc('{"method":"CloseAlarmWebDlg","id":1}'))");
    QTest::qWait(200);
    QVERIFY(Dialog()->isVisible());
    EvaluateJavaScript(ownPage, R"(window.rpc('{"method":"CloseAlarmWebDlg","id":2,"async":false,"params":{}}'))");
    QTRY_VERIFY(!Dialog()->isVisible());
    QTRY_COMPARE(Notices(mark, "CloseWindowMask").size(), 1);
    Dialog()->SetShowMode(0);
}

void TestBrisvaneAlarmLink::logoutClosesTheDialogWithoutAMask()
{
    const int mark = Mark();
    Rpc(Call("MsgToFlowCircle", Alarm("A-5", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    Rpc(Call("NotifyLoginOut", {}));
    QTRY_VERIFY(!Dialog()->isVisible());
    QTest::qWait(300);
    QVERIFY(Notices(mark, "CloseWindowMask").isEmpty());
}

// An alarm opened from the message centre shows its channel list unfolded; the next one, from the
// ball, shows it folded to its button, with the video beside the button, not a list's width away.
void TestBrisvaneAlarmLink::aLaterAlarmShowsItsChannelListFolded()
{
    Rpc(Call("MsgToFlowCircle", Alarm("A-8", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    QTRY_VERIFY(Dialog()->StayTopList()->isVisible());
    QCOMPARE(Dialog()->StayTopContainer()->width(), 145);
    Dialog()->close();
    QTRY_VERIFY(!Dialog()->StayTopContainer()->isVisible());

    Rpc(Call("MsgToFlowCircle", Alarm("A-9", false)));
    QTRY_VERIFY(Dialog()->isVisible() && Dialog()->StayTopContainer()->isVisible());
    QVERIFY(Dialog()->StayTopList()->isHidden());
    QCOMPARE(Dialog()->StayTopContainer()->width(), 25);
    // The main window came to the front for the ball's alarm; its dialog and the dialog's list
    // stay in front of it.
    QTRY_VERIFY(XStackedAbove(Dialog(), m_window.get()));
    QVERIFY(XStackedAbove(Dialog()->StayTopContainer(), Dialog()));
    PlayWnd *pane = Dialog()->VideoView()->GetPlayWnd(0);
    QTRY_VERIFY(Beside(Dialog()->StayTopContainer(), pane));
    const int gap = pane->mapToGlobal(QPoint(0, 0)).x() - Dialog()->StayTopContainer()->geometry().right();
    QVERIFY2(gap >= 0 && gap <= 10, qPrintable(QString::number(gap)));
}

// The channel list's tab and the picture arrows float over the video as windows of their own: each
// shows its plate with an arrow towards where it takes the user, and the dialog shows around them.
void TestBrisvaneAlarmLink::floatingWindowsShowTheVideoAroundTheirPlates()
{
    // The test's own X server runs no compositing manager: what shows around them is the dialog.
    QVERIFY2(!TranslucentWindow::Blended(), "windows are said to be blended on an X server without a compositor");
    // The main window half off the screen's left edge: the dialog centred over it keeps its left
    // edge, with its title and tabs, on the screen.
    const QRect mainGeometry = m_window->geometry();
    m_window->setGeometry(-600, 100, 900, 800);
    Rpc(Call("MsgToFlowCircle", Alarm("A-10", false)));
    QTRY_VERIFY(Dialog()->isVisible() && Dialog()->StayTopContainer()->isVisible());
    const QRect room = Dialog()->screen()->availableGeometry();
    QVERIFY(m_window->x() + (m_window->width() - Dialog()->width()) / 2 < room.left());
    QVERIFY2(Dialog()->frameGeometry().left() >= room.left(), qPrintable(QString::number(Dialog()->x())));
    QStayTopWidget *container = Dialog()->StayTopContainer();
    auto *tab = container->findChild<QPushButton *>("m_pStayTopListButon");
    QVERIFY(tab && Dialog()->StayTopList()->isHidden());
    QTRY_VERIFY(XStackedAbove(container, Dialog()));

    // Folded: the tab points right, to unfold; above and below it the dialog's own picture shows.
    QTRY_VERIFY2(ShowsPlate(LookOfPlate(tab), 1), qPrintable(LookOfPlate(tab).Text()));
    const QPoint columnTop = Dialog()->mapFromGlobal(container->mapToGlobal(QPoint(0, 0)));
    const QRect above(columnTop, QSize(container->width(), tab->y() - 2));
    const QRect below(columnTop + QPoint(0, tab->geometry().bottom() + 3),
        QSize(container->width(), container->height() - tab->geometry().bottom() - 3));
    QVERIFY(above.height() > 50 && below.height() > 50);
    for (const QRect &column : { above, below })
        QTRY_VERIFY2(
            ShareOnScreen(Dialog(), column) > 0.95, qPrintable(QString::number(ShareOnScreen(Dialog(), column))));

    // Unfolded: the list of channels on its plate, the tab points left, to fold.
    QTest::mouseClick(tab, Qt::LeftButton);
    QTRY_VERIFY(Dialog()->StayTopList()->isVisible() && container->width() == 145);
    QTRY_VERIFY2(ShowsPlate(LookOfPlate(tab), -1), qPrintable(LookOfPlate(tab).Text()));
    QListWidget *list = Dialog()->StayTopList();
    const QRect chosen = list->visualItemRect(list->item(0));
    QTRY_VERIFY2(ScreenPixel(list->viewport()->mapToGlobal(chosen.topLeft() + QPoint(4, 4))) == QColor(0x2f7de1),
        qPrintable(ScreenPixel(list->viewport()->mapToGlobal(chosen.topLeft() + QPoint(4, 4))).name()));
    const QPoint underRows = list->viewport()->mapToGlobal(QPoint(4, list->viewport()->height() - 4));
    QTRY_VERIFY2(ScreenPixel(underRows) == QColor(0x16181d), qPrintable(ScreenPixel(underRows).name()));
    QTest::mouseClick(tab, Qt::LeftButton);
    QTRY_VERIFY(list->isHidden() && container->width() == 25);
    QTRY_VERIFY2(ShowsPlate(LookOfPlate(tab), 1), qPrintable(LookOfPlate(tab).Text()));

    // The picture page's arrows: back at the left, on at the right.
    QTest::mouseClick(Dialog()->findChild<QPushButton *>("PicBtn"), Qt::LeftButton);
    for (const auto &arrow : { qMakePair(QString("PreBtn"), -1), qMakePair(QString("PNextBtn"), 1) }) {
        auto *button = Dialog()->findChild<QPushButton *>(arrow.first);
        QTRY_VERIFY(button->isVisible());
        QTRY_VERIFY2(
            ShowsPlate(LookOfPlate(button), arrow.second), qPrintable(arrow.first + ": " + LookOfPlate(button).Text()));
    }
    Dialog()->close();
    m_window->setGeometry(mainGeometry);
}

// The demo's alarm opens the dialog at its own size, 744 x 436, and the dialog keeps that size on
// every page, also while its recording plays: the record bar and the event panel fit in it, every
// control whole and apart. Each page draws the 16:9 pictures over its pane, at the pane's shape,
// which that size keeps from being a wide band.
void TestBrisvaneAlarmLink::opensAtItsOwnSizeAndDrawsNoPictureStretchedWide()
{
    const QSize own(744, 436);
    Rpc(Call("MsgToFlowCircle", Alarm("S-1", false)));
    QTRY_VERIFY(Dialog()->isVisible() && Dialog()->StayTopContainer()->isVisible());
    QVERIFY(WaitLivePlaying());
    QTRY_COMPARE_WITH_TIMEOUT(Dialog()->size(), own, 20000);
    QString seen;
    QTRY_VERIFY2(ControlsFit(Dialog()->EventPanel(), &seen), qPrintable(seen));
    QList<QPair<QString, QSize>> drawn;
    drawn.append(qMakePair(QString("live"), Dialog()->VideoView()->GetPlayWnd(0)->GetVideoSize()));

    QTest::mouseClick(Dialog()->findChild<QPushButton *>("RecordBtn"), Qt::LeftButton);
    AlarmRecordManager *records = Dialog()->RecordView();
    QSignalSpy playing(records, &AlarmRecordManager::sgnPlaybackSuccess);
    emit Dialog()->StayTopList()->itemClicked(Dialog()->StayTopList()->item(0));
    QVERIFY(playing.wait(kStreamTimeoutMs));
    QTRY_VERIFY2(ControlsFit(records->LinkPlaybar(), &seen), qPrintable(seen));
    QCOMPARE(Dialog()->size(), own);
    drawn.append(qMakePair(QString("recording"), records->GetPlayWnd(0)->GetVideoSize()));

    QTest::mouseClick(Dialog()->findChild<QPushButton *>("PicBtn"), Qt::LeftButton);
    QWebEnginePage *pictures = Dialog()->PictureView()->page();
    QVERIFY(WaitForJavaScript(pictures,
        "document.images.length > 0 && document.images[0].complete && document.images[0].naturalWidth === 320",
        kStreamTimeoutMs));
    const QVariantList picture = EvaluateJavaScript(
        pictures, "(() => { const r = document.images[0].getBoundingClientRect(); return [r.width, r.height]; })()")
                                     .toList();
    QCOMPARE(picture.size(), 2);
    drawn.append(
        qMakePair(QString("pictures"), QSize(qRound(picture.at(0).toDouble()), qRound(picture.at(1).toDouble()))));
    QCOMPARE(Dialog()->size(), own);
    QVERIFY2(ControlsFit(Dialog()->EventPanel(), &seen), qPrintable(seen));

    for (const auto &page : drawn) {
        const double wider = WiderThanSixteenNine(page.second);
        QVERIFY2(wider > 0 && wider <= 1.25,
            qPrintable(QString("%1: drawn at %2, %3 times as wide as 16:9")
                           .arg(page.first, SizeText(page.second))
                           .arg(wider)));
    }
    Dialog()->close();
}

// The maximise button takes the dialog to its largest size centred on the primary screen, with the
// restore picture, and the next press back to its own size centred there. Closed maximised, by its
// cross or by a log-out, the dialog opens maximised for the next alarm, in the same session as in
// the next one, and one press restores it; the size is never written to the settings.
void TestBrisvaneAlarmLink::closedMaximisedOpensMaximisedAndOnePressRestores()
{
    const QString settingsFile = m_folder->filePath("Config.ini");
    const auto savedSize = [&settingsFile] {
        QSettings settings(settingsFile, QSettings::IniFormat);
        return QSize(
            settings.value("AlarmLinkDlg/Width", -1).toInt(), settings.value("AlarmLinkDlg/Height", -1).toInt());
    };
    const QSize saved = savedSize();
    Rpc(Call("MsgToFlowCircle", Alarm("S-2", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize largest = Dialog()->MaxSize() - QSize(20, 20);
    const QRect maximised(
        QPoint((screen.width() - largest.width()) / 2, (screen.height() - largest.height()) / 2), largest);
    const QRect restored(screen.width() / 2 - 372, screen.height() / 2 - 218, 744, 436);
    auto *maximise = Dialog()->findChild<QToolButton *>("MaxBtn");
    const auto seen = [this, maximise] {
        QString text;
        QDebug(&text) << "widget" << Dialog()->geometry() << "server" << ShownAt(Dialog()) << "hasMaximized"
                      << maximise->property("hasMaximized").toBool();
        return text;
    };
    // A window manager answers each new geometry in its own time: once the server shows the
    // client's, no older answer of the manager's is still to come.
    constexpr int kGeometryMs = 20000;
    const auto pressTo = [&](const QRect &expected) {
        QTest::mouseClick(maximise, Qt::LeftButton);
        return QTest::qWaitFor(
            [&] { return Dialog()->geometry() == expected && ShownAt(Dialog()) == expected; }, kGeometryMs);
    };
    for (int round = 0; round < 2; ++round) {
        QVERIFY2(pressTo(maximised) && maximise->property("hasMaximized").toBool(), qPrintable(seen()));
        QVERIFY2(pressTo(restored) && !maximise->property("hasMaximized").toBool(), qPrintable(seen()));
    }

    struct Ending
    {
        const char *how;
        bool byCross;
        bool logOut;
    };
    const Ending endings[] = { { "closed by its cross", true, false }, { "open at a log-out", false, true },
        { "closed by its cross before a log-out", true, true } };
    int alarm = 3;
    for (const Ending &ending : endings) {
        const auto what = [&ending, &seen] { return QString(ending.how) + ": " + seen(); };
        QVERIFY2(pressTo(maximised) && maximise->property("hasMaximized").toBool(), qPrintable(what()));
        if (ending.byCross) {
            QTest::mouseClick(Dialog()->findChild<QToolButton *>("pCloseBtn"), Qt::LeftButton);
            QTRY_VERIFY(!Dialog()->isVisible());
        }
        if (ending.logOut) {
            Rpc(Call("NotifyLoginOut", {}));
            QTRY_VERIFY(!A::m_bLoggedIn(*m_window) && !Dialog()->isVisible());
            LogIn();
        }
        Rpc(Call("MsgToFlowCircle", Alarm(QString("S-%1").arg(alarm++), true)));
        QTRY_VERIFY(Dialog()->isVisible());
        // Centred over the main window, at the size it was closed at.
        QTRY_VERIFY2_WITH_TIMEOUT(
            Dialog()->size() == largest && ShownAt(Dialog()) == Dialog()->geometry(), qPrintable(what()), kGeometryMs);
        QVERIFY2(maximise->property("hasMaximized").toBool(), qPrintable(what()));
        QVERIFY2(pressTo(restored) && !maximise->property("hasMaximized").toBool(), qPrintable(what()));
    }
    QCOMPARE(savedSize(), saved);
    Dialog()->close();
}

// A window manager busy with other work reports a place or size it was asked for before the
// dialog's last one, or the place of the new frame it put the window into before placing it: the
// dialog puts back its own. Hidden, told of the maximised size it had before its restore, it
// opens for the next alarm at its own size with the maximise picture; shown, told of the screen's
// top-left, it stays where the server shows it, its channel list beside it.
void TestBrisvaneAlarmLink::aReportedGeometryNotItsOwnIsPutBack()
{
    Rpc(Call("MsgToFlowCircle", Alarm("G-1", true)));
    QTRY_VERIFY(Dialog()->isVisible() && Dialog()->StayTopContainer()->isVisible());
    auto *maximise = Dialog()->findChild<QToolButton *>("MaxBtn");
    if (maximise->property("hasMaximized").toBool())
        QTest::mouseClick(maximise, Qt::LeftButton);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize largest = Dialog()->MaxSize() - QSize(20, 20);
    const QRect maximised(
        QPoint((screen.width() - largest.width()) / 2, (screen.height() - largest.height()) / 2), largest);
    QStayTopWidget *stayTop = Dialog()->StayTopContainer();
    // What the server shows of the dialog and its channel list, and what the dialog believes.
    const auto seen = [this, maximise, stayTop] {
        QString text;
        QDebug(&text) << "widget" << Dialog()->geometry() << "server" << ShownAt(Dialog()) << "list" << ShownAt(stayTop)
                      << "hasMaximized" << maximise->property("hasMaximized").toBool();
        return text;
    };
    const auto atItsOwn = [&](const QRect &own) {
        return Dialog()->geometry() == own && ShownAt(Dialog()) == own
            && ShownAt(stayTop).topLeft() == own.topLeft() + QPoint(8, 78)
            && !maximise->property("hasMaximized").toBool();
    };
    // The window manager answers in its own time; once the server shows the dialog where it
    // believes it is, it has.
    constexpr int kGeometryMs = 20000;
    QTRY_VERIFY2_WITH_TIMEOUT(ShownAt(Dialog()) == Dialog()->geometry(), qPrintable(seen()), kGeometryMs);

    // Reports of the window system reach the dialog as events of its own.
    struct Reports : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && event->spontaneous())
                ++count;
            return false;
        }
    } reports;
    Dialog()->installEventFilter(&reports);

    Dialog()->close();
    QTRY_VERIFY(!Dialog()->isVisible());
    QVERIFY(XReportGeometry(Dialog(), ServerPixels(Dialog(), maximised)));
    QTRY_VERIFY(reports.count > 0);
    Rpc(Call("MsgToFlowCircle", Alarm("G-2", true)));
    QTRY_VERIFY(Dialog()->isVisible() && stayTop->isVisible());
    const QRect own = Dialog()->geometry();
    QVERIFY2(own.size() == QSize(744, 436), qPrintable(seen()));
    QTRY_VERIFY2_WITH_TIMEOUT(atItsOwn(own), qPrintable(seen()), kGeometryMs);

    reports.count = 0;
    QVERIFY(XReportGeometry(Dialog(), ServerPixels(Dialog(), QRect(screen.topLeft(), own.size()))));
    QTRY_VERIFY(reports.count > 0);
    QTRY_VERIFY2_WITH_TIMEOUT(atItsOwn(own), qPrintable(seen()), kGeometryMs);
    Dialog()->removeEventFilter(&reports);
    Dialog()->close();
}

// The dialog's size in the settings is the deployment's: a size the dialog took in a session (a
// page alarm's, or one the user dragged) is not the size the next start opens at.
void TestBrisvaneAlarmLink::closingTheWindowLeavesTheSavedSize()
{
    const QString settingsFile = m_folder->filePath("Config.ini");
    const auto settingsText = [&settingsFile] {
        QFile file(settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    };
    Rpc(Call("MsgToFlowCircle", Alarm("S-4", true)));
    QTRY_VERIFY(Dialog()->isVisible());
    Dialog()->resize(Dialog()->size() + QSize(60, 40));
    QTRY_COMPARE(Dialog()->size(), QSize(804, 476));
    const QByteArray before = settingsText();
    m_window.reset();
    QCOMPARE(QString::fromUtf8(settingsText()), QString::fromUtf8(before));
}

QTEST_MAIN(TestBrisvaneAlarmLink)
#include "test_brisvane_alarm_link.moc"
