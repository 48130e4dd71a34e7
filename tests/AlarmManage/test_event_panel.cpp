/*
 * Drives the alarm event panel, its user list and its search box as a user would, with a loopback
 * HTTP server in the platform's place. The panel tests share one panel, built once against a
 * settings file that points at that server. They load an alarm into it, press its widgets, then
 * read its table model, the signals it sent and the requests the server recorded. Counters are
 * cleared before each test, but the panel, its loaded users and the server's route carry over. The
 * last test needs none of this and works on list and search widgets of its own.
 */
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "AlarmManage/AlarmLink/QEventInfoWidget.h"
#include "AlarmManage/AlarmLink/QRedeployBoxWgt.h"
#include "AlarmManage/AlarmLink/QRedeploySearchBox.h"
#include "AlarmManage/AlarmLink/QRedeployWgt.h"
#include "CommonModule/LocalConfig.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QtTest>

#include <memory>

// QSignalSpy keeps signal arguments as QVariant; the declarations let the tests take them back
// with value<AlarmInfo_t>() and value<AlarmRedeployInfo_t>().
Q_DECLARE_METATYPE(AlarmInfo_t)
Q_DECLARE_METATYPE(AlarmRedeployInfo_t)

namespace {

const char *const kUsersPath = "/gateway/membership/store/outer/face/getUserList";

// Status and hasAction keep the struct's defaults, which the panel treats as an alarm still to be
// handled. storeId and companyId are what the user request later carries in its body.
AlarmInfo_t Waiting(int type = 1)
{
    AlarmInfo_t info;
    info.alarmType = type;
    info.storeName = "Harbour";
    info.deviceName = "NVR";
    info.channelName = "Door";
    info.alarmTypeStr = "Motion";
    // Built from local time and passed as milliseconds in text, so the panel's "2024-06-01
    // 08:47:03" is expected in whatever time zone the test runs.
    info.createTime = QString::number(QDateTime(QDate(2024, 6, 1), QTime(8, 47, 3)).toMSecsSinceEpoch());
    info.storeId = "S-9";
    info.companyId = 3;
    return info;
}

// Needs an item in that column of every row: item() gives null for an empty cell.
QStringList Column(QStandardItemModel *model, int column)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->item(row, column)->text();
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, with init() before each test. The
// order matters where one test leaves the route or the user map for the next.
class TestEventPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void rowsFollowTheTypeAndStatus();
    void usersComeFromThePlatform();
    void redeploymentIsGatedAndNeedsAListedUser();
    void handlingCarriesStateExplanationAndClearing();
    void explanationStaysAtItsLimit();
    void listFiltersAndPicks();

private:
    QPushButton *Ok() { return m_panel->findChild<QPushButton *>("OkBtn"); }
    QRedeploySearchBox *Search() { return m_panel->findChild<QRedeploySearchBox *>("searchBox"); }
    // Loads a waiting alarm and waits for its users.
    void LoadUsers();

    // Members are destroyed in reverse, so the panel goes before the server it talks to, and the
    // server before the folder.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<LoopbackHttpServer> m_platform;
    std::unique_ptr<QEventInfoWidget> m_panel;
};

void TestEventPanel::initTestCase()
{
    qRegisterMetaType<AlarmInfo_t>();
    qRegisterMetaType<AlarmRedeployInfo_t>();
    m_folder.reset(new TempProgramFolder);
    m_platform.reset(new LoopbackHttpServer);
    // Must be written before the panel exists; the comparison below confirms that its requests
    // will reach the loopback server and no other platform.
    m_folder->writeFile("Localcfg.ini", "[URL]\nPlatformUrl=" + m_platform->url(QString()).toUtf8() + "\n");
    QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), m_platform->url(QString()));
    m_platform->route(kUsersPath,
        LoopbackHttpServer::Reply(200,
            R"({"data": [{"username": "ben", "id": 1}, {"username": "Ann", "id": "u-7"}, {"username": "Ben", "id": 2},
                {"username": "Ben", "id": 3}, {"id": 4}]})"));
    // Boxes answer at once.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    m_panel.reset(new QEventInfoWidget);
    m_panel->SetToken("platform-token");
    m_panel->SetProductName("Nimbrel");
    m_panel->resize(320, 600);
    // isVisible() is true only when the parents are shown too, so the visibility checks need the
    // panel itself on screen.
    m_panel->show();
}

void TestEventPanel::cleanupTestCase()
{
    m_panel.reset();
    DeleteToastWidgets();
}

