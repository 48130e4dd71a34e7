/*
 * Checks how the JSON of round-robin display tasks and plans becomes a CircleDisplayConfig_t. Each
 * row of parse_data holds an input and the whole expected configuration as JSON. Parse runs the
 * parser on the input, Dump turns the result back into JSON, and Canonical brings both sides to
 * one text form for comparison. Detail builds input, while Channel and Task build expected output,
 * so rows spell out just what differs from the defaults. Separate cases cover channel order,
 * fields the parser leaves alone, the log line for a dropped window, and channel parameters sent
 * through a queued signal.
 */
#include "CommonModule/DataFormatTrans.h"

#include "vbl/Sim.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>

namespace {

// The records as JSON, every field the parser sets, so that a table row can state the whole
// expected configuration. Fields the parser never sets are checked on their own below.
QJsonObject Dump(const CircleDisplayConfig_t &config)
{
    // Map keys and the ids or indexes stored inside the records are both written out, so an entry
    // filed under the wrong key shows up as a difference.
    QJsonObject tasks;
    for (auto task = config.tasks.cbegin(); task != config.tasks.cend(); ++task) {
        QJsonObject windows;
        for (auto window = task->windows.cbegin(); window != task->windows.cend(); ++window) {
            QJsonArray channels;
            for (const CircleDisplayChannel_t &c : window.value())
                channels.append(QJsonObject { { "sort", c.sort }, { "stay", c.stayTime },
                    { "window", c.channel.window }, { "channelId", c.channel.channelId },
                    { "stream", c.channel.streamType }, { "device", c.channel.deviceId },
                    { "access", c.channel.accessSource }, { "channelName", c.channel.channelName } });
            // A window without channels is written as an empty array, so the rows can tell an
            // empty pane from one that is absent.
            windows.insert(QString::number(window.key()), channels);
        }
        // Times are written as text because a JSON number may pass through a double, which would
        // lose digits. 9007199254740993, used in a row below, is 2^53 + 1 and has no exact double.
        tasks.insert(task.key(),
            QJsonObject { { "id", task->id }, { "name", task->name }, { "windowCount", task->windowCount },
                { "update", QString::number(task->updateTime) }, { "create", QString::number(task->createTime) },
                { "windows", windows } });
    }
    QJsonObject plans;
    for (auto plan = config.plans.cbegin(); plan != config.plans.cend(); ++plan) {
        QJsonObject steps;
        for (auto step = plan->steps.cbegin(); step != plan->steps.cend(); ++step)
            steps.insert(QString::number(step.key()),
                QJsonObject { { "index", step->index }, { "task", step->taskId }, { "start", step->startTime },
                    { "end", step->endTime }, { "stay", step->stayTime } });
        plans.insert(plan.key(),
            QJsonObject { { "id", plan->id }, { "kind", plan->kind }, { "name", plan->name },
                { "remaining", plan->remaining }, { "task", plan->taskId },
                { "update", QString::number(plan->updateTime) }, { "create", QString::number(plan->createTime) },
                { "steps", steps } });
    }
    return QJsonObject { { "tasks", tasks }, { "plans", plans } };
}

// Malformed JSON stops the whole run. Returning an empty object instead would let a mistyped input
// pass as if it were a configuration with no tasks and no plans.
QJsonObject ParseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in the test table: %s in %s", qPrintable(error.errorString()), json.constData());
    return document.object();
}

// A new parser is made for each call, so nothing can carry over from one row to the next.
std::unique_ptr<CircleDisplayConfig_t> Parse(const QByteArray &json)
{
    DataFormatTrans trans;
    return trans.ParseCircleDisplayConfig(ParseObject(json));
}

