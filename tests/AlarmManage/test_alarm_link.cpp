/*
 * Drives QAlarmLinkDlg through its public calls and its buttons, without a media library or a real
 * web page behind it. Each test builds a new dialog, so no state passes between tests. Widgets are
 * found by object name, so renaming a button in the dialog breaks these tests. The alarm id goes
 * in with SetAlarmLinkDlgInfo and comes back through a signal, which a spy records.
 */
#include "AlarmManage/AlarmLink/QAlarmLinkDlg.h"
#include "Fluxar/IFluxar.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

class TestAlarmLink : public QObject
{
    Q_OBJECT
private slots:
    void hostObjectsNeedBoth()
    {
        QAlarmLinkDlg dialog;
        // Not a real object, just a non-null value to compare. It must not be dereferenced, and
        // the dialog is expected to keep neither pointer when one of them is null.
        auto *fakeLibrary = reinterpret_cast<Fluxar::IFluxar *>(0x1);
        dialog.SetHostObjects(nullptr, fakeLibrary);
        QCOMPARE(dialog.MediaLibrary(), nullptr);
        QCOMPARE(dialog.MainPage(), nullptr);
    }

    void linkPagesCheckTheirButton_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("checked");
        QTest::newRow("live") << 0 << "VideoBtn";
        QTest::newRow("records") << 1 << "RecordBtn";
        QTest::newRow("pictures") << 2 << "PicBtn";
    }
    void linkPagesCheckTheirButton()
    {
        QFETCH(int, page);
        QFETCH(QString, checked);
        QAlarmLinkDlg dialog;
        // Leaves page 0 first, so that the "live" row has to make a real switch.
        dialog.SwitchLinkPage(2);
        dialog.SwitchLinkPage(page);
        QCOMPARE(dialog.CurrentLinkPage(), page);
        for (const char *name : { "VideoBtn", "RecordBtn", "PicBtn" })
            QCOMPARE(dialog.findChild<QPushButton *>(name)->isChecked(), checked == name);
        dialog.SwitchLinkPage(3); // not a page
        QCOMPARE(dialog.CurrentLinkPage(), page);
    }

    void navigationButtonsSwitchPages()
    {
        QAlarmLinkDlg dialog;
        QTest::mouseClick(dialog.findChild<QPushButton *>("RecordBtn"), Qt::LeftButton);
        QCOMPARE(dialog.CurrentLinkPage(), 1);
    }

    // The id as the page sent it, text or number.
    void dealtAlarmReportsItsMessageId_data()
    {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("reported");
        QTest::newRow("text") << QJsonValue("A7") << "A7";
        QTest::newRow("number") << QJsonValue(123) << "123";
        // Too large for a 32-bit int, and default number formatting would give 1.23457e+12, so all
        // digits must survive.
        QTest::newRow("large number") << QJsonValue(double(1234567890123)) << "1234567890123";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "";
        QTest::newRow("neither") << QJsonValue(true) << "";
    }
    void dealtAlarmReportsItsMessageId()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(QString, reported);
        QAlarmLinkDlg dialog;
        QSignalSpy dealt(&dialog, &QAlarmLinkDlg::sgnAlarmMessageDealed);
        QJsonObject alarm { { "videos", QJsonArray() } };
        if (!sent.isUndefined())
            alarm.insert("messageId", sent);
        dialog.SetAlarmLinkDlgInfo(alarm);
        dialog.OnGetCloseSound();
        QCOMPARE(dealt.at(0).at(0).toString(), reported);
        dialog.close(); // closing resets the alarm
        dialog.OnGetCloseSound();
        // A second report still goes out after closing, but with an empty id.
        QCOMPARE(dealt.at(1).at(0).toString(), QString());
    }

    void ownPageCalls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("closes");
        QTest::newRow("close") << R"({"method":"CloseAlarmWebDlg","id":1,"async":false,"params":{}})" << true;
        QTest::newRow("other method") << R"({"method":"Other","id":1,"async":false,"params":{}})" << false;
        // Differs from the closing row only by the absent params key.
        QTest::newRow("no params") << R"({"method":"CloseAlarmWebDlg","id":1,"async":false})" << false;
        QTest::newRow("not an object") << R"(["CloseAlarmWebDlg"])" << false;
        QTest::newRow("not JSON") << "{method" << false;
    }
    void ownPageCalls()
    {
        QFETCH(QString, text);
        QFETCH(bool, closes);
        QAlarmLinkDlg dialog;
        // The dialog must be visible first, or rows that expect closing would pass without the
        // call doing anything.
        dialog.ShowStayTopList();
        QVERIFY(dialog.isVisible());
        dialog.OnRPCcall(nullptr, text);
        QCOMPARE(!dialog.isVisible(), closes);
    }

    void showModeIsKeptForThePage()
    {
        QAlarmLinkDlg dialog;
        dialog.SetShowMode(1);
        QCOMPARE(dialog.ShowMode(), 1);
        dialog.SetMaxSize(900, 600);
        // The widget limit is 20 less each way than the size given, while MaxSize() returns 900 x
        // 600 unchanged.
        QCOMPARE(dialog.maximumSize(), QSize(880, 580));
        QCOMPARE(dialog.MaxSize(), QSize(900, 600));
    }
};

QTEST_MAIN(TestAlarmLink)
#include "test_alarm_link.moc"
