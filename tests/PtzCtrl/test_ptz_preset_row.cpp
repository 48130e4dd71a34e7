// The preset row and the preset dialog on their own, on the offscreen platform: the dialog's
// checks and keys, the overwrite question, what the row reports, and the cruising refusal.

#include "PtzCtrl/IPrepointPanel.h"
#include "PtzCtrl/PrepointWidget.h"
#include "PtzCtrl/PtzNameRules.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "VogGUI/Sim.h"
#include "VogGUI/VogMessageBox.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

namespace {

// Plain integers, so that the values can be combined and compared directly with the button mask
// recorded for a box.
const int kOk = VogGUI::VogMessageBox::Ok;
const int kCancel = VogGUI::VogMessageBox::Cancel;

// Stands in for the panel a row talks to: it answers the cruising question from a settable field
// and records each request for the empty hint. Rows are given its address, so each case declares
// the panel before the row and it is destroyed last.
class FakePanel : public IPrepointPanel
{
public:
    bool IsCruising() const override { return cruising; }
    void ShowEmptyHint(bool presets) override { hints << presets; }
    bool cruising = false;
    QList<bool> hints;
};

// All presets share one device and channel, so only number, name and id tell them apart.
Prepoint_Info_t Preset(const QString &code, const QString &name, int id = 0)
{
    Prepoint_Info_t preset;
    preset.pointCode = code;
    preset.pointName = name;
    preset.id = id;
    preset.deviceId = "CAM1";
    preset.channelId = 1;
    return preset;
}

// The ids 50 and 90 differ from the numbers 5 and 9 on purpose of telling them apart: code that
// mixed up id and number would fail the comparisons.
QList<Prepoint_Info_t> Listed() { return { Preset("5", "five", 50), Preset("9", "nine", 90) }; }

// Returns the texts alone; cases that care about the title or the buttons read them from
// ShownBoxes directly.
QStringList BoxTexts()
{
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts << box.text;
    return texts;
}

// Types text as key presses carrying it, so that any script reaches the field's validator.
void Type(QWidget *widget, const QString &text)
{
    // Each character gets its own key press, so a refused one is dropped alone and the rest still
    // arrives. A QChar is one UTF-16 unit, so a character outside the basic plane would be sent in
    // two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Runs deletions requested with deleteLater. These wait for control to return to the event loop,
// and processEvents alone does not carry them out here, so they are sent explicitly; otherwise a
// QPointer would still show a closed dialog as alive.
void DeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The panel's add: a new row, not yet listed, and its dialog connected to it; shown.
QPreSetPosDlg *OpenAdd(
    PrepointWidget **row, const QString &code, const QList<Prepoint_Info_t> &presets, IPrepointPanel *panel)
{
    *row = new PrepointWidget(nullptr, presets);
    (*row)->SetPrepointInfo(Preset(code, "New Prepoint", -1), true);
    (*row)->SetPtzPanel(panel);
    // The dialog is a child of the row, so deleting the row takes an open dialog with it.
    auto *dialog = new QPreSetPosDlg(*row, presets);
    // Passing false leaves the number field open for input, as adding a preset requires.
    dialog->SetPrepointInfo((*row)->GetPrepointInfo(), false);
    QObject::connect(dialog, &QPreSetPosDlg::sgnPrepointCtrl, *row, &PrepointWidget::OnPrepointCtrl);
    dialog->show();
    return dialog;
}

// What a dialog reported, copied.
struct Reports
{
    // Connects without a context object, so the connection lasts as long as the dialog and this
    // object has to outlive the last signal. Each report is copied, because the signal passes a
    // reference and the dialog may be gone when the case reads the list.
    void Watch(QPreSetPosDlg *dialog)
    {
        QObject::connect(dialog, &QPreSetPosDlg::sgnPrepointCtrl, [this](Prepoint_Info_t &info) { list << info; });
    }
    QList<Prepoint_Info_t> list;
};

} // namespace

// A dialog deletes itself after it is confirmed or cancelled, so cases that close one create it on
// the heap, while cases that only type into it keep it on the stack. The same goes for an added
// row, which disappears after a cancel or an overwrite.
class TestPtzPresetRow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // A box nobody scripted must never wait for a hand.
        VogGUI::sim::SetDefaultMessageBoxAnswer(kOk);
    }

    void init() { VogGUI::sim::ClearShownBoxes(); }

    // The OK checks in their order: the first failing one speaks, the input stays.
    void dialogChecks_data()
    {
        // Accepted rows avoid the numbers 5 and 9, which Listed() already holds; those would raise
        // the overwrite question instead of being reported as new.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: accepted as a new preset
        const QString range = "the range of prepoint is 1-255!";
        const QString forbidden = QString("prepoint name no support of %&\\<>'^") + QChar('"');
        QTest::newRow("no number, no name") << ""
                                            << ""
                                            << "please input complate num!";
        QTest::newRow("no name") << "3"
                                 << ""
                                 << "please input complate name!";
        // The values 0 and 256 lie just outside the range, and the rows 1 and 255 below lie on its
        // ends.
        QTest::newRow("zero") << "0"
                              << "a" << range;
        QTest::newRow("256") << "256"
                             << "a" << range;
        // Two faults at once fix the order of the checks: the number's range is refused before the
        // characters of the name are looked at.
        QTest::newRow("range before characters") << "0"
                                                 << "a^" << range;
        QTest::newRow("1") << "1"
                           << "a"
                           << "";
        QTest::newRow("255") << "255"
                             << "a"
                             << "";
        QTest::newRow("caret") << "4"
                               << "a^b" << forbidden;
        QTest::newRow("backslash") << "4"
                                   << "a\\b" << forbidden;
        QTest::newRow("double quote") << "4"
                                      << "a\"b" << forbidden;
        QTest::newRow("percent") << "4"
                                 << "50%" << forbidden;
        QTest::newRow("ampersand") << "4"
                                   << "a&b" << forbidden;
        QTest::newRow("angle brackets") << "4"
                                        << "<b>" << forbidden;
        QTest::newRow("apostrophe") << "4"
                                    << "a'b" << forbidden;
        // Twenty characters are the longest name that can be typed, so this row sits exactly on
        // the limit.
        QTest::newRow("twenty characters") << "4"
                                           << "abcdefghij0123456789"
                                           << "";
        QTest::newRow("any script") << "4"
                                    << "门口-@#()_1"
                                    << "";
    }

    void dialogChecks()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QPointer<QPreSetPosDlg> dialog = new QPreSetPosDlg(nullptr, Listed());
        Reports reports;
        reports.Watch(dialog);
        dialog->SetPrepointInfo(Preset(QString(), QString()), false);
        dialog->show();
        auto *numberEdit = dialog->findChild<QLineEdit *>("orderEdit");
        auto *nameEdit = dialog->findChild<QLineEdit *>("nameEdit");
        // setText bypasses the fields' validators. That is how a name such as "a^b" gets as far as
        // the OK check, although the caret could not be typed.
        numberEdit->setText(number);
        nameEdit->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        if (!refusal.isEmpty()) {
            QCOMPARE(BoxTexts(), QStringList { refusal });
            QCOMPARE(VogGUI::sim::ShownBoxes().at(0).title, QString("Notice"));
            QVERIFY(reports.list.isEmpty());
            QVERIFY(dialog->isVisible());
            QCOMPARE(numberEdit->text(), number);
            QCOMPARE(nameEdit->text(), name);
            // A refused dialog stays open and has no parent, so it is deleted by hand. An accepted
            // one deletes itself, which the end of the case checks.
            delete dialog;
            return;
        }
        QVERIFY(BoxTexts().isEmpty());
        QCOMPARE(reports.list.size(), 1);
        // State 3 marks a new preset, in contrast to 4 for an overwrite and 2 for a rename.
        QCOMPARE(reports.list.at(0).editState, 3);
        QCOMPARE(reports.list.at(0).pointCode, number);
        QCOMPARE(reports.list.at(0).pointName, name);
        // Closing hides the dialog at once, but the object itself goes only with the deferred
        // deletions below.
        QVERIFY(!dialog->isVisible());
        DeferredDeletes();
        QVERIFY(dialog.isNull());
    }

    // What can be typed: digits only for the number; names in any script with "_-@#()", cut at 20.
    void typing()
    {
        QPreSetPosDlg dialog(nullptr, Listed());
        dialog.SetPrepointInfo(Preset(QString(), QString()), false);
        auto *numberEdit = dialog.findChild<QLineEdit *>("orderEdit");
        auto *nameEdit = dialog.findChild<QLineEdit *>("nameEdit");
        // The letter and the dash are dropped one by one, so "1a2-" leaves 12.
        Type(numberEdit, "1a2-");
        QCOMPARE(numberEdit->text(), QString("12"));
        // The blank, the caret and the backslash are dropped, while the other signs and the
        // Chinese characters stay.
        Type(nameEdit, QString("门口 a^b-@#(x)_9\\"));
        QCOMPARE(nameEdit->text(), QString("门口ab-@#(x)_9"));
        // An invalid QRegularExpression matches nothing, so a mistake in the pattern is caught
        // here by itself.
        QVERIFY(PtzNameRules::NamePattern().isValid());
        nameEdit->clear();
        // Twenty-one letters are typed, and the last one, u, no longer fits.
        Type(nameEdit, "abcdefghijklmnopqrstu");
        QCOMPARE(nameEdit->text(), QString("abcdefghijklmnopqrst"));
    }

    // A character the name field leaves out, typed or pasted, is named at the field; a name of
    // what it takes is kept as typed and nothing is said.
    void refusedCharactersAreSaid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("a blank") << "Till view" << false << "Tillview";
        QTest::newRow("a full stop") << "Till.2" << false << "Till2";
        // A paste is judged as one piece: the blank makes the whole text unacceptable and the
        // field stays empty, whereas typing the same text loses only the blank.
        QTest::newRow("a blank in a paste") << "Till view" << true << "";
        QTest::newRow("what a name takes") << "Till_2-@#()" << false << "Till_2-@#()";
        QTest::newRow("what a name takes, pasted") << "门口-2" << true << "门口-2";
    }
    void refusedCharactersAreSaid()
    {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(QString, kept);
        // The tooltip is shared by the whole application and hides with a delay. One left from the
        // row before would spoil the check that nothing is shown, so the case waits until it has
        // gone.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        QPreSetPosDlg dialog(nullptr, Listed());
        dialog.SetPrepointInfo(Preset(QString(), QString()), false);
        dialog.show();
        auto *nameEdit = dialog.findChild<QLineEdit *>("nameEdit");
        if (pasted) {
            QGuiApplication::clipboard()->setText(typed);
            QTest::keyClick(nameEdit, Qt::Key_V, Qt::ControlModifier);
        } else {
            Type(nameEdit, typed);
        }
        QCOMPARE(nameEdit->text(), kept);
        // Nothing was left out, so no hint may appear, neither for typed nor for pasted text.
        if (kept == typed) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QString("A name takes only letters, digits and _ - @ # ( )"));
        // The hint is only a tooltip; a message box would interrupt the typing.
        QVERIFY(BoxTexts().isEmpty());
    }

    // A used number asks first: OK overwrites (state 4, the new row goes), anything else keeps
    // the dialog open with its input for another number.
    void overwriteQuestion()
    {
        FakePanel panel;
        PrepointWidget *added = nullptr;
        QPointer<QPreSetPosDlg> dialog = OpenAdd(&added, "10", Listed(), &panel);
        QPointer<PrepointWidget> row = added;
        QList<QPair<int, Prepoint_Info_t>> edits;
        connect(row, &PrepointWidget::sgnPrepointEdit,
            [&edits](Prepoint_Info_t &info, int type) { edits << qMakePair(type, info); });
        auto *numberEdit = dialog->findChild<QLineEdit *>("orderEdit");
        auto *nameEdit = dialog->findChild<QLineEdit *>("nameEdit");
        QVERIFY(numberEdit->isEnabled());
        // A leading zero checks that numbers are compared by value: "05" has to meet the listed
        // preset 5. The field keeps what was typed, but the report below carries "5".
        numberEdit->setText("05");
        nameEdit->setText("gate");

        // A queued answer is used for the next box, ahead of the default set in initTestCase,
        // which would have confirmed the overwrite.
        VogGUI::sim::QueueMessageBoxAnswer(kCancel);
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QCOMPARE(VogGUI::sim::ShownBoxes().size(), 1);
        QCOMPARE(VogGUI::sim::ShownBoxes().at(0).text, QString("Number exists,cover or not!"));
        QCOMPARE(VogGUI::sim::ShownBoxes().at(0).buttons, kOk | kCancel);
        QVERIFY(edits.isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(numberEdit->text(), QString("05"));

        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QCOMPARE(edits.size(), 1);
        // The row passes the dialog's report on with 4 as the type, so the receiver can tell an
        // overwrite from a new preset (3).
        QCOMPARE(edits.at(0).first, 4);
        QCOMPARE(edits.at(0).second.pointCode, QString("5"));
        QCOMPARE(edits.at(0).second.pointName, QString("gate"));
        // The overwritten preset's name, for the handlers to put back if the new one cannot be stored.
        QCOMPARE(edits.at(0).second.previousName, QString("five"));
        DeferredDeletes();
        QVERIFY(row.isNull());
        QVERIFY(dialog.isNull());
        // The new row disappears here as well, but the list still holds the overwritten preset, so
        // the panel is not asked for its empty hint.
        QVERIFY(panel.hints.isEmpty());
    }

    // Return in a field runs OK; the keypad's Enter and Escape do nothing; Cancel reports 7 once.
    void dialogKeysAndCancel()
    {
        QPointer<QPreSetPosDlg> dialog = new QPreSetPosDlg(nullptr, Listed());
        Reports reports;
        reports.Watch(dialog);
        dialog->SetPrepointInfo(Preset("11", "hall"), false);
        dialog->show();
        auto *nameEdit = dialog->findChild<QLineEdit *>("nameEdit");
        QTest::keyClick(nameEdit, Qt::Key_Enter, Qt::KeypadModifier);
        // Escape goes once to the field, from where it can travel up to the dialog, and once to
        // the dialog itself.
        QTest::keyClick(nameEdit, Qt::Key_Escape);
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Deferred deletions run before the check. A dialog that had closed and asked to be
        // deleted would otherwise still look alive.
        DeferredDeletes();
        QVERIFY(!dialog.isNull());
        QVERIFY(dialog->isVisible());
        QVERIFY(reports.list.isEmpty());
        QTest::keyClick(nameEdit, Qt::Key_Return);
        QCOMPARE(reports.list.size(), 1);
        QCOMPARE(reports.list.at(0).editState, 3);
        QCOMPARE(reports.list.at(0).pointCode, QString("11"));

        // Cancel, and the title bar's close button, report 7 once and the dialog goes.
        for (const char *button : { "cancelButton", "VogDialogCloseBtn" }) {
            QPointer<QPreSetPosDlg> closed = new QPreSetPosDlg(nullptr, Listed());
            Reports closes;
            closes.Watch(closed);
            closed->SetPrepointInfo(Preset("12", "yard"), false);
            closed->show();
            // The report for a cancel carries the preset as it was set, so the receiver knows
            // which entry it concerns.
            QTest::mouseClick(closed->findChild<QPushButton *>(button), Qt::LeftButton);
            DeferredDeletes();
            QVERIFY(closed.isNull());
            QCOMPARE(closes.list.size(), 1);
            QCOMPARE(closes.list.at(0).editState, 7);
            QCOMPARE(closes.list.at(0).pointName, QString("yard"));
        }
        DeferredDeletes();
        // By now the confirmed dialog has normally deleted itself and the QPointer is null, which
        // makes this a no-op.
        delete dialog;
    }

    // The row's buttons: locate at once, delete after a yes, rename through the dialog (number
    // fixed, no overwrite question), restored on request; a cancelled rename changes nothing.
    void rowRequests()
    {
        FakePanel panel;
        PrepointWidget row(nullptr, Listed());
        row.SetPrepointInfo(Preset("5", "five", 50), false);
        row.SetPtzPanel(&panel);
        row.show();
        QList<QPair<int, Prepoint_Info_t>> edits;
        connect(&row, &PrepointWidget::sgnPrepointEdit,
            [&edits](Prepoint_Info_t &info, int type) { edits << qMakePair(type, info); });
        auto *label = row.findChild<QLabel *>("editPrepointName");
        QCOMPARE(label->text(), QString("5 five"));
        QCOMPARE(label->toolTip(), QString("five"));

        // The row's buttons act on the press, so no release is sent.
        QTest::mousePress(row.findChild<QToolButton *>("btnLocate"), Qt::LeftButton);
        QTest::mousePress(label, Qt::LeftButton);
        VogGUI::sim::QueueMessageBoxAnswer(kCancel);
        QTest::mousePress(row.findChild<QToolButton *>("btnDelete"), Qt::LeftButton);
        VogGUI::sim::QueueMessageBoxAnswer(kOk);
        QTest::mousePress(row.findChild<QToolButton *>("btnDelete"), Qt::LeftButton);
        // Four presses give two requests: locate reports 6, the single press on the label nothing,
        // the cancelled delete nothing, and the confirmed delete 5.
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits.at(0).first, 6);
        QCOMPARE(edits.at(1).first, 5);
        QCOMPARE(edits.at(1).second.id, 50);
        QCOMPARE(BoxTexts(), QStringList({ " Are you sure to delete prepoint?", " Are you sure to delete prepoint?" }));
        QCOMPARE(VogGUI::sim::ShownBoxes().at(0).buttons, kOk | kCancel);

        // Rename: a double click on the label opens the dialog too.
        edits.clear();
        VogGUI::sim::ClearShownBoxes();
        QTest::mouseDClick(label, Qt::LeftButton);
        QPointer<QPreSetPosDlg> dialog = row.findChild<QPreSetPosDlg *>();
        QVERIFY(dialog);
        auto *numberEdit = dialog->findChild<QLineEdit *>("orderEdit");
        // A rename keeps its number, so the field is locked. That is also why the listed 5 raises
        // no overwrite question.
        QVERIFY(numberEdit->isReadOnly() && !numberEdit->isEnabled());
        QCOMPARE(numberEdit->text(), QString("5"));
        dialog->findChild<QLineEdit *>("nameEdit")->setText("porch");
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QVERIFY(BoxTexts().isEmpty()); // 5 is listed, yet a rename asks nothing
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.at(0).first, 2);
        QCOMPARE(edits.at(0).second.pointName, QString("porch"));
        QCOMPARE(edits.at(0).second.previousName, QString("five"));
        QCOMPARE(edits.at(0).second.id, 50);
        // The row shows the new name at once, without waiting for the device. The old name travels
        // along as previousName, and RestorePrepoint below puts it back, as needed when storing
        // fails.
        QCOMPARE(row.GetPrepointInfo().pointName, QString("porch"));
        QCOMPARE(label->text(), QString("5 porch"));
        row.RestorePrepoint();
        QCOMPARE(row.GetPrepointInfo().pointName, QString("five"));
        QCOMPARE(label->text(), QString("5 five"));
        // The first dialog has to be gone before the next one opens, since findChild further down
        // could otherwise return the closed one.
        DeferredDeletes();
        QVERIFY(dialog.isNull());

        // A cancelled rename leaves the row as it was.
        edits.clear();
        QTest::mousePress(row.findChild<QToolButton *>("bntModify"), Qt::LeftButton);
        dialog = row.findChild<QPreSetPosDlg *>();
        QVERIFY(dialog);
        dialog->findChild<QLineEdit *>("nameEdit")->setText("other");
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        DeferredDeletes();
        QVERIFY(edits.isEmpty());
        QCOMPARE(label->text(), QString("5 five"));
        QCOMPARE(row.GetPrepointInfo().pointName, QString("five"));
        QCOMPARE(row.objectName(), QString("PrepointWidget"));

        // A row that may not be edited loses rename and delete but keeps locate.
        row.SetEditable(false);
        QVERIFY(row.findChild<QToolButton *>("bntModify")->isHidden());
        QVERIFY(row.findChild<QToolButton *>("btnDelete")->isHidden());
        QVERIFY(!row.findChild<QToolButton *>("btnLocate")->isHidden());
    }

    // While a cruise runs every press only shows the cruising message.
    void cruisingRowRefusesEverything()
    {
        FakePanel panel;
        panel.cruising = true;
        PrepointWidget row(nullptr, Listed());
        row.SetPrepointInfo(Preset("5", "five", 50), false);
        row.SetPtzPanel(&panel);
        row.show();
        int edits = 0;
        connect(&row, &PrepointWidget::sgnPrepointEdit, [&edits](Prepoint_Info_t &, int) { ++edits; });
        // Three buttons and the double click on the label make four attempts, and the list below
        // expects the message once for each.
        for (const char *name : { "bntModify", "btnDelete", "btnLocate" })
            QTest::mousePress(row.findChild<QToolButton *>(name), Qt::LeftButton);
        QTest::mouseDClick(row.findChild<QLabel *>("editPrepointName"), Qt::LeftButton);
        // This wording has no blank after the comma, unlike the text the panel uses, and the
        // comparison is exact.
        const QString cruising = "Is currently cruising,please stop cruising first!";
        QCOMPARE(BoxTexts(), QStringList({ cruising, cruising, cruising, cruising }));
        QCOMPARE(edits, 0);
        QVERIFY(!row.findChild<QPreSetPosDlg *>());
    }

    // Adding: the confirmed row stays and takes its name; a cancelled one goes and lets the
    // panel show its empty hint.
    void newRowConfirmedOrCancelled()
    {
        FakePanel panel;
        PrepointWidget *added = nullptr;
        // No presets are listed, so once this row is cancelled nothing would be left to show.
        QPreSetPosDlg *dialog = OpenAdd(&added, "1", {}, &panel);
        QPointer<PrepointWidget> row = added;
        QList<int> types;
        connect(row, &PrepointWidget::sgnPrepointEdit, [&types](Prepoint_Info_t &, int type) { types << type; });
        dialog->findChild<QLineEdit *>("orderEdit")->setText("7");
        dialog->findChild<QLineEdit *>("nameEdit")->setText("door");
        // Return in the number field confirms just as it does in the name field.
        QTest::keyClick(dialog->findChild<QLineEdit *>("orderEdit"), Qt::Key_Return);
        DeferredDeletes();
        QVERIFY(!row.isNull());
        QCOMPARE(types, QList<int> { 3 });
        // A confirmed row is named after its final number, 7, and not after the 1 it was opened
        // with. The spelling differs from the default name "PrepointWidget" in its capital P.
        QCOMPARE(row->objectName(), QString("PrePointWidget7"));
        QCOMPARE(row->GetPointCode(), QString("7"));
        // The row has no parent, and a confirmed one does not delete itself.
        delete row;

        dialog = OpenAdd(&added, "1", {}, &panel);
        row = added;
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        DeferredDeletes();
        QVERIFY(row.isNull());
        // A single entry for both halves of the case: only the cancelled add asked for the hint,
        // and the confirmed one did not.
        QCOMPARE(panel.hints, QList<bool> { true });
    }
};

QTEST_MAIN(TestPtzPresetRow)
#include "test_ptz_preset_row.moc"
