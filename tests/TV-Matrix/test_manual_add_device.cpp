// The manual decoder dialog over the logic library's organisation: its checks in order, the
// duplicate and count limits, what it hands the module, its typing rules, Return and the third
// button, the modify mode, and the host-name look-up off the GUI thread with its time-out (the
// base library's resolver replaced, never the real name service).

#include "ClientStartup.h"
#include "DecoderLogic.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "CommonModule/LocalConfig.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/ManulAddDevice.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogGlobal.h"
#include "VogGUI/VogLineEdit.h"
#include "vbl/CallJournal.h"
#include "vbl/Sim.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QValidator>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// An upper bound for the QTRY polls, not a pause: each poll ends as soon as its condition holds.
// It stays far above kLookupTimeoutMs, so a look-up that runs out of time ends well inside it.
constexpr int kWaitMs = 10000;
// Handed to each dialog as its look-up limit. It is short because one test has to sit through it
// with a resolver that does not answer.
constexpr int kLookupTimeoutMs = 150;

// The tests lean on these ids and addresses. Devices 6, 7 and 8 count as decoders and 5 does not,
// yet the duplicate checks still see 5. Device 7 has this computer's address, and 8 has one that
// merely begins with the same characters.
const char kOrganization[] = R"(<Organization>
  <Group id="1" name="Chain"/><Group id="2" parent="1" name="Shop"/>
  <Device id="5" group="2" name="Door camera" address="127.0.0.30" port="37777" type="1"/>
  <Device id="6" group="2" name="Counter NVD" address="127.0.0.41" port="37777" type="7"/>
  <Device id="7" group="2" name="Desk decoder" address="127.0.0.1" port="37781" type="7"/>
  <Device id="8" group="2" name="Screens" address="127.0.0.10" port="37777" type="9"/>
</Organization>)";

// Compared whole with the journal entry's call, so the qualified name has to match to the letter;
// otherwise CallsSince finds nothing and the checks for "no call" would pass for the wrong reason.
const char kAddCall[] = "KeltoLogic::IOrganizationLogic::AddDevice";
const char kModifyCall[] = "KeltoLogic::IOrganizationLogic::ModifyDevice";

// The names are the dialog's object names. One that matches no child gives null, and the callers
// use the result at once.
VogGUI::VogLineEdit *Field(ManulAddDevice &dialog, const char *name)
{
    return dialog.findChild<VogGUI::VogLineEdit *>(name);
}

QString Tip(ManulAddDevice &dialog, const char *name) { return dialog.findChild<QLabel *>(name)->text(); }

// The module calls of that name since the mark, as "name(args)".
QStringList CallsSince(std::size_t mark, const char *call)
{
    // With a mark of 12 the entries from 13 on are looked at, and those with another call name are
    // passed over. The mark's own entry is left out, and the order of the calls is kept.
    QStringList calls;
    const std::vector<vbl::sim::JournalEntry> journal = vbl::sim::Journal();
    for (const vbl::sim::JournalEntry &entry : journal) {
        if (entry.sequence > mark && entry.call == call)
            calls << QString::fromStdString(entry.ToString());
    }
    return calls;
}

// Take the mark right before the action under test, then pass it to CallsSince. An empty journal
// gives 0, which lets through every entry numbered from 1 up.
std::size_t JournalMark()
{
    const std::vector<vbl::sim::JournalEntry> journal = vbl::sim::Journal();
    return journal.empty() ? 0 : journal.back().sequence;
}

} // namespace

// One organisation is started for the whole run, while the page is made anew for each test and
// data row. Dialogs are locals of the tests, so they are gone before cleanup() deletes the page
// they point to. Qt Test runs the slots in the order declared here, so a test that really changes
// the organisation has to put it back.
class TestManualAddDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void checks_data();
    void checks();
    void typingRules();
    void returnSubmitsFromAddressUserAndPasswordOnly_data();
    void returnSubmitsFromAddressUserAndPasswordOnly();
    void continueAddsAndStaysOpen();
    void modifyModeShowsTheDecoder();
    void elevenDecodersAreRefused();
    void hostNamesAreLookedUpOffTheGuiThread();
    void buttonsDrawAsTheDialogsSkinSays();

