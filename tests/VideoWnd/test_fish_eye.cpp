/*
 * Tests the fish-eye panel and the heat map picture drawn over a stored base picture. A press in
 * the panel only sends a wish (on or off, mount, show mode); the tests play the view's part and
 * answer through OnSetCurWndFishModel, which sets the mount in use and the checked mode. The heat
 * map tests pass a request to the snapshot object, then read the composed picture or the failure
 * answer. No player is needed for either.
 */
#include "CommonModule/CBmp.h"
#include "ProgramCopy.h"
#include "VideoWnd/QFishEyeSnapShot.h"
#include "VideoWnd/QFishWnd.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

class TestFishEye : public QObject
{
    Q_OBJECT
private:
    // The arguments are on or off, mount, mode. Without a signal the list is empty, so the
    // comparison fails cleanly instead of reading the last entry of an empty spy.
    static QList<QVariant> LastChoice(QSignalSpy &spy) { return spy.isEmpty() ? QList<QVariant>() : spy.last(); }

    // Matches names such as "rb2_1" but not the tab "rbWall". The search covers all pages, so it
    // can return buttons of more than one mount.
    static QStringList CheckedModes(QFishWnd &panel)
    {
        QStringList names;
        for (QAbstractButton *button : panel.findChildren<QAbstractButton *>(QRegularExpression("^rb\\d_")))
            if (button->isChecked())
                names << button->objectName();
        return names;
    }

private slots:
    // The same tab switches on or off depending on the mount the view last reported, so the order
    // of presses and answers matters here.
    void mountTabsSwitchDewarpingOnAndOff()
    {
        QFishWnd panel;
        QSignalSpy choice(&panel, &QFishWnd::sgnFishEyeModelChanged);
        // No dewarping yet: the wall tab switches it on with wall mount and mode 2.
        panel.findChild<QPushButton *>("rbWall")->pressed();
        // The page turns with the press itself, before the view has answered.
        QCOMPARE(LastChoice(choice), (QList<QVariant> { true, 2, 2 }));
        QCOMPARE(panel.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);

        // The view applied it: the wall page comes up with its first mode checked.
        panel.OnSetCurWndFishModel(2, 2);
        QCOMPARE(CheckedModes(panel), QStringList { "rb2_1" });
        QVERIFY(panel.findChild<QWidget *>("pageWall")->isEnabled());

        // The mount in use: pressing its tab switches dewarping off.
        panel.findChild<QPushButton *>("rbWall")->pressed();
        // Switching off still carries the mount and mode that were in use.
        QCOMPARE(LastChoice(choice), (QList<QVariant> { false, 2, 2 }));
        // Mount 0 stands for no dewarping: the wall page is disabled and the first page comes
        // back.
        panel.OnSetCurWndFishModel(0, 0);
        QCOMPARE(panel.CurrentMount(), 0);
        QVERIFY(!panel.findChild<QWidget *>("pageWall")->isEnabled());
        QCOMPARE(panel.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0);
    }

    void showModeButtonsCarryTheirCodes()
    {
        QFishWnd panel;
        // Puts mount 1 in use, so the buttons pressed below send it along with their modes.
        panel.OnSetCurWndFishModel(1, 2);
        QSignalSpy choice(&panel, &QFishWnd::sgnFishEyeModelChanged);
        // A button's number is not its mode: rb1_7 sends 21 and rb1_4 sends 19.
        panel.findChild<QAbstractButton *>("rb1_7")->pressed();
        QCOMPARE(LastChoice(choice), (QList<QVariant> { true, 1, 21 }));
        panel.findChild<QAbstractButton *>("rb1_4")->pressed();
        QCOMPARE(LastChoice(choice), (QList<QVariant> { true, 1, 19 }));
    }

    // The page is the mount less one: 3 gives page 2. A mode the mount has no button for leaves
    // its page with nothing checked.
    void followsTheActivePane_data()
    {
        QTest::addColumn<int>("mount");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("floor, mode 0 counts as 2") << 3 << 0 << 2 << QStringList { "rb3_1" };
        QTest::newRow("ceiling 13") << 1 << 13 << 0 << QStringList { "rb1_10" };
        QTest::newRow("wall has no mode 4") << 2 << 4 << 1 << QStringList {};
    }
    void followsTheActivePane()
    {
        QFETCH(int, mount);
        QFETCH(int, mode);
        QFETCH(int, page);
        QFETCH(QStringList, checked);
        QFishWnd panel;
        // Leaves a wall mode checked, which the row with wall mode 4 must clear.
        panel.OnSetCurWndFishModel(2, 3); // something checked before
        panel.OnSetCurWndFishModel(mount, mode);
        QCOMPARE(panel.findChild<QStackedWidget *>("stackedWidget")->currentIndex(), page);
        QStringList onPage;
        // Only the buttons of the mount's own page count, as the wall page may still hold its
        // earlier check in the other rows.
        for (const QString &name : CheckedModes(panel))
            if (name.startsWith(QString("rb%1_").arg(mount)))
                onPage << name;
        QCOMPARE(onPage, checked);
    }

