// The decoder page over the logic library's simulated decoders and a real page view: the store
// synchronisation, the page's list and page ids, the operations' state table (add,
// modify, delete, log out) with the module's answers scripted through its test surface, the
// table's cells and the replies the page view hands its page, and the table's English texts in
// their columns at the demo's size.

#include "DecoderLogic.h"
#include "EnglishTexts.h"
#include "KitDriving.h"
#include "TempProgramFolder.h"
#include "TextRoom.h"
#include "ToastTexts.h"

#include "Browser/CBrowser.h"
#include "Browser/CWebChannelServer.h"
#include "KeltoLogic/LogicPayload.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/DevAddTableview.h"
#include "TV-Matrix/ManulAddDevice.h"
#include "UICommonModule/QListSortFilterProxyModel.h"
#include "UICommonModule/StyledCopyTableView.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogBaseViewItemDelegate.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogMessageBox.h"
#include "VogGUI/VogTableView.h"
#include "vbl/CallJournal.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using Roles = VogGUI::struTreeViewData;
using KeltoLogic::sim::ScriptAnswer;
using KeltoLogic::sim::ScriptedAnswer;

namespace {

// Upper bound for each polled wait. The waits return as soon as their condition holds, so only a
// failing test spends the full ten seconds.
constexpr int kWaitMs = 10000;

// The map's decoders: an NVD with four inputs (two with a picture), a matrix, an NVD that is off
// line, an encoder, an alarm host, one on this computer and one on 127.0.0.10.
const char kDevices[] = R"({"devices":[
 {"deviceId":"SER-A","address":"127.0.0.21","port":37777,"user":"op-a","password":"pw-a",
  "decoder":{"kind":7,"model":"ND-4104","videoInputs":4,"present":[0,1],"outputs":["H1","H2","H3","H4"],
             "alarmInputs":2,"alarmOutputs":1,"answerDelayMs":10}},
 {"deviceId":"SER-B","address":"127.0.0.22","port":37777,"user":"op-b","password":"pw-b",
  "decoder":{"kind":8,"model":"MX-8800","outputs":["O1","O2","O3","O4","O5","O6","O7","O8"],"answerDelayMs":10}},
 {"deviceId":"SER-C","address":"127.0.0.23","port":37777,"online":false,"user":"op-c","password":"pw-c",
  "decoder":{"kind":7,"model":"ND-2102","answerDelayMs":10}},
 {"deviceId":"SER-D","address":"127.0.0.26","port":37777,"user":"op-d","password":"pw-d",
  "decoder":{"kind":7,"model":"ND-1101","outputs":["H1"],"answerDelayMs":10}},
 {"deviceId":"SER-E","address":"127.0.0.24","port":37777,"user":"op-e","password":"pw-e",
  "decoder":{"kind":5,"model":"EN-0404","videoInputs":4,"present":[1,3],"answerDelayMs":10}},
 {"deviceId":"SER-H","address":"127.0.0.25","port":37777,"user":"op-h","password":"pw-h",
  "decoder":{"kind":12,"model":"ARC-2008","videoInputs":8,"alarmInputs":8,"answerDelayMs":10}},
 {"deviceId":"SER-L","address":"127.0.0.1","port":37780,"user":"op-l","password":"pw-l",
  "decoder":{"kind":7,"model":"ND-0101","answerDelayMs":10}},
 {"deviceId":"SER-F","address":"127.0.0.10","port":37777,"user":"op-f","password":"pw-f",
  "decoder":{"kind":9,"model":"BS-0001","answerDelayMs":10}}]})";

// The camera's name matters: syncEndsOnRefusedAddsAndOnTheWaitsTimeOut announces a decoder called
// "Door camera" to provoke the refusal of a name the module already holds.
const char kOrganization[] = R"(<Organization>
  <Group id="1" name="Chain"/><Group id="2" parent="1" name="Shop"/>
  <Device id="5" group="2" name="Door camera" address="127.0.0.30" port="37777" type="1"/>
</Organization>)";

// One decoder as a store announces it. The members point at string literals, so a copy is cheap
// and owns nothing; a test may copy a constant and change one field.
struct Decoder
{
    const char *id;
    const char *name;
    const char *ip;
    int port;
    const char *user;
    const char *password;
};

const Decoder kA { "id-A", "Front NVD", "127.0.0.21", 37777, "op-a", "pw-a" };
const Decoder kB { "id-B", "Back matrix", "127.0.0.22", 37777, "op-b", "pw-b" };
// Its map entry says "online": false, so the row ends as "Offline(Timeout)" and its type stays
// "N/A".
const Decoder kC { "id-C", "Stock NVD", "127.0.0.23", 37777, "op-c", "pw-c" };
const Decoder kE { "id-E", "Encoder", "127.0.0.24", 37777, "op-e", "pw-e" };
const Decoder kH { "id-H", "Alarm host", "127.0.0.25", 37777, "op-h", "pw-h" };
const Decoder kL { "id-L", "Desk decoder", "127.0.0.1", 37780, "op-l", "pw-l" };
const Decoder kF { "id-F", "Screens", "127.0.0.10", 37777, "op-f", "pw-f" };
// Deliberately absent from kDevices: nothing answers at this address, so the row ends as "Can Not
// Find the Network Host".
const Decoder kU { "id-U", "Nowhere", "127.0.0.99", 37777, "op-u", "pw-u" };

// The keys are those of an InfoList entry. The password travels as "devPassword" here, while the
// page's replies carry it as "password".
QJsonObject Entry(const Decoder &d)
{
    return QJsonObject { { "id", d.id }, { "strName", d.name }, { "ip", d.ip }, { "port", d.port },
        { "devUser", d.user }, { "devPassword", d.password } };
}

// Builds the payload of a "DecoderInfo" message. With no decoders, InfoList is an empty array, not
// a missing key.
QJsonObject Store(const QString &storeId, const QList<Decoder> &decoders, const QString &storeName = "Harbour")
{
    QJsonArray list;
    for (const Decoder &d : decoders)
        list.append(Entry(d));
    return QJsonObject { { "storeID", storeId }, { "storeName", storeName }, { "InfoList", list } };
}

// Matches the whole journal text, not a prefix. The result is an int so that QCOMPARE can take it
// beside other ints.
int Count(const std::vector<std::string> &calls, const std::string &call)
{
    return int(std::count(calls.begin(), calls.end(), call));
}

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    int shown = 0;
    // Returning false lets the event go on to the watched widget, so counting does not change how
    // the dialog behaves.
    bool eventFilter(QObject *, QEvent *event) override
    {
        shown += event->type() == QEvent::Show ? 1 : 0;
        return false;
    }
};

} // namespace

// The module and the page view live for the whole run, while init() makes a new page for each test
// function and each data row. Decoders that one test leaves in the module are therefore still
// there for the next; the first store a new page is given deletes them before its own adds go out.
class TestDecoderPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void typesAreRegisteredForQueuedSignals();
    void storeChangeDeletesFirstThenAddsAndFillsTheRows();
    void aLaterStoreTakesNoAnswersOfTheStoreBefore();
    void deviceKindNames_data();
    void deviceKindNames();
    void sameStoreEmptyStoreAndLogout();
    void listEntries_data();
    void listEntries();
    void nothingToDeleteOrAddStillWaits();
    void syncEndsOnRefusedAddsAndOnTheWaitsTimeOut();
    void stateTable_data();
    void stateTable();
    void pageIdsOfTheList();
    void aDecoderAddedByHandIsModifiedBeforeItsIdCame();
    void tableCells();
    void offlineTexts_data();
    void offlineTexts();
    void englishTextsFitTheColumnsAtTheDemoWidth();