private:
    // A device of -1 goes with AddMode; ModifyMode takes the id of the device to change.
    std::unique_ptr<ManulAddDevice> NewDialog(std::int64_t device = -1, int mode = ManulAddDevice::AddMode);

    // Declared before m_logic, so it is destroyed after the logic that was started on its files.
    std::unique_ptr<TempProgramFolder> m_folder;
    DecoderLogic m_logic;
    std::unique_ptr<DecodeDevWidget> m_page;
    // The resolver's gate for the look-up that waits.
    std::mutex m_mutex;
    // Waited on with m_mutex, which guards m_release and m_lookupThread as well.
    std::condition_variable m_released;
    // Once set it stays set, so "slow.example" blocks only until the look-up test opens the gate.
    bool m_release = false;
    // The thread of the latest look-up, written by the resolver and read by the test, both under
    // m_mutex.
    std::thread::id m_lookupThread;
};

void TestManualAddDevice::initTestCase()
{
    // The files have to be in place before Start() is given their paths.
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Localcfg.ini", "[Type]\nLanguage=en\nProgram=NimbrelDialogTest\n");
    m_folder->writeFile("Devices.json", R"({"devices":[]})");
    m_folder->writeFile("Organization/Organization.xml", kOrganization);
    QVERIFY(m_logic.Start(m_folder->filePath("Devices.json"), m_folder->filePath("Organization/Organization.xml")));
    // Stands in for the name service: 0 means resolved, with the address filled in, and any name
    // not listed here fails with -2. It captures this object, so cleanupTestCase() takes it out
    // again.
    vbl::sim::SetResolver([this](const std::string &host, std::string &address) {
        {
            // This lock ends with its own block. The slow branch below locks the same mutex, and a
            // std::mutex must not be locked twice by one thread.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lookupThread = std::this_thread::get_id();
        }
        if (host == "decoder.shop.example") {
            address = "10.1.1.1";
            return 0;
        }
        if (host == "slow.example") {
            // The wait gives the mutex up while it blocks, so the test can still read
            // m_lookupThread and set m_release. The predicate covers a wake-up without cause and a
            // gate opened before the wait began.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_released.wait(lock, [this] { return m_release; });
            address = "10.1.1.2";
            return 0;
        }
        return -2;
    });
}

void TestManualAddDevice::init()
{
    // A new page starts in the Idle state, which the refused rows of checks() rely on.
    m_page.reset(new DecodeDevWidget(nullptr));
    m_page->SetLogic(m_logic.Org(), nullptr);
    VogGUI::sim::ClearNotifications();
    // Requests reach the module but change nothing: every row starts from the same organisation.
    KeltoLogic::sim::ClearScriptedAnswers();
    // Four answers of each kind are enough: the tests that leave them in place send at most two
    // requests of one kind, the two adds of continueAddsAndStaysOpen().
    for (int i = 0; i < 4; ++i) {
        KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_INSERTED, { 0, 0, true });
        KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED, { 0, 0, true });
    }
}

// Toasts left standing would turn up in the next test's ToastTexts(), which is compared as a whole
// list.
void TestManualAddDevice::cleanup()
{
    m_page.reset();
    KeltoLogic::sim::ClearScriptedAnswers();
    DeleteToastWidgets();
}

void TestManualAddDevice::cleanupTestCase()
{
    // The resolver refers to this object and its mutex, so it goes before they do.
    vbl::sim::SetResolver(nullptr);
    m_logic.Stop();
}

// Builds the dialog without a parent, so the returned pointer is its only owner. The logic is set
// before the device, so the organisation is at hand when a decoder's id arrives.
std::unique_ptr<ManulAddDevice> TestManualAddDevice::NewDialog(std::int64_t device, int mode)
{
    std::unique_ptr<ManulAddDevice> dialog(new ManulAddDevice(nullptr, kLookupTimeoutMs));
    dialog->SetStoreInfo("Retail Cloud", "Harbour Street");
    dialog->SetLogic(m_logic.Org(), m_page.get());
    dialog->SetDevice(device, mode);
    dialog->show();
    dialog->activateWindow();
    // Only a warning, because QVERIFY returns no value and cannot stand in this function. Without
    // an active window the later hasFocus() checks fail by themselves.
    if (!QTest::qWaitForWindowActive(dialog.get()))
        qWarning("the dialog did not become active");
    return dialog;
}