    void titleAndCheckBoxBothToggleTheSections()
    {
        QFishWnd panel;
        // isVisible() is true only if the parents are shown too, so the panel itself has to be on
        // show.
        panel.show();
        QSignalSpy shown(&panel, &QFishWnd::sgnShow);
        QTest::mouseClick(panel.findChild<QLabel *>("labelTitle"), Qt::LeftButton);
        // The title also checks the box, yet one click may give only one signal.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.last().at(0).toBool(), true);
        QVERIFY(panel.findChild<QWidget *>("widgetMountMode")->isVisible());
        QVERIFY(panel.findChild<QCheckBox *>("chkShow")->isChecked());
        QTest::mouseClick(panel.findChild<QCheckBox *>("chkShow"), Qt::LeftButton);
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.last().at(0).toBool(), false);
        QVERIFY(!panel.findChild<QWidget *>("widgetShowMode")->isVisible());
        QVERIFY(!panel.findChild<QCheckBox *>("chkShow")->isChecked());
    }

    void heatMapIsComposedOverTheBasePicture()
    {
        // Beside the program, a copy of this test in a folder of its own.
        const QString folder = QCoreApplication::applicationDirPath() + "/FishEyePicture";
        QVERIFY(QDir().mkpath(folder));
        // The name is made of the request's device id and channel: "DEV" and 3.
        const QString base = folder + "/DEV-3.bmp";
        const int width = 40, height = 30;
        // A row of 40 pixels at 3 bytes takes 120 bytes, already a multiple of the 4 that BMP rows
        // are padded to, so the buffer holds 3600 bytes of an even grey.
        std::vector<unsigned char> pixels(CBmp::RowStride(width, 24) * height, 90);
        QVERIFY(CBmp::WriteBmp(base.toLocal8Bit().constData(), pixels.data(), width, height, 24));

        QFishEyeSnapShot snapshot(nullptr, nullptr, nullptr);
        HeatPicParam request;
        request.width = 4;
        request.height = 3;
        // A grid of 4 by 3 with one byte a cell, which makes the 12 bytes declared below.
        request.heatData = QByteArray("\x01\x05\x09\x10\x20\x30\x40\x50\x60\x70\x80\x90", 12);
        request.dataLength = 12;
        request.channelId = 3;
        request.deviceId = "DEV";
        snapshot.SetHeatPicParam(request);
        QCOMPARE(snapshot.BasePicturePath(), base);

        const QString composed = snapshot.ComposeHeatMap(base);
        QVERIFY(!composed.isEmpty());
        // The result is JPEG data as base64 text. It has the base picture's size, 40 by 30, not
        // the grid's.
        const QImage image = QImage::fromData(QByteArray::fromBase64(composed.toLatin1()), "JPG");
        QCOMPARE(image.size(), QSize(width, height));
        // Only the base picture stays in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { "DEV-3.bmp" });
        QCOMPARE(snapshot.Request().heatData, request.heatData); // the request keeps its own grid

        // Five bytes are left while 4 by 3 and a length of 12 are still declared; the answer is an
        // empty string.
        request.heatData.truncate(5); // shorter than the declared grid
        snapshot.SetHeatPicParam(request);
        QVERIFY(snapshot.ComposeHeatMap(base).isEmpty());
        // The grid is whole again and the base picture still exists, so the device id with a path
        // in it is what empties this answer.
        request.heatData = QByteArray(12, 1);
        request.deviceId = "../outside";
        snapshot.SetHeatPicParam(request);
        QVERIFY(snapshot.ComposeHeatMap(base).isEmpty());
    }

    void failureAnswerCarriesTheRequest()
    {
        QFishEyeSnapShot snapshot(nullptr, nullptr, nullptr);
        HeatPicParam request;
        request.channelId = 9;
        request.date = "2023-03-01";
        snapshot.SetHeatPicParam(request);
        // An empty picture and false for success still give an answer with the request's channel
        // and date, by which it can be matched.
        const QJsonObject failure = snapshot.ComposedImageParams(QString(), false);
        QCOMPARE(failure.value("channelId").toInt(), 9);
        QCOMPARE(failure.value("date").toString(), QString("2023-03-01"));
        // The default is true, so a missing key fails the test instead of passing as false.
        QCOMPARE(failure.value("isSuccess").toBool(true), false);
        QCOMPARE(failure.value("hasBaseMap").toBool(true), false);
        QCOMPARE(failure.value("imgData").toString(), QString());
        QCOMPARE(snapshot.SnapBaseImage("token", "DEV", 9), -1); // no player: the failure answer
    }
};

NIMBREL_PROGRAM_COPY_TEST_MAIN(TestFishEye)
#include "test_fish_eye.moc"
