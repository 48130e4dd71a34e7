/*
 * Checks the rules behind the alarm link views without opening a window: reading the alarm
 * message, shortening list names, working out search and playback times, choosing the playback
 * call and timing a reopen. Most tests pass plain values in and compare what comes back. The time
 * tests follow the order of real use, where the begin of a SearchWindow span is what
 * PlaybackWindow starts from. The runner test depends on real time and on the event loop that its
 * signal spies run.
 */
#include "AlarmManage/AlarmLink/AlarmLinkRecords.h"
#include "AlarmManage/AlarmLink/AlarmRecordRules.h"
#include "AlarmManage/AlarmLink/AlarmReopenRunner.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTextCodec>
#include <QtTest>

namespace {

// Text that does not parse gives an empty object, so a typing slip in a test message shows up as
// default values and not as a parse error.
QJsonObject Parse(const char *text) { return QJsonDocument::fromJson(text).object(); }

// Builds a recording from local time texts in whole seconds. For example, 10:00:00 with 20 seconds
// ends at 10:00:20. The other fields keep their defaults.
Fluxar::RecordInfo Recording(const QDateTime &begin, int seconds)
{
    Fluxar::RecordInfo record;
    record.beginTime = begin.toString("yyyy-MM-dd HH:mm:ss").toStdString();
    record.endTime = begin.addSecs(seconds).toString("yyyy-MM-dd HH:mm:ss").toStdString();
    return record;
}

} // namespace

class TestAlarmLinkRules : public QObject
{
    Q_OBJECT
private slots:
    // Conversions through the locale codec then give the same bytes whatever code page the machine
    // uses.
    void initTestCase() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8")); }

    void messageReadsMistypedKeysAsDefaults()
    {
        const AlarmDlgInfo_t alarm = AlarmLinkMessage::Read(
            Parse("{"
                  "\"alarmType\": 20, \"storeName\": \"Harbour\", \"status\": 0, \"markTypes\": \"Smoke\", "
                  "\"alarmDetail\": \"unused\","
                  "\"temperature\": 38.25, \"action\": null, \"companyId\": 7, \"storeId\": \"S-1\","
                  "\"videos\": [{\"deviceId\": \"D1\", \"channelId\": \"3\", \"channelName\": \"Door\"},"
                  "{\"deviceId\": \"D2\", \"channelId\": 4}],"
                  "\"records\": [{\"deviceId\": \"D1\", \"channelId\": \"3\", \"beginTime\": \"1718000000000\", "
                  "\"recordTime\": 30},"
                  "{\"deviceId\": \"D1\", \"beginTime\": \"12ab\"}],"
                  "\"pics\": [{\"alarmUrl\": \"https://pics.example/a.jpg\"}, {\"alarmUrl\": \"\"},"
                  "{\"alarmUrl\": \"javascript:alert\"}, {\"alarmUrl\": \"file:///etc/passwd\"},"
                  "{\"alarmUrl\": \"http://pics.example/a.jpg\\\" onerror=\\\"alert\"}],"
                  "\"extFields\": [{\"fieldName\": \"Zone\", \"fieldValue\": \"B\", \"unit\": \"\"}]}"),
            "/skin/default.jpg");
        QCOMPARE(alarm.alarmType, 20);
        // In this message of type 20 the detail is the markTypes text, and its own alarmDetail is
        // passed over. The message without a type further down keeps its alarmDetail.
        QCOMPARE(alarm.alarmDetail, QString("Smoke"));
        QCOMPARE(alarm.temperature, 38.25f);
        // Presence of the key counts, not its value: null here and false below both set the flag,
        // and a message without the key leaves it unset.
        QVERIFY(alarm.hasAction);
        QCOMPARE(alarm.videos.size(), 2);
        QCOMPARE(alarm.videos[0].channelId, 3);
        QCOMPARE(alarm.videos[1].channelId, 0); // a number, not decimal text
        QCOMPARE(alarm.records[0].beginTime, Q_INT64_C(1718000000000));
        // The record entries carry no store name, so it comes from the top level of the message.
        QCOMPARE(alarm.records[0].storeName, QString("Harbour"));
        // "12ab" is not read as far as its digits go. Text that is not wholly a number gives 0.
        QCOMPARE(alarm.records[1].beginTime, Q_INT64_C(0));
        // Only web addresses are shown as given; the rest are the default picture.
        QCOMPARE(alarm.pics.size(), 5);
        QCOMPARE(alarm.pics[0].url, QString("https://pics.example/a.jpg"));
        QVERIFY(!alarm.pics[0].localFile);
        // The other four are an empty text, a javascript address, a file address and an http
        // address with a quote in it. The last shows that a web scheme alone is not enough.
        for (int i = 1; i < 5; ++i) {
            QCOMPARE(alarm.pics[i].url, QString("/skin/default.jpg"));
            QVERIFY(alarm.pics[i].localFile);
        }
        QCOMPARE(alarm.extFields.size(), 1);

        const AlarmInfo_t panel = AlarmLinkMessage::PanelInfo(alarm);
        QCOMPARE(panel.storeId, QString("S-1"));
        QCOMPARE(panel.companyId, 7);

        const AlarmDlgInfo_t plain = AlarmLinkMessage::Read(Parse(R"({"alarmDetail": "Door open"})"), QString());
        QCOMPARE(plain.alarmDetail, QString("Door open"));
        QVERIFY(!plain.hasAction);
        QVERIFY(AlarmLinkMessage::Read(Parse(R"({"action": false})"), QString()).hasAction);
    }