void TestEventPanel::init()
{
    // Tests compare requestCount() with 0 and read requests().at(0), which holds only if earlier
    // requests are gone.
    m_platform->clearRequests();
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
}

void TestEventPanel::LoadUsers()
{
    // With true as second argument the panel asks the platform for users; tests that pass false
    // expect no request.
    m_panel->SetAlarmInfo(Waiting(), true);
    QVERIFY(m_platform->waitForRequests(1));
    QTRY_COMPARE(m_panel->UserMap().size(), 3);
}

void TestEventPanel::rowsFollowTheTypeAndStatus()
{
    AlarmInfo_t fever = Waiting(20);
    fever.temperature = 36.6f;
    // Each entry is joined as name, space, value, unit, space: "Zone B " and "Heat 38C " give
    // "Zone B Heat 38C ", trailing space included.
    fever.extFields = { { "Zone", "B", "" }, { "Heat", "38", "C" } };
    m_panel->SetAlarmInfo(fever, false);
    QCOMPARE(Column(m_panel->Model(), 0),
        (QStringList { "ProductName", "Alarm Type:", "Dev Name:", "DevRemark:", "Channel Name:", "Alarm Time:",
            "Handing Person:", "Alarm Detail:", "Alarm Ftemperature:", "exfiledInfo:" }));
    const QStringList values = Column(m_panel->Model(), 1);
    QCOMPARE(values.at(5), QString("2024-06-01 08:47:03"));
    // Row 8 is the temperature row that type 20 gets. The float 36.6f is not exactly 36.6, so this
    // also pins the rounding to one decimal.
    QCOMPARE(values.at(8), QString("36.6"));
    QCOMPARE(values.at(9), QString("Zone B Heat 38C "));
    QVERIFY(m_panel->findChild<QWidget *>("widget_2")->isVisible());
    QVERIFY(Ok()->isVisible());
    QCOMPARE(m_platform->requestCount(), 0); // no users asked for

    // Handled alarms show their state and explanation, nothing to edit.
    AlarmInfo_t done = Waiting(5003);
    done.status = 3;
    m_panel->SetAlarmInfo(done, true);
    QVERIFY(!m_panel->findChild<QWidget *>("widget_2")->isVisible());
    const QStringList labels = Column(m_panel->Model(), 0);
    // Type 5003 has no "Dev Name:" row, so "DevRemark:" moves up to index 2, and "Alarm Person:"
    // follows it.
    QCOMPARE(labels.mid(2, 2), (QStringList { "DevRemark:", "Alarm Person:" }));
    QCOMPARE(labels.mid(labels.size() - 2), (QStringList { "Processing State:", "Processing specification:" }));
    // Status 3 reads "ingore", spelled as the panel shows it; "--" stands in because this alarm
    // has no explanation.
    QCOMPARE(Column(m_panel->Model(), 1).mid(labels.size() - 2), (QStringList { "ingore", "--" }));

    // An alarm that carries an action is handled here but not redeployed.
    AlarmInfo_t acted = Waiting();
    acted.hasAction = true;
    m_panel->SetAlarmInfo(acted, true);
    QVERIFY(!m_panel->findChild<QRadioButton *>("redeployBtn")->isVisible());
    QVERIFY(!Search()->isVisible());
    // The second argument was true, as in LoadUsers(), yet hasAction keeps the user request from
    // going out.
    QCOMPARE(m_platform->requestCount(), 0);

    // Type 5019 waiting: whether the alarm is cleared is asked.
    m_panel->SetAlarmInfo(Waiting(5019), false);
    QVERIFY(m_panel->findChild<QWidget *>("clearUpAlarmWgt")->isVisible());
}