private:
    // Announces a store and waits until the page is idle again and every announced decoder the
    // map lets in shows its model.
    bool Sync(const QJsonObject &store);
    int Rows() const { return m_proxy->rowCount(); }
    // Returns -1 when no row shows the name; tests also use that to prove a row is absent.
    int RowOf(const QString &name) const;
    QString Cell(int row, int column, int role = Qt::DisplayRole) const;
    // The module's id of the decoder, needed to address it directly or to post events for it.
    std::int64_t IdOf(const QString &name) const;
    void ClickButton(int row, int role);
    // A null argument leaves its field as the dialog filled it; an empty but non-null one clears
    // the field.
    static void Fill(ManulAddDevice *dialog, const QString &name, const QString &ip, const QString &port,
        const QString &user, const QString &password);
    // The texts are only ever appended, so `from` can skip replies that were already looked at.
    QList<QJsonObject> Replies(int from = 0) const;
    QStringList ReplyMethods(int from = 0) const;

    // Members are destroyed in reverse order: page, view, module, and this folder last, so the
    // files outlast everything that was started from them.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    std::unique_ptr<CBrowser> m_view;
    std::unique_ptr<DecodeDevWidget> m_page;
    // The model of the current page's table. It must be fetched again whenever m_page is replaced,
    // because Rows(), Cell() and Sync() all read through it.
    QAbstractItemModel *m_proxy = nullptr;
    // Every text the page view's server announced, in the order sent; init() empties it.
    QStringList m_texts;
    // Numbers the store ids. A page that hears its current store id again only takes over the
    // name, so an announcement needs a fresh id to start a synchronisation.
    int m_store = 0;
};

void TestDecoderPage::initTestCase()
{
    // The folder comes first, since the configuration, the skin and both module files are written
    // into it before anything reads them.
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Localcfg.ini", "[Type]\nLanguage=en\nProgram=NimbrelDecoderTest\n");
    QCoreApplication::setOrganizationName("NimbrelDecoderTest");
    QCoreApplication::setApplicationName("NimbrelDecoderTest");
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    m_folder->writeFile("Devices.json", kDevices);
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    // A box that no test has queued an answer for is cancelled, so an unexpected question neither
    // blocks the run nor confirms anything.
    VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
    VogGUI::SetSkinVersion("NimbrelBase");
    // Start() gets both files by path, so they have to be written before this line.
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    KeltoLogic::sim::SetDecoderLockMs(0);
    m_view.reset(new CBrowser(nullptr));
    // Connected once for the whole run: each page made by init() replies through this one view, so
    // its texts all arrive here.
    connect(m_view->Server(), &CWebChannelServer::RPCNotify, this, [this](const QString &text) { m_texts << text; });
}

void TestDecoderPage::init()
{
    // A page as the main window makes it: over a parent, with the module and the page view.
    m_page.reset(new DecodeDevWidget(nullptr));
    // The page works with raw pointers to the module and the view, so both have to outlive it;
    // cleanup() drops the page before cleanupTestCase() takes them away.
    m_page->SetLogic(m_logic.Org(), m_view.get());
    m_page->resize(1100, 500);
    m_page->show();
    // Clicks and cell rectangles need a window that is really laid out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_proxy = m_page->findChild<StyledCopyTableView *>("tabviewDevice")->model();
    // Everything recorded so far belongs to the test before. A leftover text would be counted as a
    // reply, and a leftover scripted answer would be given to this test's first matching request.
    m_texts.clear();
    VogGUI::sim::ClearShownBoxes();
    VogGUI::sim::ClearNotifications();
    KeltoLogic::sim::ClearScriptedAnswers();
}

void TestDecoderPage::cleanup()
{
    m_page.reset();
    DeleteToastWidgets();
}

void TestDecoderPage::cleanupTestCase()
{
    // cleanup() has already removed the last page, so the view goes next and the module stops
    // after its users are gone.
    m_view.reset();
    m_logic.Stop();
}

bool TestDecoderPage::Sync(const QJsonObject &store)
{
    // The same entry point a web page's message reaches, with the message's name as its first
    // argument.
    m_page->OnDecoderInfo("DecoderInfo", store);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kWaitMs) {
        // Both conditions are needed: the state tells that the operation ended, the dialog that
        // the user is no longer held up.
        if (m_page->GetOperateState() == DecodeDevWidget::Idle && !m_page->WaitingDialog()->isVisible()) {
            // The page's list can be filled before the module has answered the adds, so the rows
            // are compared with the list's size, not with the number of decoders in `store`.
            bool filled = Rows() == m_page->DecoderList().size();
            for (int row = 0; filled && row < Rows(); ++row) {
                // A bare "Offline" still waits for the login, and "Online" beside the model "N/A"
                // still waits for the device's details. "Offline(Timeout)" is a finished outcome,
                // so a store that contains kC can complete too.
                const QString state = Cell(row, DecodeDevWidget::ColOnline);
                // Rows stay offline until their login's outcome; a device that let it in has its model.
                filled = state != "Offline" && (state != "Online" || Cell(row, DecodeDevWidget::ColModel) != "N/A");
            }
            if (filled)
                return true;
        }
        // qWait() runs the event loop, which delivers the module's queued answers; a plain sleep
        // would keep them from ever arriving.
        QTest::qWait(10);
    }
    // Time ran out. The caller wraps this in QVERIFY, so the failure is reported at the test's own
    // line.
    return false;
}

int TestDecoderPage::RowOf(const QString &name) const
{
    // Compares the shown name and takes the first match, so after a rename a decoder is found only
    // under its new name.
    for (int row = 0; row < Rows(); ++row) {
        if (Cell(row, DecodeDevWidget::ColName) == name)
            return row;
    }
    return -1;
}

QString TestDecoderPage::Cell(int row, int column, int role) const
{
    // toString() also turns numbers into text, which is why tests compare ports and counts as
    // "37777" or "3".
    return m_proxy->index(row, column).data(role).toString();
}

std::int64_t TestDecoderPage::IdOf(const QString &name) const
{
    // The number column shows the row's position but carries the module's id under UserRole. The
    // position changes when a row above is deleted; the id does not.
    return m_proxy->index(RowOf(name), DecodeDevWidget::ColNo).data(Qt::UserRole).toLongLong();
}

void TestDecoderPage::ClickButton(int row, int role)
{
    // The buttons are clicked in a second view, "tabviewOperate", so the index has to come from
    // that view's own model. Row numbers are taken to be the same in both views.
    auto *operate = m_page->findChild<VogGUI::VogTableView *>("tabviewOperate");
    // A failing QVERIFY returns from this helper only. The failure is recorded, but the calling
    // test runs on, usually into a time-out of its next wait.
    QVERIFY(ClickPixmapButton(operate, operate->model()->index(row, DecodeDevWidget::ColOperate), role));
}

void TestDecoderPage::Fill(ManulAddDevice *dialog, const QString &name, const QString &ip, const QString &port,
    const QString &user, const QString &password)
{
    // The lookup goes by object name and the result is used unchecked, so renaming a field in the
    // dialog ends the test in a null pointer, not in a readable failure.
    const auto field
        = [dialog](const char *objectName) { return dialog->findChild<VogGUI::VogLineEdit *>(objectName); };
    // isNull(), not isEmpty(): QString() means "leave alone", while "" is a value to type in.
    if (!name.isNull())
        field("editDevName")->setText(name);
    if (!ip.isNull())
        field("editTxtIP")->setText(ip);
    if (!port.isNull())
        field("editDevPort")->setText(port);
    if (!user.isNull())
        field("editUserName")->setText(user);
    if (!password.isNull())
        field("editPassWord")->setText(password);
}

QList<QJsonObject> TestDecoderPage::Replies(int from) const
{
    // A text that is not a JSON object becomes an empty object instead of being skipped, so
    // positions and counts still match m_texts.
    QList<QJsonObject> replies;
    for (int i = from; i < m_texts.size(); ++i)
        replies << QJsonDocument::fromJson(m_texts.at(i).toUtf8()).object();
    return replies;
}

QStringList TestDecoderPage::ReplyMethods(int from) const
{
    // Order and duplicates are kept; the state table relies on both, for example when one
    // modification sends the same method twice.
    QStringList methods;
    for (const QJsonObject &reply : Replies(from))
        methods << reply.value("method").toString();
    return methods;
}

void TestDecoderPage::typesAreRegisteredForQueuedSignals()
{
    // The tree models take the same id type queued before the page has seen any answer.
    QVERIFY(QMetaType::type("int64_t") != QMetaType::UnknownType);
    // Looked up by name, since a queued connection finds its argument types by the name in the
    // signal's signature. With an unregistered type Qt refuses to queue the call and the answer is
    // lost at run time.
    QVERIFY(QMetaType::type("TabDevice_t") != QMetaType::UnknownType);
    QCOMPARE(m_page->WaitingDialog()->GetTimeout(), 10);
    QCOMPARE(m_page->findChild<QPushButton *>("btnAdd")->text(), QString("Add"));
}

