// devplatform's preset records through real HTTP, and the client's P2P preset handler against
// it: presets stored through one run of both are listed by the next.

#include "CommonModule/LocalConfig.h"
#include "DevPlatform.h"
#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "PtzCtrl/NewPtzCtrl/CPtzPrepointControl/CPtzP2pPrepointOperation.h"
#include "PtzListenerStub.h"
#include "TempProgramFolder.h"
#include "vbl/CallJournal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using devplatform::DevPlatform;

namespace {

// With no HTTP answer, status stays 0 and body stays empty, so success() is false and failType()
// is an empty string. Such a request fails the checks below instead of crashing them.
struct Answer
{
    int status = 0;
    QJsonObject body;
    // A missing "data" or "failType" turns into an empty object or empty string on the way, so any
    // answer can be asked without checking its shape first.
    QString failType() const { return body.value("data").toObject().value("failType").toString(); }
    // Compares with a JSON true, so a missing field, the number 1 or the text "true" does not
    // count as success.
    bool success() const { return body.value("success") == QJsonValue(true); }
};

// Sends one request and blocks until it finishes or 10 seconds pass. The wait runs a nested event
// loop, so queued signals of other objects in this thread can be delivered meanwhile.
Answer Send(const QByteArray &method, const QString &url, const QByteArray &body = QByteArray())
{
    QNetworkAccessManager manager;
    QNetworkRequest request { QUrl(url) };
    request.setRawHeader("Content-Type", "application/json;charset=utf-8");
    QNetworkReply *reply = manager.sendCustomRequest(request, method, body);
    // The spy may be attached after sending because the reply makes its progress through the event
    // loop, which first runs inside wait().
    QSignalSpy finished(reply, &QNetworkReply::finished);
    finished.wait(10000);
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    // The reply is a child of the manager. Deleting it here detaches it first, so the manager's
    // destructor does not delete it again.
    delete reply;
    return answer;
}

// Every value goes out as a JSON string, the preset number included. Numeric fields such as "id"
// are inserted by the callers afterwards.
QByteArray Body(const QString &code, const QString &name, const QString &device = "D1", const QString &channel = "1")
{
    QJsonObject body { { "pointCode", code }, { "pointName", name }, { "deviceId", device }, { "channelId", channel } };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The panel as far as presets go: the list answers it is given.
class ListListener : public PtzListenerStub
{
public:
    QStringList replies;
    // Stores "operation|reply", for example "1|{...}" for a list. The test cuts the prefix off
    // with mid(2), which holds only for one-digit operations.
    void getHttpPrepointInfoResult(QString reply, int operation) override
    {
        replies << QString("%1|%2").arg(operation).arg(reply);
    }
    void ShowInformation(QString, QString text, int) override { replies << "info|" + text; }
};

} // namespace

// Each slot makes its own data folder and platform, so no stored record passes from one test to
// another.
class TestDevPlatformPresets : public QObject
{
    Q_OBJECT
private slots:
    // Both paths: ids assigned, per device and channel, refusals with the "failType" the panel reads.
    void recordsAndRefusals()
    {
        // Declared before the platform, so it is destroyed after it and the folder outlives the
        // server that uses it.
        QTemporaryDir data;
        DevPlatform::Options options;
        options.dataDir = data.path().toStdString();
        DevPlatform platform(options);
        QVERIFY(platform.Start(0));
        const QString preset = QString::fromStdString(platform.Url("/gateway/device/cruise/preset"));
        const QString points = QString::fromStdString(platform.Url("/gateway/device/cruise/collectionPoint"));
        // The device id contains query separators on purpose. It travels raw in JSON bodies and
        // percent-encoded in the query; a server that split after decoding would see device D1 and
        // a second channelId of 9.
        const QString device = "D1&channelId=9";
        const QString query = "?deviceId=D1%26channelId%3D9&channelId=1";

        Answer answer = Send("GET", preset + query);
        QVERIFY(answer.success());
        QCOMPARE(answer.body.value("data").toArray().size(), 0);
        answer = Send("POST", preset, Body("3", "门口", device));
        QVERIFY(answer.success());
        const QJsonObject added = answer.body.value("data").toObject();
        QVERIFY(added.value("id").toInt() > 0);
        QCOMPARE(added.value("pointName").toString(), QString("门口"));
        QCOMPARE(added.value("channelId").toString(), QString("1"));
        QCOMPARE(added.value("deviceId").toString(), device);
        const int id = added.value("id").toInt();

        // The expected code follows the request method, not the reason: the four bad POSTs all
        // give "2", while PUT gives "4", DELETE "5" and GET "3".
        struct Refused
        {
            QByteArray method;
            QString url;
            QByteArray body;
            QString failType;
        } refusals[] = {
            { "POST", preset, Body("3", "again", device), "2" }, // the number is taken
            { "POST", preset, Body("0", "zero", device), "2" },
            { "POST", preset, Body("4", "", device), "2" },
            { "POST", preset, "not json", "2" },
            { "PUT", preset, R"({"id":999,"pointCode":"3","pointName":"x"})", "4" },
            { "DELETE", preset + "/999", QByteArray(), "5" },
            { "DELETE", preset + "/abc", QByteArray(), "5" },
            { "GET", preset + "?channelId=1", QByteArray(), "3" },
        };
        for (const Refused &refused : refusals) {
            answer = Send(refused.method, refused.url, refused.body);
            QVERIFY2(!answer.success(), qPrintable(refused.url));
            QCOMPARE(answer.failType(), refused.failType);
        }

        // The record is found by the id in the body, as the URL carries none. It keeps its own
        // number 3, which must not be refused as already taken.
        QJsonObject change = QJsonDocument::fromJson(Body("3", "hall", device)).object();
        change.insert("id", id);
        answer = Send("PUT", preset, QJsonDocument(change).toJson(QJsonDocument::Compact));
        QVERIFY(answer.success());
        QCOMPARE(answer.body.value("data").toObject().value("pointName").toString(), QString("hall"));
        // One entry with the old id shows that the PUT changed the record in place instead of
        // adding a second one.
        QJsonArray listed = Send("GET", preset + query).body.value("data").toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0).toObject().value("pointName").toString(), QString("hall"));
        QCOMPARE(listed.at(0).toObject().value("id").toInt(), id);
        // Another channel, another device's id, and the other path list nothing of it.
        QCOMPARE(
            Send("GET", preset + "?deviceId=D1%26channelId%3D9&channelId=2").body.value("data").toArray().size(), 0);
        // This query would match if the stored device id had been cut at its "&".
        QCOMPARE(Send("GET", preset + "?deviceId=D1&channelId=1").body.value("data").toArray().size(), 0);
        QCOMPARE(Send("GET", points + query + "&deviceAccessSource=2").body.value("data").toArray().size(), 0);

