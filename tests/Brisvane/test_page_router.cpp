/*
 * Checks how the JSON text of a page's call is parsed, how its members are read, and which module
 * object it ends up at. Recording subclasses replace the page-call entries of the real module
 * classes and append what they get to one shared journal. Modules holds these objects behind a
 * registry that makes most of them on demand, and registers the calls with a router. The
 * data-driven tests send call text through Modules::Route, then compare the journal and the
 * objects made with the row's expectation. Because the journal outlives each test, it is emptied
 * before every test function and every data row.
 */
#include "Browser/PageCall.h"
#include "Browser/PageReply.h"
#include "Browser/PageRouter.h"
#include "PageModuleRegistry.h"
#include "PublicManager/CPublicManager.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// What one module object received; id and async only where its entry takes them (-1 else).
struct Received
{
    // The name a recording object gives itself. It must be spelled like a key of Modules::Target,
    // which turns it back into the object.
    QString target;
    QString method;
    int id = -1;
    // An int and not a bool, to hold three states: -1 for an entry without the flag, 0 for false
    // and 1 for true.
    int async = -1;
    QJsonObject params;
};

// Hands out a reference to a single list, so the recording objects append to the same list that
// the tests read and clear.
QList<Received> &Journal()
{
    static QList<Received> journal;
    return journal;
}

// Entries that take no id or async flag leave out the last two arguments, which leaves -1 in the
// journal. Appending keeps the order of arrival, which the CloseVideoByOthers test compares.
void Note(const char *target, const QString &method, const QJsonObject &params, int id = -1, int async = -1)
{
    Journal().append({ QString::fromLatin1(target), method, id, async, params });
}

// Packs the two arguments of a disconnect entry into one object, so that they fit the params
// field. The test builds its expected value with the same helper, so the member names cannot drift
// apart.
QJsonObject Disconnected(const QString &deviceId, int channel)
{
    return QJsonObject { { "deviceID", deviceId }, { "channel", channel } };
}

// The module objects, each noting what reaches its page-call entry instead of serving it.
#define RECORD_VIDEO_ENTRIES(name)                                                                                     \
    void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params) override                 \
    {                                                                                                                  \
        Note(name, method, params, id, async);                                                                         \
    }                                                                                                                  \
    void OnDeviceDisconnected(QString deviceId, int channel) override                                                  \
    {                                                                                                                  \
        Note(name, "CloseVideoByOthers", Disconnected(deviceId, channel));                                             \
    }

class Record : public RecordManager
{
public:
    explicit Record(QWidget *parent)
        : RecordManager(parent, nullptr, 1)
    {
    }
    // The macro notes the disconnect entry as "CloseVideoByOthers", although the overridden method
    // is OnDeviceDisconnected. That way these managers look the same in the journal as the
    // inspection and door objects, whose entry does have that name.
    RECORD_VIDEO_ENTRIES("record")
};

class RealVideo : public RealVideoManager
{
public:
    explicit RealVideo(QWidget *parent)
        : RealVideoManager(parent, nullptr)
    {
    }
    RECORD_VIDEO_ENTRIES("realVideo")
};

class Face : public FaceManager
{
public:
    explicit Face(QWidget *parent)
        : FaceManager(parent, nullptr, 4)
    {
    }
    RECORD_VIDEO_ENTRIES("face")
};

class Kessor : public CKessorManager
{
public:
    explicit Kessor(QWidget *parent)
        : CKessorManager(parent, nullptr)
    {
    }
    RECORD_VIDEO_ENTRIES("kessor")
    void OnPosTicketLinkVideoInfo(const QJsonObject &params) override
    {
        // This entry gets the params alone, so the note keeps -1 for id and async.
        Note("kessor", "PosTicketLinkVideoInfo", params);
    }
};

// Written out instead of using the macro, because here the disconnect entry is CloseVideoByOthers
// with a const reference, not OnDeviceDisconnected.
class Inspection : public CVideoInspectShopManager
{
public:
    explicit Inspection(QWidget *parent)
        : CVideoInspectShopManager(parent, nullptr)
    {
    }
    void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params) override
    {
        Note("inspection", method, params, id, async);
    }
    void CloseVideoByOthers(const QString &deviceId, int channel) override
    {
        Note("inspection", "CloseVideoByOthers", Disconnected(deviceId, channel));
    }
};