void TestDecoderPage::storeChangeDeletesFirstThenAddsAndFillsTheRows()
{
    // The module holds two decoders from before; their delete answers come late.
    QVERIFY(Sync(Store("S-old", { kB, kE })));
    // Only the messages of the second synchronisation should be left in the record when the order
    // is checked.
    KeltoLogic::sim::ClearSentMessages();
    // The fields are the result (0 for success), the delay in milliseconds, and whether the answer
    // never comes. Scripted answers are used up in order, so the two deletes are answered after
    // 200 and 300 ms, which leaves time for a premature add to show itself.
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_REMOVED, ScriptedAnswer { 0, 200, false });
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_REMOVED, ScriptedAnswer { 0, 300, false });
    m_texts.clear();

    QVERIFY(Sync(Store("S1", { kA, kC }, "Harbour Street")));
    QCOMPARE(m_page->StoreId(), QString("S1"));
    QCOMPARE(m_page->StoreName(), QString("Harbour Street"));
    // Every delete was answered before the first add reached the module.
    int lastDelete = -1, firstAdd = -1, index = 0;
    // lastDelete moves on with each removal message while firstAdd keeps the first insertion's
    // place, so one comparison covers every pair of delete and add.
    for (const auto &message : KeltoLogic::sim::SentMessages()) {
        if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_REMOVED)
            lastDelete = index;
        if (message.code == KeltoLogic::LOGIC_CODE_DEVICE_INSERTED && firstAdd < 0)
            firstAdd = index;
        ++index;
    }
    // Two deletes put the last one at index 1 or later. It would still be -1 if none had been
    // sent, and the comparison below would then prove nothing.
    QVERIFY(lastDelete >= 1);
    QVERIFY(firstAdd > lastDelete);

    // The rows fill as the devices report: kind, model, channels, serial and state.
    QCOMPARE(Rows(), 2);
    const int a = RowOf("Front NVD");
    const int c = RowOf("Stock NVD");
    QVERIFY(a >= 0 && c >= 0);
    QCOMPARE(Cell(a, DecodeDevWidget::ColOnline), QString("Online"));
    QCOMPARE(Cell(a, DecodeDevWidget::ColType), QString("NVD"));
    QCOMPARE(Cell(a, DecodeDevWidget::ColModel), QString("ND-4104"));
    // Video inputs, video outputs, alarm inputs, alarm outputs. This kind counts all four inputs,
    // although only inputs 0 and 1 have a picture.
    QCOMPARE(Cell(a, DecodeDevWidget::ColChannels), QString("4/4/2/1"));
    QCOMPARE(Cell(a, DecodeDevWidget::ColSerial), QString("SER-A"));
    QCOMPARE(Cell(a, DecodeDevWidget::ColPort), QString("37777"));
    QCOMPARE(Cell(c, DecodeDevWidget::ColOnline), QString("Offline(Timeout)"));
    // The kind is learned from the device itself, so one that never let the page in has none.
    QCOMPARE(Cell(c, DecodeDevWidget::ColType), QString("N/A"));
    QCOMPARE(m_page->DecoderList().size(), 2);
    // A synchronisation tells the web page nothing.
    QVERIFY(m_texts.isEmpty());
}

// Another store is announced while the first one's adds are still being answered: the late
// answers of the first store neither fill the second store's table nor count for it.
void TestDecoderPage::aLaterStoreTakesNoAnswersOfTheStoreBefore()
{
    // An empty store first clears what earlier tests left in the module. With nothing to delete,
    // the next store's adds go out within OnDecoderInfo() itself, which the call count below
    // depends on.
    QVERIFY(Sync(Store(QString("Q-%1").arg(++m_store), {})));
    // The first store's two adds are answered after 400 ms, the second store's one after 1 s.
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, ScriptedAnswer { 0, 400, false });
    // The scripts are used in the order of the adds: the first two go to kA and kB, the 1000 ms
    // one to kE of the store after.
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, ScriptedAnswer { 0, 400, false });
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, ScriptedAnswer { 0, 1000, false });
    vbl::sim::ClearJournal();
    m_page->OnDecoderInfo("DecoderInfo", Store(QString("Q-%1").arg(++m_store), { kA, kB }));
    // Both adds have already reached the module here, so their answers are certain to arrive after
    // the page has moved on to the next store.
    QCOMPARE(vbl::sim::CallCount("KeltoLogic::IOrganizationLogic::AddDevice"), std::size_t(2));

    QElapsedTimer took;
    // Started just before the second announcement. If an answer to the first store's adds counted
    // for the second, the synchronisation would end after about 400 ms; the limit of 900 leaves
    // 100 ms of slack below the real answer's 1000.
    took.start();
    QVERIFY(Sync(Store(QString("Q-%1").arg(++m_store), { kE })));
    // The second store's synchronisation lasted until its own answer.
    QVERIFY(took.elapsed() >= 900);
    // Gives stray answers that are still queued a chance to add a row before the rows are counted.
    QTest::qWait(50);
    QCOMPARE(Rows(), 1);
    QCOMPARE(Cell(0, DecodeDevWidget::ColName), QString("Encoder"));
    QCOMPARE(RowOf("Front NVD"), -1);
    QCOMPARE(RowOf("Back matrix"), -1);
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));
}

// The page names a device kind as the trees draw it.
void TestDecoderPage::deviceKindNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The row's name is the kind's number, so a failure names the kind directly.
    QTest::newRow("7") << 7 << "NVD";
    QTest::newRow("10") << 10 << "Door Station";
    QTest::newRow("11, a door station too") << 11 << "Door Station";
    QTest::newRow("12") << 12 << "Access Control";
    QTest::newRow("13") << 13 << "Cash Machine";
    QTest::newRow("14") << 14 << "PC-NVR";
    QTest::newRow("15") << 15 << "Alarm Host";
    QTest::newRow("16") << 16 << "Attendance";
    // 17 is a gap between two known kinds, and 0 and 19 lie just outside the known range; all
    // three have to fall back to "N/A".
    QTest::newRow("17") << 17 << "N/A";
    QTest::newRow("18, a camera") << 18 << "Thermal Camera";
    QTest::newRow("0") << 0 << "N/A";
    QTest::newRow("19") << 19 << "N/A";
}

void TestDecoderPage::deviceKindNames()
{
    QFETCH(int, kind);
    QTEST(DecodeDevWidget::GetDeviceTypeName(kind), "name");
}

void TestDecoderPage::sameStoreEmptyStoreAndLogout()
{
    QVERIFY(Sync(Store("S2", { kA })));
    // A copy of the module calls so far. Comparing it again later shows that the announcements in
    // between reached the module with no call at all.
    const std::vector<std::string> before = vbl::sim::JournalCalls("KeltoLogic::IOrganizationLogic::");

    // The same store with another list: only its name changes.
    m_page->OnDecoderInfo("DecoderInfo", Store("S2", { kA, kB, kC }, "Renamed"));
    QCOMPARE(m_page->StoreName(), QString("Renamed"));
    // The announced list had three entries, yet the one from the first announcement stays: the
    // list is only read when the store id changes.
    QCOMPARE(m_page->DecoderList().size(), 1);
    QCOMPARE(Rows(), 1);
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));

    // No store: a toast, and the store stays.
    m_page->OnDecoderInfo("DecoderInfo", Store("", { kB }, "Other"));
    QCOMPARE(ToastTexts().last(), QString("store informaiton error!"));
    QCOMPARE(m_page->StoreId(), QString("S2"));
    // The name is taken over even though the announcement is refused for its empty store id.
    QCOMPARE(m_page->StoreName(), QString("Other"));
    QCOMPARE(vbl::sim::JournalCalls("KeltoLogic::IOrganizationLogic::"), before);

    // Logout empties the table and the store but keeps the list; the same store then synchronises.
    m_page->ClearDeviceTable();
    // Without this the store "S2" announced below would count as the current one, and would only
    // be renamed instead of synchronised.
    m_page->ClearStoreID();
    QCOMPARE(Rows(), 0);
    QCOMPARE(m_page->DecoderList().size(), 1);
    // Without a store there is nothing to add to.
    QTest::mouseClick(m_page->findChild<QPushButton *>("btnAdd"), Qt::LeftButton);
    QCOMPARE(ToastTexts().last(), QString("Please select a store and add a decoder!"));
    // The click must stop at the toast; an open dialog here would mean that the missing store was
    // not noticed.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Sync(Store("S2", { kA, kB })));
    QCOMPARE(Rows(), 2);
    // Exactly one delete more than before: emptying the table had left kA in the module, and the
    // new synchronisation removes it before it adds kA and kB.
    QCOMPARE(Count(vbl::sim::JournalCalls("KeltoLogic::IOrganizationLogic::"),
                 "KeltoLogic::IOrganizationLogic::DeleteDevice"),
        Count(before, "KeltoLogic::IOrganizationLogic::DeleteDevice") + 1);
}