void TestManualAddDevice::checks_data()
{
    QTest::addColumn<qint64>("device"); // -1 adds
    QTest::addColumn<QStringList>("fields"); // name, address, port, user, password
    QTest::addColumn<QString>("field"); // the refused field, or empty when the request went
    QTest::addColumn<QString>("message"); // its message, or the call the module received

    // Shortens the rows that add: the device is always -1, and an empty field marks a row whose
    // request goes out.
    const auto add = [](const QStringList &fields, const char *field, const QString &message) {
        return std::make_tuple(qint64(-1), fields, QString(field), message);
    };
    // In a refused row the fields checked earlier are valid, or the name itself is at fault, so
    // the message shows which check spoke and in what order they run. The limits are hit exactly:
    // 65536 is one too many. An empty password is accepted, as the row for another port shows. A
    // modified device is not its own duplicate: 6 may keep its name but not take that of 8. The
    // expected calls show neither user name nor password.
    const QList<std::tuple<const char *, std::tuple<qint64, QStringList, QString, QString>>> rows {
        { "blank name", add({ "   ", "10.2.0.1", "37777", "u", "p" }, "editDevName", "Device name is empty!") },
        { "ideographic blanks",
            add({ "\u3000 \u3000", "10.2.0.1", "37777", "u", "p" }, "editDevName", "Device name is empty!") },
        { "the name is checked first", add({ "", "", "", "", "" }, "editDevName", "Device name is empty!") },
        { "blank address", add({ "A", " ", "37777", "u", "p" }, "editTxtIP", "IP can not be empty!") },
        { "host name that does not resolve",
            add({ "A", "nowhere.example", "37777", "u", "p" }, "editTxtIP", "Invalid IP name!") },
        { "blank port", add({ "A", "10.2.0.1", "", "u", "p" }, "editDevPort", "Device's port can not be empty!") },
        { "port 65536",
            add({ "A", "10.2.0.1", "65536", "u", "p" }, "editDevPort", "Port can not be more than 65535!") },
        { "blank user", add({ "A", "10.2.0.1", "1", " ", "p" }, "editUserName", "User name can not be empty!") },
        { "name of another device",
            add({ "Door camera", "10.2.0.1", "1", "u", "p" }, "editDevName", "Device Title has in list!") },
        { "address and port of another device",
            add({ "A", "127.0.0.30", "37777", "u", "p" }, "editTxtIP", "IP and port has in list!") },
        { "a name in other letters is free",
            add({ "door CAMERA", "10.2.0.1", "37777", "u", "p" }, "",
                "AddDevice(1, 0, \"door CAMERA\", \"10.2.0.1\", 37777, 1, 0)") },
        { "the same address on another port is free",
            add({ "A", "127.0.0.30", "37778", "u", "" }, "", "AddDevice(1, 0, \"A\", \"127.0.0.30\", 37778, 1, 0)") },
        { "this computer is sent by its address",
            add({ "A", "Local", "37790", "u", "p" }, "", "AddDevice(1, 0, \"A\", \"127.0.0.1\", 37790, 1, 0)") },
        { "a host name that resolves is sent as typed",
            add({ "A", "decoder.shop.example", "0", "u", "p" }, "",
                "AddDevice(1, 0, \"A\", \"decoder.shop.example\", 0, 1, 0)") },
        { "port 00000 is 0",
            add({ "A", "10.2.0.1", "00000", "u", "p" }, "", "AddDevice(1, 0, \"A\", \"10.2.0.1\", 0, 1, 0)") },
        { "modify keeps its own name and address",
            std::make_tuple(qint64(6), QStringList { "Counter NVD", "127.0.0.41", "37777", "u", "p" }, QString(),
                QString("ModifyDevice(6, \"Counter NVD\", \"127.0.0.41\", 37777, 1, 0)")) },
        { "modify to another's name",
            std::make_tuple(qint64(6), QStringList { "Screens", "127.0.0.41", "37777", "u", "p" },
                QString("editDevName"), QString("Device Title has in list!")) },
    };
    for (const auto &row : rows) {
        // The values have to follow the order and the types of the addColumn() calls above.
        QTest::newRow(std::get<0>(row)) << std::get<0>(std::get<1>(row)) << std::get<1>(std::get<1>(row))
                                        << std::get<2>(std::get<1>(row)) << std::get<3>(std::get<1>(row));
    }
}