// One class fills two places of the registry, logistics and videoTrace. The name given at
// construction is what tells the two apart in the journal.
class Trace : public LogisticsInfoTracingManager
{
public:
    Trace(QWidget *parent, const char *name)
        : LogisticsInfoTracingManager(parent, nullptr)
        , m_name(name)
    {
    }
    void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params) override
    {
        Note(m_name, method, params, id, async);
    }
    void OpenChannelsVideo(const QJsonObject &params) override { Note(m_name, "OpenChannelsVideo", params); }
    // The entry has no arguments, so an empty object is noted, and rows that end here expect "{}"
    // whatever params the page sent.
    void CloseDetail() override { Note(m_name, "CloseDetail", QJsonObject()); }

private:
    // Only the pointer is kept, so the text must live as long as the object. The string literals
    // passed by Modules do.
    const char *m_name;
};

class Door : public CRemoteDoorPreviewWnd
{
public:
    explicit Door(QWidget *parent)
        : CRemoteDoorPreviewWnd(parent, nullptr)
    {
    }
    void OpenVideo(const QJsonObject &params) override { Note("door", "OpenVideo", params); }
    // Noted under the page's method name, "CloseVideo". Unlike the other overrides here it also
    // runs the base version, since the test goes on to check that the door window is hidden.
    void ClosePicture() override
    {
        Note("door", "CloseVideo", QJsonObject());
        CRemoteDoorPreviewWnd::ClosePicture();
    }
    // Of the door's overridden entries this is the one that takes id and async, so the mask row
    // expects real values where the open and close rows expect -1.
    void SetMask(int id, bool async, const QJsonObject &params) override { Note("door", "SetMask", params, id, async); }
    void CloseVideoByOthers(const QString &deviceId, int channel) override
    {
        Note("door", "CloseVideoByOthers", Disconnected(deviceId, channel));
    }
};

class Wall : public VideoWallWidget
{
public:
    explicit Wall(QWidget *parent)
        : VideoWallWidget(parent)
    {
    }
    void HandleWebRequest(const QString &method, int id, bool async, const QJsonObject &params) override
    {
        Note("wall", method, params, id, async);
    }
};

class Decoder : public DecodeDevWidget
{
public:
    explicit Decoder(QWidget *parent)
        : DecodeDevWidget(parent)
    {
    }
    // Serves both "DecoderInfo" and "webDataId", so the method name is noted as received and not
    // as a fixed text.
    void OnDecoderInfo(const QString &method, const QJsonObject &params) override { Note("decoder", method, params); }
};

class CarDetail : public QCarDetailInfoDlg
{
public:
    explicit CarDetail(QWidget *parent)
        : QCarDetailInfoDlg(parent)
    {
    }
    // The entry is not told the method, so the page's name for the call is written here by hand.
    void ShowCarRecord(const QJsonObject &params) override { Note("carDetail", "CarManagerDetail", params); }
};

class Public : public CPublicManager
{
public:
    explicit Public(QWidget *parent)
        : CPublicManager(parent)
    {
    }
    // Method and params arrive as plain JSON values. A value of another type would be noted as an
    // empty text or an empty object.
    void onRPCCall(const QJsonValue &method, const QJsonValue &params) override
    {
        Note("publicManager", method.toString(), params.toObject());
    }
};

// The module registry as the main window keeps it, made of the recording objects; the wall and
// decoder pages exist from the start as the window's do.
struct Modules
{
    // Must stay the first member: the initialisers of wall and decoder below already take its
    // address, and members are built in the order of declaration. For the same reason it is
    // destroyed last, after the router and the registry.
    QWidget host;
    // Null until the registry's maker for it has run. NothingReached relies on that to tell that
    // no object was made, so a new pointer made on demand must start as null too.
    CVideoInspectShopManager *inspection = nullptr;
    RecordManager *record = nullptr;
    RealVideoManager *realVideo = nullptr;
    FaceManager *face = nullptr;
    CKessorManager *kessor = nullptr;
    LogisticsInfoTracingManager *logistics = nullptr;
    LogisticsInfoTracingManager *videoTrace = nullptr;
    CRemoteDoorPreviewWnd *door = nullptr;
    VideoWallWidget *wall = new Wall(&host);
    DecodeDevWidget *decoder = new Decoder(&host);
    QCarDetailInfoDlg *carDetail = nullptr;
    CPublicManager *publicManager = nullptr;