void TestDecoderPage::listEntries_data()
{
    QTest::addColumn<QByteArray>("infoList");
    QTest::addColumn<QString>("kept"); // "id ip port" of the entry kept, or empty

    QTest::newRow("complete") << QByteArray(
        R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":37777,"devUser":"u","devPassword":"p"}])")
                              << "r1 10.9.0.1 37777";
    QTest::newRow("empty password") << QByteArray(
        R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":1,"devUser":"u","devPassword":""}])")
                                    << "r1 10.9.0.1 1";
    // This entry has no password either, and is still kept: only the record id, name, address and
    // user are required.
    QTest::newRow("no port reads 0") << QByteArray(R"([{"id":"r1","strName":"N","ip":"10.9.0.1","devUser":"u"}])")
                                     << "r1 10.9.0.1 0";
    // A port given as text is not converted and not refused; it reads 0, just as a missing one
    // does.
    QTest::newRow("port as text reads 0")
        << QByteArray(R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":"37777","devUser":"u"}])") << "r1 10.9.0.1 0";
    QTest::newRow("port 65535") << QByteArray(
        R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":65535,"devUser":"u"}])")
                                << "r1 10.9.0.1 65535";
    // The ports kept run from 0 to 65535. One outside that range drops the whole entry instead of
    // being clipped.
    QTest::newRow("port -1") << QByteArray(R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":-1,"devUser":"u"}])")
                             << "";
    QTest::newRow("port 70000") << QByteArray(
        R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":70000,"devUser":"u"}])")
                                << "";
    // Too large for an int, so the range has to be checked before the number is narrowed;
    // otherwise it could come out as some valid port.
    QTest::newRow("port far out of range")
        << QByteArray(R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":1e15,"devUser":"u"}])") << "";
    QTest::newRow("no id") << QByteArray(R"([{"strName":"N","ip":"10.9.0.1","port":1,"devUser":"u"}])") << "";
    QTest::newRow("no name") << QByteArray(R"([{"id":"r1","ip":"10.9.0.1","port":1,"devUser":"u"}])") << "";
    QTest::newRow("no address") << QByteArray(R"([{"id":"r1","strName":"N","port":1,"devUser":"u"}])") << "";
    QTest::newRow("no user") << QByteArray(R"([{"id":"r1","strName":"N","ip":"10.9.0.1","port":1}])") << "";
    // Unlike the port, a record id of the wrong type drops the entry.
    QTest::newRow("id as a number") << QByteArray(R"([{"id":7,"strName":"N","ip":"10.9.0.1","port":1,"devUser":"u"}])")
                                    << "";
    // Each element that is not an object is skipped by itself; none of them may end the reading or
    // leave an empty entry behind.
    QTest::newRow("not an object") << QByteArray(R"(["r1", 5, null])") << "";
    QTest::newRow("not an array") << QByteArray(R"({"id":"r1","strName":"N","ip":"10.9.0.1","port":1,"devUser":"u"})")
                                  << "";
}

void TestDecoderPage::listEntries()
{
    QFETCH(QByteArray, infoList);
    QFETCH(QString, kept);
    // Wrapping the bytes in an object gives a plain QJsonValue whether the row holds an array or
    // an object.
    const QJsonValue list = QJsonDocument::fromJson("{\"l\":" + infoList + "}").object().value("l");
    // Broken JSON in a data row would read as undefined and look just like an empty list, so the
    // rows that expect nothing would pass for the wrong reason.
    QVERIFY(!list.isUndefined());
    const QString store = QString("L-%1").arg(++m_store);
    m_page->OnDecoderInfo(
        "DecoderInfo", QJsonObject { { "storeID", store }, { "storeName", "x" }, { "InfoList", list } });
    // The store is taken over even when not one of its entries is usable.
    QCOMPARE(m_page->StoreId(), store);
    QStringList entries;
    for (const TabDevice_t &entry : m_page->DecoderList())
        entries << QString("%1 %2 %3").arg(entry.strWebDataId, entry.strIP).arg(entry.iPort);
    // Joined with ';' so that a surplus entry shows up as well; an empty list gives the empty text
    // that the refusing rows expect.
    QCOMPARE(entries.join(';'), kept);
    // Also for an empty or unusable list the synchronisation has to come to its end.
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
}

void TestDecoderPage::nothingToDeleteOrAddStillWaits()
{
    // Three decoders held, an empty list: three deletes, then the wait ends and the page is idle.
    QVERIFY(Sync(Store("N1", { kA, kB, kE })));
    // Qt drops an event filter by itself when the filter object is destroyed, so a counter on the
    // stack is no danger to the dialog.
    ShowCounter counter;
    m_page->WaitingDialog()->installEventFilter(&counter);
    KeltoLogic::sim::ClearSentMessages();
    m_page->OnDecoderInfo("DecoderInfo", Store("N2", {}));
    // The dialog is shown before OnDecoderInfo() returns, so the user is held up from the first
    // moment of the synchronisation.
    QCOMPARE(counter.shown, 1);
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Syncing));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
    QVERIFY(!m_page->WaitingDialog()->isVisible());
    int deletes = 0;
    for (const auto &message : KeltoLogic::sim::SentMessages())
        deletes += message.code == KeltoLogic::LOGIC_CODE_DEVICE_REMOVED ? 1 : 0;
    QCOMPARE(deletes, 3);

    // Nothing held and nothing announced: the wait still opens and closes at once.
    m_page->OnDecoderInfo("DecoderInfo", Store("N3", {}));
    // Here the dialog has already closed when the call returns. Its visibility alone could not
    // show that it was opened; the counter can.
    QCOMPARE(counter.shown, 2);
    QVERIFY(!m_page->WaitingDialog()->isVisible());
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));
}

void TestDecoderPage::syncEndsOnRefusedAddsAndOnTheWaitsTimeOut()
{
    // An announced decoder named like a camera of the module is refused before the module hears
    // of it; the one refused by the module counts too: the page does not stay synchronising.
    Decoder camera = kB;
    // The same name as the camera in kOrganization. This add is refused before it is sent, so it
    // does not use up the scripted answer below, which goes to kA.
    camera.name = "Door camera";
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, ScriptedAnswer { 1, 0, false });
    m_page->OnDecoderInfo("DecoderInfo", Store("R1", { kA, camera }));
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
    QVERIFY(!m_page->WaitingDialog()->isVisible());
    QVERIFY(ToastTexts().contains("The device already exists!"));
    QVERIFY(ToastTexts().contains("Add device 127.0.0.21 failed!"));
    // Both adds failed in different ways, and neither may leave a row behind.
    QCOMPARE(Rows(), 0);

    // An add answer that never comes: the wait's time-out frees the page.
    ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, ScriptedAnswer { 0, 0, true });
    // The lost answer belongs to the first add. The second is unscripted and succeeds, so exactly
    // one row appears while the page still waits for the other.
    m_page->OnDecoderInfo("DecoderInfo", Store("R2", { kA, kB }));
    QTRY_COMPARE_WITH_TIMEOUT(Rows(), 1, kWaitMs);
    // Time for the page to go idle too early, should it take one answer out of two as the end.
    QTest::qWait(100);
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Syncing));
    // The dialog's time-out slot is called directly, which spares the test the real waiting time.
    m_page->WaitingDialog()->OnTimeOutToStopWaiting();
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));
    QVERIFY(!m_page->WaitingDialog()->isVisible());
}