// QJsonObject keeps its keys sorted, so the compact text does not depend on the order in which a
// row or Dump wrote them. Arrays keep their order, which is what makes the channel order count in
// the comparison.
QByteArray Canonical(const QJsonObject &object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

// A detail object with the common fields; overrides replace or add keys.
QByteArray Detail(int windowSort, int videoSort, const QByteArray &more = QByteArray())
{
    // The extra text goes last because Qt's parser keeps the later of two equal keys: with
    // ",\"channelId\":\"7\"" added, the default "3" is overridden.
    return "{\"windowSort\":" + QByteArray::number(windowSort) + ",\"videoSort\":" + QByteArray::number(videoSort)
        + ",\"stayTime\":10,\"channelId\":\"3\",\"streamType\":1,\"deviceId\":\"D\",\"accessSource\":0,"
          "\"channelName\":\"C\""
        + more + "}";
}

// The expected counterpart of Detail. Window, sort and stream are one lower than in the input, as
// the page counts from 1 and the records from 0: Detail(1, 2) with its streamType 1 becomes
// Channel(0, 1) with stream 0. The channelId changes from the text "3" to the number 3.
QByteArray Channel(int window, int sort)
{
    return "{\"sort\":" + QByteArray::number(sort) + ",\"stay\":10,\"window\":" + QByteArray::number(window)
        + ",\"channelId\":3,\"stream\":0,\"device\":\"D\",\"access\":0,\"channelName\":\"C\"}";
}

// An expected task with default values. The extra fields follow the defaults, so a repeated key
// such as windowCount wins over the 0 before it. The id is the one place where a quoted t stands
// alone, which lets rows rename the task with a plain replace.
QByteArray Task(const QByteArray &fields, const QByteArray &windows)
{
    return "{\"id\":\"t\",\"name\":\"\",\"windowCount\":0,\"update\":\"0\",\"create\":\"0\"" + fields + ",\"windows\":{"
        + windows + "}}";
}

} // namespace

// Holds both the signal and the slot, so one object can send parameters to itself and keep what
// arrives.
class ChannelReceiver : public QObject
{
    Q_OBJECT
signals:
    void sgnChannel(ChannelPlayParams_t params);
public slots:
    void OnChannel(ChannelPlayParams_t params) { received.append(params); }

public:
    QList<ChannelPlayParams_t> received;
};

class TestDataFormatTrans : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void everyOrderOfChannelsIsSorted();
    void parserLeavesEngineFieldsAtDefaults();
    void droppedWindowIsLogged();
    void channelParamsTravelInQueuedSignals();
};