    // Each entry pairs a pointer member with the function that fills it. The entries are matched
    // by position, so their order must follow the registry's own. The makers capture this, so a
    // Modules object has to stay where it was built. The wall and decoder makers are empty because
    // those two pointers are set already.
    PageModuleRegistry registry {
        { inspection, [this] { inspection = new Inspection(&host); } },
        { record, [this] { record = new Record(&host); } },
        { realVideo, [this] { realVideo = new RealVideo(&host); } },
        { face, [this] { face = new Face(&host); } },
        { kessor, [this] { kessor = new Kessor(&host); } },
        { logistics, [this] { logistics = new Trace(&host, "logistics"); } },
        { videoTrace, [this] { videoTrace = new Trace(&host, "videoTrace"); } },
        { door, [this] { door = new Door(&host); } },
        { wall, [] {} },
        { decoder, [] {} },
        { carDetail, [this] { carDetail = new CarDetail(&host); } },
        { publicManager, [this] { publicManager = new Public(&host); } },
    };
    PageRouter router;

    // Runs once both registry and router are built. Each test row creates its own Modules, so no
    // handler and no module object is carried over to the next row.
    Modules() { registry.RegisterPageCalls(router); }

    QObject *Target(const QString &name) const
    {
        // Built anew on each call, because the pointers change when the makers run. An unknown
        // name, or an object not made yet, gives null.
        const QMap<QString, QObject *> targets { { "inspection", inspection }, { "logistics", logistics },
            { "videoTrace", videoTrace }, { "record", record }, { "realVideo", realVideo }, { "face", face },
            { "kessor", kessor }, { "wall", wall }, { "decoder", decoder }, { "door", door },
            { "carDetail", carDetail }, { "publicManager", publicManager } };
        return targets.value(name);
    }
    // No module object was made and none received a call.
    bool NothingReached() const
    {
        // The wall and the decoder are left out because they exist from the start and would make
        // the count of null pointers fall short.
        const QList<QObject *> made { inspection, record, realVideo, face, kessor, logistics, videoTrace, door,
            carDetail, publicManager };
        return Journal().isEmpty() && made.count(nullptr) == made.size();
    }

    // The text as the page sends it, through the one parse-and-check step.
    bool Route(const QString &text)
    {
        QJsonObject call;
        // Text that fails the check gives false, and so does a valid call that has no handler. The
        // tests therefore judge by the journal and do not look at this result.
        if (PageCall::Parse(text, call) != PageCall::Check::Valid)
            return false;
        return router.Route(PageCall::Take(call));
    }
};

// Text that is not a JSON object gives an empty object and no error, so a mistyped expectation in
// a row would compare like "{}".
QJsonObject Object(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }

} // namespace

class TestPageRouter : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each data row as well, so a row may expect exactly one entry in the
    // journal.
    void init() { Journal().clear(); }

    void parameterReaders_data();
    void parameterReaders();
    void replyHelperCountsWhatItSends();
    void routerRunsHandlersByModuleThenForAll();
    void videoCallsRouteByModule_data();
    void videoCallsRouteByModule();
    void moduleObjectsReceiveTheirMethods_data();
    void moduleObjectsReceiveTheirMethods();
    void closeVideoByOthersReachesExistingViews_data();
    void closeVideoByOthersReachesExistingViews();
};

