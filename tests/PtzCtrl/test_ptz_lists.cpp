/*
 * Feeds hand-made platform replies to the PTZ panel and checks the preset and cruise records it
 * keeps, the rows it shows, the boxes and toasts it raises and the requests it emits. Small
 * builders at the top produce the JSON, and formatters turn panel state into one string, so a case
 * compares a whole list at once. One camera stand serves the whole class, while each case and each
 * data row gets a new panel tied to device DOME, channel 1. The simulated GUI library records
 * boxes and toasts in shared logs, which are cleared before each case.
 */
#include "PtzCameraStand.h"
#include "PtzCtrl/CruiseWidget.h"
#include "PtzCtrl/PrepointWidget.h"
#include "PtzCtrl/QCruiseSetWidget.h"
#include "PtzCtrl/QPreSetPosDlg.h"
#include "PtzCtrl/QPtzControlEx2.h"
#include "PtzCtrl/SearchBox.h"
#include "VogGUI/Sim.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The stand, the preset builder and the panel share this name, and a preset reply for another
// device changes nothing, so they must agree. Cruise() and some expected strings spell DOME out
// and have to change with it.
const char kDevice[] = "DOME";

QString Preset(
    int id, const QString &code, const QString &name, const QString &channel = "1", const QString &device = kDevice)
{
    // Each arg call fills the lowest placeholders still open: channel and device take %1 and %2,
    // id takes %3, code and name take %4 and %5. The id is a bare JSON number, the other values
    // are quoted strings.
    return QString(R"({"channelId":"%1","deviceId":"%2","id":%3,"pointCode":"%4","pointName":"%5"})")
        .arg(channel, device)
        .arg(id)
        .arg(code, name);
}

// The payload is pasted in as raw JSON, so it can be a list, a single object or a fail record. The
// panel treats these differently: a list replaces what it has, one object is merged in.
QString Data(const QString &data) { return QString(R"({"success":true,"data":%1})").arg(data); }

// The three presets every cruise case refers to: ids 11, 12, 13.
QString ThreePresets()
{
    // The third name starts with a small g on purpose of the search cases: Gate and gate then
    // match one preset each, which shows that case counts.
    return Data(
        "[" + Preset(11, "1", "Gate") + "," + Preset(12, "2", "Yard") + "," + Preset(13, "3", "gate back") + "]");
}

// Note the order: name fills %3 and number %4, the reverse of the parameters. The rels text is a
// raw JSON array and goes in last, so no later arg call scans it for placeholders. The number is
// quoted text, while id and enabled are plain numbers.
QString Cruise(
    const QString &number, const QString &name, int id, int enabled, const QString &rels, const QString &channel = "1")
{
    return QString(
        R"({"channelId":"%1","deviceId":"DOME","id":%2,"name":"%3","number":"%4","isEnableCruise":%5,"pointPlanPrePointRels":%6})")
        .arg(channel)
        .arg(id)
        .arg(name, number)
        .arg(enabled)
        .arg(rels);
}

// Gives the stored records as code:name:id in stored order, so ThreePresets reads
// 1:Gate:11,2:Yard:12,3:gate back:13. The rows have a helper of their own because a search narrows
// the rows and leaves the records whole.
QString Presets(const QPtzControlEx2 &panel)
{
    QStringList out;
    for (const Prepoint_Info_t &preset : panel.Prepoints())
        out << QString("%1:%2:%3").arg(preset.pointCode, preset.pointName).arg(preset.id);
    return out.join(',');
}

QString PresetRows(const QPtzControlEx2 &panel)
{
    QStringList out;
    for (PrepointWidget *row : panel.PrepointRows())
        out << row->GetPointCode();
    return out.join(',');
}

// number:name:id:running:preset ids by position
QString Cruises(const QPtzControlEx2 &panel)
{
    QStringList out;
    for (const Cruiset_Info_t &cruise : panel.Cruises()) {
        // The cruise keeps its presets by preset id, with the position inside the value. Keying by
        // position lets the sorted map return them in touring order: id 12 at position 1 and id 11
        // at position 2 print as 12/11, not 11/12.
        QMap<int, int> byPosition;
        for (auto it = cruise.presets.cbegin(); it != cruise.presets.cend(); ++it)
            byPosition.insert(it.value().position, it.key());
        QStringList ids;
        for (int id : byPosition)
            ids << QString::number(id);
        out << QString("%1:%2:%3:%4:%5")
                   .arg(cruise.number, cruise.name)
                   .arg(cruise.id)
                   .arg(cruise.running)
                   .arg(ids.join('/'));
    }
    return out.join(',');
}

QStringList BoxTexts()
{
    QCoreApplication::processEvents(); // the panel's boxes open queued
    QStringList texts;
    for (const VogGUI::sim::ShownBox &box : VogGUI::sim::ShownBoxes())
        texts << box.text;
    return texts;
}