void TestDataFormatTrans::parse_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // Missing keys still give a configuration, with both maps empty, and not a null pointer.
    QTest::newRow("neither key") << QByteArray("{}") << QByteArray(R"({"plans":{},"tasks":{}})");
    QTest::newRow("keys that are not arrays")
        << QByteArray(R"({"CircleDisplayTask":{"id":"t"},"CircleDisplayPlan":"p"})")
        << QByteArray(R"({"plans":{},"tasks":{}})");

    // Tasks.
    QTest::newRow("full task") << QByteArray(R"({"CircleDisplayTask":[{"id":"T1","name":"Front doors","windowsum":2,
               "updateTime":1700000000123,"createTime":"1600000000456","videoRoundTaskDetails":[
               {"windowSort":2,"videoSort":1,"stayTime":30,"channelId":"12","streamType":2,"deviceId":"DEV-9",
                "accessSource":4,"channelName":"Till","channelObject":{"channelId":"99","deviceId":"other"}}]}]})")
                               << QByteArray(
                                      R"({"plans":{},"tasks":{"T1":{"id":"T1","name":"Front doors","windowCount":2,
               "update":"1700000000123","create":"1600000000456","windows":{"0":[],"1":[
               {"sort":0,"stay":30,"window":1,"channelId":12,"stream":1,"device":"DEV-9","access":4,
                "channelName":"Till"}]}}}})");
    // All panes up to windowsum are created, with or without channels. Windows 1 and 3 of the
    // input fill panes 0 and 2, and panes 1 and 3 stay as empty lists.
    QTest::newRow("windows 1 and 3 of 4")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":4,\"videoRoundTaskDetails\":[" + Detail(1, 1) + ","
            + Detail(3, 1) + "]}]}"
        << "{\"plans\":{},\"tasks\":{\"t\":"
            + Task(
                ",\"windowCount\":4", "\"0\":[" + Channel(0, 0) + "],\"1\":[],\"2\":[" + Channel(2, 0) + "],\"3\":[]")
            + "}}";
    // Channels are placed by videoSort and not by arrival. The input order 3, 1, 4, 2 comes out as
    // sorts 0 to 3.
    QTest::newRow("videoSort 3 1 4 2")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1,\"videoRoundTaskDetails\":[" + Detail(1, 3) + ","
            + Detail(1, 1) + "," + Detail(1, 4) + "," + Detail(1, 2) + "]}]}"
        << "{\"plans\":{},\"tasks\":{\"t\":"
            + Task(",\"windowCount\":1",
                "\"0\":[" + Channel(0, 0) + "," + Channel(0, 1) + "," + Channel(0, 2) + "," + Channel(0, 3) + "]")
            + "}}";
    // The sort has to be stable. Channels 7 and 8 share videoSort 2 and arrive on either side of
    // the channel with videoSort 1; that one moves to the front, and 7 stays ahead of 8.
    QTest::newRow("equal sorts keep arrival order")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1,\"videoRoundTaskDetails\":["
            + Detail(1, 2, ",\"channelId\":\"7\"") + "," + Detail(1, 1) + "," + Detail(1, 2, ",\"channelId\":\"8\"")
            + "]}]}"
        << "{\"plans\":{},\"tasks\":{\"t\":"
            + Task(",\"windowCount\":1",
                "\"0\":[" + Channel(0, 0) + "," + Channel(0, 1).replace("\"channelId\":3", "\"channelId\":7") + ","
                    + Channel(0, 1).replace("\"channelId\":3", "\"channelId\":8") + "]")
            + "}}";
    // The live view has no pane for these: dropped, not kept in a list nobody can show.
    QTest::newRow("windowSort 0 and beyond windowsum dropped")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":2,\"videoRoundTaskDetails\":[" + Detail(0, 1) + ","
            + Detail(3, 1) + "," + Detail(-4, 1) + "," + Detail(2, 1) + "]}]}"
        << "{\"plans\":{},\"tasks\":{\"t\":" + Task(",\"windowCount\":2", "\"0\":[],\"1\":[" + Channel(1, 0) + "]")
            + "}}";
    // The cap keeps a huge windowsum from creating as many lists. The limit applies to the details
    // as well: window 64 lands in the last pane, 63, and window 65 is dropped.
    QTest::newRow("windowsum capped at 64 panes")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1000000000,\"videoRoundTaskDetails\":[" + Detail(64, 1)
            + "," + Detail(65, 1) + "]}]}"
        << [] {
               QByteArray windows;
               for (int w = 0; w < 64; ++w)
                   windows += "\"" + QByteArray::number(w) + "\":[" + (w == 63 ? Channel(63, 0) : QByteArray()) + "],";
               // Removes the comma after the last window, which would make the JSON invalid and
               // end the run in ParseObject.
               windows.chop(1);
               return "{\"plans\":{},\"tasks\":{\"t\":" + Task(",\"windowCount\":64", windows) + "}}";
           }();
    // A negative count becomes 0 and not a count of its own, so there are no panes and even window
    // 1 has nowhere to go.
    QTest::newRow("negative windowsum")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":-3,\"videoRoundTaskDetails\":[" + Detail(1, 1) + "]}]}"
        << "{\"plans\":{},\"tasks\":{\"t\":" + Task("", "") + "}}";
    // The count has to be a whole JSON number. The text "4" and the fraction 2.5 both read as 0,
    // with no conversion or rounding.
    QTest::newRow("windowsum as text or fraction")
        << QByteArray(R"({"CircleDisplayTask":[{"id":"a","windowsum":"4"},{"id":"b","windowsum":2.5}]})")
        << "{\"plans\":{},\"tasks\":{\"a\":" + Task("", "").replace("\"t\"", "\"a\"")
            + ",\"b\":" + Task("", "").replace("\"t\"", "\"b\"") + "}}";
    // A missing number reads as 0 and is then lowered by one like any other, hence -1 for sort and
    // stream. Just windowSort is needed for the channel to be kept.
    QTest::newRow("missing detail fields")
        << QByteArray(R"({"CircleDisplayTask":[{"id":"t","windowsum":1,"videoRoundTaskDetails":[{"windowSort":1}]}]})")
        << "{\"plans\":{},\"tasks\":{\"t\":"
            + Task(",\"windowCount\":1", R"("0":[{"sort":-1,"stay":0,"window":0,"channelId":0,"stream":-1,
                   "device":"","access":0,"channelName":""}])")
            + "}}";
    // A value of the wrong type counts as missing, so the result equals that of the row above.
    // That includes channelId 12 sent as a number, since this field is expected as text.
    QTest::newRow("mistyped detail fields")
        << QByteArray(R"({"CircleDisplayTask":[{"id":"t","windowsum":1,"videoRoundTaskDetails":[
               {"windowSort":1,"videoSort":"2","stayTime":2.5,"channelId":12,"streamType":true,"deviceId":5,
                "accessSource":"1","channelName":["x"]}]}]})")
        << "{\"plans\":{},\"tasks\":{\"t\":"
            + Task(",\"windowCount\":1", R"("0":[{"sort":-1,"stay":0,"window":0,"channelId":0,"stream":-1,
                   "device":"","access":0,"channelName":""}])")
            + "}}";
    // An entry that is no object reads as an empty one. Its windowSort is then 0, which matches no
    // pane, so all three entries are dropped and the pane stays empty.
    QTest::newRow("detail that is not an object")
        << QByteArray(R"({"CircleDisplayTask":[{"id":"t","windowsum":1,"videoRoundTaskDetails":[7,"x",null]}]})")
        << "{\"plans\":{},\"tasks\":{\"t\":" + Task(",\"windowCount\":1", "\"0\":[]") + "}}";
    // Task ids are text, so 5 and 6 both read as the empty id and fall under the same key, where
    // the second task replaces the first.
    QTest::newRow("task id as number, twice: the later stays")
        << QByteArray(R"({"CircleDisplayTask":[{"id":5,"name":"first"},{"id":6,"name":"second"}]})")
        << "{\"plans\":{},\"tasks\":{\"\":" + Task(",\"name\":\"second\"", "").replace("\"id\":\"t\"", "\"id\":\"\"")
            + "}}";
    // The later task replaces the earlier one as a whole and is not merged with it: the windowsum
    // of 3 is gone, and the count is 0 with no windows.
    QTest::newRow("same task id twice: the later stays")
        << QByteArray(R"({"CircleDisplayTask":[{"id":"t","windowsum":3},{"id":"t","name":"later"}]})")
        << "{\"plans\":{},\"tasks\":{\"t\":" + Task(",\"name\":\"later\"", "") + "}}";
    // Unlike a detail, a task that is no object is not dropped. It leaves an entry with default
    // values under the empty id.
    QTest::newRow("task that is not an object")
        << QByteArray(R"({"CircleDisplayTask":[42]})")
        << "{\"plans\":{},\"tasks\":{\"\":" + Task("", "").replace("\"id\":\"t\"", "\"id\":\"\"") + "}}";

    // Times.
    QTest::newRow("times: number, digits, and the rest") << QByteArray(R"({"CircleDisplayTask":[
               {"id":"a","updateTime":1700000000000,"createTime":"9007199254740993"},
               {"id":"b","updateTime":"17a","createTime":true},
               {"id":"c","updateTime":"-5","createTime":""},
               {"id":"d","updateTime":"99999999999999999999","createTime":{"t":1}}]})")
                                                         << "{\"plans\":{},\"tasks\":{"
                                                            "\"a\":"
            + Task(",\"update\":\"1700000000000\",\"create\":\"9007199254740993\"", "").replace("\"t\"", "\"a\"")
            + ",\"b\":" + Task("", "").replace("\"t\"", "\"b\"") + ",\"c\":" + Task("", "").replace("\"t\"", "\"c\"")
            + ",\"d\":" + Task("", "").replace("\"t\"", "\"d\"") + "}}";

    // channelId is a decimal number sent as text.
    const QList<QPair<QByteArray, int>> channelIds
        = { { "\"12\"", 12 }, { "\"0012\"", 12 }, { "\"-3\"", -3 }, { "12", 0 }, { "\"12abc\"", 0 }, { "\" 12\"", 0 },
              { "\"1.5\"", 0 }, { "\"\"", 0 }, { "\"-\"", 0 }, { "\"99999999999\"", 0 } };
    // Makes one row for each id. The whole text must be a decimal number that fits an int: "0012"
    // gives 12, while "12abc", a leading space, an empty text and the eleven-digit 99999999999
    // give 0. The bare 12 gives 0 too, as it is not text.
    for (const auto &id : channelIds)
        QTest::newRow(("channelId " + id.first).constData())
            << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1,\"videoRoundTaskDetails\":["
                + Detail(1, 1, ",\"channelId\":" + id.first) + "]}]}"
            << "{\"plans\":{},\"tasks\":{\"t\":"
                + Task(",\"windowCount\":1",
                    "\"0\":["
                        + Channel(0, 0).replace("\"channelId\":3", "\"channelId\":" + QByteArray::number(id.second))
                        + "]")
                + "}}";

    // Plans.
    QTest::newRow("timing plan")
        << QByteArray(R"({"CircleDisplayPlan":[{"name":"Mornings","type":0,"id":17,"isRemaining":1,
               "updateTime":"5","createTime":4,"taskId":"T1","videoRoundPlanDetails":[
               {"sort":2,"taskId":"T2","stayTime":15,"startTimeStr":"12:00:00","endTimeStr":"13:00:00"},
               {"sort":1,"taskId":"T1","startTimeStr":"08:00:00","endTimeStr":"09:30:00"}]}]})")
        << QByteArray(R"({"tasks":{},"plans":{"17":{"id":"17","kind":"timingPlan","name":"Mornings","remaining":1,
               "task":"T1","update":"5","create":"4","steps":{
               "0":{"index":0,"task":"T1","start":"08:00:00","end":"09:30:00","stay":0},
               "1":{"index":1,"task":"T2","start":"12:00:00","end":"13:00:00","stay":0}}}}})");
    // The plan kind decides which step fields are read. An immediate plan takes stayTime and
    // leaves start and end empty even when they are sent; a timing plan, as in the row above,
    // takes the two times and leaves stay at 0.
    QTest::newRow("immediate plan, type 2")
        << QByteArray(R"({"CircleDisplayPlan":[{"name":"Now","type":2,"id":3,"videoRoundPlanDetails":[
               {"sort":1,"taskId":"T1","stayTime":15,"startTimeStr":"08:00:00","endTimeStr":"09:00:00"}]}]})")
        << QByteArray(R"({"tasks":{},"plans":{"3":{"id":"3","kind":"immediatePlan","name":"Now","remaining":0,
               "task":"","update":"0","create":"0","steps":{
               "0":{"index":0,"task":"T1","start":"","end":"","stay":15}}}}})");
    // Type 0 is timing and other whole numbers are immediate, -1 included. A missing type and the
    // fraction 1.5 both read as 0, so they end up as timing plans.
    QTest::newRow("plan type missing or fractional is timing")
        << QByteArray(R"({"CircleDisplayPlan":[{"id":1},{"id":2,"type":1.5},{"id":3,"type":-1}]})")
        << QByteArray(R"({"tasks":{},"plans":{
               "1":{"id":"1","kind":"timingPlan","name":"","remaining":0,"task":"","update":"0","create":"0",
                    "steps":{}},
               "2":{"id":"2","kind":"timingPlan","name":"","remaining":0,"task":"","update":"0","create":"0",
                    "steps":{}},
               "3":{"id":"3","kind":"immediatePlan","name":"","remaining":0,"task":"","update":"0","create":"0",
                    "steps":{}}}})");
    // Plan ids are sent as numbers and stored as text, the reverse of task ids. The text "7"
    // therefore reads as 0, and the plan is filed under "0".
    QTest::newRow("plan id as text reads 0")
        << QByteArray(R"({"CircleDisplayPlan":[{"id":"7","name":"p"}]})")
        << QByteArray(R"({"tasks":{},"plans":{"0":{"id":"0","kind":"timingPlan","name":"p","remaining":0,"task":"",
               "update":"0","create":"0","steps":{}}}})");
    // Stays: none below 0, none beyond a year (31,536,000 s; 525,600 min), whatever the page sends.
    const auto stay = [](QByteArray text, int from, int to) {
        // The text is taken by value because replace changes it in place, and the caller's string
        // should stay as it was.
        return text.replace("\"stay\":" + QByteArray::number(from), "\"stay\":" + QByteArray::number(to));
    };
    const auto stayTime
        = [](QByteArray text, const QByteArray &to) { return text.replace("\"stayTime\":10", "\"stayTime\":" + to); };
    // Task stays are in seconds and plan stays in minutes, so each has its own limit. For the
    // task, 2147484 passes unchanged, 31536001 is cut to 31536000 and -5 becomes 0. For the plan,
    // 35792 passes, 3722305 is cut to 525600 and the lowest 32-bit int becomes 0.
    QTest::newRow("stays beyond a year or below 0")
        << "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1,\"videoRoundTaskDetails\":["
            + stayTime(Detail(1, 1), "2147484") + "," + stayTime(Detail(1, 2), "31536001") + ","
            + stayTime(Detail(1, 3), "-5") + R"(]}],
             "CircleDisplayPlan":[{"id":1,"type":1,"videoRoundPlanDetails":[{"sort":1,"taskId":"A","stayTime":35792},
               {"sort":2,"taskId":"A","stayTime":3722305},{"sort":3,"taskId":"A","stayTime":-2147483648}]}]})"
        << "{\"tasks\":{\"t\":"
            + Task(",\"windowCount\":1",
                "\"0\":[" + stay(Channel(0, 0), 10, 2147484) + "," + stay(Channel(0, 1), 10, 31536000) + ","
                    + stay(Channel(0, 2), 10, 0) + "]")
            + R"(},"plans":{"1":{"id":"1","kind":"immediatePlan","name":"","remaining":0,"task":"",
               "update":"0","create":"0","steps":{
               "0":{"index":0,"task":"A","start":"","end":"","stay":35792},
               "1":{"index":1,"task":"A","start":"","end":"","stay":525600},
               "2":{"index":2,"task":"A","start":"","end":"","stay":0}}}}})";
    // Steps are filed under sort - 1, and a later step replaces an earlier one with the same key.
    // B takes the place of A at 0. The step without a sort goes to -1, and so does the bare 9,
    // which comes last and wipes out task "C" there.
    QTest::newRow("same step sort twice, and a step without sort")
        << QByteArray(R"({"CircleDisplayPlan":[{"id":1,"type":1,"videoRoundPlanDetails":[
               {"sort":1,"taskId":"A","stayTime":5},{"sort":1,"taskId":"B","stayTime":6},{"taskId":"C"},9]}]})")
        << QByteArray(R"({"tasks":{},"plans":{"1":{"id":"1","kind":"immediatePlan","name":"","remaining":0,"task":"",
               "update":"0","create":"0","steps":{
               "-1":{"index":-1,"task":"","start":"","end":"","stay":0},
               "0":{"index":0,"task":"B","start":"","end":"","stay":6}}}}})");
}

