// The decoder page end to end behind the real main window: a scripted page announces a shop's
// two decoders (one with the right password, one with a wrong one), the rows fill as the
// simulated decoders answer, the manual dialog adds two more and the page hears of each, the
// page names one of them and deletes go back to the page; logout forgets the shop, and the
// accounts never reach the log.

#include "BrisvaneTestAccess.h"
#include "KitDriving.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "KeltoLogic/Sim.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/ManulAddDevice.h"
#include "UICommonModule/StyledCopyTableView.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogBaseViewItemDelegate.h"
#include "VogGUI/VogLineEdit.h"
#include "VogGUI/VogTableView.h"
#include "vbl/Sim.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <mutex>

using A = BrisvaneTestAccess;

namespace {

// Upper limit for one wait. The QTRY macros poll and go on as soon as their condition holds, so a
// generous value costs time only when a check fails.
constexpr int kWaitMs = 20000;

// Accounts that must never show in the log.
const char *const kSecrets[] = { "front-operator", "front-secret-7", "back-operator", "wrong-secret", "third-operator",
    "third-secret", "fourth-secret" };

// Builds one announced decoder with the keys the page uses in InfoList. Every entry gets port
// 37777, so decoders made here differ by id, name, ip and account.
QJsonObject Decoder(const char *id, const char *name, const char *ip, const char *user, const char *password)
{
    return QJsonObject { { "id", id }, { "strName", name }, { "ip", ip }, { "port", 37777 }, { "devUser", user },
        { "devPassword", password } };
}

// The first account matches its entry in Devices.json, while the second has the right user but a
// different password, which yields the "Password Error" row. The same object is announced again
// after logout, so both rounds start from equal input.
const QJsonObject kShop { { "storeID", "HS-1" }, { "storeName", "Harbour Street" },
    { "InfoList",
        QJsonArray { Decoder("rec-front", "Front NVD", "127.0.0.51", "front-operator", "front-secret-7"),
            Decoder("rec-back", "Back matrix", "127.0.0.52", "back-operator", "wrong-secret") } } };

} // namespace

// One fixture and one long scenario: initTestCase builds folder, page and window once, then the
// single test slot runs steps that build on each other's rows, from two announced decoders to
// four, back to two, then none. The helpers look rows up by displayed name because row numbers
// shift as decoders come and go.
class TestBrisvaneDecoders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theShopsDecodersFromAnnouncementToDeletion();

private:
    // Fetches the model of the data table anew on each call. The buttons sit in a second view,
    // which ClickButton handles.
    QAbstractItemModel *Table() const
    {
        return A::m_pDecoderPage(*m_window)->findChild<StyledCopyTableView *>("tabviewDevice")->model();
    }
    int RowOf(const QString &name) const;
    QString Cell(const QString &name, int column) const;
    void ClickButton(const QString &name, int role);

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
    // Guards m_log: the capture callback appends under it, and the final check reads under it.
    std::mutex m_logMutex;
    QStringList m_log;
};