void TestManualAddDevice::checks()
{
    QFETCH(qint64, device);
    QFETCH(QStringList, fields);
    QFETCH(QString, field);
    QFETCH(QString, message);

    std::unique_ptr<ManulAddDevice> dialog
        = NewDialog(device, device == -1 ? ManulAddDevice::AddMode : ManulAddDevice::ModifyMode);
    // The same order as the "fields" column, since one index serves both.
    const char *names[] = { "editDevName", "editTxtIP", "editDevPort", "editUserName", "editPassWord" };
    for (int i = 0; i < 5; ++i) {
        // The port field holds at most what its rule lets in; the others take the test's text.
        Field(*dialog, names[i])->setValidator(nullptr);
        Field(*dialog, names[i])->setText(fields.at(i));
    }
    // Marked after the fields are filled, so only what the click sends is counted.
    const std::size_t mark = JournalMark();
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    // A row without a look-up passes here at once; one with a host name waits for the resolver's
    // answer.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsLookingUp(), kWaitMs);

    const QStringList sent = CallsSince(mark, device == -1 ? kAddCall : kModifyCall);
    if (field.isEmpty()) {
        // Comparing the whole list proves that exactly one request went, as well as its arguments.
        QCOMPARE(sent, QStringList { "KeltoLogic::IOrganizationLogic::" + message });
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // Sending the request also moves the page out of Idle, into the state that fits the mode.
        QCOMPARE(m_page->GetOperateState(), int(device == -1 ? DecodeDevWidget::Adding : DecodeDevWidget::Modifying));
        return;
    }
    QVERIFY(sent.isEmpty());
    QVERIFY(dialog->isVisible());
    VogGUI::VogLineEdit *refused = Field(*dialog, field.toLatin1().constData());
    QVERIFY(refused->hasFocus());
    QVERIFY(refused->errorState());
    QCOMPARE(refused->errorHintText(), message);
    // The labels' object names follow no rule that could be derived from the fields' names, so
    // they are paired here. The last one serves the user name; no row is refused for its password.
    const char *tip = field == "editDevName" ? "devNameTip"
        : field == "editTxtIP"               ? "ipTip"
        : field == "editDevPort"             ? "portTip"
                                             : "uerNameTip";
    QCOMPARE(Tip(*dialog, tip), message);
    // A refused request must not leave the page waiting for an answer that will not come.
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Idle));
    // Typing into the field takes its hint and tip away again.
    refused->setText("x");
    QVERIFY(!refused->isErrorHintVisible());
    QCOMPARE(Tip(*dialog, tip), QString());
}