// Each row gives one JSON value and what the six readers make of it. A value of the wrong type is
// not converted: the reader gives its fallback, which is 0, false or empty where the call names
// none.
void TestPageRouter::parameterReaders_data()
{
    QTest::addColumn<QString>("value"); // the member "x" as JSON text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("integer");
    QTest::addColumn<int>("inRange"); // IntIn(x, -5, 5, fallback 99)
    QTest::addColumn<double>("number");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("objectSize");

    QTest::newRow("text") << R"("7")"
                          << "7" << 0 << 99 << 0.0 << false << 0;
    QTest::newRow("integer") << "5"
                             << "" << 5 << 5 << 5.0 << false << 0;
    // One below the lower bound of -5: IntOf still gives -6, while IntIn gives the fallback 99 and
    // does not move the value to the nearest bound.
    QTest::newRow("below the range") << "-6"
                                     << "" << -6 << 99 << -6.0 << false << 0;
    // A fraction is not cut down to 2. IntOf gives 0 and IntIn gives 99, and only NumberOf keeps
    // 2.5.
    QTest::newRow("fraction") << "2.5"
                              << "" << 0 << 99 << 2.5 << false << 0;
    // Too large for an int, so it must read as 0 before any conversion is tried, as converting
    // such a double to int is undefined in C++.
    QTest::newRow("beyond int") << "1e300"
                                << "" << 0 << 99 << 1e300 << false << 0;
    QTest::newRow("true") << "true"
                          << "" << 0 << 99 << 0.0 << true << 0;
    QTest::newRow("object") << R"({"a":1})"
                            << "" << 0 << 99 << 0.0 << false << 1;
    // The member exists but holds null, and the readers treat that like a value of the wrong type.
    QTest::newRow("null") << "null"
                          << "" << 0 << 99 << 0.0 << false << 0;
}

void TestPageRouter::parameterReaders()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(int, integer);
    QFETCH(int, inRange);
    QFETCH(double, number);
    QFETCH(bool, flag);
    QFETCH(int, objectSize);
    // The value is put in without quotes, so the row's own text decides the JSON type: 5 makes a
    // number, while "7" with its quotes makes a text.
    const QJsonObject params = Object(QStringLiteral(R"({"x":%1})").arg(value));
    QCOMPARE(PageCall::TextOf(params, "x"), text);
    QCOMPARE(PageCall::IntOf(params, "x"), integer);
    // The fallback 99 lies outside -5 to 5, so it cannot be mistaken for a value that was
    // accepted.
    QCOMPARE(PageCall::IntIn(params, "x", -5, 5, 99), inRange);
    QCOMPARE(PageCall::NumberOf(params, "x"), number);
    QCOMPARE(PageCall::BoolOf(params, "x"), flag);
    QCOMPARE(PageCall::ObjectOf(params, "x").size(), objectSize);
    // A missing member reads as the fallback.
    QCOMPARE(PageCall::TextOf(params, "y", "none"), QStringLiteral("none"));
    QCOMPARE(PageCall::BoolOf(params, "y", true), true);
    QCOMPARE(PageCall::NumberOf(params, "y", 1.5), 1.5);
}

void TestPageRouter::replyHelperCountsWhatItSends()
{
    // Without a page nothing is sent and no id is used up.
    PageReply reply;
    QVERIFY(!reply.Notify("A"));
    // NextId only looks at the counter: the notice built next still gets id 1.
    QCOMPARE(reply.NextId(), 1);

    // Each unit numbers its own envelopes from 1.
    PageReply other;
    // Building a notice uses up an id even without a page, so the next one gets 2. The members
    // come in alphabetical order because QJsonObject keeps its keys sorted, and "params" is left
    // out when no pointer is given.
    QCOMPARE(reply.Notice("A"), QStringLiteral(R"({"async":false,"id":1,"method":"A","result":true})"));
    const QJsonObject params { { "k", 2 } };
    QCOMPARE(reply.Notice("B", &params),
        QStringLiteral(R"({"async":false,"id":2,"method":"B","params":{"k":2},"result":true})"));
    QCOMPARE(other.NextId(), 1);
}

void TestPageRouter::routerRunsHandlersByModuleThenForAll()
{
    PageRouter router;
    QStringList ran;
    // The handlers are added in mixed order on purpose, so that the result shows the router's
    // order and not just the order of adding.
    router.Add(QStringLiteral("M"), [&ran](const PageCall::Call &) { ran << "any 1"; });
    router.Add(QStringLiteral("M"), PageModule::Face, [&ran](const PageCall::Call &) { ran << "face"; });
    router.Add(QStringLiteral("M"), [&ran](const PageCall::Call &) { ran << "any 2"; });
    router.Add(QStringLiteral("M"), PageModule::Kessor, [&ran](const PageCall::Call &) { ran << "kessor"; });

    PageCall::Call call;
    call.method = QStringLiteral("M");
    // Module 4 is Face. Its handler was added second but runs first, then the two general ones
    // follow in the order they were added, and the Kessor handler is passed over.
    call.params = QJsonObject { { "module", 4 } };
    QVERIFY(router.Route(call));
    QCOMPARE(ran, (QStringList { "face", "any 1", "any 2" }));

    ran.clear();
    // No handler was added for module 9, yet the call still counts as served because the general
    // handlers run.
    call.params = QJsonObject { { "module", 9 } };
    QVERIFY(router.Route(call));
    QCOMPARE(ran, (QStringList { "any 1", "any 2" }));

    // Method names are matched with their letter case, so "m" is not "M".
    call.method = QStringLiteral("m");
    QVERIFY(!router.Route(call));
    QVERIFY(!router.Knows(QStringLiteral("m")));
}