void TestBrisvaneDecoders::initTestCase()
{
    KeltoLogic::sim::Reset();
    m_folder.reset(new TempProgramFolder);
    // These are the simulated devices the window can log in to. The third and fourth share a user
    // name but not a password, and neither is in kShop, so they can enter the table only through
    // the manual dialog.
    m_folder->writeFile("Devices.json", R"({"devices":[
        {"deviceId":"SER-FRONT","address":"127.0.0.51","port":37777,"user":"front-operator","password":"front-secret-7",
         "decoder":{"kind":7,"model":"ND-4104","videoInputs":4,"present":[0,1],"outputs":["H1","H2","H3","H4"],
                    "alarmInputs":2,"alarmOutputs":1,"answerDelayMs":20}},
        {"deviceId":"SER-BACK","address":"127.0.0.52","port":37777,"user":"back-operator","password":"back-secret",
         "decoder":{"kind":8,"model":"MX-8800","outputs":["O1","O2"],"answerDelayMs":20}},
        {"deviceId":"SER-THIRD","address":"127.0.0.53","port":37777,"user":"third-operator","password":"third-secret",
         "decoder":{"kind":7,"model":"ND-2102","videoInputs":2,"outputs":["H1","H2"],"answerDelayMs":20}},
        {"deviceId":"SER-FOURTH","address":"127.0.0.54","port":37777,"user":"third-operator","password":"fourth-secret",
         "decoder":{"kind":9,"model":"BS-0404","outputs":["S1"],"answerDelayMs":20}}]})");
    // The organisation starts with groups but no devices, so the decoders in the table come from
    // the announcement and the dialog, not from this file.
    m_folder->writeFile("Organization/Organization.xml",
        R"(<Organization><Group id="1" name="Demo Retail"/><Group id="2" parent="1" name="Harbour Street"/></Organization>)");
    QVERIFY(m_folder->installSkin(NIMBREL_SKIN_DIR));
    m_page.reset(new ScriptedWebPage(QString(), "main"));
    pagewindow::WriteSettings(
        *m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelDecodersTest");
    // Installed before the window starts, so lines logged during startup are captured too. The
    // callback holds this fixture's pointer and must be removed before the fixture goes away.
    vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log << QString::fromStdString(line.text);
    });
    QVERIFY(pagewindow::StartWindow(m_window, *m_page));
}

void TestBrisvaneDecoders::cleanupTestCase()
{
    // Stops the capture first, so teardown no longer writes to m_log.
    vbl::sim::SetLogCapture(nullptr);
    m_window.reset();
    // No event loop runs at this point, so objects handed to deleteLater are destroyed by sending
    // their pending events by hand, before the simulation is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeleteToastWidgets();
    KeltoLogic::sim::Reset();
}

// Compares the displayed name exactly, case included, and returns the first match, or -1 when no
// row has it.
int TestBrisvaneDecoders::RowOf(const QString &name) const
{
    for (int row = 0; row < Table()->rowCount(); ++row) {
        if (Table()->index(row, DecodeDevWidget::ColName).data().toString() == name)
            return row;
    }
    return -1;
}

// A missing row gives an empty string rather than an error, so QTRY_COMPARE can poll a cell before
// its row exists.
QString TestBrisvaneDecoders::Cell(const QString &name, int column) const
{
    const int row = RowOf(name);
    return row < 0 ? QString() : Table()->index(row, column).data().toString();
}

void TestBrisvaneDecoders::ClickButton(const QString &name, int role)
{
    // The row number comes from the data table but is used on this view's model, so both must keep
    // their rows in the same order.
    auto *operate = A::m_pDecoderPage(*m_window)->findChild<VogGUI::VogTableView *>("tabviewOperate");
    QVERIFY(ClickPixmapButton(operate, operate->model()->index(RowOf(name), DecodeDevWidget::ColOperate), role));
}