void TestManualAddDevice::typingRules()
{
    std::unique_ptr<ManulAddDevice> dialog = NewDialog();
    VogGUI::VogLineEdit *name = Field(*dialog, "editDevName");
    // 32 bytes of UTF-8 at most: a 33rd is taken away, eleven three-byte characters become ten.
    QTest::keyClicks(name, QString(33, 'n'));
    QCOMPARE(name->text(), QString(32, 'n'));
    name->clear();
    // U+4E2D takes three bytes in UTF-8, so eleven make 33. The limit takes away the whole last
    // character and leaves 30 bytes, never a part of one.
    name->insert(QString(11, QChar(0x4E2D)));
    QCOMPARE(name->text(), QString(10, QChar(0x4E2D)));

    // The name's characters: DEL and the C1 controls are none, though they lie in its range.
    int position = 0;
    for (const QString &text :
        { QString("Shop-1 (A)"), QString("\u00e9t\u00e9"), QString(QChar(0x9FA5)), QString("a?b@c") }) {
        // validate() takes its text by a reference it may change, hence the copy.
        QString copy = text;
        QCOMPARE(name->validator()->validate(copy, position), QValidator::Acceptable);
    }
    // U+9FA6 is the first character past the accepted U+9FA5, so the two lists together fix the
    // upper end of the range.
    for (const QString &text : { QString("a\x7f"), QString("a") + QChar(0x85), QString("a") + QChar(0x9F),
             QString(QChar(0x9FA6)), QString("a\"b"), QString("a/b"), QString("a*b"), QString("a\tb") }) {
        QString copy = text;
        QCOMPARE(name->validator()->validate(copy, position), QValidator::Invalid);
    }

    // The port takes up to five digits.
    VogGUI::VogLineEdit *port = Field(*dialog, "editDevPort");
    QCOMPARE(port->text(), QString("37777"));
    port->clear();
    QTest::keyClicks(port, "123456");
    // The sixth digit is dropped. Five digits can still exceed 65535, which is left to the check
    // on OK.
    QCOMPARE(port->text(), QString("12345"));

    // The password is typed, never pasted; the user name may be pasted.
    QApplication::clipboard()->setText("pasted");
    VogGUI::VogLineEdit *password = Field(*dialog, "editPassWord");
    password->setFocus();
    QTest::keySequence(password, QKeySequence::Paste);
    QCOMPARE(password->text(), QString());
    QTest::keyClicks(password, "typed");
    QCOMPARE(password->text(), QString("typed"));
    // The context menu is the other way to paste, besides the key sequence tried above.
    QCOMPARE(password->contextMenuPolicy(), Qt::NoContextMenu);
    VogGUI::VogLineEdit *user = Field(*dialog, "editUserName");
    // The same clipboard text does arrive here, which proves that the password stayed empty by its
    // own rule and not for want of something to paste.
    QTest::keySequence(user, QKeySequence::Paste);
    QCOMPARE(user->text(), QString("pasted"));

    // Tab goes name, address, port, user name, password.
    QStringList order;
    QWidget *widget = name;
    for (int i = 0; i < 5; ++i) {
        order << widget->objectName();
        widget = widget->nextInFocusChain();
        // The focus chain holds every widget of the window, so those that are not line edits are
        // skipped. The chain is a ring, so the loop ends at the latest when it is back at a field.
        while (!widget->inherits("QLineEdit"))
            widget = widget->nextInFocusChain();
    }
    QCOMPARE(order, (QStringList { "editDevName", "editTxtIP", "editDevPort", "editUserName", "editPassWord" }));

    // The header: the store, cut to its width, whole in its tool tip.
    dialog->SetStoreInfo("Retail Cloud", QString("Harbour Street ").repeated(10));
    auto *store = dialog->findChild<QLabel *>("storeName");
    // U+2026 is the ellipsis that ends a shortened text. The tool tip keeps all 150 characters.
    QVERIFY(store->text().endsWith(QChar(0x2026)));
    QCOMPARE(store->toolTip(), QString("Harbour Street ").repeated(10));
    QCOMPARE(dialog->Title(), QString("New Add"));
    QCOMPARE(dialog->size(), QSize(450, 376));
}

void TestManualAddDevice::returnSubmitsFromAddressUserAndPasswordOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("submits");
    QTest::newRow("name") << "editDevName" << false;
    QTest::newRow("address") << "editTxtIP" << true;
    QTest::newRow("port") << "editDevPort" << false;
    QTest::newRow("user name") << "editUserName" << true;
    QTest::newRow("password") << "editPassWord" << true;
}

// The password stays empty, which the checks allow, so the key's effect depends on the field
// alone. A request that goes out closes the dialog, so being visible is the opposite of
// submitting.
void TestManualAddDevice::returnSubmitsFromAddressUserAndPasswordOnly()
{
    QFETCH(QString, field);
    QFETCH(bool, submits);
    std::unique_ptr<ManulAddDevice> dialog = NewDialog();
    QTest::keyClicks(Field(*dialog, "editDevName"), "Returned");
    QTest::keyClicks(Field(*dialog, "editTxtIP"), "10.3.0.1");
    QTest::keyClicks(Field(*dialog, "editUserName"), "u");
    const std::size_t mark = JournalMark();
    VogGUI::VogLineEdit *edit = Field(*dialog, field.toLatin1().constData());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(CallsSince(mark, kAddCall).size(), submits ? 1 : 0);
    QCOMPARE(dialog->isVisible(), !submits);
}

