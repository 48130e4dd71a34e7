#include "CommonModule/LoginSession.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "TempProgramFolder.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

class TestVideoWall : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TempProgramFolder> m_folder;

private slots:
    void initTestCase() { m_folder.reset(new TempProgramFolder()); }

    void passwordAnswerReachesSessionAndTour()
    {
        LoginUserInfo user;
        user.userName = "owner";
        user.password = "old";
        LoginSession::Instance()->SetUserInfo(user);
        VideoWallWidget wall;
        wall.HandleWebRequest(
            "PasswordInputFinished", 1, false, QJsonObject { { "password", "" }, { "credential", "c0" } });
        QCOMPARE(LoginSession::Instance()->GetUserInfo().password, QString("old")); // empty: nothing happens

        wall.HandleWebRequest(
            "PasswordInputFinished", 2, false, QJsonObject { { "password", "new" }, { "credential", "cred-1" } });
        QCOMPARE(LoginSession::Instance()->GetUserInfo().password, QString("new"));
        QCOMPARE(LoginSession::Instance()->GetCredential(), QString("cred-1"));
        QCOMPARE(wall.CircleUserName(), QString("owner"));
        QCOMPARE(wall.CirclePassword(), QString("new"));
    }

    void masksAreCutAndCleared()
    {
        QWidget parent;
        parent.resize(600, 400);
        VideoWallWidget wall;
        wall.setParent(&parent);
        wall.setGeometry(0, 0, 600, 400);
        wall.show();
        wall.HandleWebRequest("SetMask", 1, false,
            QJsonObject { { "left", 10 }, { "top", 10 }, { "width", 100 }, { "height", 50 }, { "show", true },
                { "name", "dialog" }, { "shade", true } });
        QVERIFY(wall.HasMask());
        QVERIFY(!wall.PendingMaskRegion().contains(QPoint(50, 30)));
        wall.ClearMask();
        QVERIFY(!wall.HasMask());
        QVERIFY(wall.isHidden());
    }

    void tourConfigurationWaitsForTheLastChange()
    {
        VideoWallWidget wall;
        wall.ScheduleCircleConfigUpdate();
        QVERIFY(wall.CircleConfigTimer()->isActive());
        QVERIFY(wall.CircleConfigTimer()->isSingleShot());
        QCOMPARE(wall.CircleConfigTimer()->interval(), 600);
        wall.SetCircleDisplayEnabled(true);
        QVERIFY(wall.IsCircleDisplayEnabled());
    }
};

QTEST_MAIN(TestVideoWall)
#include "test_video_wall.moc"