void TestBrisvaneDecoders::theShopsDecodersFromAnnouncementToDeletion()
{
    Brisvane &w = *m_window;
    DecodeDevWidget *decoders = A::m_pDecoderPage(w);
    QVERIFY(decoders);

    // The platform's decoder page: the client's page covers the window right of its shop list.
    pagewindow::Rpc(w, pagewindow::Call("NotifySwitchMoudle", { { "menuPath", "/device/#/client/decompilerManage" } }));
    QTRY_VERIFY_WITH_TIMEOUT(decoders->isVisible(), kWaitMs);
    QCOMPARE(decoders->geometry().left(), 206);
    // Before a shop is picked the empty table asks for one.
    auto *empty = decoders->findChild<QLabel *>("emptyHint");
    QVERIFY(empty);
    QTRY_VERIFY(empty->isVisible());
    QVERIFY2(empty->text().startsWith("Pick a shop"), qPrintable(empty->text()));

    // The shop's decoders: one logs in, the other refuses its password.
    pagewindow::Rpc(w, pagewindow::Call("DecoderInfo", kShop));
    // Only the model is waited for. The checks after it run at once and so require state, type,
    // channels and serial to be filled in by the time the model shows.
    QTRY_COMPARE_WITH_TIMEOUT(Cell("Front NVD", DecodeDevWidget::ColModel), QString("ND-4104"), kWaitMs);
    QVERIFY(!empty->isVisible());
    QCOMPARE(Cell("Front NVD", DecodeDevWidget::ColOnline), QString("Online"));
    QCOMPARE(Cell("Front NVD", DecodeDevWidget::ColType), QString("NVD"));
    QVERIFY(Cell("Front NVD", DecodeDevWidget::ColChannels).startsWith("4/"));
    QCOMPARE(Cell("Front NVD", DecodeDevWidget::ColSerial), QString("SER-FRONT"));
    QTRY_COMPARE_WITH_TIMEOUT(Cell("Back matrix", DecodeDevWidget::ColOnline), QString("Password Error"), kWaitMs);
    QVERIFY(ToastTexts().contains("Password Error,left 4 times!"));
    QTRY_VERIFY_WITH_TIMEOUT(!decoders->WaitingDialog()->isVisible(), kWaitMs);

    // The dialog adds two in a row: the third button, then OK.
    int mark = EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified.length").toInt();
    // Armed before btnAdd is clicked, because that click brings up the dialog this code fills in.
    // No port is typed, yet the replies carry 37777, so the dialog supplies it.
    WhenModalShows<ManulAddDevice>(this, [](ManulAddDevice *dialog) {
        const auto type = [dialog](const char *field, const QString &text) {
            QTest::keyClicks(dialog->findChild<VogGUI::VogLineEdit *>(field), text);
        };
        type("editDevName", "Third NVD");
        type("editTxtIP", "127.0.0.53");
        type("editUserName", "third-operator");
        type("editPassWord", "third-secret");
        // This button submits the first decoder and leaves the dialog open. keyClicks adds to what
        // a field holds, so the second round relies on the fields being empty again.
        dialog->GetButton(VogGUI::VogCustomDialog::OtherButton)->click();
        type("editDevName", "Fourth screens");
        type("editTxtIP", "127.0.0.54");
        type("editUserName", "third-operator");
        type("editPassWord", "fourth-secret");
        dialog->GetButton(VogGUI::VogCustomDialog::OkButton)->click();
    });
    QTest::mouseClick(decoders->findChild<QPushButton *>("btnAdd"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pagewindow::Notices(w, mark, "ReplyAddDecoderInfo").size(), 2, kWaitMs);
    QList<QJsonObject> added = pagewindow::Notices(w, mark, "ReplyAddDecoderInfo");
    // The two replies may arrive in either order, depending on which device answers first. Sorting
    // by ip puts the third decoder before the fourth.
    std::sort(added.begin(), added.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("params").toObject().value("ip").toString()
            < b.value("params").toObject().value("ip").toString();
    });
    const QJsonObject third = added.first().value("params").toObject();
    // Compares the whole object, so an extra or missing key fails as well. "2/2/0/0" fits the
    // simulated ND-2102, set up with two video inputs, two outputs and no alarm ports.
    QCOMPARE(third,
        (QJsonObject { { "strName", "Third NVD" }, { "ip", "127.0.0.53" }, { "port", 37777 }, { "storeID", "HS-1" },
            { "sSerialNumber", "SER-THIRD" }, { "strChanNum", "2/2/0/0" }, { "strModel", "ND-2102" },
            { "strDVRType", "NVD" }, { "bState", true }, { "devUser", "third-operator" },
            { "password", "third-secret" } }));
    QCOMPARE(added.last().value("params").toObject().value("strName").toString(), QString("Fourth screens"));
    // Two announced plus two added: the decoder with the refused password keeps its row.
    QCOMPARE(Table()->rowCount(), 4);

    // The page names the third; its deletion goes back with that name.
    pagewindow::Rpc(w,
        pagewindow::Call(
            "webDataId", { { "id", "rec-third" }, { "ip", "127.0.0.53" }, { "port", 37777 }, { "storeID", "HS-1" } }));
    // Remembers how many notices the page has had, so that Notices counts only those sent after
    // this point.
    mark = EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified.length").toInt();
    // Queued before the click, so that the answer is ready when the deletion asks for
    // confirmation.
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    ClickButton("Third NVD", VogGUI::struTreeViewData::PixmapButton4Role);
    QTRY_COMPARE_WITH_TIMEOUT(pagewindow::Notices(w, mark, "ReplyDelDecoderDev").size(), 1, kWaitMs);
    QCOMPARE(pagewindow::Notices(w, mark, "ReplyDelDecoderDev").first().value("params").toObject(),
        (QJsonObject { { "id", "rec-third" }, { "ip", "127.0.0.53" }, { "port", 37777 }, { "storeID", "HS-1" },
            { "bState", true } }));
    QCOMPARE(RowOf("Third NVD"), -1);

    // The fourth has no name on the page yet: its deletion goes back with its entry's empty one.
    mark = EvaluateJavaScript(A::m_pBrowser(w)->page(), "window.notified.length").toInt();
    VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
    ClickButton("Fourth screens", VogGUI::struTreeViewData::PixmapButton4Role);
    QTRY_COMPARE_WITH_TIMEOUT(pagewindow::Notices(w, mark, "ReplyDelDecoderDev").size(), 1, kWaitMs);
    QCOMPARE(pagewindow::Notices(w, mark, "ReplyDelDecoderDev").first().value("params").toObject(),
        (QJsonObject {
            { "id", "" }, { "ip", "127.0.0.54" }, { "port", 37777 }, { "storeID", "HS-1" }, { "bState", true } }));
    // Deleting a decoder without an id must not make the window ask the page for one.
    QVERIFY(pagewindow::Notices(w, mark, "GetDecodeID").isEmpty());
    QCOMPARE(Table()->rowCount(), 2);

    // Logout forgets the shop: the same shop announced after it synchronises again.
    pagewindow::Rpc(w, pagewindow::Call("NotifyLoginOut", {}));
    QTRY_COMPARE_WITH_TIMEOUT(Table()->rowCount(), 0, kWaitMs);
    // isVisible would also depend on the parents being shown, which logout may change; isHidden
    // looks at the label's own state.
    QVERIFY(!empty->isHidden());
    QVERIFY2(empty->text().startsWith("Pick a shop"), qPrintable(empty->text()));
    QCOMPARE(decoders->StoreId(), QString());
    QCOMPARE(decoders->ProductName(), QString());
    pagewindow::Rpc(w, pagewindow::Call("DecoderInfo", kShop));
    // The table was empty after logout, so this state can only come from a new synchronisation.
    QTRY_COMPARE_WITH_TIMEOUT(Cell("Front NVD", DecodeDevWidget::ColOnline), QString("Online"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Table()->rowCount(), 2, kWaitMs);
    // A shop without decoders says so, and how to add one.
    const QJsonObject bare { { "storeID", "QR-2" }, { "storeName", "Quay Road" }, { "InfoList", QJsonArray() } };
    pagewindow::Rpc(w, pagewindow::Call("DecoderInfo", bare));
    QTRY_COMPARE_WITH_TIMEOUT(Table()->rowCount(), 0, kWaitMs);
    QTRY_VERIFY(empty->isVisible());
    QVERIFY2(empty->text().contains("no decoders"), qPrintable(empty->text()));

    // Neither the calls nor the replies left an account in the log.
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Proves that the capture worked; with an empty log the search for secrets below would pass
    // without testing anything.
    QVERIFY(m_log.size() > 10);
    QVERIFY(!m_log.filter("DecoderInfo").isEmpty());
    for (const char *secret : kSecrets)
        QVERIFY2(m_log.filter(secret).isEmpty(), secret);
}

QTEST_MAIN(TestBrisvaneDecoders)
#include "test_brisvane_decoders.moc"