void TestManualAddDevice::continueAddsAndStaysOpen()
{
    std::unique_ptr<ManulAddDevice> dialog = NewDialog();
    QVERIFY(dialog->GetButton(VogGUI::VogCustomDialog::OtherButton)->isVisible());
    const std::size_t mark = JournalMark();
    // The second round starts from what the first one left, so it shows that the emptied dialog
    // can be used again without further steps.
    for (const char *name : { "First", "Second" }) {
        QTest::keyClicks(Field(*dialog, "editDevName"), name);
        QTest::keyClicks(Field(*dialog, "editTxtIP"), QString("10.4.0.%1").arg(name[0] == 'F' ? 1 : 2));
        QTest::keyClicks(Field(*dialog, "editUserName"), "u");
        QTest::keyClicks(Field(*dialog, "editPassWord"), "p");
        dialog->GetButton(VogGUI::VogCustomDialog::OtherButton)->click();
        QVERIFY(dialog->isVisible());
        for (const char *emptied : { "editDevName", "editTxtIP", "editUserName", "editPassWord" })
            QCOMPARE(Field(*dialog, emptied)->text(), QString());
        // The port is the one field that keeps its value for the next decoder.
        QCOMPARE(Field(*dialog, "editDevPort")->text(), QString("37777"));
        QVERIFY(Field(*dialog, "editDevName")->hasFocus());
    }
    QCOMPARE(CallsSince(mark, kAddCall).size(), 2);
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Adding));
    // Cancel closes it without a request.
    dialog->GetButton(VogGUI::VogCustomDialog::CancelButton)->click();
    QVERIFY(!dialog->isVisible());
    // The requests already sent do not count as acceptance: closing with Cancel still reports
    // Rejected.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void TestManualAddDevice::modifyModeShowsTheDecoder()
{
    // This computer's address shows as "Local" and stays; what goes is its address.
    std::unique_ptr<ManulAddDevice> dialog = NewDialog(7, ManulAddDevice::ModifyMode);
    QCOMPARE(dialog->Title(), QString("Modify"));
    QVERIFY(!dialog->GetButton(VogGUI::VogCustomDialog::OtherButton)->isVisible());
    QCOMPARE(Field(*dialog, "editTxtIP")->text(), QString("Local"));
    QVERIFY(!Field(*dialog, "editTxtIP")->isEnabled());
    QCOMPARE(Field(*dialog, "editDevPort")->text(), QString("37781"));
    QVERIFY(Field(*dialog, "editDevName")->hasFocus());
    // A blank user name would be refused before any request is made.
    QTest::keyClicks(Field(*dialog, "editUserName"), "u");
    std::size_t mark = JournalMark();
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    QCOMPARE(CallsSince(mark, kModifyCall),
        QStringList {
            "KeltoLogic::IOrganizationLogic::ModifyDevice(7, \"Desk decoder\", \"127.0.0.1\", 37781, 1, 0)" });

    // An address that only begins like it is an address like any other.
    dialog = NewDialog(8, ManulAddDevice::ModifyMode);
    QCOMPARE(Field(*dialog, "editTxtIP")->text(), QString("127.0.0.10"));
    QVERIFY(Field(*dialog, "editTxtIP")->isEnabled());

    // An unknown decoder leaves every field empty.
    dialog = NewDialog(999, ManulAddDevice::ModifyMode);
    QCOMPARE(Field(*dialog, "editDevName")->text(), QString());
    // Not even the usual 37777 is filled in, unlike in a dialog that adds.
    QCOMPARE(Field(*dialog, "editDevPort")->text(), QString());
}