    void listNamesKeepWholeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        // Length is counted in UTF-8 bytes. Up to 15 stay as they are; a longer name keeps at most
        // 12 bytes and gets three dots, which comes to 15 again.
        QTest::newRow("fifteen bytes stay") << "Entrance-door-1"
                                            << "Entrance-door-1";
        QTest::newRow("sixteen bytes cut to twelve") << "Entrance-door-12"
                                                     << "Entrance-doo...";
        // Four three-byte characters fill twelve bytes; a fifth would split.
        QTest::newRow("three-byte characters")
            << QString::fromUtf8("入口摄像头一号") << QString::fromUtf8("入口摄像...");
        // The name has 17 bytes. "ab" and three characters take 11, and a fourth would end at byte
        // 14, so it is dropped whole and only 11 bytes are kept.
        QTest::newRow("cut falls inside a character")
            << QString::fromUtf8("ab入口摄像头") << QString::fromUtf8("ab入口摄...");
    }
    void listNamesKeepWholeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(AlarmLinkMessage::ListName(name), shown);
    }

    void searchWindowsAroundTheAlarm()
    {
        const QDateTime alarm(QDate(2024, 6, 1), QTime(10, 0, 0));
        // For record source 0 the search reaches 30 seconds to each side of the alarm.
        const AlarmRecordRules::Span device = AlarmRecordRules::SearchWindow(alarm, 30, 0);
        QCOMPARE(device.begin.time(), QTime(9, 59, 30));
        QCOMPARE(device.end.time(), QTime(10, 0, 30));
        // For source 1 the same alarm is searched from a full hour before it until 10:01:00.
        const AlarmRecordRules::Span cloud = AlarmRecordRules::SearchWindow(alarm, 30, 1);
        QCOMPARE(cloud.begin.time(), QTime(9, 0, 0));
        QCOMPARE(cloud.end.time(), QTime(10, 1, 0));

        // The cloud's wider answer still plays the alarm's own minute.
        const std::vector<Fluxar::RecordInfo> hour { Recording(QDateTime(QDate(2024, 6, 1), QTime(9, 0)), 7200) };
        qint64 begin = 0;
        qint64 end = 0;
        // The first argument is the begin of the search window, not the alarm. With source 1 that
        // is 9:00:00, so the hour has to be added back before the 30 seconds to each side are
        // taken: 10:00:00 gives 9:59:30 to 10:00:30.
        QVERIFY(AlarmRecordRules::PlaybackWindow(cloud.begin.toSecsSinceEpoch(), 1, 30, hour, &begin, &end));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(begin).time(), QTime(9, 59, 30));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(end).time(), QTime(10, 0, 30));
    }

    void playbackStartsAtTheNextRecordingOrNowhere()
    {
        const QDateTime day(QDate(2024, 6, 1), QTime(10, 0, 0));
        // Recordings 10:00:00-10:00:20 and 10:00:40-10:01:00; an alarm at 10:00:35 with 10 s.
        const std::vector<Fluxar::RecordInfo> records { Recording(day, 20), Recording(day.addSecs(40), 20) };
        qint64 begin = 0;
        qint64 end = 0;
        // The search begins at 10:00:35 less 10 seconds, so the window is 10:00:25 to 10:00:45.
        // Its begin falls in the gap between the recordings, so playback moves on to 10:00:40,
        // while the end stays where it was.
        QVERIFY(AlarmRecordRules::PlaybackWindow(day.addSecs(25).toSecsSinceEpoch(), 0, 10, records, &begin, &end));
        QCOMPARE(begin, day.addSecs(40).toSecsSinceEpoch());
        QCOMPARE(end, day.addSecs(45).toSecsSinceEpoch());
        // After the last recording: nothing to play.
        QVERIFY(!AlarmRecordRules::PlaybackWindow(day.addSecs(70).toSecsSinceEpoch(), 0, 10, records, &begin, &end));
        // The next recording starting just at the window's end (10:00:30-10:00:40) has nothing of it.
        QVERIFY(!AlarmRecordRules::PlaybackWindow(day.addSecs(30).toSecsSinceEpoch(), 0, 5, records, &begin, &end));
        // The window is now 10:00:29 to 10:00:41. One second of the second recording lies inside
        // it, and that is enough to play.
        QVERIFY(AlarmRecordRules::PlaybackWindow(day.addSecs(29).toSecsSinceEpoch(), 0, 6, records, &begin, &end));
        QCOMPARE(begin, day.addSecs(40).toSecsSinceEpoch());
        QCOMPARE(end, day.addSecs(41).toSecsSinceEpoch());
    }

    void startCallByDevice_data()
    {
        QTest::addColumn<int>("recordSource");
        QTest::addColumn<int>("accessSource");
        QTest::addColumn<QString>("ability");
        QTest::addColumn<QString>("model");
        // The enum travels as an int, so it needs no metatype declaration to be a test column.
        QTest::addColumn<int>("call");
        QTest::newRow("cloud") << 1 << 0 << "PlaybackByFilename"
                               << "" << int(PlaybackRules::CloudByFile);
        // The ability alone would allow playback by file name, but access source 2 outweighs it.
        QTest::newRow("access source 2") << 0 << 2 << "PlaybackByFilename"
                                         << "" << int(PlaybackRules::TimeWithoutList);
        // The ability is found as one entry of a comma-separated list, not only when it is the
        // whole text.
        QTest::newRow("by file name") << 0 << 0 << "Talk,PlaybackByFilename"
                                      << "NVR-8" << int(PlaybackRules::DeviceByFile);
        // The same ability as in the row above, but this model name outweighs it.
        QTest::newRow("recorder serving time only") << 0 << 0 << "PlaybackByFilename"
                                                    << "Quor-NVR6204TK-S" << int(PlaybackRules::TimeWithoutList);
        QTest::newRow("ability case matters") << 0 << 0 << "playbackbyfilename"
                                              << "" << int(PlaybackRules::TimeWithoutList);
    }
    void startCallByDevice()
    {
        QFETCH(int, recordSource);
        QFETCH(int, accessSource);
        QFETCH(QString, ability);
        QFETCH(QString, model);
        QFETCH(int, call);
        PlayWndInfo info;
        info.recordSource = recordSource;
        info.accessSource = accessSource;
        info.devAbility = ability;
        info.deviceModel = model;
        QCOMPARE(int(AlarmRecordRules::ChooseStartCall(info)), call);
    }

    void runnerReopensOnTokenOrAfterTheWait()
    {
        // A wait far longer than the test: a reopen within it came from the wake, and a stop that
        // sat out the wait would hold the test up for a minute.
        AlarmReopenRunner woken(60000);
        QSignalSpy wokenReopen(&woken, &AlarmReopenRunner::sgnReopen);
        // Restart returns the number of the new run, and sgnReopen carries that number, so a
        // receiver can tell a reopen of the current run from one of a run given up since.
        quint64 run = woken.Restart();
        woken.Wake();
        QVERIFY(wokenReopen.wait(10000));
        QCOMPARE(wokenReopen.takeFirst().at(0).value<quint64>(), run);
        // Asking for the reopen does not end the run. It stays current until, as below, Stop is
        // called.
        QVERIFY(woken.IsCurrent(run));

        // A stop returns at once and leaves nothing wanted of the run.
        run = woken.Restart();
        QElapsedTimer clock;
        clock.start();
        woken.Stop();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!woken.IsCurrent(run));

        AlarmReopenRunner runner(400);
        QSignalSpy reopen(&runner, &AlarmReopenRunner::sgnReopen);
        clock.restart();
        run = runner.Restart();
        QVERIFY(reopen.wait(3000));
        // The clock starts just before the run. Ten milliseconds under the 400 allow for coarse
        // timers.
        QVERIFY(clock.elapsed() >= 390);
        QCOMPARE(reopen.takeFirst().at(0).value<quint64>(), run);

        // A stopped run asks for nothing when its wait would have ended.
        run = runner.Restart();
        runner.Stop();
        QVERIFY(!runner.IsCurrent(run));
        // 600 ms outlasts the runner's 400 ms wait, so a reopen that Stop failed to cancel would
        // be caught here.
        QVERIFY(!reopen.wait(600));
    }
};

QTEST_MAIN(TestAlarmLinkRules)
#include "test_alarm_link_rules.moc"