// Sends a left press without a release, straight to the widget and past the event queue, so its
// effect can be checked on return. The cruise delete buttons are driven this way; the start
// buttons use click().
void Press(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The preset dialog's OK for a new number, as the row receives it.
void Confirm(PrepointWidget *row)
{
    // The row's own record goes back to it with just the edit state changed, so number and name
    // stay those of the new row. In addPreset this leads to one request of kind 3.
    Prepoint_Info_t stored = row->GetPrepointInfo();
    stored.editState = 3;
    row->OnPrepointCtrl(stored);
}

// Both parts of a notice go into one flat list, so a contains() check matches whichever part holds
// the text.
QStringList Toasts()
{
    QStringList texts;
    for (const auto &notice : VogGUI::sim::Notifications())
        texts << notice.first << notice.second;
    return texts;
}

// The panel's cruise requests, as "number+|kind" (+ running, - not), with the last record.
class CruiseRequests : public QObject
{
    Q_OBJECT
public:
    explicit CruiseRequests(QPtzControlEx2 *panel)
    {
        // Connected by text, so the slot has to spell its parameter types exactly as the signal
        // does, including the non-const reference. A mismatch would leave the list of requests
        // empty.
        connect(panel, SIGNAL(sgnCruiseControl(QCruiseSetWidget *, Cruiset_Info_t &, int)), this,
            SLOT(OnRequest(QCruiseSetWidget *, Cruiset_Info_t &, int)));
    }
    QStringList sent;
    Cruiset_Info_t last;

public slots:
    void OnRequest(QCruiseSetWidget *, Cruiset_Info_t &info, int kind)
    {
        // Starting cruise 2 with kind 2 is logged as 2+|2. A request for the whole list has no
        // number and is not running, so kind 0 is logged as -|0.
        sent << QString("%1%2|%3").arg(info.number, info.running ? "+" : "-").arg(kind);
        // Copied, because the reference belongs to the sender and is not to be relied on after the
        // emit.
        last = info;
    }
};

} // namespace

class TestPtzLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Gives boxes an answer without a user, so a case does not stall on a question. It is set
        // once for the class; a case that needs another answer queues it just before the box
        // opens.
        VogGUI::sim::SetDefaultMessageBoxAnswer(1024);
        // Started once for all cases. If this check fails, Qt Test runs none of the test
        // functions.
        QVERIFY(m_stand.Start(kDevice, "admin", "pw"));
    }

    void cleanupTestCase() { m_stand.Stop(); }

    // Runs before each test function and again for each data row, so rows cannot affect one
    // another through the panel or the logs.
    void init()
    {
        VogGUI::sim::ClearShownBoxes();
        VogGUI::sim::ClearNotifications();
        m_panel.reset(new QPtzControlEx2(nullptr, QString()));
        m_panel->SetMediaLibrary(m_stand.Library(), nullptr, m_stand.View());
        m_panel->SetAccountType(3);
        // Comes last, once library, view and account type are set. The first argument 3 stands for
        // a playing pane, 0 for a stopped one. Replies are then held against this device and
        // channel.
        m_panel->OnSetVideoInfo(3, kDevice, 1, "admin", "pw", "t", 0);
    }

    // Drops the panel while the stand that lent it library and view is still running. It runs
    // after a failed check too.
    void cleanup() { m_panel.reset(); }

    void presetReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("presets");
        QTest::addColumn<QStringList>("boxes");
        // What ThreePresets leaves in the panel. A row that expects this text back is a reply that
        // has to change nothing.
        const QString before = "1:Gate:11,2:Yard:12,3:gate back:13";
        QTest::newRow("another channel") << Data("[" + Preset(20, "9", "X", "2") + "]") << before << QStringList();
        QTest::newRow("another device") << Data("[" + Preset(20, "9", "X", "1", "OTHER") + "]") << before
                                        << QStringList();
        QTest::newRow("default message") << Data(R"([{"defaultMsg":"none"}])") << before << QStringList();
        QTest::newRow("no parse") << "{\"data\":[" << before << QStringList();
        QTest::newRow("no object") << "[1,2]" << before << QStringList();
        QTest::newRow("no data") << R"({"success":false})" << before << QStringList();
        // An empty list is a valid answer and clears the panel, unlike the replies above, which
        // carry no usable list and leave it alone.
        QTest::newRow("empty list") << Data("[]") << "" << QStringList();
        // The trailing 5 is not an object. It is skipped, and the preset before it still counts.
        QTest::newRow("new list") << Data("[" + Preset(30, "7", "Dock") + ",5]") << "7:Dock:30" << QStringList();
        // A single object instead of a list is merged: a preset not yet listed is appended, and in
        // the next row a listed one gets its new name and keeps its place.
        QTest::newRow("added") << Data(Preset(14, "4", "Roof")) << before + ",4:Roof:14" << QStringList();
        QTest::newRow("renamed") << Data(Preset(12, "2", "Lawn")) << "1:Gate:11,2:Lawn:12,3:gate back:13"
                                 << QStringList();
        QTest::newRow("fail 3") << Data(R"({"failType":"3"})") << before
                                << QStringList { "Service select preset point exception!" };
        QTest::newRow("fail 9") << Data(R"({"failType":"9"})") << before << QStringList { "" }; // a box without text
    }
    void presetReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, presets);
        QFETCH(QStringList, boxes);
        // The second argument is the kind of request being answered: 1 is the list request, as the
        // panel sends it itself, and addPreset uses 3 for the answer to an add. The three presets
        // go in first, so that an ignored reply can be told from one that emptied the list.
        m_panel->getHttpPrepointInfoResult(ThreePresets(), 1);
        QCOMPARE(PresetRows(*m_panel), QString("1,2,3"));
        m_panel->getHttpPrepointInfoResult(reply, 1);
        QCOMPARE(Presets(*m_panel), presets);
        // The rows must follow the records after each reply, the ignored ones included.
        QStringList codes;
        for (const Prepoint_Info_t &preset : m_panel->Prepoints())
            codes << preset.pointCode;
        QCOMPARE(PresetRows(*m_panel), codes.join(','));
        QCOMPARE(BoxTexts(), boxes);
    }

    void cruiseReplies_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("cruises");
        QTest::addColumn<bool>("cruising");
        const QString before = "5:Old:50:0:11";
        // The rels come as 12 then 11 by sort, so the order is not that of the ids. The enable
        // flag 1 on Tour marks it as running and makes the whole panel count as cruising.
        QTest::newRow("two cruises") << Data("["
            + Cruise("0", "Tour", 1, 1, R"([{"pointId":12,"sort":1},{"pointId":11,"sort":2}])") + ","
            + Cruise("3", "Back", 2, 0, R"([{"pointId":13,"sort":1}])") + "]")
                                     << "0:Tour:1:1:12/11,3:Back:2:0:13" << true;
        // Point 99 is in no preset list and point 11 has sort 0. Both are dropped, which leaves 13
        // alone.
        QTest::newRow("unknown point and sort 0") << Data("["
            + Cruise("1", "Some", 3, 0, R"([{"pointId":99,"sort":1},{"pointId":11,"sort":0},{"pointId":13,"sort":2}])")
            + "]") << "1:Some:3:0:13" << false;
        QTest::newRow("all sort 0 is shown empty")
            << Data("[" + Cruise("1", "None", 3, 0, R"([{"pointId":11,"sort":0}])") + "]") << "1:None:3:0:" << false;
        QString many = "[";
        // Builds sort 1 to 256, each entry with a comma after it; the last comma is then
        // overwritten with the closing bracket. Cruise 2 is left out as a whole, while cruise 4 in
        // the same reply is still taken.
        for (int i = 0; i < 256; ++i)
            many += QString(R"({"pointId":11,"sort":%1},)").arg(i + 1);
        many[many.size() - 1] = ']';
        QTest::newRow("256 points skip the cruise")
            << Data("[" + Cruise("2", "Long", 4, 0, many) + "," + Cruise("4", "Short", 5, 0, "[]") + "]")
            << "4:Short:5:0:" << false;
        QString nine = "[";
        // The numbers run 0 to 7 and then 0 again, with ids 1 to 9. The expected result is empty
        // rather than the earlier cruise: a list of nine is not cut to eight, it yields no
        // cruises, and the old list goes as well.
        for (int i = 0; i < 9; ++i)
            nine += Cruise(QString::number(i % 8), "C", i + 1, 0, "[]") + (i < 8 ? "," : "]");
        QTest::newRow("nine cruises") << Data(nine) << "" << false;
        QTest::newRow("none") << Data("[]") << "" << false;
        QTest::newRow("another channel") << Data("[" + Cruise("1", "X", 9, 0, "[]", "2") + "]") << before << false;
        QTest::newRow("not an object") << Data("[3]") << before << false;
        QTest::newRow("no parse") << "{" << before << false;
        // A single object with the number and name of a listed cruise gives it a new id, here 50
        // to 77, and keeps its preset 11. In the next row the number matches but the name does
        // not, so the id stays 50.
        QTest::newRow("new id") << Data(R"({"id":77,"number":"5","name":"Old"})") << "5:Old:77:0:11" << false;
        QTest::newRow("id for another name") << Data(R"({"id":77,"number":"5","name":"New"})") << before << false;
    }
    void cruiseReplies()
    {
        QFETCH(QString, reply);
        QFETCH(QString, cruises);
        QFETCH(bool, cruising);
        // The presets go in first, so that point 11 is known when the cruise arrives; a point with
        // an id the panel does not list is dropped.
        m_panel->getHttpPrepointInfoResult(ThreePresets(), 1);
        m_panel->getHttpCruiseInfoResult(Data("[" + Cruise("5", "Old", 50, 0, R"([{"pointId":11,"sort":1}])") + "]"));
        QCOMPARE(Cruises(*m_panel), QString("5:Old:50:0:11"));
        m_panel->getHttpCruiseInfoResult(reply);
        QCOMPARE(Cruises(*m_panel), cruises);
        QCOMPARE(m_panel->IsCruising(), cruising);
        QCOMPARE(m_panel->CruiseRows().size(), m_panel->Cruises().size());
        // Records and rows are compared by index, so this also checks their order. The start
        // button has to be down exactly for the running cruise, without a click having been made.
        for (int i = 0; i < m_panel->CruiseRows().size(); ++i) {
            const Cruiset_Info_t shown = m_panel->CruiseRows().at(i)->GetCruiseInfo();
            QCOMPARE(shown.id, m_panel->Cruises().at(i).id);
            QCOMPARE(m_panel->CruiseRows().at(i)->findChild<QPushButton *>("checkStart")->isChecked(), shown.running);
        }
    }

    void cruiseFailTypes_data()
    {
        QTest::addColumn<QString>("failType");
        QTest::addColumn<QString>("box");
        QTest::newRow("10") << "\"10\""
                            << "Service select cruise exception!";
        QTest::newRow("12") << "\"12\""
                            << "Service delete cruise exception!";
        // Another fail code still opens a box, with no text in it. The expected list holds one
        // empty string, which is not the same as no box.
        QTest::newRow("other") << "\"11\""
                               << "";
    }
    void cruiseFailTypes()
    {
        QFETCH(QString, failType);
        QFETCH(QString, box);
        m_panel->getHttpCruiseInfoResult(Data(QString(R"({"failType":%1})").arg(failType)));
        QCOMPARE(BoxTexts(), QStringList { box });
    }

    // The add button on the preset tab: max + 1, refused while cruising; the new row is listed only
    // once its dialog's OK asks for the add; the pending row goes when the add fails and makes way
    // for the platform's row when it succeeds.
    void addPreset()
    {
        // The numbers are 4 and 9, so the next one is 10: the highest plus one, with the gaps left
        // unfilled. The ids 11 and 12 play no part in it.
        m_panel->getHttpPrepointInfoResult(Data("[" + Preset(11, "4", "A") + "," + Preset(12, "9", "B") + "]"), 1);
        QList<QPair<QString, int>> requests;
        connect(
            m_panel.get(), &QPtzControlEx2::sgnPrepointControl, m_panel.get(), [&](Prepoint_Info_t &info, int kind) {
                requests << qMakePair(info.pointCode + ":" + info.pointName, kind);
            });

        m_panel->SetCruising(true);
        m_panel->OnAddCmd();
        QCOMPARE(BoxTexts(), QStringList { "Is currently cruising, please stop cruising first! " });
        // The refusal has to come before a dialog is built, not just add a box on top of it.
        QVERIFY(!m_panel->findChild<QPreSetPosDlg *>());
        m_panel->SetCruising(false);

        m_panel->OnAddCmd();
        // The row's object name ends in its preset number, which is how the pending row is found
        // before the panel lists it.
        auto *row = m_panel->findChild<PrepointWidget *>("PrePointWidget10");
        QVERIFY(row);
        QCOMPARE(row->GetPrepointInfo().pointName, QString("New Prepoint"));
        QCOMPARE(row->GetPrepointInfo().id, -1);
        QVERIFY(row->findChild<QPreSetPosDlg *>());
        // The panel is not shown in this test, so isVisible() would be false either way.
        // isVisibleTo() asks whether the row would appear if the panel were.
        QVERIFY(!row->isVisibleTo(m_panel.get()));
        m_panel->OnAddCmd(); // one pending row at a time
        QCOMPARE(m_panel->findChildren<QPreSetPosDlg *>().size(), 1);

        Confirm(row);
        QVERIFY(row->isVisibleTo(m_panel.get()));
        QCOMPARE(requests, (QList<QPair<QString, int>> { { "10:New Prepoint", 3 } }));
        // A guarded pointer turns null when the row is destroyed. The deletion may wait for the
        // event loop, so the check below retries while events run.
        QPointer<PrepointWidget> pending(row);
        m_panel->AddPrepointFailed();
        QTRY_VERIFY(!pending);

        m_panel->OnAddCmd();
        pending = m_panel->findChild<PrepointWidget *>("PrePointWidget10");
        QVERIFY(pending);
        Confirm(pending);
        // The platform's record has the same number 10 but a real id, 15. The pending row with id
        // -1 gives way to it, so number 10 appears once in the list.
        m_panel->getHttpPrepointInfoResult(Data(Preset(15, "10", "Porch")), 3);
        QTRY_VERIFY(!pending);
        QCOMPARE(Presets(*m_panel), QString("4:A:11,9:B:12,10:Porch:15"));
        QCOMPARE(PresetRows(*m_panel), QString("4,9,10"));
    }

    // The add button's row never outlives its add: an answer that adds nothing, a new list and a
    // change of channel take it away, and the next add opens again. While its dialog is still
    // open, only a change of channel or a stopped pane does.
    void newPresetRowGoes_data()
    {
        QTest::addColumn<bool>("confirmed");
        // A small script: a word, then an argument, then the payload for a reply. For example,
        // reply 3 followed by JSON answers the add request, and channel 2 moves the pane to that
        // channel.
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("stays");
        QTest::newRow("platform refusal") << true << "reply 3 " + Data(R"({"failType":"2"})") << false;
        // Nothing follows the kind, so the panel is handed an empty reply.
        QTest::newRow("failed transfer") << true << "reply 3 " << false;
        QTest::newRow("not stored") << true << R"(reply 3 {"success":false})" << false;
        // Number 9 is listed already, so this answer adds no preset, and the pending row for 10
        // has to go all the same.
        QTest::newRow("answer for a listed number") << true << "reply 3 " + Data(Preset(12, "9", "B2")) << false;
        QTest::newRow("new list") << true << "reply 1 " + ThreePresets() << false;
        QTest::newRow("number listed meanwhile") << false << "listed" << false;
        QTest::newRow("other channel") << true << "channel 2" << false;
        QTest::newRow("other channel, dialog open") << false << "channel 2" << false;
        QTest::newRow("other device, dialog open") << false << "device DOME2" << false;
        QTest::newRow("stopped pane, dialog open") << false << "stopped" << false;
        QTest::newRow("new list, dialog open") << false << "reply 1 " + ThreePresets() << true;
    }
    void newPresetRowGoes()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, event);
        QFETCH(bool, stays);
        m_panel->getHttpPrepointInfoResult(Data("[" + Preset(11, "4", "A") + "," + Preset(12, "9", "B") + "]"), 1);
        m_panel->OnAddCmd();
        QPointer<PrepointWidget> pending = m_panel->findChild<PrepointWidget *>("PrePointWidget10");
        QVERIFY(pending);
        QPointer<QPreSetPosDlg> dialog = pending->findChild<QPreSetPosDlg *>();
        QVERIFY(dialog);
        if (confirmed)
            Confirm(pending);
        // The second word is the argument. The payload is everything from the third word on, so
        // blanks inside the JSON, as in gate back, survive.
        const QString argument = event.section(' ', 1, 1);
        if (event.startsWith("reply")) {
            m_panel->getHttpPrepointInfoResult(event.section(' ', 2), argument.toInt());
        } else if (event == "listed") {
            // The platform listed the number while the dialog was open: the panel refuses the add.
            m_panel->getHttpPrepointInfoResult(Data("[" + Preset(11, "4", "A") + "," + Preset(13, "10", "C") + "]"), 1);
            // The new list alone must leave the open dialog's row in place. It goes once the add
            // is confirmed, as 10 is listed by then.
            QVERIFY(pending);
            Confirm(pending);
        } else if (event == "stopped") {
            m_panel->OnSetVideoInfo(0, kDevice, 1, "admin", "pw", "t", 0);
        } else {
            // One thing changes at a time: a device event keeps channel 1, a channel event keeps
            // DOME.
            const bool device = event.startsWith("device");
            m_panel->OnSetVideoInfo(
                3, device ? argument : QString(kDevice), device ? 1 : argument.toInt(), "admin", "pw", "t", 0);
        }
        // Objects given to deleteLater() live until their deferred delete event is handled.
        // Handling those events here makes the guarded pointers below show the final state.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(bool(pending), stays);
        QCOMPARE(bool(dialog), stays);
        // Holds for both outcomes: a dialog that stayed blocks a second one, and after one that
        // went a new one opens.
        m_panel->OnAddCmd();
        QCOMPARE(m_panel->findChildren<QPreSetPosDlg *>().size(), 1);
    }

    void addCruiseLimits_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("box");
        QTest::newRow("eight") << QList<int> { 0, 1, 2, 3, 4, 5, 6, 7 } << "the cruise num no more than 8!";
        QTest::newRow("seven 1..7") << QList<int> { 1, 2, 3, 4, 5, 6, 7 } << "";
        // Numbers 8 to 14 are still seven cruises, so one more is accepted: the limit is on how
        // many there are, not on their numbers.
        QTest::newRow("seven past the range") << QList<int> { 8, 9, 10, 11, 12, 13, 14 } << "";
    }
    void addCruiseLimits()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, box);
        QStringList cruises;
        for (int number : numbers)
            cruises << Cruise(QString::number(number), "C" + QString::number(number), number + 1, 0, "[]");
        m_panel->getHttpCruiseInfoResult(Data("[" + cruises.join(',') + "]"));
        QCOMPARE(m_panel->Cruises().size(), numbers.size());
        // The add command follows the selected tab. Both buttons are set, so the case does not
        // rely on one switching the other off.
        m_panel->findChild<QRadioButton *>("btnCruise")->setChecked(true);
        m_panel->findChild<QRadioButton *>("btnPrepoint")->setChecked(false);
        m_panel->OnAddCmd();
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList { box });
    }

    void search_data()
    {
        QTest::addColumn<bool>("presets");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("toast");
        QTest::newRow("presets Gate") << true << "Gate" << 1 << "";
        QTest::newRow("presets gate") << true << "gate" << 1 << "";
        // The search matches text inside the name: a occurs in Gate, Yard and gate back, hence
        // three rows. GATE differs in case from all of them and brings up the toast.
        QTest::newRow("presets a") << true << "a" << 3 << "";
        QTest::newRow("presets none") << true << "GATE" << 0 << "No preset point!";
        QTest::newRow("cruises Tour") << false << "Tour" << 2 << "";
        QTest::newRow("cruises none") << false << "tour" << 0 << "No Cruise!";
    }
    void search()
    {
        QFETCH(bool, presets);
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QString, toast);
        m_panel->getHttpPrepointInfoResult(ThreePresets(), 1);
        m_panel->getHttpCruiseInfoResult(Data("[" + Cruise("0", "Tour A", 1, 0, "[]") + ","
            + Cruise("1", "Tour B", 2, 0, "[]") + "," + Cruise("2", "Loop", 3, 0, "[]") + "]"));
        m_panel->findChild<QRadioButton *>("btnPrepoint")->setChecked(presets);
        m_panel->findChild<QRadioButton *>("btnCruise")->setChecked(!presets);
        // Emitted on the search box's behalf, so the case tests the panel's filter and not the
        // typing.
        emit m_panel->Search()->sgnSearchText(text);
        QCOMPARE(presets ? m_panel->PrepointRows().size() : m_panel->CruiseRows().size(), rows);
        QCOMPARE(m_panel->Prepoints().size(), 3); // the records stay whole
        QCOMPARE(m_panel->Cruises().size(), 3);
        QCOMPARE(Toasts().contains(toast), !toast.isEmpty());

        // Clearing the text asks for the whole list again.
        int presetKind = -1;
        connect(m_panel.get(), &QPtzControlEx2::sgnPrepointControl, m_panel.get(),
            [&](Prepoint_Info_t &, int kind) { presetKind = kind; });
        CruiseRequests cruises(m_panel.get());
        emit m_panel->Search()->sgnSearchText(QString());
        if (presets) {
            QCOMPARE(presetKind, 1);
        } else {
            // Kind 0 without a number asks for the list. The request has to name device and
            // channel itself, as the checks below show.
            QCOMPARE(cruises.sent, QStringList { "-|0" });
            QCOMPARE(cruises.last.deviceId, QString(kDevice));
            QCOMPARE(cruises.last.channelId, 1);
        }
    }

    void presetRowRequests_data()
    {
        // The access source goes into the view's window record, from which the panel decides what
        // a device may do. The gateway rows use 2 and 3: renaming or overwriting is refused with a
        // box, while adding and deleting go through.
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sent"); // kind:id, or empty
        QTest::addColumn<QString>("box");
        const QString refused = "this Device do not support modify Prepoint,you can try delete prepoint and then reAdd";
        QTest::newRow("gateway rename") << 2 << 2 << 11 << "1"
                                        << "" << refused;
        QTest::newRow("gateway overwrite") << 3 << 4 << 11 << "1"
                                           << "" << refused;
        QTest::newRow("gateway delete") << 3 << 5 << 11 << "1"
                                        << "5:11"
                                        << "";
        QTest::newRow("gateway add") << 2 << 3 << -1 << "8"
                                     << "3:-1"
                                     << "";
        // The code 02 is taken as the number 2, which is listed, so the add is dropped without a
        // request or a box.
        QTest::newRow("add of a listed number") << 0 << 3 << -1 << "02"
                                                << ""
                                                << "";
        // The edited record has no id of its own. The panel takes 13 from the listed preset with
        // code 3, so the request can name it.
        QTest::newRow("overwrite takes the id") << 0 << 4 << -1 << "3"
                                                << "4:13"
                                                << "";
        // Both 0 here and -1 below count as having no id, and the request is refused with a box.
        QTest::newRow("locate without id") << 0 << 6 << 0 << "1"
                                           << ""
                                           << " PrePoint information exception!";
        QTest::newRow("delete without id") << 0 << 5 << -1 << "1"
                                           << ""
                                           << " PrePoint information exception!";
    }
    void presetRowRequests()
    {
        QFETCH(int, source);
        QFETCH(int, kind);
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(QString, sent);
        QFETCH(QString, box);
        m_panel->getHttpPrepointInfoResult(ThreePresets(), 1);
        // The view belongs to the stand and is shared by all cases, so the old access source is
        // kept for putting back.
        PlayWndInfo info = m_stand.View()->GetPlayWndInfo(0);
        const int saved = info.accessSource;
        info.accessSource = source;
        m_stand.View()->SetPlayWndInfo(0, info);
        QString got;
        QString previous;
        connect(m_panel.get(), &QPtzControlEx2::sgnPrepointControl, m_panel.get(), [&](Prepoint_Info_t &p, int k) {
            got = QString("%1:%2").arg(k).arg(p.id);
            previous = p.previousName;
        });
        Prepoint_Info_t preset;
        preset.id = id;
        preset.pointCode = code;
        preset.previousName = "before";
        m_panel->OnPrepointEdit(preset, kind);
        // Restored before the first check, because a failed QCOMPARE leaves the function at once
        // and the later cases would run with the changed source.
        info.accessSource = saved;
        m_stand.View()->SetPlayWndInfo(0, info);
        QCOMPARE(got, sent);
        if (!sent.isEmpty())
            QCOMPARE(previous, QString("before"));
        QCOMPARE(BoxTexts(), box.isEmpty() ? QStringList() : QStringList { box });
    }

    // Start and stop through a row, the camera's answer, and the wait for the switch's reply.
    void cruiseSwitch()
    {
        // Three cruises with the numbers 0, 2 and 4. The last has id 0, which the panel treats as
        // not saved on the platform and uses further down for a refused start.
        m_panel->getHttpCruiseInfoResult(Data("[" + Cruise("0", "A", 1, 0, "[]") + "," + Cruise("2", "B", 2, 0, "[]")
            + "," + Cruise("4", "N", 0, 0, "[]") + "]"));
        CruiseRequests requests(m_panel.get());
        QStringList &sent = requests.sent;
        QSignalSpy paneState(m_panel.get(), &QPtzControlEx2::sgnSeWindowCruiseState);
        CruiseWidget *first = m_panel->CruiseRows().at(0);
        CruiseWidget *second = m_panel->CruiseRows().at(1);
        auto *start = second->findChild<QPushButton *>("checkStart");

        start->click();
        QCOMPARE(sent, QStringList { "2+|2" });
        QCOMPARE(start->toolTip(), QString("Stop"));
        // Read after the click, so the record already says running. The refusal below must undo
        // that in the row.
        Cruiset_Info_t answer = second->GetCruiseInfo();
        m_panel->OnCruiseStateResult(false, answer); // the camera refused: the row goes back
        QVERIFY(!start->isChecked());
        QCOMPARE(BoxTexts(), QStringList { "Cruise2Failure to start or stop !" });
        QVERIFY(!m_panel->IsCruising());

        // The second argument keeps the row from sending an edit, so this leaves no trace in the
        // requests. It sets up two running rows for ResetOtherCruises to sort out.
        first->SetCruiseState(true, true); // shown running, as after a start elsewhere
        start->click();
        answer = second->GetCruiseInfo();
        m_panel->OnCruiseStateResult(true, answer);
        m_panel->ResetOtherCruises(2);
        QVERIFY(!first->GetCruiseInfo().running);
        QVERIFY(second->GetCruiseInfo().running);
        QVERIFY(m_panel->IsCruising());
        // One signal for two starts: the refused one must not have told the pane that it is
        // cruising.
        QCOMPARE(paneState.count(), 1);
        QCOMPARE(paneState.at(0).at(0).toBool(), true);
        QCOMPARE(paneState.at(0).at(1).toInt(), 2);

        // While the switch waits for its reply, the rows refuse; QuitWait or 1000 ms end it.
        m_panel->WaitReply();
        QVERIFY(m_panel->IsWaitingReply());
        sent.clear();
        start->click();
        QVERIFY(sent.isEmpty());
        // The refused click must not leave the button flipped: cruise 2 is still running, so the
        // button stays down.
        QVERIFY(start->isChecked());
        m_panel->QuitWait();
        QVERIFY(!m_panel->IsWaitingReply());
        m_panel->WaitReply();
        // No QuitWait this time, so the panel's own timer has to end the wait. The 3000 ms leave
        // room beyond its 1000 ms on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!m_panel->IsWaitingReply(), 3000);

        start->click(); // stop
        answer = second->GetCruiseInfo();
        m_panel->OnCruiseStateResult(true, answer);
        QVERIFY(!m_panel->IsCruising());
        // Start and stop share kind 2; the sign in front of the bar is what tells them apart.
        QCOMPARE(sent.last(), QString("2-|2"));

        // A cruise the platform has no id for is refused; delete goes out as kind 1.
        CruiseWidget *unsaved = m_panel->CruiseRows().at(2);
        unsaved->findChild<QPushButton *>("checkStart")->click();
        QCOMPARE(BoxTexts().last(), QString(" Cruise information exception!"));
        // The first row was switched off above, so it may be deleted. The default box answer
        // stands in for the user's yes.
        Press(first->findChild<QPushButton *>("btnCruiseDelte"));
        QCOMPARE(sent.last(), QString("0-|1"));

        Cruiset_Info_t found;
        // The lookup goes by cruise number, not id, and fills the record it is given. For the
        // unknown number 6 it returns false.
        QVERIFY(m_panel->FindCruise(found, 2));
        QCOMPARE(found.name, QString("B"));
        QVERIFY(!found.running);
        QVERIFY(!m_panel->FindCruise(found, 6));
        m_panel->RemoveCruise("2");
        // Cruise 4 still reads as not running, so its refused start left nothing behind in the
        // records.
        QCOMPARE(Cruises(*m_panel), QString("0:A:1:0:,4:N:0:0:"));

        m_panel->OnCloseCruise("CAM", 3, 5);
        // Cruise 5 is in no list here, yet the request goes out for it, marked not running and
        // with a kind of its own, 3.
        QCOMPARE(sent.last(), QString("5-|3"));
    }

    // A pane that plays asks for its channel's cruises, then its presets; one that stopped asks for nothing.
    void playingPaneAsksForItsLists()
    {
        // Both signals write into one list, so the order between them can be checked as well.
        QStringList asked;
        connect(m_panel.get(), &QPtzControlEx2::sgnCruiseControl, this,
            [&](QCruiseSetWidget *, Cruiset_Info_t &info, int kind) {
                asked << QString("cruises %1 %2:%3").arg(kind).arg(info.deviceId).arg(info.channelId);
            });
        connect(m_panel.get(), &QPtzControlEx2::sgnPrepointControl, this, [&](Prepoint_Info_t &info, int kind) {
            asked << QString("presets %1 %2:%3").arg(kind).arg(info.deviceId).arg(info.channelId);
        });
        // The same pane was reported in init, before these connections existed. Reporting it again
        // must ask for both lists once more.
        m_panel->OnSetVideoInfo(3, kDevice, 1, "admin", "pw", "t", 0);
        QCOMPARE(asked, QStringList({ "cruises 0 DOME:1", "presets 1 DOME:1" }));
        asked.clear();
        m_panel->OnSetVideoInfo(0, kDevice, 1, "admin", "pw", "t", 0);
        QVERIFY(asked.isEmpty());
    }

    void cruiseRowStates()
    {
        CruiseWidget row(nullptr);
        Cruiset_Info_t cruise;
        cruise.number = "1";
        // Forty wide letters do not fit the label, so the text is cut and ends in an ellipsis,
        // while the tooltip keeps the full name.
        cruise.name = QString(40, QChar('W'));
        row.SetCruiseInfo(cruise);
        row.UpdateCruiseName();
        auto *name = row.findChild<QLabel *>("labCruiseName");
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        QCOMPARE(name->toolTip(), cruise.name);
        QSignalSpy edits(&row, &CruiseWidget::sgnCruiseEdit);
        row.SetCruiseState(true, true);
        QCOMPARE(edits.count(), 0);
        QVERIFY(row.findChild<QPushButton *>("checkStart")->isChecked());
        // With the second argument false the same call does send an edit, one for the change, with
        // 13 as its second value.
        row.SetCruiseState(false, false);
        QCOMPARE(edits.count(), 1);
        QCOMPARE(edits.at(0).at(1).toInt(), 13);
        // A running cruise cannot be deleted; a declined question deletes nothing.
        row.SetCruiseState(true, true);
        Press(row.findChild<QPushButton *>("btnCruiseDelte"));
        QCOMPARE(BoxTexts(), QStringList { "Is currently cruising, please stop cruising first!" });
        row.SetCruiseState(false, true);
        // Queued for the question that the next press opens, in place of the default 1024. The
        // edit count below stays at 1, so no delete was sent.
        VogGUI::sim::QueueMessageBoxAnswer(8192);
        Press(row.findChild<QPushButton *>("btnCruiseDelte"));
        QCOMPARE(edits.count(), 1);
        // Off first, so that switching on is a real change. The delete button has to be hidden in
        // the editable state.
        row.SetEditable(false);
        row.SetEditable(true);
        QVERIFY(row.findChild<QPushButton *>("btnCruiseDelte")->isHidden());
    }

private:
    // Declared before the panel, so it is destroyed after it: members go in reverse order.
    PtzCameraStand m_stand;
    std::unique_ptr<QPtzControlEx2> m_panel;
};

// Two classes here carry Q_OBJECT in a source file, the request recorder and the test itself.
// Their generated code comes in through the include below, which has to stay after both.
QTEST_MAIN(TestPtzLists)
#include "test_ptz_lists.moc"