void TestDataFormatTrans::parse()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    const auto config = Parse(input);
    // The pointer has to be checked before Dump dereferences it; on failure QVERIFY leaves the
    // function.
    QVERIFY(config);
    // The expected text goes through ParseObject and Canonical too, so the line breaks and key
    // order used in the table do not matter.
    QCOMPARE(Canonical(Dump(*config)), Canonical(ParseObject(expected)));
}

void TestDataFormatTrans::everyOrderOfChannelsIsSorted()
{
    // next_permutation stops once it is back at ascending order, so the array must start sorted
    // for the loop to visit all 24 orders.
    int order[] = { 1, 2, 3, 4 };
    int permutations = 0;
    do {
        QByteArray details;
        // Ten times the sort serves as the channel id and marks each channel: the one with
        // videoSort 3 has id 30 and must end up at position 2, wherever it arrived.
        for (int sort : order)
            details += Detail(1, sort, ",\"channelId\":\"" + QByteArray::number(sort * 10) + "\"") + ",";
        details.chop(1);
        const auto config = Parse(
            "{\"CircleDisplayTask\":[{\"id\":\"t\",\"windowsum\":1,\"videoRoundTaskDetails\":[" + details + "]}]}");
        // value() gives an empty list if the task or window is missing, so the size is checked
        // before the channels are indexed.
        const QList<CircleDisplayChannel_t> channels = config->tasks.value("t").windows.value(0);
        QCOMPARE(channels.size(), 4);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(channels[i].sort, i);
            QCOMPARE(channels[i].channel.channelId, (i + 1) * 10);
        }
        ++permutations;
    } while (std::next_permutation(std::begin(order), std::end(order)));
    // Proves that the loop covered all 4! orders and did not stop early.
    QCOMPARE(permutations, 24);
}

