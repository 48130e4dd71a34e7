// The cruise editor end to end: presets checked on a panel of a playing PTZ camera, the cruise
// handler programming the simulated camera and storing the plan on the loopback https server, the
// platform's answer coming back to the editor, the panel and the cruise row.

#include "CommonModule/LocalConfig.h"
#include "CommonModule/RequestSigner.h"
#include "Fluxar/DeviceControl.h"
#include "LoopbackHttpServer.h"
#include "PtzCameraStand.h"
#include "PtzCtrl/CruisePointWidget.h"
#include "PtzCtrl/CruiseWidget.h"
#include "PtzCtrl/NewPtzCtrl/CPtzCruiseControl/CPtzP2pCruiseOperation.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "SigningOracle.h"
#include "TempProgramFolder.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogDialog.h"
#include "vbl/CallJournal.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

#include <memory>

namespace {

// The JSON literals below spell the same device id out as DOME, so a change here has to be made in
// them and in Programmed too.
const char kDevice[] = "DOME";
const char kToken[] = "platform-token-27";
const char kPlan[] = "/gateway/device/cruise/presetPlan";
// The signer under test gets this key in initTestCase and the oracle recomputes with it in
// VerifySigned. Both sides must use the same text or the signature checks fail.
const char kSigningKey[] = "cruise-salt-27";

// Puts the text unquoted into the success envelope, so the argument must already be valid JSON,
// such as an object or an array.
QString Data(const QString &data) { return QString(R"({"success":true,"data":%1})").arg(data); }

QString Preset(int id, const QString &code, const QString &name)
{
    // The code and the name go in with one two-argument call, so a percent sign inside the code is
    // not taken for another place marker.
    return QString(R"({"channelId":"1","deviceId":"DOME","id":%1,"pointCode":"%2","pointName":"%3"})")
        .arg(id)
        .arg(code, name);
}

// A (id 11, camera preset 1), B (12, 2), C (13, 3); D (19, 9) is listed but the camera lacks it.
QString ListedPresets(bool withMissing)
{
    return Data("[" + Preset(11, "1", "A") + "," + Preset(12, "2", "B") + "," + Preset(13, "3", "C")
        + (withMissing ? "," + Preset(19, "9", "D") : QString()) + "]");
}

QString PlanReply(int id, const QString &number, const QString &name)
{
    // Name fills the second marker and number the third, the reverse of the parameter order. The
    // preset list in the answer is empty, so presets found later in a panel record cannot have
    // come from this reply.
    return Data(QString(R"({"channelId":"1","deviceId":"DOME","id":%1,"isEnableCruise":0,"name":"%2","number":"%3",)"
                        R"("pointPlanPrePointRels":[]})")
                    .arg(id)
                    .arg(name, number));
}

// Preset id -> position.
Cruiset_Info_t Loaded(const QString &number, const QString &name, int id, const QMap<int, int> &positions)
{
    // Maps platform ids to camera preset numbers. An id missing here gets an empty pointCode and
    // the name "P".
    static const QMap<int, QString> codes { { 11, "1" }, { 12, "2" }, { 13, "3" }, { 19, "9" }, { 99, "7" } };
    Cruiset_Info_t cruise;
    cruise.id = id;
    cruise.number = number;
    cruise.name = name;
    cruise.deviceId = kDevice;
    cruise.channelId = 1;
    // The map runs by ascending id and the record is keyed by id too, so the running order of the
    // cruise lives in the position field alone.
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        Prepoint_Info_t preset;
        preset.id = it.key();
        preset.pointCode = codes.value(it.key());
        preset.pointName = "P" + preset.pointCode;
        preset.position = it.value();
        cruise.presets.insert(it.key(), preset);
    }
    return cruise;
}

// The device commands that program camera cruise 'number': 38, then 36 per preset.
QStringList Programmed(int number, const QList<int> &presets)
{
    // Programmed(3, {1, 3}) gives "DOME, 38, 1, 3, 0, 0, 0", then "DOME, 36, 1, 3, 1, 0, 0" and
    // "DOME, 36, 1, 3, 3, 0, 0". The presets keep the order of the list, so a comparison with the
    // journal checks the order as well.
    QStringList commands { QString("DOME, 38, 1, %1, 0, 0, 0").arg(number) };
    for (int preset : presets)
        commands << QString("DOME, 36, 1, %1, %2, 0, 0").arg(number).arg(preset);
    return commands;
}

// Collects the message box texts gathered since init cleared them, so a later call in the same
// test returns the earlier boxes too. Pending events are handled first, to let a box that is still
// queued come up.
QStringList BoxTexts()
{
    QCoreApplication::processEvents();
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts << box.text;
    return texts;
}

// Collects the first part of each notification since init. Unlike BoxTexts it handles no events,
// so the caller must have let the event loop run if the notice comes later.
QStringList Toasts()
{
    QStringList texts;
    for (const auto &notice : VogGUI::sim::Notifications())
        texts << notice.first;
    return texts;
}