void TestDecoderPage::stateTable_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("result"); // of the operation's answer; -1 unscripted
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QString>("replyIp"); // "ip" of every reply
    QTest::addColumn<QString>("notice"); // the toast or box text expected, or empty
    QTest::addColumn<int>("rowsAfter");

    const QString add = "ReplyAddDecoderInfo";
    const QString modify = "ReplyModifyDecoderDev";
    // The module answers with a refusal, so no row is added to the two the test starts with, and
    // the web page is told nothing.
    QTest::newRow("add: refused") << "add" << 1 << QStringList() << ""
                                  << "Add device 127.0.0.26 failed!" << 2;
    // A second non-zero result, to show that the page treats it as a refusal like the first.
    QTest::newRow("add: not authorised is refused") << "add" << 4 << QStringList() << ""
                                                    << "Add device 127.0.0.26 failed!" << 2;
    QTest::newRow("add: comes online") << "add" << -1 << QStringList { add } << "127.0.0.26"
                                       << "" << 3;
    // A failed login does not undo the add: the row stays and the web page still gets its one
    // reply, with "N/A" for what the device would have told.
    QTest::newRow("add: wrong password, offline") << "add wrong password" << -1 << QStringList { add } << "127.0.0.26"
                                                  << "Password Error,left 4 times!" << 3;
    // The add's answer is held back while another decoder logs out and in. Those events must not
    // be taken for the new decoder's and must not cause a reply of their own.
    QTest::newRow("add: another decoder's events meanwhile")
        << "add while another reports" << -1 << QStringList { add } << "127.0.0.26"
        << "" << 3;
    // The address column is empty because the two replies carry different addresses.
    QTest::newRow("add and continue: each add replies for itself") << "add two" << -1 << QStringList { add, add } << ""
                                                                   << "" << 4;
    QTest::newRow("modify: cancelled") << "modify cancelled" << -1 << QStringList() << ""
                                       << "" << 2;
    QTest::newRow("modify: refused") << "modify" << 1 << QStringList() << ""
                                     << "Modify device 127.0.0.21 failed!" << 2;
    // Two replies of the same method: one when the module accepts the change, a second when the
    // modified decoder has reported.
    QTest::newRow("modify: answer, then its device's information")
        << "modify" << -1 << QStringList { modify, modify } << "127.0.0.21"
        << "" << 2;
    QTest::newRow("modify: answer, then offline")
        << "modify wrong password" << -1 << QStringList { modify, modify } << "127.0.0.21"
        << "Password Error,left 4 times!" << 2;
    QTest::newRow("modify: another decoder's events meanwhile")
        << "modify while another reports" << -1 << QStringList { modify, modify } << "127.0.0.21"
        << "" << 2;
    QTest::newRow("delete") << "delete" << -1 << QStringList { "ReplyDelDecoderDev" } << "127.0.0.21"
                            << "" << 1;
    QTest::newRow("delete: refused") << "delete" << 1 << QStringList() << ""
                                     << "Delete device 127.0.0.21 failed!" << 2;
    QTest::newRow("delete: not confirmed") << "delete unconfirmed" << -1 << QStringList() << ""
                                           << "" << 2;
    // Neither logging out nor logging in again is an operation the web page hears of, and the row
    // stays.
    QTest::newRow("log out") << "logout" << -1 << QStringList() << ""
                             << "" << 2;
}

void TestDecoderPage::stateTable()
{
    QFETCH(QString, operation);
    QFETCH(int, result);
    QFETCH(QStringList, replies);
    QFETCH(QString, replyIp);
    QFETCH(QString, notice);
    QFETCH(int, rowsAfter);

    QVERIFY(Sync(Store(QString("T-%1").arg(++m_store), { kA, kB })));
    // The synchronisation itself may have left notices, boxes and texts; the checks below count
    // only what the operation causes.
    VogGUI::sim::ClearNotifications();
    VogGUI::sim::ClearShownBoxes();
    m_texts.clear();
    // The row is looked up before the operation, because a modification changes the name it is
    // found by.
    const int a = RowOf("Front NVD");
    const std::int64_t idA = IdOf("Front NVD");
    const std::int64_t idB = IdOf("Back matrix");
    // "logout" falls through to the removal code, which does no harm: its row has the result -1,
    // so nothing is scripted for it.
    const int answerCode = operation.startsWith("add") ? KeltoLogic::LOGIC_CODE_DEVICE_INSERTED
        : operation.startsWith("modify")               ? KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED
                                                       : KeltoLogic::LOGIC_CODE_DEVICE_REMOVED;
    if (result >= 0)
        ScriptAnswer(answerCode, ScriptedAnswer { result, 0, false });
    // The other decoder logs out and in again while the operation waits for its answer.
    const bool otherReports = operation.endsWith("while another reports");
    // 400 ms keep the operation open long enough for the other decoder's events to arrive in the
    // middle of it.
    if (otherReports)
        ScriptAnswer(answerCode, ScriptedAnswer { 0, 400, false });
    // Goes to the module directly instead of through the page, so the page sees only the resulting
    // events.
    const auto othersEvents = [this, idB] {
        m_logic.Org()->LogoutDevice(idB);
        m_logic.Org()->LoginDevice(idB);
    };

    if (operation.startsWith("add")) {
        const bool two = operation == "add two";
        const QString password = operation == "add wrong password" ? "wrong" : "pw-d";
        // Set up before the click that opens the dialog, since the filling has to happen while the
        // dialog is open.
        WhenModalShows<ManulAddDevice>(this, [&](ManulAddDevice *dialog) {
            Fill(dialog, "Counter NVD", "127.0.0.26", "37777", "op-d", password);
            if (two) {
                // The "add and continue" button sends the first decoder and leaves the dialog
                // open, so the same fields are filled again for the second.
                dialog->GetButton(VogGUI::VogCustomDialog::OtherButton)->click();
                Fill(dialog, "Office NVD", "127.0.0.24", "37777", "op-e", "pw-e");
            }
            dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
            // The state changes within the click, before any answer from the module can have
            // arrived.
            QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Adding));
            if (otherReports)
                othersEvents();
        });
        QTest::mouseClick(m_page->findChild<QPushButton *>("btnAdd"), Qt::LeftButton);
    } else if (operation.startsWith("modify")) {
        const bool wrong = operation == "modify wrong password";
        const bool cancelled = operation == "modify cancelled";
        WhenModalShows<ManulAddDevice>(this, [&](ManulAddDevice *dialog) {
            if (cancelled) {
                // The record id is noted as soon as the dialog opens. The check after the
                // operation shows that cancelling clears it again.
                QCOMPARE(m_page->ModifiedWebDataId(), QString("id-A"));
                dialog->GetButton(VogGUI::VogCustomDialog::CancelButton)->click();
                return;
            }
            QCOMPARE(dialog->findChild<VogGUI::VogLineEdit *>("editDevName")->text(), QString("Front NVD"));
            // Null arguments leave address, port and user as the row supplied them; the password
            // is typed only when it should be wrong.
            Fill(dialog, "Front NVD 2", QString(), QString(), QString(), wrong ? "wrong" : QString());
            dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
            QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Modifying));
            if (otherReports)
                othersEvents();
        });
        ClickButton(a, Roles::PixmapButton1Role);
    } else if (operation.startsWith("delete")) {
        // The answer is queued before the click, because the question appears and is answered
        // while the click is handled.
        VogGUI::sim::QueueMessageBoxAnswer(
            operation == "delete unconfirmed" ? VogGUI::VogMessageBox::Cancel : VogGUI::VogMessageBox::Ok);
        ClickButton(a, Roles::PixmapButton4Role);
    } else if (operation == "logout") {
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        ClickButton(a, Roles::PixmapButton3Role);
        QTRY_COMPARE_WITH_TIMEOUT(Cell(a, DecodeDevWidget::ColOnline), QString("Offline"), kWaitMs);
        // The same button serves both directions; its tool tip follows the decoder's state.
        QCOMPARE(m_proxy->index(a, DecodeDevWidget::ColOperate).data(Roles::PixmapButton3ToolTipRole).toString(),
            QString("Manual Login"));
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        ClickButton(a, Roles::PixmapButton3Role);
        QTRY_COMPARE_WITH_TIMEOUT(Cell(a, DecodeDevWidget::ColOnline), QString("Online"), kWaitMs);
        QCOMPARE(VogGUI::sim::ShownBoxes().first().text, QString("Are you sure to manual logout this device?"));
        QCOMPARE(VogGUI::sim::ShownBoxes().last().text, QString("Are you sure to manual login this device?"));
    }

    // Rows that expect no reply pass this at once. For them the proof is the second comparison
    // further down, after the page is idle and more time has passed.
    QTRY_COMPARE_WITH_TIMEOUT(ReplyMethods(), replies, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
    // Nothing more follows: later reports of the devices change no operation.
    QTest::qWait(300);
    QCOMPARE(ReplyMethods(), replies);
    QCOMPARE(Rows(), rowsAfter);
    // Whatever way the operation ended, no record id may stay noted for a later one.
    QCOMPARE(m_page->ModifiedWebDataId(), QString());

    QStringList notices = ToastTexts();
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes()) {
        // Only boxes with nothing but a Confirm button are notices. The questions before a delete,
        // login or logout are left out, so they do not count as unexpected messages.
        if (box.buttons == VogGUI::VogMessageBox::Confirm)
            notices << box.text;
    }
    if (notice.isEmpty())
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join('|')));
    else
        QVERIFY2(notices.contains(notice), qPrintable(notices.join('|')));

    int counter = 0;
    for (const QString &text : m_texts) {
        const QJsonObject reply = QJsonDocument::fromJson(text.toUtf8()).object();
        // The one envelope: compact, a result, never async, numbered by the page's own counter.
        QCOMPARE(text, QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
        QCOMPARE(reply.value("result"), QJsonValue(true));
        QCOMPARE(reply.value("async"), QJsonValue(false));
        // The ids have to rise but may leave gaps. Starting from 0, the first one must be at least
        // 1.
        QVERIFY(reply.value("id").toInt() > counter);
        counter = reply.value("id").toInt();
        const QJsonObject params = reply.value("params").toObject();
        // A port sent as text would be a different JSON type to the web page, so the type is
        // checked and not only the value.
        QVERIFY(params.value("port").isDouble());
        QCOMPARE(params.value("bState"), QJsonValue(true));
        QCOMPARE(params.value("storeID").toString(), m_page->StoreId());
        if (!replyIp.isEmpty())
            QCOMPARE(params.value("ip").toString(), replyIp);
        const QString method = reply.value("method").toString();
        if (method == "ReplyAddDecoderInfo" && params.value("ip") == "127.0.0.26") {
            QCOMPARE(params.value("strName").toString(), QString("Counter NVD"));
            QCOMPARE(params.value("devUser").toString(), QString("op-d"));
            const bool online = operation != "add wrong password";
            // The reply carries the password as it was typed, even when the device refused it.
            QCOMPARE(params.value("password").toString(), QString(online ? "pw-d" : "wrong"));
            QCOMPARE(params.value("strModel").toString(), QString(online ? "ND-1101" : "N/A"));
            QCOMPARE(params.value("sSerialNumber").toString(), QString(online ? "SER-D" : "N/A"));
            // SER-D has one video output and no inputs or alarms in the map, hence 0/1/0/0.
            QCOMPARE(params.value("strChanNum").toString(), QString(online ? "0/1/0/0" : "N/A"));
            QCOMPARE(params.value("strDVRType").toString(), QString(online ? "NVD" : "N/A"));
        }
        if (method == "ReplyModifyDecoderDev") {
            QCOMPARE(params.value("id").toString(), QString("id-A"));
            QCOMPARE(params.value("strName").toString(), QString("Front NVD 2"));
            QCOMPARE(params.value("devUser").toString(), QString("op-a"));
        }
        if (method == "ReplyDelDecoderDev") {
            QCOMPARE(params.value("id").toString(), QString("id-A"));
            QCOMPARE(params.value("port").toInt(), 37777);
        }
    }
    if (replies.contains("ReplyAddDecoderInfo")) {
        // The page knows the new decoder now, without a record id until the page names one.
        QCOMPARE(m_page->DecoderList().last().strWebDataId, QString());
    }
    Q_UNUSED(idA);
}