void TestDataFormatTrans::parserLeavesEngineFieldsAtDefaults()
{
    // The input carries keys with the same names as the fields checked below, both in the detail
    // itself and inside channelObject. The parser must ignore them in either place, so the fields
    // keep their default values.
    const auto config = Parse(R"({"CircleDisplayTask":[{"id":"t","windowsum":2,"videoRoundTaskDetails":[
        {"windowSort":1,"videoSort":1,"channelId":"1","deviceId":"D","deviceName":"Shop","index":4,"state":2,
         "online":true},
        {"windowSort":2,"videoSort":1,"channelId":"2","channelObject":{"deviceName":"Shop","online":true}}]}],
        "CircleDisplayPlan":[{"id":1,"type":1,"videoRoundPlanDetails":[{"sort":1,"taskId":"t"}]}]})");
    const CircleDisplayTaskInfo_t task = config->tasks.value("t");
    QVERIFY(task.reservedText1.isEmpty());
    QVERIFY(task.reservedText2.isEmpty());
    QCOMPARE(task.reservedCount1, 0);
    QCOMPARE(task.reservedCount2, 0);
    int channels = 0;
    for (const auto &window : task.windows)
        for (const CircleDisplayChannel_t &c : window) {
            QCOMPARE(c.channel.index, -1);
            QVERIFY(c.channel.deviceName.isEmpty());
            QCOMPARE(c.channel.state, 0);
            QCOMPARE(c.channel.online, false);
            ++channels;
        }
    // Both channels must have been reached; with empty windows the checks inside the loops would
    // not run at all.
    QCOMPARE(channels, 2);
    QVERIFY(config->plans.value("1").steps.value(0).reservedText.isEmpty());
}

