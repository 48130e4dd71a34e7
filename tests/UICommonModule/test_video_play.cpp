// The common video play dialog: its bar and slider, the clip cache (one name per address, a
// download that fails leaves nothing), and the dialog's navigation and close.

#include "FluxarClips.h"
#include "LoopbackHttpServer.h"
#include "TempProgramFolder.h"
#include "ToastTexts.h"

#include "CommonModule/UserSettings.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayBar.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayDlg.h"
#include "UICommonModule/QCommonVideoPlayDlg/QComVideoPlayWnd.h"
#include "UICommonModule/QCommonVideoPlayDlg/QVideoSurface.h"
#include "UICommonModule/QCommonVideoPlayDlg/VideoPlayDlgSlider.h"
#include "Zentor/Sim.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <memory>

using Reply = LoopbackHttpServer::Reply;

class TestVideoPlay : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<fluxartest::ClipFolder> m_clips;
    QByteArray m_clip;

    static QStringList CacheFiles() { return QDir(QComVideoPlayWnd::CacheFolder()).entryList(QDir::Files); }
    static Zentor::sim::PlayerState State(QComVideoPlayWnd &wnd) { return Zentor::sim::State(*wnd.Player()); }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        UserSettings::Instance()->SetVideoShopRecPath(m_folder->filePath("clips"));
        m_clips.reset(new fluxartest::ClipFolder);
        QVERIFY(m_clips->SolidClip("clip.mp4", "teal", 2.0));
        QFile clip(QString::fromStdString(m_clips->File("clip.mp4")));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        m_clip = clip.readAll();
    }
    void init() { VogGUI::sim::ClearNotifications(); }
    void cleanupTestCase() { DeleteToastWidgets(); }

    void timeText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("just under a minute") << qint64(59999) << "00:00:59";
        QTest::newRow("an hour") << qint64(3600000) << "01:00:00";
        QTest::newRow("mixed") << qint64(3725000) << "01:02:05";
        QTest::newRow("a hundred hours") << qint64(360000000) << "100:00:00";
    }
    void timeText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(QComVideoPlayBar::TimeText(ms), text);
    }

    // A click jumps to its place: at a quarter of a 40-second clip's slider, 10 000.
    void sliderJumpsWhereClicked()
    {
        QCOMPARE(VideoPlayDlgSlider::ValueAt(0, 40000, 100, 400), 10000);
        QCOMPARE(VideoPlayDlgSlider::ValueAt(0, 40000, -5, 400), 0);
        QCOMPARE(VideoPlayDlgSlider::ValueAt(0, 40000, 900, 400), 40000);
        QCOMPARE(VideoPlayDlgSlider::ValueAt(0, 40000, 3, 0), 0);

        QComVideoPlayBar bar;
        bar.resize(400, 50);
        bar.show();
        bar.SetTotalTime(40000);
        auto *slider = bar.findChild<VideoPlayDlgSlider *>("progressBar");
        QVERIFY(slider);
        QSignalSpy positions(&bar, &QComVideoPlayBar::sgnPositionChange);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 4, slider->height() / 2));
        QVERIFY(!positions.isEmpty());
        QCOMPARE(positions.first().first().toInt(), 40000 * (slider->width() / 4) / slider->width());
        QCOMPARE(bar.findChild<QLabel *>("labDuration")->text(), QString("00:00:40"));
    }

    // The buttons report their toggled state; the properties the style sheet follows change.
    void barButtonsToggle()
    {
        QComVideoPlayBar bar;
        QCOMPARE(bar.findChild<QPushButton *>("btnPlay")->property("playStatus").toString(), QString("play"));
        QCOMPARE(bar.findChild<QPushButton *>("btnSound")->property("soundStatus").toString(), QString("open"));
        QSignalSpy play(&bar, &QComVideoPlayBar::sgnPlay);
        QSignalSpy sound(&bar, &QComVideoPlayBar::sgnOpenSound);
        QSignalSpy full(&bar, &QComVideoPlayBar::sgnFullScreen);
        bar.findChild<QPushButton *>("btnPlay")->click();
        bar.findChild<QPushButton *>("btnSound")->click();
        bar.findChild<QPushButton *>("btnFullScreen")->click();
        QCOMPARE(play.takeFirst().first().toBool(), false);
        QCOMPARE(sound.takeFirst().first().toBool(), true);
        QCOMPARE(full.takeFirst().first().toBool(), true);
        bar.SetPlaying(false);
        bar.SetSoundOn(true);
        QCOMPARE(bar.findChild<QPushButton *>("btnPlay")->property("playStatus").toString(), QString("pause"));
        QCOMPARE(bar.findChild<QPushButton *>("btnSound")->property("soundStatus").toString(), QString("close"));
    }

    // Each address gets its own cache name from a hash of all of it, with the clip's extension.
    void cacheNames()
    {
        const QString a = QComVideoPlayWnd::CacheFileName("http://cdn.example/a/clip.mp4?sig=1");
        const QString b = QComVideoPlayWnd::CacheFileName("http://cdn.example/b/clip.mp4?sig=1");
        const QString c = QComVideoPlayWnd::CacheFileName("http://cdn.example/a/clip.mp4?sig=2");
        QVERIFY(a.endsWith(".mp4"));
        QVERIFY(a != b && a != c && b != c);
        QCOMPARE(QComVideoPlayWnd::CacheFileName("http://cdn.example/a/clip.mp4?sig=1"), a);
        // The query's slashes do not make a file name; only the path counts.
        QVERIFY(QComVideoPlayWnd::CacheFileName("http://cdn.example/clip.MP4?next=/x/y").endsWith(".mp4"));
        QVERIFY(QComVideoPlayWnd::CacheFileName("http://cdn.example/videos/").isEmpty());
        QVERIFY(QComVideoPlayWnd::CacheFileName("http://cdn.example").isEmpty());
        // An odd extension is no part of a cache name.
        const QString odd = QComVideoPlayWnd::CacheFileName("http://cdn.example/clip.mp4%2F..%2Fx");
        QVERIFY(!odd.contains('/') && !odd.contains('.'));
    }

    // Downloads that fail leave no file behind and say so; a good one plays from the cache, and a
    // second request of the same address plays from there without a download.
    void downloadsFillTheCacheOnlyWhenWhole()
    {
        LoopbackHttpServer server;
        server.route("/clips/clip.mp4", Reply(200, m_clip));
        server.route("/clips/gone.mp4", Reply(404, "not here"));
        Reply cut(200, m_clip);
        cut.stallAfterBytes = m_clip.size() / 2;
        server.route("/clips/cut.mp4", cut);
        QComVideoPlayWnd wnd;
        wnd.resize(320, 240);
        wnd.show();
        const QStringList before = CacheFiles();

        wnd.setNetUrl(server.url("/clips/gone.mp4"));
        QTRY_COMPARE(ToastTexts(), QStringList { "net error" });
        QCOMPARE(CacheFiles(), before);
        QVERIFY(!wnd.Surface()->IsLoading());

        wnd.setNetUrl("http://127.0.0.1:9/nothing/");
        QCOMPARE(ToastTexts().last(), QString("file not exists"));
        QVERIFY(!wnd.Surface()->IsLoading());

        // A download cut short is dropped when the next clip is asked for.
        wnd.setNetUrl(server.url("/clips/cut.mp4"));
        QVERIFY(server.waitForRequests(2));
        QVERIFY(wnd.IsDownloading());
        wnd.setNetUrl(server.url("/clips/clip.mp4?token=1"));
        QTRY_VERIFY_WITH_TIMEOUT(State(wnd).framesDrawn > 0, 15000);
        const QString cached = QComVideoPlayWnd::CacheFolder() + "/"
            + QComVideoPlayWnd::CacheFileName(server.url("/clips/clip.mp4?token=1"));
        QCOMPARE(wnd.CurrentFile(), cached);
        QCOMPARE(CacheFiles().size(), before.size() + 1);
        QFile file(cached);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), m_clip);

        const int requests = server.requestCount();
        wnd.setNetUrl(server.url("/clips/clip.mp4?token=1"));
        QTRY_VERIFY(State(wnd).framesDrawn > 0);
        QCOMPARE(server.requestCount(), requests);

        // A cache folder that cannot take the file: said so, nothing runs.
        UserSettings::Instance()->SetVideoShopRecPath(m_folder->writeFile("not-a-folder", "x"));
        wnd.setNetUrl(server.url("/clips/clip.mp4?token=2"));
        QCOMPARE(ToastTexts().last(), QString("file not exists"));
        QVERIFY(!wnd.IsDownloading());
        UserSettings::Instance()->SetVideoShopRecPath(m_folder->filePath("clips"));
    }

    void localFilesThatCannotPlay()
    {
        QComVideoPlayWnd wnd;
        wnd.playLocalVideoFile(m_folder->filePath("missing.mp4"));
        QCOMPARE(ToastTexts(), QStringList { "file not exists" });
        wnd.playLocalVideoFile(m_folder->writeFile("notes.mp4", "no video in here"));
        QCOMPARE(ToastTexts().last(), QString("file open fail"));
        QVERIFY(!State(wnd).playing);
    }

    // With a local file the arrows stay hidden; with a list they show. Hiding or closing the
    // dialog ends the clip, Escape closes it.
    void dialogNavigationAndClose()
    {
        const QString clip = m_folder->writeFile("local.mp4", m_clip);
        {
            QComVideoPlayDlg dialog;
            dialog.playLocalVideoFile(clip);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(!dialog.NextButton()->isVisible());
            QTRY_VERIFY(State(*dialog.PlayWindow()).framesDrawn > 0);
            dialog.hide();
            QVERIFY(!State(*dialog.PlayWindow()).playing);
        }
        // Played once the dialog shows (as after a download): the player's window lies where the
        // surface is, under the title bar.
        QComVideoPlayDlg dialog;
        dialog.setNetUrlList({ "http://127.0.0.1:9/a.mp4", "http://127.0.0.1:9/b.mp4" });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.playLocalVideoFile(clip);
        QVideoSurface *surface = dialog.PlayWindow()->Surface();
        QCOMPARE(QRect(surface->windowHandle()->mapToGlobal(QPoint(0, 0)), surface->windowHandle()->size()),
            QRect(surface->mapToGlobal(QPoint(0, 0)), surface->size()));
        QVERIFY(surface->mapTo(&dialog, QPoint(0, 0)).y() > 0);
        QVERIFY(dialog.NextButton()->isVisible());
        QVERIFY(dialog.PreviousButton()->isVisible());
        QCOMPARE(dialog.NextButton()->geometry().right(), dialog.rect().right() - 18);
        QCOMPARE(dialog.PreviousButton()->geometry().left(), 18);
        QTRY_VERIFY(State(*dialog.PlayWindow()).framesDrawn > 0);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.NextButton()->isVisible());
        QVERIFY(!State(*dialog.PlayWindow()).playing);
    }
};

QTEST_MAIN(TestVideoPlay)
#include "test_video_play.moc"