void TestDecoderPage::pageIdsOfTheList()
{
    QVERIFY(Sync(Store("P1", { kA, kB })));
    m_texts.clear();
    // Another store's record id changes nothing; this store's renames the entry and moves it last.
    m_page->OnDecoderInfo(
        "webDataId", QJsonObject { { "id", "x" }, { "ip", kA.ip }, { "port", kA.port }, { "storeID", "P0" } });
    // The store "P0" is not the page's current one, so the first entry keeps its id and its place.
    QCOMPARE(m_page->DecoderList().first().strWebDataId, QString("id-A"));
    m_page->OnDecoderInfo(
        "webDataId", QJsonObject { { "id", "error" }, { "ip", kA.ip }, { "port", kA.port }, { "storeID", "P1" } });
    QCOMPARE(m_page->DecoderList().last().strWebDataId, QString("error"));
    QCOMPARE(m_page->DecoderList().last().strIP, QString(kA.ip));
    QCOMPARE(m_page->DecoderList().first().strWebDataId, QString("id-B"));
    // Without a store, port or record id the message matches no entry, and the list has to keep
    // both of its own.
    m_page->OnDecoderInfo("webDataId", QJsonObject { { "ip", kA.ip } });
    QCOMPARE(m_page->DecoderList().size(), 2);

    // A record id that reads "error" is a record id like any other.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    ClickButton(RowOf("Front NVD"), Roles::PixmapButton4Role);
    QTRY_COMPARE_WITH_TIMEOUT(ReplyMethods(), QStringList { "ReplyDelDecoderDev" }, kWaitMs);
    QCOMPARE(Replies().first().value("params").toObject().value("id").toString(), QString("error"));
    // The rows are numbered anew.
    QCOMPARE(Rows(), 1);
    QCOMPARE(Cell(0, DecodeDevWidget::ColNo), QString("1"));

    // An entry whose record id is empty answers with that empty id.
    m_page->OnDecoderInfo(
        "webDataId", QJsonObject { { "id", "" }, { "ip", kB.ip }, { "port", kB.port }, { "storeID", "P1" } });
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    ClickButton(0, Roles::PixmapButton4Role);
    // The list stands in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    QTRY_COMPARE_WITH_TIMEOUT(ReplyMethods(), (QStringList { "ReplyDelDecoderDev", "ReplyDelDecoderDev" }), kWaitMs);
    // Compared as a JSON value: toString() would turn a missing id into the same empty text and
    // hide the difference.
    QCOMPARE(Replies().last().value("params").toObject().value("id"), QJsonValue(QString()));
    QCOMPARE(Replies().last().value("params").toObject().value("ip").toString(), QString(kB.ip));
    QCOMPARE(Rows(), 0);

    // A decoder the page has no entry for: the page is asked for its record id instead, and the
    // user told.
    QVERIFY(m_logic.Org()->AddDevice(1, 0, kE.name, kE.ip, kE.port, kE.user, kE.password, 1, 0) == 0);
    // The decoder was added in the module behind the page's back. The table follows the module and
    // shows a row, but the page's own list has no entry for it.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(), 1, kWaitMs);
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    ClickButton(0, Roles::PixmapButton4Role);
    QTRY_COMPARE_WITH_TIMEOUT(
        ReplyMethods(), (QStringList { "ReplyDelDecoderDev", "ReplyDelDecoderDev", "GetDecodeID" }), kWaitMs);
    const QJsonObject ask = Replies().last().value("params").toObject();
    // The whole object is compared, so a surplus key in the question would fail as well.
    QCOMPARE(ask, (QJsonObject { { "ip", kE.ip }, { "port", kE.port }, { "storeID", "P1" } }));
    QCOMPARE(ToastTexts().last(), QString("Fail to synchronize background decoder data,please try to again!"));
    // The row goes with the module's delete, even though the web page got a question in place of
    // the usual reply.
    QCOMPARE(Rows(), 0);
}