void TestManualAddDevice::elevenDecodersAreRefused()
{
    // Seven more decoders make ten.
    KeltoLogic::sim::ClearScriptedAnswers();
    // With the scripted answers gone, init()'s shield is off: the requests below really change the
    // organisation, and this test has to undo them itself.
    KeltoLogic::sim::ClearSentMessages();
    for (int i = 0; i < 7; ++i)
        m_logic.Org()->AddDevice(1, 0, QString("Extra %1").arg(i).toUtf8().constData(),
            QString("10.5.0.%1").arg(i).toUtf8().constData(), 37777, "u", "p", 1, 0);
    std::vector<std::int64_t> decoders;
    // The additions take effect a little later, so the list is fetched afresh at each poll. The
    // outer parentheses keep the macro from reading the commas as separate arguments. Three
    // decoders and seven more give the ten waited for.
    QTRY_VERIFY_WITH_TIMEOUT((m_logic.Org()->GetDecoderIds(decoders), decoders.size() == 10), kWaitMs);

    // A state that neither a new page nor a sent request would show, so finding it again below
    // proves that the refusal left the page alone.
    m_page->SetOperateState(DecodeDevWidget::Deleting);
    std::unique_ptr<ManulAddDevice> dialog = NewDialog();
    QTest::keyClicks(Field(*dialog, "editDevName"), "Eleventh");
    QTest::keyClicks(Field(*dialog, "editTxtIP"), "10.5.0.99");
    QTest::keyClicks(Field(*dialog, "editUserName"), "u");
    std::size_t mark = JournalMark();
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    QCOMPARE(ToastTexts(), QStringList { "Device count is more than 10!" });
    QVERIFY(CallsSince(mark, kAddCall).isEmpty());
    QVERIFY(dialog->isVisible());
    QCOMPARE(m_page->GetOperateState(), int(DecodeDevWidget::Deleting));

    // A change is never counted.
    dialog = NewDialog(6, ManulAddDevice::ModifyMode);
    // The answers from init() were cleared above, so this one keeps the modification from changing
    // device 6.
    KeltoLogic::sim::ScriptAnswer(KeltoLogic::LOGIC_CODE_DEVICE_MODIFIED, { 0, 0, true });
    QTest::keyClicks(Field(*dialog, "editUserName"), "u");
    mark = JournalMark();
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    QCOMPARE(CallsSince(mark, kModifyCall).size(), 1);

    // The list still holds the ten ids of the last poll. Ids up to 8 belong to the starting
    // organisation; the rest are this test's own.
    for (std::int64_t id : decoders) {
        if (id > 8)
            m_logic.Org()->DeleteDevice(id);
    }
    // Waiting matters to the tests that follow: with ten decoders still listed, the next dialog
    // that adds would be refused for the count.
    QTRY_VERIFY_WITH_TIMEOUT((m_logic.Org()->GetDecoderIds(decoders), decoders.size() == 3), kWaitMs);
}

void TestManualAddDevice::hostNamesAreLookedUpOffTheGuiThread()
{
    std::unique_ptr<ManulAddDevice> dialog = NewDialog();
    QTest::keyClicks(Field(*dialog, "editDevName"), "Slow");
    QTest::keyClicks(Field(*dialog, "editTxtIP"), "slow.example");
    QTest::keyClicks(Field(*dialog, "editUserName"), "u");
    const std::size_t mark = JournalMark();
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    // The GUI thread goes on while the name service is asked; the dialog waits for the answer.
    QVERIFY(dialog->IsLookingUp());
    // Disabled while the look-up runs, so a second click cannot start another request.
    QVERIFY(!dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->isEnabled());
    // The gate is still shut, so what ends the look-up here is the dialog's time limit of 150 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->IsLookingUp(), kWaitMs);
    {
        // The resolver writes this member on its own thread, so it is read under the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        QVERIFY(m_lookupThread != std::this_thread::get_id());
    }
    // No answer within the look-up time: the address counts as one that does not resolve.
    QCOMPARE(Field(*dialog, "editTxtIP")->errorHintText(), QString("Invalid IP name!"));
    QVERIFY(dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->isEnabled());
    QVERIFY(CallsSince(mark, kAddCall).isEmpty());
    {
        // Set under the mutex and announced afterwards, so the waiting resolver cannot miss the
        // change between testing its predicate and going to sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
    }
    m_released.notify_all();
    // The late answer reaches nobody; a name that resolves in time goes on to the request.
    QTest::qWait(100);
    QVERIFY(dialog->isVisible());
    Field(*dialog, "editTxtIP")->setText("decoder.shop.example");
    dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), kWaitMs);
    // The mark dates from before the first click, so a count of one also shows that the late
    // answer sent nothing.
    QCOMPARE(CallsSince(mark, kAddCall).size(), 1);
}