// The "module" member picks the target. Inspection receives the params unchanged, while the other
// targets get them without "module", which is why the expected params differ from those in the
// call.
void TestPageRouter::videoCallsRouteByModule_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("target"); // empty: nobody
    QTest::addColumn<QString>("method"); // what the target is asked to do
    QTest::addColumn<int>("id"); // -1: the entry takes no id
    QTest::addColumn<int>("async"); // -1: the entry takes no async flag
    QTest::addColumn<QString>("params"); // what the target receives
    QTest::addColumn<int>("menuModule"); // the view's menu module afterwards, -1 not looked at

    QTest::newRow("no module: inspection")
        << R"({"method":"OpenVideo","id":5,"async":true,"params":{"wndID":1,"deviceID":"D"}})"
        << "inspection"
        << "OpenVideo" << 5 << 1 << R"({"wndID":1,"deviceID":"D"})" << -1;
    QTest::newRow("0: inspection keeps module")
        << R"({"method":"SetMask","id":6,"async":false,"params":{"module":0,"name":"m"}})"
        << "inspection"
        << "SetMask" << 6 << 0 << R"({"module":0,"name":"m"})" << -1;
    QTest::newRow("12: logistics trace")
        << R"({"method":"CloseVideo","id":7,"async":false,"params":{"module":12,"wndID":3}})"
        << "logistics"
        << "CloseVideo" << 7 << 0 << R"({"wndID":3})" << -1;
    // For this module a SetMask call ends in OpenChannelsVideo, which takes only params, so id 8
    // and the async flag do not arrive.
    QTest::newRow("15: video trace opens the channels")
        << R"({"method":"SetMask","id":8,"async":true,"params":{"module":15,"channels":[1]}})"
        << "videoTrace"
        << "OpenChannelsVideo" << -1 << -1 << R"({"channels":[1]})" << -1;
    QTest::newRow("1: playback") << R"({"method":"CloseVideo","id":9,"async":false,"params":{"module":1,"wndID":-1}})"
                                 << "record"
                                 << "CloseVideo" << 9 << 0 << R"({"wndID":-1})" << 1;
    QTest::newRow("1.0 is 1") << R"({"method":"CloseVideo","id":9,"async":false,"params":{"module":1.0}})"
                              << "record"
                              << "CloseVideo" << 9 << 0 << "{}" << 1;
    QTest::newRow("4: face comparison")
        << R"({"method":"OpenVideo","id":10,"async":false,"params":{"module":4,"wndID":-1}})"
        << "face"
        << "OpenVideo" << 10 << 0 << R"({"wndID":-1})" << 4;
    // The page's module number and the view's menu module are different things: the call says 7,
    // the view must report 1.
    QTest::newRow("7: point of sale")
        << R"({"method":"CloseVideo","id":11,"async":true,"params":{"module":7,"wndID":-1}})"
        << "kessor"
        << "CloseVideo" << 11 << 1 << R"({"wndID":-1})" << 1;
    QTest::newRow("5: video wall") << R"({"method":"SetMask","id":12,"async":false,"params":{"module":5,"show":false}})"
                                   << "wall"
                                   << "SetMask" << 12 << 0 << R"({"show":false})" << -1;
    QTest::newRow("9: door preview opens")
        << R"({"method":"OpenVideo","id":13,"async":false,"params":{"module":9,"deviceID":"door"}})"
        << "door"
        << "OpenVideo" << -1 << -1 << R"({"deviceID":"door"})" << -1;
    QTest::newRow("9: door preview closes")
        << R"({"method":"CloseVideo","id":13,"async":false,"params":{"module":9,"deviceID":"door"}})"
        << "door"
        << "CloseVideo" << -1 << -1 << "{}" << -1;
    QTest::newRow("9: door preview's masks")
        << R"({"method":"SetMask","id":14,"async":true,"params":{"module":9,"show":false}})"
        << "door"
        << "SetMask" << 14 << 1 << R"({"show":false})" << -1;
    // These are the numbers from 0 to 16 that no video target serves, plus one negative and one
    // very large. Serving a new module means taking its number out of this list.
    for (int module : { 2, 3, 6, 8, 10, 11, 13, 14, 16, -1, 100000 }) {
        QTest::addRow("%d: ignored", module)
            << QStringLiteral(R"({"method":"OpenVideo","id":1,"async":false,"params":{"module":%1}})").arg(module) << ""
            << "" << 0 << 0 << "{}" << -1;
    }
    // The text "1" is not turned into a number, so the call goes to inspection as module 0 and not
    // to playback. The params still carry the text as sent.
    QTest::newRow("module as text reads 0") << R"({"method":"OpenVideo","id":1,"async":false,"params":{"module":"1"}})"
                                            << "inspection"
                                            << "OpenVideo" << 1 << 0 << R"({"module":"1"})" << -1;
    QTest::newRow("module beyond int reads 0")
        << R"({"method":"OpenVideo","id":1,"async":false,"params":{"module":1e300}})"
        << "inspection"
        << "OpenVideo" << 1 << 0 << R"({"module":1e300})" << -1;
    // An unreadable id does not stop the call, which is delivered with id 0.
    QTest::newRow("id as text reads 0") << R"({"method":"CloseVideo","id":"7","async":true,"params":{"module":1}})"
                                        << "record"
                                        << "CloseVideo" << 0 << 1 << "{}" << 1;
    QTest::newRow("fractional id reads 0") << R"({"method":"CloseVideo","id":2.5,"async":false,"params":{"module":1}})"
                                           << "record"
                                           << "CloseVideo" << 0 << 0 << "{}" << 1;
    QTest::newRow("huge id reads 0") << R"({"method":"CloseVideo","id":-1e300,"async":false,"params":{"module":1}})"
                                     << "record"
                                     << "CloseVideo" << 0 << 0 << "{}" << 1;
    QTest::newRow("async as text reads false")
        << R"({"method":"CloseVideo","id":3,"async":"true","params":{"module":1}})"
        << "record"
        << "CloseVideo" << 3 << 0 << "{}" << 1;
    // An array in place of an object reads as empty params. The module 1 inside it is not seen, so
    // the call falls to inspection.
    QTest::newRow("params as array") << R"({"method":"OpenVideo","id":3,"async":false,"params":[{"module":1}]})"
                                     << "inspection"
                                     << "OpenVideo" << 3 << 0 << "{}" << -1;
    QTest::newRow("params as text") << R"({"method":"OpenVideo","id":3,"async":false,"params":"module=1"})"
                                    << "inspection"
                                    << "OpenVideo" << 3 << 0 << "{}" << -1;
    QTest::newRow("method not text") << R"({"method":17,"id":3,"async":false,"params":{"module":1}})"
                                     << ""
                                     << "" << 0 << 0 << "{}" << -1;
    QTest::newRow("method in other letter case")
        << R"({"method":"openvideo","id":3,"async":false,"params":{"module":1}})"
        << ""
        << "" << 0 << 0 << "{}" << -1;
}

