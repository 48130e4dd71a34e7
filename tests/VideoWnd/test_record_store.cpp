// The playback view's record queries through the media library on segments made at run time:
// which answers a pane accepts, the two days it keeps and the lookups on them.

#include "CommonModule/LoginSession.h"
#include "FluxarClips.h"
#include "StreamCapture.h"
#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/QRecordTimeProgress.h"
#include "VideoWnd/RecordManager.h"
#include "VideoWnd/RecordStore.h"
#include "VogGUI/VogDateTimeCalendar.h"
#include "vbl/CallJournal.h"

#include <QtTest>

#include <sys/stat.h>

using namespace fluxartest;

class TestRecordStore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QDate today = QDate::currentDate();
        m_today = QDateTime(today, QTime(0, 0)).toSecsSinceEpoch();
        m_yesterday = QDateTime(today.addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
        m_twoDaysAgo = QDateTime(today.addDays(-2), QTime(0, 0)).toSecsSinceEpoch();
        // One across midnight, two today with a gap, one two days ago.
        const std::time_t begins[] = { m_today - 2, m_today + 3, m_today + 23, m_twoDaysAgo + 100 };
        mkdir(m_folder.File("rec").c_str(), 0755);
        for (std::time_t begin : begins)
            QVERIFY(m_folder.SolidClip("rec/" + LocalTimeText(begin, "%Y%m%d-%H%M%S") + ".mp4", "red", 3));
        m_folder.WriteFile("Devices.json", R"({"devices":[{"deviceId":"NVR1","channels":[
            {"channel":2,"live":"none.mp4","records":"rec"},
            {"channel":3,"live":"none.mp4","records":"rec"}]}]})");
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->SetDeviceMap(m_folder.File("Devices.json").c_str());
        m_library->InitApi("", 0, "", false);
    }

    void init()
    {
        m_view.reset(new RecordManager(nullptr, nullptr, 1));
        m_view->SetMediaLibrary(m_library);
        m_view->show();
        PlayWndInfo info;
        info.deviceId = "NVR1";
        info.channel = 2;
        info.token = "t";
        m_view->SetPlayWndInfo(0, info);
    }

    void cleanup()
    {
        m_view.reset();
        Fluxar::sim::SetRecordToken(std::string());
    }

    // Two quick queries of one day are both answered and both used up; the day is stored once.
    void twoQuickQueriesAreBothAccepted()
    {
        QSignalSpy finished(m_view.get(), &RecordManager::sgnHandleRecordInfoStateFinish);
        m_view->queryRecord(0, int(m_today) + 60, 0, 0, 0);
        m_view->queryRecord(0, int(m_today) + 60, 0, 0, 0);
        QCOMPARE(m_view->GetPlayWndInfo(0).queryList.size(), 2);
        QTRY_COMPARE(finished.count(), 2);
        const PlayWndInfo info = m_view->GetPlayWndInfo(0);
        QVERIFY(info.queryList.isEmpty());
        QCOMPARE(info.recordMap.keys(), QList<QDate>({ QDate::currentDate() }));
        // The segment across midnight belongs to the query's day too.
        QCOMPARE(info.recordMap.first().size(), 3);
        QCOMPARE(m_view->GetTimeProgress()->GetTimeAxis(0)->TimeList(0).size(), 3);
    }

    // Both ends of a record are inside it; gaps, days not stored and panes without a record are told apart.
    void findRecordAtIncludesBothEnds()
    {
        QueryDay(m_today);
        const QVector<Fluxar::RecordInfo> day = m_view->GetPlayWndInfo(0).recordMap.value(QDate::currentDate());
        QCOMPARE(day.size(), 3);
        const int begin = RecordStore::Seconds(day[1].beginTime);
        const int end = RecordStore::Seconds(day[1].endTime);
        QCOMPARE(begin, int(m_today) + 3);
        QVERIFY(end > begin);
        const struct
        {
            int wnd;
            int time;
            int expected;
        } cases[] = { { 0, begin, 0 }, { 0, end, 0 }, { 0, end + 1, -2 }, { 0, int(m_today) + 12000, -2 },
            { 0, int(m_yesterday) + 10, -1 }, { 5, begin, -3 } };
        for (const auto &c : cases)
            QVERIFY2(m_view->FindRecordAt(c.wnd, c.time) == c.expected, qPrintable(QString::number(c.time - begin)));

        int first = 0;
        QCOMPARE(m_view->GetDayFirstRecordTime(0, begin, first), 0);
        // The first record began yesterday: the day starts at its midnight.
        QCOMPARE(first, int(m_today));
        QCOMPARE(m_view->GetDayFirstRecordTime(0, int(m_yesterday), first), -1);
        QCOMPARE(m_view->GetDayFirstRecordTime(7, begin, first), -2);

        QList<Fluxar::RecordInfo> from;
        m_view->CollectRecordsFrom(0, QDateTime::fromSecsSinceEpoch(end), QDateTime(), from);
        QCOMPARE(from.size(), 2);
        QCOMPARE(RecordStore::Seconds(from.first().beginTime), begin);
        from.clear();
        m_view->CollectRecordsFrom(0, QDateTime::fromSecsSinceEpoch(end + 1), QDateTime(), from);
        QVERIFY(from.isEmpty());
    }

    // At most two days are kept: a third drops the one farthest from it, on the other side.
    void thirdDayEvictsTheFarthest()
    {
        QueryDay(m_today);
        QueryDay(m_yesterday);
        const QDate today = QDate::currentDate();
        QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.keys(), QList<QDate>({ today.addDays(-1), today }));
        QueryDay(m_twoDaysAgo);
        QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.keys(), QList<QDate>({ today.addDays(-2), today.addDays(-1) }));
        QueryDay(m_today);
        QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.keys(), QList<QDate>({ today.addDays(-1), today }));
        // The row is redrawn from the two days kept: yesterday's one record and today's three.
        QCOMPARE(m_view->GetTimeProgress()->GetTimeAxis(0)->TimeList(0).size(), 4);
    }

    // An answer for a channel the pane no longer shows is ignored, and its number is used up.
    void staleAnswerIsIgnored()
    {
        QSignalSpy finished(m_view.get(), &RecordManager::sgnHandleRecordInfoStateFinish);
        m_view->queryRecord(0, int(m_today), 0, 0, 0);
        PlayWndInfo info = m_view->GetPlayWndInfo(0);
        info.channel = 3;
        m_view->SetPlayWndInfo(0, info);
        QTRY_VERIFY(m_view->GetPlayWndInfo(0).queryList.isEmpty());
        QVERIFY(m_view->GetPlayWndInfo(0).recordMap.isEmpty());
        QCOMPARE(finished.count(), 0);
    }

    // The session refreshed its token and the cloud takes only the new one: queries carry the
    // session's, not the page's copy in the pane, which only tells that the page opened the pane.
    void queriesCarryTheSessionToken()
    {
        RefreshSessionToken();
        QueryDay(m_today);
        QCOMPARE(m_view->GetPlayWndInfo(0).recordMap.value(QDate::currentDate()).size(), 3);

        PlayWndInfo info = m_view->GetPlayWndInfo(0);
        info.token.clear();
        m_view->SetPlayWndInfo(0, info);
        vbl::sim::ClearJournal();
        m_view->queryRecord(0, int(m_today) + 60, 0, 0, 0);
        QCOMPARE(vbl::sim::CallCount("Fluxar::IFluxar::QueryRecord"), size_t(0));
    }

    // The calendar marks the month of the pane last announced to the page, asked with the
    // session's token; before any announcement it asks for nothing, whichever row the bar shows.
    void monthMarksFollowTheAnnouncedPane()
    {
        RefreshSessionToken();
        const PlayWndInfo shown = m_view->GetPlayWndInfo(0);
        m_view->CreatePlayWnds(4, false);
        m_view->SetPlayWndInfo(0, shown);
        PlayWndInfo other = shown;
        other.channel = 3;
        m_view->SetPlayWndInfo(1, other);
        QRecordTimeProgress *bar = m_view->GetTimeProgress();
        const QDate today = QDate::currentDate();
        bar->SetCalendarDate(QDateTime(today, QTime(12, 0)));
        vbl::sim::ClearJournal();
        const QByteArray printed = StandardOutputOf([&] { m_view->OnCalendarShow(); });
        QCOMPARE(printed, QString("year = %1, month = %2\n").arg(today.year()).arg(today.month()).toUtf8());
        QCOMPARE(vbl::sim::CallCount("Fluxar::IFluxar::QueryRecordBitmap"), size_t(0));

        m_view->SetActiveWnd(1, true);
        bar->SetCalendarDate(QDateTime(today, QTime(12, 0)));
        m_view->OnCalendarShow();
        vbl::sim::JournalEntry asked;
        QVERIFY(vbl::sim::LastCall("Fluxar::IFluxar::QueryRecordBitmap", &asked));
        QCOMPARE(asked.args, std::string("NVR1, 3"));
        QTRY_VERIFY(bar->GetCalendar()->Calendar()->StartRecordDates().contains(today));
    }

    // Refusals by requester: ticket-link answers only in module 8, unknown codes never.
    void requesterCodes()
    {
        RecordStore::MediaParam answer;
        answer.count = 0;
        const struct
        {
            int code;
            int module;
            RecordStore::Verdict expected;
        } cases[] = { { 1, 1, RecordStore::Accepted }, { 20, 1, RecordStore::Accepted },
            { 30, 1, RecordStore::Accepted }, { 5, 1, RecordStore::OtherRequester }, { 5, 8, RecordStore::Accepted },
            { 2, 1, RecordStore::OtherRequester } };
        for (const auto &c : cases) {
            PlayWndInfo info;
            info.queryList = { 4 };
            answer.sequence = 4;
            answer.requesterCode = c.code;
            QCOMPARE(RecordStore::Accept(&info, answer, c.module), c.expected);
            QVERIFY(info.queryList.isEmpty());
            QCOMPARE(RecordStore::Accept(&info, answer, c.module), RecordStore::NotPending);
        }
        QCOMPARE(RecordStore::Accept(nullptr, answer, 1), RecordStore::NotPending);
    }

private:
    // The session's token after a refresh, the only one the cloud still takes; the panes keep the
    // page's older copy ("t").
    static void RefreshSessionToken()
    {
        LoginSession::Instance()->SetZylToken("refreshed");
        Fluxar::sim::SetRecordToken("refreshed");
    }

    void QueryDay(qint64 day)
    {
        QSignalSpy finished(m_view.get(), &RecordManager::sgnHandleRecordInfoStateFinish);
        m_view->queryRecord(0, int(day) + 60, 0, 0, 0);
        QTRY_COMPARE(finished.count(), 1);
    }

    ClipFolder m_folder;
    Fluxar::IFluxar *m_library = nullptr;
    std::unique_ptr<RecordManager> m_view;
    qint64 m_today = 0;
    qint64 m_yesterday = 0;
    qint64 m_twoDaysAgo = 0;
};

QTEST_MAIN(TestRecordStore)
#include "test_record_store.moc"