void TestEventPanel::usersComeFromThePlatform()
{
    LoadUsers();
    const LoopbackHttpServer::Request request = m_platform->requests().at(0);
    QCOMPARE(request.method, QByteArray("POST"));
    // Compared byte for byte, so key order and the lack of spaces count as well.
    QCOMPARE(request.body, QByteArray(R"({"companyId":3,"id":"S-9"})"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer platform-token"));
    QVERIFY(request.hasHeader("timeOffset"));
    QVERIFY(request.hasHeader("nonce"));
    // A name given twice keeps its later id; names are case-sensitive; entries without a name go.
    QCOMPARE(m_panel->UserMap(), (QMap<QString, QString> { { "Ann", "u-7" }, { "Ben", "3" }, { "ben", "1" } }));
    // The box lists the map's keys in QMap order, by character code: capitals come before small
    // letters, hence "Ben" before "ben".
    QCOMPARE(m_panel->RedeployBox()->UserList(), (QList<QString> { "Ann", "Ben", "ben" }));

    // A reply that is not an object, or has no list, changes nothing.
    for (const QByteArray &body : { QByteArray("[1,2]"), QByteArray(R"({"data": {}})"), QByteArray("nope") }) {
        // Without clearing, the wait below would be met by the previous round's request.
        m_platform->clearRequests();
        m_platform->route(kUsersPath, LoopbackHttpServer::Reply(200, body));
        m_panel->GetUserListRequest(Waiting());
        QVERIFY(m_platform->waitForRequests(1));
        // The map is expected to stay as it is, so there is no change to wait for; the pause gives
        // the reply time to be handled.
        QTest::qWait(100);
        QCOMPARE(m_panel->UserMap().size(), 3);
    }
    // The loop leaves the route answering "nope". The next test loads users again and expects
    // Ben's id to be 3, so a list giving the same three users is put back.
    m_platform->route(kUsersPath,
        LoopbackHttpServer::Reply(200,
            R"({"data": [{"username": "ben", "id": 1}, {"username": "Ann", "id": "u-7"}, {"username": "Ben", "id": 3}]})"));
}

void TestEventPanel::redeploymentIsGatedAndNeedsAListedUser()
{
    LoadUsers();
    QSignalSpy redeployed(m_panel.get(), &QEventInfoWidget::sgnRedeployInfo);
    QSignalSpy sound(m_panel.get(), &QEventInfoWidget::sgnCloseSound);
    m_panel->findChild<QRadioButton *>("redeployBtn")->click();
    QVERIFY(Search()->isEnabled());

    // A name that is not on the list is refused with a question box.
    QTest::keyClicks(Search()->Field(), "Zed");
    // A press without a release is enough: the panel acts on the press.
    QTest::mousePress(Ok(), Qt::LeftButton);
    QCOMPARE(redeployed.size(), 0);
    QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
    QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QString("no such could redeploy user?"));

    // keyClicks() types into what is already there; without clearing, the field would read
    // "ZedBen".
    Search()->ClearText();
    QTest::keyClicks(Search()->Field(), "Ben");
    // The note written before goes with the redeployment.
    m_panel->findChild<QTextEdit *>("explainEdit")->setPlainText("Back door checked, over to you");
    // Goes out although a press came just before: a refused name does not start the gap between
    // redeployments.
    QTest::mousePress(Ok(), Qt::LeftButton);
    QCOMPARE(redeployed.size(), 1);
    const AlarmRedeployInfo_t info = redeployed.at(0).at(0).value<AlarmRedeployInfo_t>();
    QCOMPARE(info.status, 6);
    // The typed name is looked up in the user map, so "Ben" travels as its id "3".
    QCOMPARE(info.userId, QString("3"));
    QCOMPARE(info.action, 1);
    QCOMPARE(info.sendMessage, QString("Back door checked, over to you"));
    QCOMPARE(sound.size(), 1);
    QCOMPARE(Search()->GetText(), QString()); // cleared after it went out

    // A second one right after is held back with a word, and the entry stays.
    LoadUsers();
    m_panel->findChild<QRadioButton *>("redeployBtn")->click();
    QTest::keyClicks(Search()->Field(), "Ann");
    QTest::mousePress(Ok(), Qt::LeftButton);
    QCOMPARE(redeployed.size(), 1);
    QCOMPARE(sound.size(), 1);
    QCOMPARE(ToastTexts().size(), 1);
    QCOMPARE(Search()->GetText(), QString("Ann"));
    // After the gap it goes.
    QTest::qWait((QEventInfoWidget::kRedeployGapSeconds + 1) * 1000);
    QTest::mousePress(Ok(), Qt::LeftButton);
    QCOMPARE(redeployed.size(), 2);
    QCOMPARE(redeployed.at(1).at(0).value<AlarmRedeployInfo_t>().userId, QString("u-7"));
}

void TestEventPanel::handlingCarriesStateExplanationAndClearing()
{
    m_panel->SetAlarmInfo(Waiting(5019), false);
    QSignalSpy handled(m_panel.get(), &QEventInfoWidget::sgnAlarmInfo);
    QSignalSpy closing(m_panel.get(), &QEventInfoWidget::sgnCloseDlg);
    m_panel->findChild<QRadioButton *>("distortBtn")->click();
    m_panel->findChild<QTextEdit *>("explainEdit")->setPlainText("False alarm");
    m_panel->findChild<QCheckBox *>("clearUpCheckBox")->setChecked(true);
    QTest::mousePress(Ok(), Qt::LeftButton);
    QCOMPARE(handled.size(), 1);
    const AlarmInfo_t info = handled.at(0).at(0).value<AlarmInfo_t>();
    QCOMPARE(info.status, 4);
    QCOMPARE(info.sendMessage, QString("False alarm"));
    QCOMPARE(info.alarmElimination, 1);
    QTest::mousePress(m_panel->findChild<QPushButton *>("cancelBtn"), Qt::LeftButton);
    // The spy was in place before Ok was pressed, so a total of one shows that handling an alarm
    // does not itself ask for the dialog to close.
    QCOMPARE(closing.size(), 1);
    QCOMPARE(handled.size(), 1);
}

void TestEventPanel::explanationStaysAtItsLimit()
{
    m_panel->SetAlarmInfo(Waiting(), false);
    auto *edit = m_panel->findChild<QTextEdit *>("explainEdit");
    // 152 characters against a limit of 150: the 149 letters "a" and the "b" stay, "cd" is cut
    // from the end. Text set by code is cut just like this, not only typed text.
    const QString text = QString(149, 'a') + "bcd";
    edit->setPlainText(text);
    QCOMPARE(edit->toPlainText(), QString(149, 'a') + "b");
    edit->setPlainText(QString(200, 'x'));
    QCOMPARE(edit->toPlainText().size(), QEventInfoWidget::kExplanationLength);
}

void TestEventPanel::listFiltersAndPicks()
{
    QRedeployBoxWgt box;
    box.SetUserList({ "Ann", "Ben", "ben", "A very long user name that does not fit" });
    // Matching is case-sensitive, so "be" finds "ben" but not "Ben". The "long" filter below shows
    // that a match may sit anywhere in the name.
    box.Filter("be");
    QCOMPARE(box.ShownRows().size(), 1);
    QCOMPARE(box.ShownRows().at(0)->GetName(), QString("ben"));
    box.Filter("long");
    QRedeployWgt *longRow = box.ShownRows().at(0);
    // The label shows a shortened text; GetName() and the tooltip keep the full name.
    QVERIFY(longRow->Label()->text() != longRow->GetName());
    QCOMPARE(longRow->Label()->toolTip(), longRow->GetName());

    // Nothing matches: one row that picks nothing.
    QSignalSpy picked(&box, &QRedeployBoxWgt::sgnSelected);
    box.Filter("zz");
    QCOMPARE(box.ShownRows().size(), 1);
    QCOMPARE(box.ShownRows().at(0)->GetName(), QString("no such item"));
    QTest::mousePress(box.ShownRows().at(0), Qt::LeftButton);
    QCOMPARE(picked.size(), 0);

    // Picking fills the field without another search and offers the clear button.
    QRedeploySearchBox search;
    connect(&box, &QRedeployBoxWgt::sgnSelected, &search, &QRedeploySearchBox::OnLineEditChanged);
    QSignalSpy searches(&search, &QRedeploySearchBox::sgnSearch);
    QSignalSpy cleared(&search, &QRedeploySearchBox::sgnSearchClear);
    // An empty filter brings all four users back after "zz" had left only the placeholder row.
    box.Filter(QString());
    QCOMPARE(box.ShownRows().size(), 4);
    // A window that was never shown counts as hidden, so without this the isHidden() check below
    // would pass even if picking did not close the box.
    box.show();
    // Rows are sorted, not kept in the order given: "A very long..." comes first because a space
    // sorts before "n", which puts "Ann" at index 1.
    QTest::mousePress(box.ShownRows().at(1), Qt::LeftButton);
    QCOMPARE(search.GetText(), QString("Ann"));
    QCOMPARE(searches.size(), 0);
    // The search box is never shown here, so isVisible() would be false either way; isHidden()
    // tells whether the button itself is hidden.
    QVERIFY(!search.ClearButton()->isHidden());
    QVERIFY(box.isHidden());

    // The clear button empties the field: a typed change, then the clearing.
    search.ClearButton()->click();
    QCOMPARE(searches.size(), 1);
    QCOMPARE(searches.at(0).at(0).toString(), QString());
    QCOMPARE(searches.at(0).at(1).toBool(), true);
    QCOMPARE(cleared.size(), 1);

    // A disabled field swallows presses.
    search.setEnabled(false);
    QTest::mousePress(search.Field(), Qt::LeftButton);
    // Still the one search from the clear button; the press added none.
    QCOMPARE(searches.size(), 1);
}

QTEST_MAIN(TestEventPanel)
#include "test_event_panel.moc"