void TestPageRouter::videoCallsRouteByModule()
{
    QFETCH(QString, call);
    QFETCH(QString, target);
    QFETCH(QString, method);
    QFETCH(int, id);
    QFETCH(int, async);
    QFETCH(QString, params);
    QFETCH(int, menuModule);
    Modules modules;

    modules.Route(call);

    if (target.isEmpty()) {
        // Nothing is made for a call nobody serves.
        QVERIFY(modules.NothingReached());
        return;
    }
    QCOMPARE(Journal().size(), 1);
    const Received received = Journal().first();
    QObject *object = modules.Target(target);
    QVERIFY(object);
    QCOMPARE(received.target, target);
    QCOMPARE(received.method, method);
    QCOMPARE(received.id, id);
    QCOMPARE(received.async, async);
    QCOMPARE(received.params, Object(params));
    // A row may name a menu module only if its target is a VideoManager, since the cast gives null
    // for other classes. The rest use -1 to skip this check.
    if (menuModule >= 0)
        QCOMPARE(qobject_cast<VideoManager *>(object)->GetMenuModule(), menuModule);
    if (target == "door" && method == "OpenVideo")
        QVERIFY(modules.door->isVisible() || !modules.host.isVisible());
    if (target == "door" && method == "CloseVideo")
        QVERIFY(modules.door->isHidden());

    // A module object is made once: a second call finds the same object.
    modules.Route(call);
    // The journal is not cleared between the two calls, so two entries mean that each call was
    // delivered once.
    QCOMPARE(Journal().size(), 2);
    QCOMPARE(modules.Target(target), object);
}