// Sends a press with no release, so no click follows. The edit button of a cruise row opens its
// editor on the press itself, and sendEvent returns after that has happened.
void Press(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Types the text key by key, as a keyboard of any script would.
void Type(QWidget *widget, const QString &text)
{
    // The key code stays unknown and the character travels as the event's text, so the field must
    // judge the text. One event per character lets it refuse one and still take the next.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Finds a preset's check box by the dynamic property "ponitCode", whose spelling must match the
// editor's. Boxes without the property, such as the select-all box, read as empty text and match
// no number. Act uses the result unchecked, so a code in its actions must be listed in the editor.
QCheckBox *Box(QCruiseSetWidget *editor, const QString &code)
{
    for (QCheckBox *box : editor->findChildren<QCheckBox *>()) {
        if (box->property("ponitCode").toString() == code)
            return box;
    }
    return nullptr;
}

// Row texts top to bottom: the preset numbers.
QString RowCodes(QCruiseSetWidget *editor)
{
    QStringList codes;
    for (CruisePointWidget *row : editor->PointRows())
        codes << row->GetPrepointInfo().pointCode;
    return codes.join(',');
}

// Runs the actions on the editor: "+3" checks preset 3, "-3" clears it, "x3" deletes its row,
// "all" / "none" the select-all box, "clear" the delete-all button.
void Act(QCruiseSetWidget *editor, const QStringList &actions)
{
    // setChecked signals only a change of state, so "+1" on a box that is already checked does
    // nothing. Order matters for this reason: "-1" then "+1" takes the row away and adds it again
    // at the end.
    auto *all = editor->findChild<QCheckBox *>("chkAll");
    for (const QString &action : actions) {
        if (action == "all" || action == "none") {
            all->setChecked(action == "all");
        } else if (action == "clear") {
            editor->findChild<QPushButton *>("btnDeletAll")->click();
        } else if (action.startsWith('x')) {
            for (CruisePointWidget *row : editor->PointRows()) {
                if (row->GetPrepointInfo().pointCode == action.mid(1))
                    row->findChild<QPushButton *>("btnDeletePoint")->click();
            }
        } else {
            // The sign chooses the state and the rest is the preset number: "+9" checks preset 9,
            // "-9" clears it.
            Box(editor, action.mid(1))->setChecked(action.startsWith('+'));
        }
    }
}

// Recomputes both values from the request as it arrived. Nonce and timestamp differ from run to
// run, so they are read from the headers instead of being expected. A failed comparison returns
// from this helper and marks the test failed, but the calling test goes on.
void VerifySigned(const LoopbackHttpServer::Request &request)
{
    const QString md5 = SigningOracle::contentMd5(QString::fromLatin1(kSigningKey), request.body);
    QCOMPARE(QString::fromLatin1(request.header("Content-MD5")), md5);
    QCOMPARE(request.header("Content-Signature"),
        SigningOracle::signature(QString::fromLatin1(kSigningKey), QString::fromLatin1(request.header("nonce")),
            QString::fromLatin1(request.header("timestamp")), md5));
}

using Positions = QMap<int, int>; // preset id -> position

} // namespace

// Drives the real panel, editor and cruise handler against a simulated camera and a loopback
// platform. A press on OK goes from the editor through the panel's signal to the handler, which
// programs the camera first and sends the plan to the server after that; the answer then travels
// back to the editor, the panel and the row. The camera and the server live for the whole run,
// while init builds a new panel and handler for each test row and sets the replies. The route
// handler reads those replies under m_replyLock.
class TestPtzCruiseEditor : public QObject
{
    Q_OBJECT
private slots:
    // The order counts: the server must be running before its address can go into Localcfg.ini,
    // and the folder must be current before the code under test looks for its settings there. The
    // camera is started last and then given its presets.
    void initTestCase()
    {
        VogGUI::sim::SetDefaultMessageBoxAnswer(1024);
        m_server.reset(new LoopbackHttpServer(LoopbackHttpServer::Https));
        m_server->trustInDefaultConfiguration();
        // Looks the answer up by HTTP method when the request arrives, so replies set by a test
        // hold for the requests after that. The lock is needed because the test changes these maps
        // while the server may be answering.
        m_server->route(kPlan, [this](const LoopbackHttpServer::Request &request) {
            QMutexLocker lock(&m_replyLock);
            LoopbackHttpServer::Reply reply(200, m_replies.value(request.method));
            reply.delayMs = m_delays.value(request.method);
            // A gate holds back changes alone. The GET for the cruise list passes, which lets
            // repliesFollowTheirRequests see the list arrive while a create is still held.
            if (request.method != "GET")
                reply.gate = m_changeGate;
            return reply;
        });
        m_folder.reset(new TempProgramFolder);
        m_folder->writeFile("Localcfg.ini", QStringLiteral("[URL]\nPlatformUrl=%1\n").arg(m_server->url("")).toUtf8());
        QVERIFY(QDir::setCurrent(m_folder->path()));
        RequestSigner::Instance()->SetKey(QString::fromLatin1(kSigningKey));
        QVERIFY(m_stand.Start(kDevice, "admin", "pw"));

        // The camera stores presets 1, 2 and 3 at three places.
        CPtzP2pCruiseOperation handler;
        // A throwaway handler with the good password is enough here, since the presets stay in the
        // simulated camera for the tests that follow.
        handler.SetDeviceInfo(Channel("pw"));
        // QTRY_COMPARE repeats the call until it returns 1, so a command may be sent more than
        // once. That does no harm to the tests, as init clears the journal. Preset 9 is left out
        // on purpose of storeFailures, which needs one the camera lacks.
        for (int preset : { 1, 2, 3 })
            QTRY_COMPARE(handler.sendPtzExtControl(kDevice, 11, 1, 0, preset, 0, false, true), 1);
    }

    void cleanupTestCase()
    {
        m_stand.Stop();
        m_server.reset();
    }

    // Gives each test row an empty cruise list, four listed presets and default answers: a create
    // returns id 70 and a change returns id 42 under the name "Renamed". Tests that need other
    // answers call SetReplies or Gated afterwards.
    void init()
    {
        VogGUI::sim::ClearShownBoxes();
        VogGUI::sim::ClearNotifications();
        SetReplies(PlanReply(70, "0", "Tour"), PlanReply(42, "3", "Renamed"), 0);
        {
            // SetReplies leaves the gate alone, so one set by an earlier test would still hold
            // this test's changes. The lock is taken in its own block, after SetReplies has
            // released the same mutex.
            QMutexLocker lock(&m_replyLock);
            m_changeGate.reset();
        }
        m_panel.reset(new QPtzControlEx2(nullptr, QString()));
        m_panel->SetMediaLibrary(m_stand.Library(), m_stand.Library()->InitDeviceControl(), m_stand.View());
        m_panel->SetAccountType(3);
        // The panel gets the account separately from the handler. A test can therefore give one of
        // them a bad password and leave the other able to log in.
        m_panel->OnSetVideoInfo(3, kDevice, 1, "admin", "pw", "t", 0);
        m_handler.reset(new CPtzP2pCruiseOperation);
        m_handler->SetListener(m_panel.get());
        m_handler->SetDeviceInfo(Channel("pw"));
        // As the handler manager: the current pane's channel, the request handled within the emission.
        connect(m_panel.get(), &QPtzControlEx2::sgnCruiseControl, m_handler.get(),
            [this](QCruiseSetWidget *editor, Cruiset_Info_t &info, int type) {
                // The record comes by reference, so the channel written here is also seen by the
                // editor that sent the signal. Requests of type 3 keep the channel they came with.
                if (type != 3)
                    info.channelId = 1;
                m_handler->CruiseControl(editor, info, type);
            });
        // Feeds the preset list straight to the panel, with no request to the server. It holds
        // four presets although the camera knows three.
        m_panel->getHttpPrepointInfoResult(ListedPresets(true), 1);
        QCOMPARE(m_panel->Prepoints().size(), 4);
        // Cleared last, so that traffic and device commands from the set-up do not count in the
        // tests' comparisons.
        m_server->clearRequests();
        vbl::sim::ClearJournal();
    }

    void cleanup()
    {
        // The handler has the panel as its listener, so it goes first. The short wait runs the
        // event loop, which lets queued calls and deferred deletions finish before the next init.
        m_handler.reset();
        m_panel.reset();
        QTest::qWait(50);
    }

    // Presets join the cruise in checking order, whatever their places in the list; the camera
    // gets them in that order and the signed plan their positions, by ascending preset id. The
    // platform's answer reaches the editor after OK, while it waits hidden, and gives the panel
    // its new row.
    void composeNewCruise_data()
    {
        // The four columns follow one cruise through its stages: what is done in the editor, the
        // rows it shows, the presets the camera gets and the relations in the request body.
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<int>>("camera");
        QTest::addColumn<QString>("rels");
        // Checked as 3, 1, 2, the presets take positions 1, 2 and 3. The body lists them by id
        // instead: 11 (preset 1) has sort 2, 12 (preset 2) has sort 3 and 13 (preset 3) has sort
        // 1.
        QTest::newRow("C, A, B") << QStringList { "+3", "+1", "+2" } << "3,1,2" << QList<int> { 3, 1, 2 }
                                 << R"([{"pointId":11,"sort":2},{"pointId":12,"sort":3},{"pointId":13,"sort":1}])";
        // Clearing preset 1 leaves 3, 2, and checking it again appends it, giving 3, 2, 1. Preset
        // 2 moves up from sort 3 to sort 2.
        QTest::newRow("A checked again goes last")
            << QStringList { "+3", "+1", "+2", "-1", "+1" } << "3,2,1" << QList<int> { 3, 2, 1 }
            << R"([{"pointId":11,"sort":3},{"pointId":12,"sort":2},{"pointId":13,"sort":1}])";
        // With row 3 gone the others move up, so the stored positions start at 1 again and have no
        // gap.
        QTest::newRow("a row deleted") << QStringList { "+3", "+1", "+2", "x3" } << "1,2" << QList<int> { 1, 2 }
                                       << R"([{"pointId":11,"sort":1},{"pointId":12,"sort":2}])";
        // "all" leaves rows 2 and 3 where they are and adds the missing presets after them. Preset
        // 9 is cleared again because the camera lacks it and the store would fail.
        QTest::newRow("select all after two")
            << QStringList { "+2", "+3", "all", "-9" } << "2,3,1" << QList<int> { 2, 3, 1 }
            << R"([{"pointId":11,"sort":3},{"pointId":12,"sort":1},{"pointId":13,"sort":2}])";
        // Works only if the delete-all button also unchecks the boxes: setChecked(true) on a box
        // still checked would signal nothing and no row would come back.
        QTest::newRow("delete all, then two")
            << QStringList { "all", "clear", "+2", "+1" } << "2,1" << QList<int> { 2, 1 }
            << R"([{"pointId":11,"sort":2},{"pointId":12,"sort":1}])";
    }
    void composeNewCruise()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, rows);
        QFETCH(QList<int>, camera);
        QFETCH(QString, rels);
        // The 400 ms delay leaves time to look at the editor between the press on OK and the
        // platform's answer.
        SetReplies(PlanReply(70, "0", "Tour"), QString(), 400);
        // A QPointer turns null when its object is deleted, which is how the test tells a hidden
        // editor from one that is gone.
        QPointer<QCruiseSetWidget> editor = OpenNewCruise();
        QVERIFY(editor);
        QPointer<QWidget> dialog = editor->window();
        QCOMPARE(qobject_cast<VogGUI::VogDialog *>(dialog.data())->Title(), QString("New Cruise"));
        QCOMPARE(editor->findChild<QLineEdit *>("lineEditNum")->text(), QString("0"));
        QCOMPARE(editor->findChild<QLineEdit *>("lineEditName")->text(), QString("New Cruise"));
        QVERIFY(editor->PointRows().isEmpty());

        Act(editor, actions);
        QCoreApplication::processEvents();
        QCOMPARE(RowCodes(editor), rows);
        editor->findChild<QLineEdit *>("lineEditName")->setText("Tour");
        editor->findChild<QPushButton *>("btnOk")->click();

        QStringList expected = Programmed(0, camera);
        // Compared straight after the click with no waiting, so the camera must have been
        // programmed within the click itself.
        QCOMPARE(ExtCommands(), expected);
        // Reads back what the simulated camera stored, as the journal shows the commands sent and
        // not their effect.
        QCOMPARE(Fluxar::sim::CruisePresets(kDevice, 1, 0), std::vector<int>(camera.begin(), camera.end()));
        QVERIFY(BoxTexts().isEmpty());
        // Out of sight but alive until the platform answers.
        QVERIFY(editor);
        QVERIFY(editor->IsWaitingForReply());
        QVERIFY(!dialog->isVisible());
        // The panel must not list the cruise yet: its id is known only once the platform has
        // answered.
        QVERIFY(m_panel->Cruises().isEmpty());

        QVERIFY(m_server->waitForRequests(1));
        const LoopbackHttpServer::Request sent = m_server->requests().at(0);
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray(kPlan));
        QVERIFY(sent.query.isEmpty());
        // The whole body is compared as text, so the order of the keys counts as well. A new
        // cruise carries no id; the change in modifyCruise does.
        QCOMPARE(QString::fromUtf8(sent.body),
            QString(R"({"channelId":"1","deviceId":"DOME","name":"Tour","number":"0","pointPlanPrePointRels":%1})")
                .arg(rels));
        QCOMPARE(sent.header("Authorization"), QByteArray("Bearer ") + kToken);
        // The names are passed in one order and expected back in the order they were sent, with
        // Accept-Language ahead of Authorization.
        QCOMPARE(sent.headerOrder({ "Content-Type", "Authorization", "Accept-Language", "Content-Signature",
                     "Content-MD5", "timestamp", "nonce" }),
            QList<QByteArray>({ "Content-Type", "Accept-Language", "Authorization", "Content-Signature", "Content-MD5",
                "timestamp", "nonce" }));
        QVERIFY(!sent.hasHeader("timeOffset"));
        VerifySigned(sent);

        QTRY_VERIFY(!dialog);
        QCOMPARE(m_panel->Cruises().size(), 1);
        const Cruiset_Info_t saved = m_panel->Cruises().at(0);
        QCOMPARE(saved.id, 70);
        QCOMPARE(saved.name, QString("Tour"));
        // The platform's answer held an empty preset list, so these presets come from what was
        // composed in the editor.
        QCOMPARE(saved.presets.size(), camera.size());
        QCOMPARE(m_panel->CruiseRows().size(), 1);
        QCOMPARE(m_panel->CruiseRows().at(0)->GetCruiseInfo().id, 70);
    }

    // OK's checks, in order, each a notice that keeps the editor open and sends nothing.
    void okChecks_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("emitted");
        // A successful OK emits these in this order: the store request, then the changed record,
        // then the close.
        const QStringList saved { "store", "record", "close" };
        // The name is empty too, so the running notice shows that this check comes before the one
        // for the name.
        QTest::newRow("cruising comes first") << false << true << "" << QStringList() << true
                                              << " Is currently cruising,please stop cruising fisrt! " << QStringList();
        QTest::newRow("no name") << true << false << "" << QStringList { "+1", "+2" } << true
                                 << " please input Err_PtzCtrl_Err_UncompleteNumAndName! " << QStringList();
        QTest::newRow("one preset") << true << false << "Tour" << QStringList { "+1" } << true
                                    << "the preset point must be equal or greater than 2 ! " << QStringList();
        // Both the count and the name are wrong here. The notice about the count shows that it is
        // checked before the characters.
        QTest::newRow("no preset, bad name too")
            << true << false << "a%b" << QStringList() << true << "the preset point must be equal or greater than 2 ! "
            << QStringList();
        // The field filters typed keys, but setText does not pass through that filter. This is how
        // a percent sign can reach the check made on OK.
        QTest::newRow("forbidden character") << true << false << "a%b" << QStringList { "+1", "+2" } << true
                                             << " the cruise no support of %&\\<>'^\" " << QStringList();
        QTest::newRow("name of another cruise") << true << false << "Back" << QStringList { "+1", "+2" } << true
                                                << " CruiseName can't be repeat! " << QStringList();
        // The cruise is itself the "Back" on the panel with id 42, so the search for repeated
        // names must leave out the edited cruise.
        QTest::newRow("own name kept") << false << false << "Back" << QStringList() << true << "" << saved;
        // Without a panel there is nothing to send the store request through, so OK just closes
        // the editor.
        QTest::newRow("no panel") << true << false << "Tour" << QStringList { "+1", "+2" } << false << ""
                                  << QStringList { "close" };
    }
    void okChecks()
    {
        QFETCH(bool, add);
        QFETCH(bool, running);
        QFETCH(QString, name);
        QFETCH(QStringList, checked);
        QFETCH(bool, panel);
        QFETCH(QString, box);
        QFETCH(QStringList, emitted);
        // Puts cruise 42, "Back", on the panel, for the check on repeated names to find.
        m_panel->getHttpCruiseInfoResult(Data(
            R"([{"channelId":"1","deviceId":"DOME","id":42,"name":"Back","number":"3","isEnableCruise":0,"pointPlanPrePointRels":[]}])"));
        QCruiseSetWidget editor(nullptr, add);
        editor.SetPrepointList(m_panel->Prepoints());
        // The edited cruise brings two presets, enough for OK's minimum, so its rows need not
        // check any. The new one starts with none and depends on the column "checked".
        Cruiset_Info_t cruise = add ? Loaded("1", "x", 0, {}) : Loaded("3", "Back", 42, { { 11, 1 }, { 12, 2 } });
        cruise.running = running;
        editor.SetCruiseInfo(cruise);
        if (panel)
            editor.SetPtzPanel(m_panel.get());
        Act(&editor, checked);
        editor.findChild<QLineEdit *>("lineEditName")->setText(name);
        QStringList got;
        connect(&editor, &QCruiseSetWidget::sgnAddPrepointToCruise, this,
            [&](QCruiseSetWidget *sender, Cruiset_Info_t &, int type) {
                // These comparisons return from the lambda alone. If one fails, "store" is not
                // recorded and the comparison at the end fails too.
                QCOMPARE(sender, &editor);
                QCOMPARE(type, add ? 1000 : 1001);
                got << "store";
            });
        connect(&editor, &QCruiseSetWidget::sgnSetCruiseInfo, this, [&] { got << "record"; });
        connect(&editor, &QCruiseSetWidget::sgnCloseDialog, this, [&] { got << "close"; });
        editor.findChild<QPushButton *>("btnOk")->click();
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList { box });
        QCOMPARE(got, emitted);
    }

    // The name field takes letters of any script, digits and _-@#(), says so at the field when it
    // leaves a character out, and stops at 20 characters.
    void nameField()
    {
        QCruiseSetWidget editor(nullptr, true);
        editor.show();
        auto *name = editor.findChild<QLineEdit *>("lineEditName");
        Type(name, "Gate-1_@#(x)");
        QCOMPARE(name->text(), QString("Gate-1_@#(x)"));
        QVERIFY(!QToolTip::isVisible());
        name->clear();
        // The two Chinese letters pass, the three signs are dropped, and the "a" after them is
        // still taken: one refused character does not stop the input.
        Type(name, QString::fromUtf8("北门%&<a"));
        QCOMPARE(name->text(), QString::fromUtf8("北门a"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("A name takes only letters, digits and _ - @ # ( )"));
        name->clear();
        // These are 21 letters, so the last one, "u", is dropped.
        Type(name, "abcdefghijklmnopqrstu");
        QCOMPARE(name->text(), QString("abcdefghijklmnopqrst"));
        QVERIFY(editor.findChild<QLineEdit *>("lineEditNum")->isReadOnly());

        // The header's texts show whole and apart whatever the font.
        const auto *all = editor.findChild<QCheckBox *>("chkAll");
        const auto *added = editor.findChild<QLabel *>("label_3");
        QVERIFY(all->width() >= all->sizeHint().width() && added->width() >= added->sizeHint().width());
        QVERIFY(added->geometry().left() > all->geometry().right());
        QCOMPARE(all->pos(), QPoint(320, 10));
    }

    // A loaded cruise shows its rows by position and stores positions 1, 2, ... in that order; of
    // two presets at one position the larger id stays; a preset the channel no longer lists counts
    // for OK's minimum but is left out. The change goes out with query and body, and the answer
    // renames the cruise's row and the panel's record.
    void modifyCruise_data()
    {
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QList<int>>("camera");
        QTest::addColumn<QString>("rels");
        // Position 2 is free in the loaded cruise. The gap closes when it is stored, so preset 3
        // goes from position 3 to sort 2.
        QTest::newRow("positions 1 and 3") << QMap<int, int> { { 13, 3 }, { 11, 1 } } << "1,3" << QList<int> { 1, 3 }
                                           << R"([{"pointId":11,"sort":1},{"pointId":13,"sort":2}])";
        // Ids 11 and 12 share position 1 and 12 stays. Preset 1 is lost from the rows, the camera
        // and the body, and id 13 moves to sort 2.
        QTest::newRow("a tie") << QMap<int, int> { { 11, 1 }, { 12, 1 }, { 13, 3 } } << "2,3" << QList<int> { 2, 3 }
                               << R"([{"pointId":12,"sort":1},{"pointId":13,"sort":2}])";
        // Id 99 is not among the listed presets, so it gets no row. Id 12 moves from position 2 to
        // sort 1 and id 11 from 4 to 2.
        QTest::newRow("a preset no longer listed")
            << QMap<int, int> { { 99, 1 }, { 12, 2 }, { 11, 4 } } << "2,1" << QList<int> { 2, 1 }
            << R"([{"pointId":11,"sort":2},{"pointId":12,"sort":1}])";
    }
    void modifyCruise()
    {
        // The alias is needed because a macro splits its arguments at the comma in QMap<int, int>.
        QFETCH(Positions, positions);
        QFETCH(QString, rows);
        QFETCH(QList<int>, camera);
        QFETCH(QString, rels);
        QStringList entries;
        for (auto it = positions.cbegin(); it != positions.cend(); ++it)
            entries << QString(R"({"pointId":%1,"sort":%2})").arg(it.key()).arg(it.value());
        m_panel->getHttpCruiseInfoResult(
            Data(QString(R"([{"channelId":"1","deviceId":"DOME","id":42,"name":"Back","number":"3",)"
                         R"("isEnableCruise":0,"pointPlanPrePointRels":[%1]}])")
                     .arg(entries.join(','))));
        CruiseWidget *row = m_panel->CruiseRows().at(0);
        QSignalSpy passed(row, &CruiseWidget::sgnCruiseEdit);
        Press(row->findChild<QPushButton *>("btnCruiseEdit"));
        auto *editor = row->findChild<QCruiseSetWidget *>();
        QVERIFY(editor);
        QCOMPARE(qobject_cast<VogGUI::VogDialog *>(editor->window())->Title(), QString("Eidt Cruise"));
        QVERIFY(!editor->IsAddCruise());
        QCOMPARE(RowCodes(editor), rows);
        QVERIFY(Box(editor, rows.left(1))->isChecked());
        // Must equal the name in the PUT answer that init sets. An answer whose name or number
        // differs from the editor's is ignored, and the row would not be renamed.
        editor->findChild<QLineEdit *>("lineEditName")->setText("Renamed");
        editor->findChild<QPushButton *>("btnOk")->click();

        QCOMPARE(ExtCommands(), Programmed(3, camera));
        QVERIFY(m_server->waitForRequests(1));
        const LoopbackHttpServer::Request sent = m_server->requests().at(0);
        QCOMPARE(sent.method, QByteArray("PUT"));
        QCOMPARE(sent.query, QByteArray("deviceId=DOME&channelId=1"));
        QCOMPARE(QString::fromUtf8(sent.body),
            QString(
                R"({"channelId":"1","deviceId":"DOME","id":42,"name":"Renamed","number":"3","pointPlanPrePointRels":%1})")
                .arg(rels));
        QVERIFY(!sent.hasHeader("Content-Signature"));

        // The row passes the editor's signal on once the answer is in. Type 1001 marks a change,
        // where a new cruise has 1000.
        QTRY_COMPARE(passed.count(), 1);
        QCOMPARE(passed.at(0).at(1).toInt(), 1001);
        QCOMPARE(row->findChild<QLabel *>("labCruiseName")->text(), QString("Renamed"));
        QCOMPARE(m_panel->Cruises().at(0).name, QString("Renamed"));
        QCOMPARE(m_panel->Cruises().at(0).presets.size(), camera.size());
        QTRY_VERIFY(!row->findChild<QCruiseSetWidget *>());
    }

    // Nothing reaches the camera for a cruise it could not run, and no plan goes out for one the
    // camera did not take: the failure keeps a new cruise's editor open and closes a modified one's.
    void storeFailures_data()
    {
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<bool>("open");
        const QString add = "Add Cruise point failure!";
        const QString edit = "Edit Cruise point failure!";
        // Both commands go out and the camera refuses preset 9, so its command shows in the
        // journal although the store fails.
        QTest::newRow("add, the camera lacks a preset")
            << true << "1" << 0 << QStringList { "+1", "+9" } << "pw" << add << Programmed(1, { 1, 9 }) << true;
        QTest::newRow("add, cruise number 8")
            << true << "8" << 0 << QStringList { "+1", "+2" } << "pw" << add << QStringList() << true;
        QTest::newRow("add, number not decimal")
            << true << "0x1" << 0 << QStringList { "+1", "+2" } << "pw" << add << QStringList() << true;
        // OK lets this pass because the two presets in the record count there. For the camera only
        // the one checked preset counts, which is too few, so no command goes out.
        QTest::newRow("add, one preset checked")
            << true << "1" << 0 << QStringList { "+1" } << "pw" << add << QStringList() << true;
        QTest::newRow("edit, the camera lacks a preset")
            << false << "2" << 42 << QStringList { "+9" } << "pw" << edit << Programmed(2, { 1, 2, 9 }) << false;
        QTest::newRow("edit, cruise number -1")
            << false << "-1" << 42 << QStringList() << "pw" << edit << QStringList() << false;
        // The missing id is noticed after the camera has been programmed, so the commands are in
        // the journal but no plan is sent.
        QTest::newRow("edit without platform id")
            << false << "2" << 0 << QStringList() << "pw"
            << " Cruise information exception!" << Programmed(2, { 1, 2 }) << false;
        // The device refuses the account: the login's own dialog is asked for, nothing is sent.
        QTest::newRow("edit, login refused") << false << "2" << 42 << QStringList() << "bad"
                                             << "" << QStringList() << false;
    }
    void storeFailures()
    {
        QFETCH(bool, add);
        QFETCH(QString, number);
        QFETCH(int, id);
        QFETCH(QStringList, checked);
        QFETCH(QString, password);
        QFETCH(QString, box);
        QFETCH(QStringList, commands);
        QFETCH(bool, open);
        // Replaces the account set by init in the handler alone; the panel keeps the good
        // password.
        m_handler->SetDeviceInfo(Channel(password));
        QSignalSpy account(m_panel.get(), &QPtzControlEx2::sgnShowDevInfoDlg);
        // A modified cruise comes with presets 1 and 2; a new one with presets 2 and 3 in its record
        // (which a panel never gives it) but not checked: they do not count for the camera.
        Cruiset_Info_t cruise = Loaded(number, "Tour", id, { { 11, 1 }, { 12, 2 } });
        QPointer<QCruiseSetWidget> editor = QCruiseSetWidget::OpenInDialog(nullptr, "t", add, m_panel->Prepoints(),
            add ? Loaded(number, "Tour", 0, { { 12, 1 }, { 13, 2 } }) : cruise, m_panel.get());
        QPointer<QWidget> dialog = editor->window();
        Act(editor, checked);
        editor->findChild<QPushButton *>("btnOk")->click();
        QCOMPARE(ExtCommands(), commands);
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList { box });
        QCOMPARE(account.count(), password == "pw" ? 0 : 1);
        // Gives a request sent by mistake time to arrive, without which a count of 0 would prove
        // little.
        QTest::qWait(150);
        QCOMPARE(m_server->requestCount(), 0);
        if (open) {
            QVERIFY(editor && dialog->isVisible());
            QVERIFY(!editor->IsWaitingForReply());
            // The dialog has no parent and a failed add leaves it open, so the test has to delete
            // it.
            delete dialog;
        } else {
            QTRY_VERIFY(!dialog);
        }
    }

    // The platform's answer as the editor reads it: "failType" is text, a match of name and number
    // takes the id and announces the cruise, anything else is ignored.
    void replies_data()
    {
        // The column "announced" is the id the editor should end with. 0 means the answer was
        // ignored and no signal is expected.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("announced");
        QTest::newRow("failType text 9") << Data(R"({"failType":"9"})") << "Service add cruise exception!" << 0;
        QTest::newRow("failType number 9") << Data(R"({"failType":9})") << "unknow error" << 0;
        QTest::newRow("failType text 11") << Data(R"({"failType":"11"})") << "Service update cruise exception!" << 0;
        QTest::newRow("saved") << PlanReply(70, "0", "Tour") << "" << 70;
        // The name is compared with regard to case, and in the next row the number as text, so
        // "00" is not taken for "0".
        QTest::newRow("another name") << PlanReply(70, "0", "tour") << "" << 0;
        QTest::newRow("another number") << PlanReply(70, "00", "Tour") << "" << 0;
        QTest::newRow("not json") << "<html>"
                                  << "" << 0;
        QTest::newRow("no data") << R"({"success":false})"
                                 << "" << 0;
    }
    void replies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, toast);
        QFETCH(int, announced);
        QCruiseSetWidget editor(nullptr, true);
        editor.SetCruiseInfo(Loaded("0", "Tour", 0, {}));
        QStringList got;
        connect(&editor, &QCruiseSetWidget::sgnCruiseEdit, this,
            [&](Cruiset_Info_t &info, int type) { got << QString("edit %1 %2").arg(info.id).arg(type); });
        connect(&editor, &QCruiseSetWidget::sgnSetCruiseInfo, this, [&](Cruiset_Info_t &) { got << "record"; });
        connect(&editor, &QCruiseSetWidget::sgnCruiseSqlIDchanged, this,
            [&](Cruiset_Info_t &info) { got << QString("id %1").arg(info.id); });
        // Hands the answer straight to the editor, so neither the server nor the handler plays a
        // part here.
        editor.OnGetHttpCruiseInfoResult(reply);
        QCOMPARE(Toasts(), toast.isEmpty() ? QStringList() : QStringList { toast });
        QStringList expected;
        // For id 70 the expected list is "edit 70 1000", "record", "id 70", and the order is
        // checked as well.
        if (announced)
            expected << QString("edit %1 1000").arg(announced) << "record" << QString("id %1").arg(announced);
        QCOMPARE(got, expected);
        QCOMPARE(editor.GetCruiseInfo().id, announced);
    }

    // Each plan answer goes where its own request says: a list answered while an editor's create
    // is current still reaches the panel; a create answered after its editor is gone is dropped.
    void repliesFollowTheirRequests()
    {
        // The create's answer waits until the list's was seen.
        const auto created = Gated(PlanReply(70, "0", "Tour"));
        {
            // Has to come after Gated, which replaces the whole reply map and empties the GET
            // answer. The block releases the lock before the requests start, as the server needs
            // it to answer them.
            QMutexLocker lock(&m_replyLock);
            m_replies.insert("GET",
                Data(R"([{"channelId":"1","deviceId":"DOME","id":5,"name":"Old","number":"4","isEnableCruise":0,)"
                     R"("pointPlanPrePointRels":[]}])")
                    .toUtf8());
        }
        m_panel->UpdateCruiseList(kDevice, 1);
        QPointer<QCruiseSetWidget> editor = OpenNewCruise();
        Act(editor, { "+1", "+2" });
        editor->findChild<QLineEdit *>("lineEditName")->setText("Tour");
        editor->findChild<QPushButton *>("btnOk")->click();
        QVERIFY(editor && editor->IsWaitingForReply());
        // The create is still held at its gate, so the one cruise on the panel can only be the
        // "Old" from the list.
        QTRY_COMPARE(m_panel->Cruises().size(), 1);
        QCOMPARE(m_panel->Cruises().at(0).name, QString("Old"));
        created->open();
        QTRY_COMPARE(m_panel->Cruises().size(), 2);
        QCOMPARE(m_panel->Cruises().at(1).name, QString("Tour"));
        QTRY_VERIFY(!editor);

        // A second cruise whose editor goes before the platform answers.
        m_panel->findChild<QRadioButton *>("btnCruise")->setChecked(true);
        editor = OpenNewCruise();
        // Numbers 4 ("Old") and 0 ("Tour") are taken by now, so the editor proposes 1.
        QCOMPARE(editor->findChild<QLineEdit *>("lineEditNum")->text(), QString("1"));
        Act(editor, { "+3", "+2" });
        editor->findChild<QLineEdit *>("lineEditName")->setText("Second");
        editor->findChild<QPushButton *>("btnOk")->click();
        delete editor->window();
        // The three requests are the list, the first create and the second create. The wait after
        // it leaves time for the last answer to come back and be dropped.
        QTRY_COMPARE(m_server->requestCount(), 3);
        QTest::qWait(500);
        QCOMPARE(m_panel->Cruises().size(), 2);
        QVERIFY(Toasts().isEmpty());
    }

    // Without an answer the hidden editor goes after its wait; the late answer is dropped.
    void editorGivesUpWaiting()
    {
        // The answer comes once the editor has gone.
        const auto late = Gated(PlanReply(70, "0", "Tour"));
        QPointer<QCruiseSetWidget> editor = OpenNewCruise();
        Act(editor, { "+1", "+2" });
        editor->findChild<QLineEdit *>("lineEditName")->setText("Tour");
        QElapsedTimer waited;
        // Started before the click, so the measured time cannot come out shorter than the editor's
        // own wait.
        waited.start();
        editor->findChild<QPushButton *>("btnOk")->click();
        QVERIFY(editor && editor->IsWaitingForReply());
        QTRY_VERIFY_WITH_TIMEOUT(!editor, QCruiseSetWidget::kReplyWaitMs + 10000);
        // A coarse timer may fire up to 5 % early.
        QVERIFY2(waited.elapsed() >= QCruiseSetWidget::kReplyWaitMs * 95 / 100,
            qPrintable(QString::number(waited.elapsed())));
        // Makes sure the request has reached the gate. Opening it earlier would not show what
        // happens to an answer that comes late.
        QVERIFY(late->waitForArrivals());
        late->open();
        QTest::qWait(500);
        QVERIFY(m_panel->Cruises().isEmpty());
    }

    // Modify asks the device login first, then refuses a running cruise, then opens the editor.
    void rowModify()
    {
        m_panel->getHttpCruiseInfoResult(
            Data(R"([{"channelId":"1","deviceId":"DOME","id":42,"name":"Back","number":"3","isEnableCruise":1,)"
                 R"("pointPlanPrePointRels":[{"pointId":11,"sort":1},{"pointId":12,"sort":2}]}])"));
        CruiseWidget *row = m_panel->CruiseRows().at(0);
        auto *modify = row->findChild<QPushButton *>("btnCruiseEdit");
        QCOMPARE(modify->toolTip(), QString("Modify"));
        QSignalSpy account(m_panel.get(), &QPtzControlEx2::sgnShowDevInfoDlg);

        // The bad password goes to the panel, since Modify logs in with the panel's account.
        // Clearing the journal next ties the login found there to this press.
        m_panel->OnSetVideoInfo(3, kDevice, 1, "admin", "bad", "t", 0);
        vbl::sim::ClearJournal();
        Press(modify);
        QVERIFY(!vbl::sim::JournalTexts("Fluxar::DeviceControl::LoginDevice").empty());
        QCOMPARE(account.count(), 1);
        QVERIFY(BoxTexts().isEmpty()); // the running cruise was not looked at
        QVERIFY(!row->findChild<QCruiseSetWidget *>());

        m_panel->OnSetVideoInfo(3, kDevice, 1, "admin", "pw", "t", 0);
        Press(modify);
        // BoxTexts returns what has gathered since init, so a single entry also shows that the
        // refused login brought up no box.
        QCOMPARE(BoxTexts(), QStringList { "Is currently cruising, please stop cruising first!" });
        QVERIFY(!row->findChild<QCruiseSetWidget *>());

        row->SetCruiseState(false, true);
        Press(modify);
        auto *editor = row->findChild<QCruiseSetWidget *>();
        QVERIFY(editor);
        QVERIFY(editor->window()->isVisible());
        QVERIFY(editor->window()->isModal());
        QCOMPARE(RowCodes(editor), QString("1,2"));
        editor->findChild<QPushButton *>("btnCancel")->click();
        QTRY_VERIFY(!row->findChild<QCruiseSetWidget *>());
        // Command 36 adds a preset to a camera cruise, so an empty filter result means that
        // opening and cancelling the editor programmed nothing.
        QCOMPARE(ExtCommands().filter(", 36,").size(), 0);

        row->SetEditable(false);
        // isHidden tells whether the button itself was hidden. isVisible would also be false if
        // just a parent were not shown.
        QVERIFY(modify->isHidden());
    }