        // Number 3 is already used by a preset of this device and channel, yet the other path
        // accepts it: numbers are unique within a path.
        QJsonObject point = QJsonDocument::fromJson(Body("3", "gate", device)).object();
        point.insert("deviceAccessSource", 2);
        answer = Send("POST", points, QJsonDocument(point).toJson(QJsonDocument::Compact));
        QVERIFY(answer.success());
        const int pointId = answer.body.value("data").toObject().value("id").toInt();
        // Ids, unlike numbers, must differ between the two paths.
        QVERIFY(pointId != id);
        // This path has no PUT, so the HTTP status is checked here rather than a failType.
        QCOMPARE(Send("PUT", points, QJsonDocument(point).toJson()).status, 405);
        QVERIFY(Send("DELETE", points + "/" + QString::number(pointId)).success());
        QCOMPARE(Send("DELETE", points + "/" + QString::number(pointId)).failType(), QString("5"));
        QVERIFY(Send("DELETE", preset + "/" + QString::number(id)).success());
        QCOMPARE(Send("GET", preset + query).body.value("data").toArray().size(), 0);
    }

    // Cruise plans: created, changed, switched (one running per channel), deleted by id, kept per
    // device and channel through a restart; refusals carry the "failType" the panel and editor read.
    void cruisePlans()
    {
        QTemporaryDir data;
        DevPlatform::Options options;
        options.dataDir = data.path().toStdString();
        // Held by pointer so the test can destroy this instance and start another on the same data
        // folder.
        auto platform = std::make_unique<DevPlatform>(options);
        QVERIFY(platform->Start(0));
        // Kept for the restart, so that the plan URL built below stays valid.
        const int port = platform->Port();
        const QString plan = QString::fromStdString(platform->Url("/gateway/device/cruise/presetPlan"));
        const QString query = "?deviceId=D1&channelId=1";
        // The placeholders are filled in the order channel, name, number, unlike the parameters.
        // The two points are listed with sort 2 before sort 1 so that the stored order can be
        // checked later.
        auto body = [](const QString &number, const QString &name, const QString &channel = "1") {
            return QString(R"({"channelId":"%1","deviceId":"D1","name":"%2","number":"%3",)"
                           R"("pointPlanPrePointRels":[{"pointId":11,"sort":2},{"pointId":12,"sort":1}]})")
                .arg(channel, name, number)
                .toUtf8();
        };
        Answer first = Send("POST", plan, body("0", "Tour"));
        QVERIFY(first.success());
        const int id = first.body.value("data").toObject().value("id").toInt();
        QVERIFY(id > 0);
        Answer second = Send("POST", plan, body("3", "Back"));
        QVERIFY(second.success());
        QVERIFY(Send("POST", plan, body("0", "Other", "2")).success()); // another channel
        // In turn: number 0 is taken on channel 1, 8 is refused although 0 and 3 pass, "a" is no
        // number, and the name is empty.
        for (const QByteArray &refused : { body("0", "Again"), body("8", "Big"), body("a", "Bad"), body("1", "") })
            QCOMPARE(Send("POST", plan, refused).failType(), QString("9"));

        // Inserting at position 1 puts the id right after the opening brace: with id 5 the text
        // starts {"id":5,"channelId":"1".
        QByteArray change = body("0", "Renamed");
        change.insert(1, QString(R"("id":%1,)").arg(id).toUtf8());
        QVERIFY(Send("PUT", plan + query, change).success());
        const int backId = second.body.value("data").toObject().value("id").toInt();
        // A switch request carries only the id and the flag. It must leave the other fields alone,
        // which the name "Renamed" confirms after the restart.
        const QString on = R"({"id":%1,"isEnableCruise":1})";
        QVERIFY(Send("PUT", plan, on.arg(id).toUtf8()).success());
        QVERIFY(Send("PUT", plan, on.arg(backId).toUtf8()).success()); // the first one stops
        QCOMPARE(Send("PUT", plan, on.arg(999).toUtf8()).failType(), QString("11"));
        QCOMPARE(Send("DELETE", plan + "/999").failType(), QString("12"));

        // The reset must come first: a plain assignment would construct the new instance while the
        // old one still existed, and Start(port) needs the port released.
        platform.reset();
        platform = std::make_unique<DevPlatform>(options);
        QVERIFY(platform->Start(port));
        const QJsonArray listed = Send("GET", plan + query).body.value("data").toArray();
        // Two, not three: the plan on channel 2 is filtered out.
        QCOMPARE(listed.size(), 2);
        const QJsonObject renamed = listed.at(0).toObject();
        QCOMPARE(renamed.value("name").toString(), QString("Renamed"));
        QCOMPARE(renamed.value("number").toString(), QString("0"));
        QCOMPARE(renamed.value("channelId").toString(), QString("1"));
        // The default of -1 tells a missing field from a real 0, so this proves the first plan was
        // stored as stopped.
        QCOMPARE(renamed.value("isEnableCruise").toInt(-1), 0);
        QCOMPARE(renamed.value("pointPlanPrePointRels").toArray().at(0).toObject().value("sort").toInt(), 2);
        QCOMPARE(listed.at(1).toObject().value("isEnableCruise").toInt(), 1);
        QVERIFY(Send("DELETE", plan + "/" + QString::number(id)).success());
        QCOMPARE(Send("GET", plan + query).body.value("data").toArray().size(), 1);
        // The plan on channel 2 has the same number 0 as the deleted one and must survive, since
        // deletion goes by id.
        QCOMPARE(Send("GET", plan + "?deviceId=D1&channelId=2").body.value("data").toArray().size(), 1);
    }

    // The client stores a preset on the camera and the platform; after both restart, with one
    // data folder, the platform still lists it. A data file that cannot be read is kept aside.
    void presetsOutliveRestarts()
    {
        QTemporaryDir data;
        TempProgramFolder folder;
        DevPlatform::Options options;
        options.dataDir = data.path().toStdString();
        auto platform = std::make_unique<DevPlatform>(options);
        QVERIFY(platform->Start(0));
        const int port = platform->Port();
        // Written after Start because the file has to name the port actually in use. The
        // comparison below confirms that the client's configuration points at this server.
        QVERIFY(platform->WriteLocalcfg((folder.path() + "/Localcfg.ini").toStdString()));
        QVERIFY(QDir::setCurrent(folder.path()));
        QCOMPARE(LocalConfig::Instance()->GetPlatformUrl(), QString::fromStdString(platform->BaseUrl()));
        // Device id, channel and login match the PtzChannelInfo filled in below.
        folder.writeFile("Devices.json",
            R"({"devices":[{"deviceId":"CAM9","user":"admin","password":"pw","channels":[{"channel":2,"ptz":true}]}]})");
        Fluxar::sim::Reset();
        Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
        library->SetDeviceMap((folder.path() + "/Devices.json").toUtf8().constData());
        library->InitApi("", 0, "", false);
        Fluxar::sim::SetTunnelDelay(0);

        PtzChannelInfo channel;
        channel.strDeviceId = "CAM9";
        channel.nChannelId = 2;
        channel.strUser = "admin";
        channel.strPassWord = "pw";
        channel.strToken = "token";
        Prepoint_Info_t preset;
        preset.deviceId = "CAM9";
        preset.channelId = 2;
        preset.pointCode = "3";
        preset.pointName = "门口";
        {
            // The inner scope ends this handler before the restart, so the later list cannot come
            // from its memory. The listener is declared first because the handler holds a pointer
            // to it and is destroyed before it.
            ListListener listener;
            CPtzP2pPrepointOperation handler;
            handler.SetListener(&listener);
            handler.SetDeviceInfo(channel);
            // Operation 3 stores the preset. The return value 0 only says the request was taken;
            // the outcome comes later through the listener, hence the waiting comparison.
            QCOMPARE(handler.PrepointControl(preset, 3), 0);
            QTRY_COMPARE(listener.replies.size(), 1);
            QVERIFY(listener.replies.at(0).startsWith("3|"));
        }
        platform.reset();
        QVERIFY(QFile::exists(data.path() + "/presets.json"));

        platform = std::make_unique<DevPlatform>(options);
        // The same port again, because Localcfg.ini still names the first address.
        QVERIFY(platform->Start(port));
        ListListener listener;
        CPtzP2pPrepointOperation handler;
        handler.SetListener(&listener);
        handler.SetDeviceInfo(channel);
        Prepoint_Info_t list;
        list.deviceId = "CAM9";
        list.channelId = 2;
        // Operation 1 lists, and needs only the device and channel.
        QCOMPARE(handler.PrepointControl(list, 1), 0);
        QTRY_COMPARE(listener.replies.size(), 1);
        QVERIFY(listener.replies.at(0).startsWith("1|"));
        const QJsonArray listed
            = QJsonDocument::fromJson(listener.replies.at(0).mid(2).toUtf8()).object().value("data").toArray();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.at(0).toObject().value("pointCode").toString(), QString("3"));
        QCOMPARE(listed.at(0).toObject().value("pointName").toString(), QString("门口"));
        // Nothing was read from the camera: the platform knew the preset.
        QCOMPARE(vbl::sim::CallCount("Fluxar::DeviceControl::PtzQueryPrepoint"), std::size_t(0));
        // The platform is stopped before its file is overwritten, so no running instance works on
        // the file meanwhile.
        platform.reset();

        QFile file(data.path() + "/presets.json");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{broken");
        file.close();
        platform = std::make_unique<DevPlatform>(options);
        // An unreadable file must not stop the start; the platform begins with an empty list. Any
        // port will do, since the client is no longer used.
        QVERIFY(platform->Start(0));
        QCOMPARE(Send("GET",
                     QString::fromStdString(platform->Url("/gateway/device/cruise/preset?deviceId=CAM9&channelId=2")))
                     .body.value("data")
                     .toArray()
                     .size(),
            0);
        // The broken content must be found unchanged under the new name, so nothing is lost by
        // starting empty.
        QFile aside(data.path() + "/presets.json.unreadable");
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), QByteArray("{broken"));
        platform.reset();
        Fluxar::sim::Reset();
    }
};

// Supplies the application object that the network classes and the event loop need. The moc file
// is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDevPlatformPresets)
#include "test_devplatform_presets.moc"