// The macro needs only the class declaration, so the slot defined after it still runs. The moc
// include has to stay at the end of the file.
QTEST_MAIN(TestManualAddDevice)

// With the skin the client ships (the kit's style sheet over the whole program, the dialog's own
// file over the dialog), the buttons the kit made draw as the dialog's file says: the title bar's
// close cross shows on its light bar, and OK is the blue one.
void TestManualAddDevice::buttonsDrawAsTheDialogsSkinSays()
{
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    const QString skin = VogGUI::GetSkinVersion();
    // Runs at every way out, a failed check's early return included; otherwise the program-wide
    // style sheet and the skin version would outlast this test. The guard holds the saved version
    // by reference, so that variable has to be declared before it.
    auto restore = qScopeGuard([&skin] {
        qApp->setStyleSheet(QString());
        VogGUI::SetSkinVersion(skin);
    });
    ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
    QVERIFY(!qApp->styleSheet().isEmpty());
    // Made over the decoder page, with its own skin, as the page's "Add" makes it.
    DecodeDevWidget page(nullptr);
    page.SetLogic(m_logic.Org(), nullptr);
    QVERIFY(!page.styleSheet().isEmpty());
    // Not made by NewDialog(), which gives no parent: the page's style sheet has to reach the
    // dialog as well. The dialog is declared after the page, so it is deleted first and the page
    // does not delete it a second time.
    std::unique_ptr<ManulAddDevice> dialog(new ManulAddDevice(&page, kLookupTimeoutMs));
    dialog->SetStoreInfo("Retail Cloud", "Quay Road");
    dialog->SetLogic(m_logic.Org(), &page);
    dialog->SetDevice(-1, ManulAddDevice::AddMode);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *bar = dialog->findChild<QWidget *>("VogDialogTitleBar");
    auto *close = dialog->findChild<QPushButton *>("VogDialogCloseBtn");
    auto *ok = dialog->findChild<QPushButton *>("VogCustomDialogOkBtn");
    QVERIFY(bar && close && ok && close->isVisible());

    // The cross as it shows on its bar.
    const QImage title = bar->grab().toImage();
    // A point near the bar's corner, away from its text and buttons, gives the background that the
    // cross is measured against.
    const QColor barColour = title.pixelColor(2, 2);
    // The button's rectangle is moved into the bar's coordinates and then used as pixels of the
    // grabbed image; the two agree at a device pixel ratio of 1.
    const QImage cross = title.copy(QRect(close->mapTo(bar, QPoint(0, 0)), close->size()));
    // The largest grey difference from the bar over all the button's pixels. On a bar of grey 240,
    // a cross drawn at 100 gives 140 and passes the limit of 80; one drawn at 200 gives 40 and
    // fails.
    int strongest = 0;
    for (int y = 0; y < cross.height(); ++y) {
        for (int x = 0; x < cross.width(); ++x)
            strongest = qMax(strongest, qAbs(qGray(cross.pixel(x, y)) - qGray(barColour.rgb())));
    }
    QVERIFY2(strongest >= 80,
        qPrintable(QStringLiteral("the cross differs from its bar %1 by %2 grey levels at most, drawn in %3")
                       .arg(barColour.name())
                       .arg(strongest)
                       .arg(close->palette().color(QPalette::ButtonText).name())));
    // Four pixels in from the left edge at half height, which reads the button's fill and not its
    // caption.
    const QColor okColour = ok->grab().toImage().pixelColor(4, ok->height() / 2);
    // QColor::name() writes its hex digits in lower case, so the expected text has to as well.
    QCOMPARE(okColour.name(), QStringLiteral("#2e7ddc"));
}

#include "test_manual_add_device.moc"