void TestPageRouter::moduleObjectsReceiveTheirMethods_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("inspectionMade"); // an inspection manager exists before the call

    // Builds the call text and a row name from the same method and params. Id and async are fixed,
    // as this test does not compare them. Only rows that need an inspection manager beforehand
    // pass the last argument.
    const auto row = [](const char *method, const char *params, const char *target, const char *seenMethod,
                         const char *seenParams, bool inspectionMade = false) {
        QTest::addRow("%s %s%s", method, params, inspectionMade ? " (made)" : "")
            << QStringLiteral(R"({"method":"%1","id":21,"async":false,"params":%2})")
                   .arg(QLatin1String(method), QLatin1String(params))
            << target << seenMethod << seenParams << inspectionMade;
    };
    // Here the method alone decides: module 3, which the video calls ignore, still reaches
    // inspection and stays in the params.
    for (const char *method :
        { "CaptureVideoImage", "PlayWndSelectedReply", "ReplyAppraisalShopInfo", "CustomMessageToClient" })
        row(method, R"({"module":3,"x":1})", "inspection", method, R"({"module":3,"x":1})");
    // The local-record calls go only to an inspection manager that exists already.
    for (const char *method : { "StartLocalRecord", "StopLocalRecord", "UploadLocalFile", "CancelUploadLocalFile" }) {
        row(method, R"({"module":3,"x":1})", "inspection", method, R"({"module":3,"x":1})", true);
        row(method, R"({"x":1})", "", "", "{}");
    }
    row("CircleDisplayConfig", R"({"x":1})", "realVideo", "CircleDisplayConfig", R"({"x":1})");
    // The password is delivered for module 5 only. A missing module does not fall back to
    // inspection as it does for the video calls, so the last of these rows expects nobody.
    row("PasswordInputFinished", R"({"module":5,"password":"p"})", "wall", "PasswordInputFinished",
        R"({"password":"p"})");
    row("PasswordInputFinished", R"({"module":4,"password":"p"})", "", "", "{}");
    row("PasswordInputFinished", R"({"password":"p"})", "", "", "{}");
    for (const char *method : { "DecodePic", "OpenSnapDialog", "PutSnapList", "SetSnapDialogSize" })
        row(method, R"({"x":1})", "face", method, R"({"x":1})");
    row("CarManagerDetail", R"({"carNo":"A1"})", "carDetail", "CarManagerDetail", R"({"carNo":"A1"})");
    row("DecoderInfo", R"({"storeID":"S1","storeName":"shop"})", "decoder", "DecoderInfo",
        R"({"storeID":"S1","storeName":"shop"})");
    row("webDataId", R"({"x":1})", "decoder", "webDataId", R"({"x":1})");
    for (const char *method : { "LinkMessageNotify", "OpenUrl", "SetClientVisable" })
        row(method, R"({"x":1})", "publicManager", method, R"({"x":1})");
    row("PosTicketLinkVideoInfo", R"({"ticket":"T"})", "kessor", "PosTicketLinkVideoInfo", R"({"ticket":"T"})");
    // The same page method takes two paths: module 12 gets it by name with its params, module 15
    // as a plain CloseDetail without them.
    row("CloseLogisticsTracingDetail", R"({"module":12,"x":1})", "logistics", "CloseLogisticsTracingDetail",
        R"({"x":1})");
    row("CloseLogisticsTracingDetail", R"({"module":15})", "videoTrace", "CloseDetail", "{}");
    row("CloseLogisticsTracingDetail", R"({"module":3})", "", "", "{}");
    row("ShowVideoWnd", R"({"module":1})", "", "", "{}");
    row("NoSuchMethod", R"({"module":1})", "", "", "{}");
}