private:
    // Describes channel 1 of the simulated camera for the handler. The password is left to the
    // caller so that a test can have the login refused.
    static PtzChannelInfo Channel(const QString &password)
    {
        PtzChannelInfo info;
        info.nAccessSource = 0;
        info.strDeviceId = kDevice;
        info.nChannelId = 1;
        info.strToken = kToken;
        info.strUser = "admin";
        info.strPassWord = password;
        return info;
    }

    // The create's answer (and a change's) held until the gate given back is opened.
    std::shared_ptr<LoopbackHttpServer::Gate> Gated(const QString &create)
    {
        // Called before the lock is taken, because SetReplies locks the same mutex and a QMutex is
        // not recursive by default. The delay is 0, so the gate alone decides when the answer
        // leaves.
        SetReplies(create, QString(), 0);
        QMutexLocker lock(&m_replyLock);
        m_changeGate = std::make_shared<LoopbackHttpServer::Gate>();
        return m_changeGate;
    }

    void SetReplies(const QString &create, const QString &change, int delayMs)
    {
        // Replaces the three answers at once. The list answer becomes empty and has no delay
        // entry, which value() reads as 0; the gate stays as it is.
        QMutexLocker lock(&m_replyLock);
        m_replies = { { "POST", create.toUtf8() }, { "PUT", change.toUtf8() }, { "GET", QByteArray() } };
        m_delays = { { "POST", delayMs }, { "PUT", delayMs } };
    }

    // Opens the editor for a new cruise the way the panel's add command does, with the cruise
    // button chosen first. Returns null if no editor appeared.
    QCruiseSetWidget *OpenNewCruise()
    {
        m_panel->findChild<QRadioButton *>("btnPrepoint")->setChecked(false);
        m_panel->findChild<QRadioButton *>("btnCruise")->setChecked(true);
        // An earlier editor may still be a child of the panel while it waits hidden for its
        // answer, so the new one is found as the child that was not there before.
        const QList<QCruiseSetWidget *> before = m_panel->findChildren<QCruiseSetWidget *>();
        m_panel->OnAddCmd();
        for (QCruiseSetWidget *editor : m_panel->findChildren<QCruiseSetWidget *>()) {
            if (!before.contains(editor))
                return editor;
        }
        return nullptr;
    }

    // Members are destroyed in reverse order, so the handler and the panel would go before the
    // server and the camera they use, even if cleanup did not run.
    PtzCameraStand m_stand;
    std::unique_ptr<LoopbackHttpServer> m_server;
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<QPtzControlEx2> m_panel;
    std::unique_ptr<CPtzP2pCruiseOperation> m_handler;
    // Guards the two maps and the gate below, which the tests write and the server's route handler
    // reads.
    QMutex m_replyLock;
    QMap<QByteArray, QByteArray> m_replies;
    QMap<QByteArray, int> m_delays;
    std::shared_ptr<LoopbackHttpServer::Gate> m_changeGate;
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestPtzCruiseEditor)
#include "test_ptz_cruise_editor.moc"