// A decoder added by hand has no record id until the page names it; modifying it before then
// still replies, with the entry's empty id.
void TestDecoderPage::aDecoderAddedByHandIsModifiedBeforeItsIdCame()
{
    QVERIFY(Sync(Store(QString("H-%1").arg(++m_store), { kA })));
    m_texts.clear();
    WhenModalShows<ManulAddDevice>(this, [&](ManulAddDevice *dialog) {
        Fill(dialog, "Counter NVD", "127.0.0.26", "37777", "op-d", "pw-d");
        dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    });
    QTest::mouseClick(m_page->findChild<QPushButton *>("btnAdd"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(ReplyMethods(), QStringList { "ReplyAddDecoderInfo" }, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
    // The state this test is about: the entry exists, its record id is still empty.
    QCOMPARE(m_page->DecoderList().last().strWebDataId, QString());

    WhenModalShows<ManulAddDevice>(this, [&](ManulAddDevice *dialog) {
        Fill(dialog, "Counter NVD 2", QString(), QString(), QString(), QString());
        dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    });
    ClickButton(RowOf("Counter NVD"), Roles::PixmapButton1Role);
    // Only the presence of the method is asked for, since a modification may reply more than once
    // by the time the page is idle.
    QTRY_VERIFY_WITH_TIMEOUT(ReplyMethods().contains("ReplyModifyDecoderDev"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_page->GetOperateState(), int(DecodeDevWidget::Idle), kWaitMs);
    QVERIFY2(!ReplyMethods().contains("GetDecodeID"), qPrintable(ReplyMethods().join(',')));
    for (const QJsonObject &reply : Replies()) {
        if (reply.value("method") != "ReplyModifyDecoderDev")
            continue;
        const QJsonObject params = reply.value("params").toObject();
        // Compared as a JSON value, so the id has to be present and empty, not missing.
        QCOMPARE(params.value("id"), QJsonValue(QString()));
        QCOMPARE(params.value("strName").toString(), QString("Counter NVD 2"));
        QCOMPARE(params.value("ip").toString(), QString("127.0.0.26"));
    }
    QVERIFY(!ToastTexts().contains("Fail to synchronize background decoder data,please try to again!"));
}

void TestDecoderPage::tableCells()
{
    // A mix for the cell rules: an encoder, an alarm host, a decoder on this computer, one whose
    // address merely begins like it, and one that does not exist.
    QVERIFY(Sync(Store("C1", { kE, kH, kL, kF, kU })));
    auto *main = m_page->findChild<StyledCopyTableView *>("tabviewDevice");
    for (int column = 0; column < DecodeDevWidget::ColumnCount; ++column) {
        // Plain column numbers, not the enumerators, so that moving a column shows up here.
        const bool hidden = column == 7 || column == 9 || column == 10 || column == 12;
        QCOMPARE(main->isColumnHidden(column), hidden);
        QCOMPARE(m_proxy->headerData(column, Qt::Horizontal, Roles::HeaderSortRole), QVariant(true));
    }
    QCOMPARE(m_proxy->headerData(6, Qt::Horizontal).toString(), QString("Channel Nums"));

    // Kind 5 counts the inputs with a picture; the alarm host none.
    QCOMPARE(Cell(RowOf("Encoder"), DecodeDevWidget::ColChannels), QString("2/0/0/0"));
    QCOMPARE(Cell(RowOf("Encoder"), DecodeDevWidget::ColType), QString("Encoder"));
    QCOMPARE(Cell(RowOf("Alarm host"), DecodeDevWidget::ColChannels), QString("0/0/8/0"));
    // (Read from the table's own model: the proxy shows a tool tip when asked.)
    const auto *proxy = qobject_cast<QAbstractProxyModel *>(m_proxy);
    QCOMPARE(proxy->mapToSource(m_proxy->index(RowOf("Encoder"), DecodeDevWidget::ColChannels)).data(Qt::ToolTipRole),
        QVariant("Video Input:2\nVideo Output:0\nAlarm Input:0\nAlarm Output:0"));
    // Beside the shown text the cell carries the number of video inputs as an int: 2, from the
    // inputs 1 and 3 that have a picture.
    QCOMPARE(m_proxy->index(RowOf("Encoder"), DecodeDevWidget::ColChannels).data(Qt::UserRole).toInt(), 2);

    // This computer's address is shown as "Local" and sorted by its address; 127.0.0.10 is not it.
    const int local = RowOf("Desk decoder");
    QCOMPARE(Cell(local, DecodeDevWidget::ColIP), QString("Local"));
    // The shown "Local" would sort among letters, so the sort key keeps the real address.
    QCOMPARE(Cell(local, DecodeDevWidget::ColIP, QListSortFilterProxyModel::FirstSortKeyRole), QString("127.0.0.1"));
    QCOMPARE(Cell(RowOf("Screens"), DecodeDevWidget::ColIP), QString("127.0.0.10"));
    QCOMPARE(Cell(local, DecodeDevWidget::ColName, QListSortFilterProxyModel::SortKindRole), QString("IP"));
    QCOMPARE(Cell(local, DecodeDevWidget::ColIP, QListSortFilterProxyModel::SortKindRole), QString("IP"));
    QCOMPARE(Cell(local, DecodeDevWidget::ColType, QListSortFilterProxyModel::SortKindRole), QString());
    // The name column sorts by three keys. The third, at FirstSortKeyRole + 2, is the kind's name;
    // the type column uses that same name as its first key.
    QCOMPARE(Cell(local, DecodeDevWidget::ColName, QListSortFilterProxyModel::SortKeyCountRole), QString("3"));
    QCOMPARE(Cell(local, DecodeDevWidget::ColName, QListSortFilterProxyModel::FirstSortKeyRole + 2), QString("NVD"));
    QCOMPARE(Cell(local, DecodeDevWidget::ColType, QListSortFilterProxyModel::FirstSortKeyRole), QString("NVD"));

    // A decoder that never answered: unknown details read "N/A", the reason it is offline shows.
    const int nowhere = RowOf("Nowhere");
    for (int column : { DecodeDevWidget::ColType, DecodeDevWidget::ColModel, DecodeDevWidget::ColChannels,
             DecodeDevWidget::ColSerial })
        QCOMPARE(Cell(nowhere, column), QString("N/A"));
    // The port comes from the store's announcement, so it is known even though the device never
    // answered.
    QCOMPARE(Cell(nowhere, DecodeDevWidget::ColPort), QString("37777"));
    QCOMPARE(Cell(nowhere, DecodeDevWidget::ColOnline), QString("Can Not Find the Network Host"));
    QVERIFY(m_proxy->index(nowhere, DecodeDevWidget::ColOnline)
                .data(Qt::DecorationRole)
                .value<QIcon>()
                .availableSizes()
                .size()
        > 0);

    // Each button: four 18 x 18 pieces of its picture, centred, with its tool tip.
    const QModelIndex operate = m_proxy->index(nowhere, DecodeDevWidget::ColOperate);
    // 132 is Qt::AlignCenter, made of AlignVCenter (128) and AlignHCenter (4).
    QCOMPARE(operate.data(Roles::PixmapAlignmentRole).toInt(), 132);
    // The roles are written as numbers to pin their values: 436, 438 and 439 are the pictures of
    // the first, third and fourth button. Each tool tip role lies 30 higher, so 436 belongs to
    // 466.
    for (int role : { 436, 438, 439 }) {
        const auto pieces = qvariant_cast<VogGUI::PixmapPieces>(operate.data(role));
        QCOMPARE(pieces.keys(), (QList<int> { 0, 1, 2, 3 }));
        for (const QPixmap &piece : pieces)
            QCOMPARE(piece.size(), QSize(18, 18));
        // Two equal pieces would mean that the picture was cut at the same place twice.
        QVERIFY(pieces.value(0).toImage() != pieces.value(1).toImage());
    }
    QCOMPARE(operate.data(466).toString(), QString("Modify"));
    // The tool tip names what a click would do, so an offline decoder offers the login and an
    // online one the logout.
    QCOMPARE(operate.data(468).toString(), QString("Manual Login"));
    QCOMPARE(operate.data(469).toString(), QString("Delete"));
    QCOMPARE(
        m_proxy->index(RowOf("Screens"), DecodeDevWidget::ColOperate).data(468).toString(), QString("Manual Logout"));

    // Numbers count the rows; the table never sorts itself.
    QStringList numbers;
    for (int row = 0; row < Rows(); ++row)
        numbers << Cell(row, DecodeDevWidget::ColNo);
    QCOMPARE(numbers, (QStringList { "1", "2", "3", "4", "5" }));
}

void TestDecoderPage::offlineTexts_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toast");

    // The toast appears for a wrong password with one to five attempts left. 6 and 0 lie just
    // outside that range and stay silent, while the cell's text is the same in all four cases.
    QTest::newRow("password, 6 left") << 1 << 6 << "Password Error"
                                      << "";
    QTest::newRow("password, 5 left") << 1 << 5 << "Password Error"
                                      << "Password Error,left 5 times!";
    QTest::newRow("password, 1 left") << 1 << 1 << "Password Error"
                                      << "Password Error,left 1 times!";
    QTest::newRow("password, none left") << 1 << 0 << "Password Error"
                                         << "";
    QTest::newRow("user") << 2 << 5 << "User Does Not Exist"
                          << "";
    QTest::newRow("time-out") << 3 << 5 << "Offline(Timeout)"
                              << "";
    QTest::newRow("relogin") << 4 << 5 << "Reloggin Failed"
                             << "";
    QTest::newRow("locked") << 5 << 0 << "Locked"
                            << "";
    QTest::newRow("blacklist") << 6 << 5 << "Offline(Blacklist)"
                               << "";
    QTest::newRow("busy") << 7 << 5 << "System Is Busy"
                          << "";
    QTest::newRow("no host 8") << 8 << 5 << "Can Not Find the Network Host"
                               << "";
    // A second reason code with the same text as the one before.
    QTest::newRow("no host 9") << 9 << 5 << "Can Not Find the Network Host"
                               << "";
    QTest::newRow("max connections") << 10 << 5 << "Maxconnect"
                                     << "";
    QTest::newRow("not supported") << 11 << 5 << "Not Support"
                                   << "";
    QTest::newRow("logged out") << 0 << 5 << "Offline"
                                << "";
    // A code without a text of its own falls back to plain "Offline".
    QTest::newRow("unknown") << 42 << 5 << "Offline"
                             << "";
}

void TestDecoderPage::offlineTexts()
{
    QFETCH(int, error);
    QFETCH(int, attempts);
    QFETCH(QString, text);
    QFETCH(QString, toast);

    // kA is online once this returns, so any offline text seen afterwards, even a plain "Offline",
    // can only come from the event posted below.
    QVERIFY(Sync(Store(QString("O-%1").arg(++m_store), { kA })));
    VogGUI::sim::ClearNotifications();
    // Built by hand and posted as if the module had sent it, which reaches reasons that the
    // simulated devices do not produce by themselves.
    KeltoLogic::LogicMessage event;
    event.code = KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE;
    event.id = IdOf("Front NVD");
    KeltoLogic::Payload::WriteOnlineState(event, KeltoLogic::OnlineState_t { false, error, attempts });
    QVERIFY(KeltoLogic::sim::PostNotify(KeltoLogic::LOGIC_MODULE_ORGANIZATION, event));
    QTRY_COMPARE_WITH_TIMEOUT(Cell(0, DecodeDevWidget::ColOnline), text, kWaitMs);
    // The cell keeps the bare online flag under UserRole, apart from the text that explains it.
    QCOMPARE(m_proxy->index(0, DecodeDevWidget::ColOnline).data(Qt::UserRole), QVariant(false));
    QCOMPARE(ToastTexts(), toast.isEmpty() ? QStringList() : QStringList { toast });
    // A decoder that goes offline by itself starts no operation.
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));
}

void TestDecoderPage::englishTextsFitTheColumnsAtTheDemoWidth()
{
    // The demo's English in the client's font, on a page as large as the demo shows it on a
    // 1600 x 1000 screen: the 1280 x 800 window less its 4-pixel resize strip, beside the
    // platform's 206-pixel shop list and under the 60-pixel title bar.
    const EnglishTexts english(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm");
    // Without the translation the widths measured would be those of other texts, and the test
    // would prove nothing.
    QVERIFY(english.Loaded());
    // Declared after `english`, so it runs first at the end, also when a check returns early: the
    // page is gone before the translation is.
    const auto restore = qScopeGuard([&] { m_page.reset(); });
    // This comes to 1066 x 732 pixels.
    const QSize demoPage(1280 - 2 * 4 - 206, 800 - 2 * 4 - 60);
    // A new page, because the one from init() was built before the English texts were loaded.
    m_page.reset(new DecodeDevWidget(nullptr));
    m_page->SetLogic(m_logic.Org(), m_view.get());
    m_page->resize(demoPage);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    auto *table = m_page->findChild<StyledCopyTableView *>("tabviewDevice");
    // The helpers read through m_proxy, which still points at the model of the page just replaced.
    m_proxy = table->model();
    // A header in English proves that the translation reached the table's own model.
    QCOMPARE(table->horizontalHeader()->model()->headerData(DecodeDevWidget::ColName, Qt::Horizontal).toString(),
        QString("Device Name"));
    // A matrix, a big screen and a decoder on this computer beside the NVD whose state changes.
    QVERIFY(Sync(Store(QString("E-%1").arg(++m_store), { kA, kB, kF, kL })));
    // The operate column has a fixed width; the other columns share the rest by weights out of
    // 850. The product is taken before the division, so the whole numbers round down only once.
    const int usable = demoPage.width() - DevAddTableview::kOperateWidth;
    const int stateRoom = table->columnWidth(DecodeDevWidget::ColOnline);
    QCOMPARE(stateRoom, usable * 75 / 850);
    QCOMPARE(table->columnWidth(DecodeDevWidget::ColType), usable * 100 / 850);

    // The report is printed on success too, so the room left in each column can be read from the
    // log; only tooWide decides the result.
    QStringList report;
    QStringList tooWide;
    const int row = RowOf(kA.name);
    const QModelIndex state = m_proxy->index(row, DecodeDevWidget::ColOnline);
    // Every state the module reports, each offline reason after the decoder was on line again: on
    // the one line its row holds, beside its icon.
    for (int error = 0; error <= 12; ++error) {
        // Online comes first so that each offline reason starts from an online row. The wait for
        // the flag below would otherwise be met by the reason before, and the old text would be
        // measured.
        for (bool online : { true, false }) {
            KeltoLogic::LogicMessage event;
            event.code = KeltoLogic::LOGIC_CODE_DEVICE_ONLINE_STATE;
            event.id = IdOf(kA.name);
            // Six attempts left, so a wrong password shows no toast here, as the offlineTexts row
            // for 6 expects.
            KeltoLogic::Payload::WriteOnlineState(event, KeltoLogic::OnlineState_t { online, error, 6 });
            QVERIFY(KeltoLogic::sim::PostNotify(KeltoLogic::LOGIC_MODULE_ORGANIZATION, event));
            QTRY_COMPARE_WITH_TIMEOUT(state.data(Qt::UserRole).toBool(), online, kWaitMs);
            // The online text does not depend on the reason, so it is measured once, with reason
            // 0.
            if (online && error > 0)
                continue;
            const QString text = state.data().toString();
            const QSize needed = CellNeeds(table, state);
            const QSize room = table->visualRect(state).size();
            report << QString("\"%1\" needs %2 x %3 of %4 x %5")
                          .arg(text)
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height());
            // The height counts as well: a text that wraps onto a second line would fit the width
            // and still be cut off by the row.
            if (needed.width() > room.width() || needed.height() > room.height())
                tooWide << report.last();
            // Checks the whole page after each change. The same clipped text can be found many
            // times, which is why duplicates are removed at the end.
            tooWide += ClippedTexts(m_page.get());
        }
    }
    // Every device kind's name in the kind column, on one line as a cell of text alone.
    const QModelIndex kind = m_proxy->index(row, DecodeDevWidget::ColType);
    const int kindRoom = table->visualRect(kind).width();
    for (int type = 0; type <= 18; ++type) {
        // Filled in by hand, since no row of the table shows most of these kinds. The style then
        // adds the margins it would give a real cell.
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.font = table->font();
        option.fontMetrics = table->fontMetrics();
        // HasDisplay alone: no icon is counted, because the kind column shows only text.
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = DecodeDevWidget::GetDeviceTypeName(type);
        const int needed = table->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), table).width();
        report << QString("\"%1\" needs %2 of %3").arg(option.text).arg(needed).arg(kindRoom);
        if (needed > kindRoom)
            tooWide << report.last();
    }
    qInfo().noquote() << report.join("; ");
    tooWide.removeDuplicates();
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join("\n")));
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDecoderPage)
#include "test_decoder_page.moc"
