/*
 * Exercises message boxes, the joining of files and the toast notifications, using the simulator's
 * records to see what was shown. Scripted answers, recorded boxes and the notification service
 * outlive a single test, so the slots depend on each other's clean-up. Qt runs them in the order
 * of declaration: the first puts the default answer back before the second shows a real box, and
 * the last closes the toast that an earlier one leaves open.
 */
#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class TestVogGui : public QObject
{
    Q_OBJECT
private slots:
    void scriptedAnswersAreUsedInOrderThenTheDefault()
    {
        VogGUI::sim::ClearShownBoxes();
        // The two queued answers serve the first two calls: Cancel comes back as 8192, then Ok as
        // 1024. The third call finds the queue empty and gets the default, again 1024.
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Cancel);
        VogGUI::sim::QueueMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        VogGUI::sim::SetDefaultMessageBoxAnswer(VogGUI::VogMessageBox::Ok);
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Prompt", "sure?", 1024 | 8192), 8192);
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Prompt", "again?", 1024 | 8192), 1024);
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Notice", "done", 1024), 1024);
        // Without this the Ok default would also answer the next test, which needs a box on
        // screen.
        VogGUI::sim::SetDefaultMessageBoxAnswer(0);
        const auto boxes = VogGUI::sim::ShownBoxes();
        QCOMPARE(boxes.size(), 3);
        QCOMPARE(boxes[0].text, QString("sure?"));
        // The whole button mask is recorded, not the button chosen: 1024 | 8192 is 9216.
        QCOMPARE(boxes[0].buttons, 1024 | 8192);
        QCOMPARE(boxes[2].title, QString("Notice"));
    }

    void realBoxReturnsThePressedButton()
    {
        // No scripted answer: the box is shown for real and answered by clicking.
        QTimer::singleShot(0, [] {
            // This runs in the event loop that ShowInformation spins while it waits, so the timer
            // must be armed before that call. Armed afterwards, nothing would press the button and
            // the call would not return.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "VogMessageBox" && w->isVisible()) {
                    QCOMPARE(w->findChild<QLabel *>("messageText")->text(), QString("exit?"));
                    w->findChild<QPushButton *>("cancelButton")->click();
                }
            }
        });
        QCOMPARE(VogGUI::VogMessageBox::ShowInformation(nullptr, "Prompt", "exit?", 1024 | 8192), 8192);
    }

    void readAllJoinsFilesInListOrder()
    {
        QTemporaryDir dir;
        for (const auto &pair : {qMakePair(QString("b.css"), QByteArray("B")), qMakePair(QString("a.css"), QByteArray("A"))}) {
            // The file object closes at the end of each pass, which flushes its byte to disk
            // before ReadAll opens the file.
            QFile f(dir.filePath(pair.first));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pair.second);
        }
        // Sorted names would give "AB"; "BA" shows that the list's order counts. The missing name
        // adds nothing and does not stop the files after it.
        QCOMPARE(VogGUI::VogFile::ReadAll({"b.css", "missing.css", "a.css"}, dir.path()), QByteArray("BA"));
    }

    void toastsAreRecordedAndClosedOnQuit()
    {
        auto *notify = VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance();
        VogGUI::sim::ClearNotifications();
        notify->SetMessageNotifyTitle("Notice");
        notify->AddTextNotification("saved");
        notify->AddLinkTextNotification("new alarm", "{42}");
        const auto list = VogGUI::sim::Notifications();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[1].second, QString("{42}"));
        QSignalSpy clicked(notify, &VogGUI::VogMessageNotify::sgnClickTextLink);
        QLabel *link = nullptr;
        // Both toasts share one object name, so the link toast is told apart by its payload, which
        // appears in the label's text.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "VogMessageNotifyToast" && w->isVisible()) {
                auto *label = w->findChild<QLabel *>("toastText");
                if (label && label->text().contains("{42}"))
                    link = label;
            }
        }
        QVERIFY(link);
        // Emitting the label's signal stands in for a mouse click on the link, whose position
        // depends on the font.
        emit link->linkActivated("{42}");
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked[0][0].toString(), QString("{42}"));
        // Hidden toasts count as well, so zero after CloseToasts means the widgets are gone at
        // once, not merely out of sight.
        auto toastCount = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                n += w->objectName() == "VogMessageNotifyToast" ? 1 : 0;
            return n;
        };
        QVERIFY(toastCount() > 0);
        notify->CloseToasts();
        QCOMPARE(toastCount(), 0);
        // One toast stays on screen: the process must still end cleanly after the application
        // object is gone, since the service is a process-wide object.
        notify->AddTextNotification("left open at exit");
    }

    // A floating window of the application in the screen's bottom-right corner (where the alarm
    // ball sits) and the toasts that come meanwhile: neither hides the other, nor one toast another.
    void toastsRiseAboveFloatingWindowsInTheCorner()
    {
        auto *notify = VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance();
        // Removes the toast left open by the previous test, which would otherwise make three below
        // instead of two.
        notify->CloseToasts();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget ball(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
        // On a 1920 by 1080 area at the origin, right() is 1919 and bottom() 1079, so the ball
        // starts at 1685, 994 and covers x 1685 to 1898 and y 994 to 1058.
        ball.setGeometry(area.right() - 20 - 214, area.bottom() - 20 - 65, 214, 65);
        ball.show();
        // The ball must be on screen before the first toast is placed, or there is nothing to
        // avoid.
        QVERIFY(QTest::qWaitForWindowExposed(&ball));

        notify->AddTextNotification("first");
        notify->AddTextNotification("second");
        QList<QWidget *> toasts;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "VogMessageNotifyToast" && w->isVisible())
                toasts << w;
        }
        // A failed comparison leaves the test here, so the indexing of both toasts below stays in
        // range.
        QCOMPARE(toasts.size(), 2);
        for (QWidget *toast : toasts) {
            QVERIFY2(!toast->frameGeometry().intersects(ball.frameGeometry()),
                qPrintable(QStringLiteral("toast at %1,%2 over the ball at %3,%4")
                               .arg(toast->x())
                               .arg(toast->y())
                               .arg(ball.x())
                               .arg(ball.y())));
            // Moving out of the ball's way must not push a toast off the usable screen.
            QVERIFY(area.contains(toast->frameGeometry()));
        }
        QVERIFY(!toasts[0]->frameGeometry().intersects(toasts[1]->frameGeometry()));
        notify->CloseToasts();
    }
};

QTEST_MAIN(TestVogGui)
#include "test_voggui.moc"