void TestPageRouter::moduleObjectsReceiveTheirMethods()
{
    QFETCH(QString, call);
    QFETCH(QString, target);
    QFETCH(QString, method);
    QFETCH(QString, params);
    QFETCH(bool, inspectionMade);
    Modules modules;
    // Get() makes the object ahead of the call. Making it notes nothing, so the journal must still
    // hold one entry afterwards.
    if (inspectionMade)
        modules.registry.inspectShop.Get();

    modules.Route(call);

    if (target.isEmpty()) {
        QVERIFY(modules.NothingReached());
        return;
    }
    QCOMPARE(Journal().size(), 1);
    QVERIFY(modules.Target(target));
    QCOMPARE(Journal()[0].target, target);
    QCOMPARE(Journal()[0].method, method);
    QCOMPARE(Journal()[0].params, Object(params));
    if (target == "realVideo")
        QCOMPARE(modules.realVideo->GetMenuModule(), 1);
}

void TestPageRouter::closeVideoByOthersReachesExistingViews_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<int>("channel");

    // In the order in which the views are told, because the test compares the list as a whole.
    const QStringList all { "inspection", "record", "realVideo", "face", "kessor", "door" };
    // Without a module the call goes to all the views. That differs from an explicit 0, which
    // means inspection alone. The channel comes as text, so "3" becomes 3, and an empty or missing
    // one becomes -1.
    QTest::newRow("every module") << R"({"deviceID":"D1","channelID":"3"})" << all << 3;
    QTest::newRow("every channel") << R"({"deviceID":"D1","channelID":""})" << all << -1;
    QTest::newRow("no channel") << R"({"deviceID":"D1"})" << all << -1;
    QTest::newRow("0") << R"({"deviceID":"D1","module":0})" << QStringList { "inspection" } << -1;
    QTest::newRow("1: playback and live")
        << R"({"deviceID":"D1","module":1,"channelID":"2"})" << QStringList { "record", "realVideo" } << 2;
    QTest::newRow("4") << R"({"deviceID":"D1","module":4})" << QStringList { "face" } << -1;
    QTest::newRow("7") << R"({"deviceID":"D1","module":7})" << QStringList { "kessor" } << -1;
    QTest::newRow("9") << R"({"deviceID":"D1","module":9})" << QStringList { "door" } << -1;
    // A module that is present but unreadable counts as 0 and not as missing, so only inspection
    // is told and not every view.
    QTest::newRow("module as text reads 0")
        << R"({"deviceID":"D1","module":"4"})" << QStringList { "inspection" } << -1;
    QTest::newRow("channel as a number reads as none")
        << R"({"deviceID":"D1","channelID":2,"module":4})" << QStringList { "face" } << -1;
    QTest::newRow("5: nobody") << R"({"deviceID":"D1","module":5})" << QStringList() << -1;
}

void TestPageRouter::closeVideoByOthersReachesExistingViews()
{
    QFETCH(QString, params);
    QFETCH(QStringList, reached);
    QFETCH(int, channel);
    const QString call
        = QStringLiteral(R"({"method":"CloseVideoByOthers","id":1,"async":false,"params":%1})").arg(params);

    // Nothing is made for it.
    {
        // Lives in a block of its own and is gone before the second set is built. The check that
        // the journal is empty also makes sure the second part starts from nothing.
        Modules none;
        none.Route(call);
        QVERIFY(none.NothingReached());
    }

    Modules modules;
    // Makes the six views that can be told. Without these lines the call would find no view, as it
    // does not make one itself.
    modules.registry.inspectShop.Get();
    modules.registry.record.Get();
    modules.registry.realVideo.Get();
    modules.registry.face.Get();
    modules.registry.kessor.Get();
    modules.registry.doorPreview.Get();
    modules.Route(call);
    QStringList seen;
    for (const Received &received : Journal()) {
        QCOMPARE(received.method, QStringLiteral("CloseVideoByOthers"));
        QCOMPARE(received.params, Disconnected("D1", channel));
        seen << received.target;
    }
    // Comparing the whole list catches a view that was missed, told twice or told out of order.
    QCOMPARE(seen, reached);
}

// The module objects are widgets, so the macro's QApplication is needed. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestPageRouter)
#include "test_page_router.moc"