void TestDataFormatTrans::droppedWindowIsLogged()
{
    QStringList lines;
    // The capture holds a reference to the local list, so it must be gone before this function
    // returns. Lines of other levels are ignored, which leaves the count below to level 5 alone.
    vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) {
        if (line.level == 5)
            lines << QString::fromStdString(line.text);
    });
    const auto config = Parse(
        "{\"CircleDisplayTask\":[{\"id\":\"T9\",\"windowsum\":4,\"videoRoundTaskDetails\":[" + Detail(9, 1) + "]}]}");
    // The capture is removed before the first check, because a failing QCOMPARE returns at once
    // and would leave the callback pointing at a list that no longer exists.
    vbl::sim::SetLogCapture({});
    // The dropped channel does not affect the panes: windowsum 4 still gives four of them.
    QCOMPARE(config->tasks.value("T9").windows.size(), 4);
    QCOMPARE(lines.size(), 1);
    // The line names the task and the window number as the page sent it, 9 and not the zero-based
    // 8, so the entry can be found in the input.
    QVERIFY2(lines[0].contains("T9") && lines[0].contains("window 9"), qPrintable(lines[0]));
}

void TestDataFormatTrans::channelParamsTravelInQueuedSignals()
{
    ChannelPlayParams_t params;
    params.window = 3;
    params.deviceId = "D1";
    params.channelId = 12;
    params.online = true;
    // A queued connection copies its arguments by way of the meta-type system. The type has to be
    // known there under the name ChannelPlayParams, without the suffix, and that name must lead to
    // the same id as the C++ type.
    QVERIFY(QMetaType::type("ChannelPlayParams") != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("ChannelPlayParams"), qMetaTypeId<ChannelPlayParams_t>());

    ChannelReceiver receiver;
    // Sender and receiver live in the same thread, where the default connection would call the
    // slot directly. Asking for a queued one forces the parameters to be copied into an event.
    connect(&receiver, &ChannelReceiver::sgnChannel, &receiver, &ChannelReceiver::OnChannel, Qt::QueuedConnection);
    emit receiver.sgnChannel(params);
    // Nothing may arrive before the event loop runs, which shows that the call really was queued.
    // The next check runs the loop while it waits.
    QVERIFY(receiver.received.isEmpty());
    QTRY_COMPARE(receiver.received.size(), 1);
    const ChannelPlayParams_t got = receiver.received.first();
    QCOMPARE(got.window, 3);
    QCOMPARE(got.deviceId, QString("D1"));
    QCOMPARE(got.channelId, 12);
    // This field was not set above, so 1 is its default and must come through the copy unchanged.
    QCOMPARE(got.streamType, 1);
    QCOMPARE(got.online, true);
}

// Queued signals need an event loop but no windows, so a QCoreApplication is enough and the test
// runs without a display.
QTEST_GUILESS_MAIN(TestDataFormatTrans)
#include "test_data_format_trans.moc"
