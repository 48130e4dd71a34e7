// The kit's notices naming a saved file, and the style-sheet rule of the current skin.

#include "VogGUI/Sim.h"
#include "VogGUI/VogGui.h"
#include "VogGUI/VogSkin.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

class TestVogGuiNotices : public QObject
{
    Q_OBJECT
private slots:
    void fileNoticesAreRecordedAndShowTheirPathAsText()
    {
        VogGUI::sim::ClearNotifications();
        VogGUI::VogMessageNotify notify;
        // The tags would vanish from view if the path were rendered as rich text, and the space
        // must survive too.
        const QString snapshot = "/data/snap/<b>shop</b> 1.jpg";
        notify.AddFileNotification("Snapshot saved", snapshot);
        notify.AddRecordNotification("Recording saved", "/data/rec/cam 1.mp4");
        const auto notices = VogGUI::sim::FileNotifications();
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[0].kind, QString("file"));
        QCOMPARE(notices[0].text, QString("Snapshot saved"));
        QCOMPARE(notices[0].path, snapshot);
        QCOMPARE(notices[1].kind, QString("record"));
        QCOMPARE(notices[1].path, QString("/data/rec/cam 1.mp4"));
        // File notices and text toasts are kept in separate records.
        QVERIFY(VogGUI::sim::Notifications().isEmpty()); // not counted as text toasts

        QLabel *shown = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QLabel *label : top->findChildren<QLabel *>("toastFile")) {
                // QLabel::text() returns the string as it was set, whatever the format, so this
                // match alone does not prove that the tags are displayed; the format is checked
                // separately.
                if (label->text() == snapshot)
                    shown = label;
            }
        }
        QVERIFY(shown);
        QCOMPARE(shown->textFormat(), Qt::PlainText); // a file name is never read as markup
        notify.CloseToasts();
        VogGUI::sim::ClearNotifications();
        QVERIFY(VogGUI::sim::FileNotifications().isEmpty());
    }

    void styleSheetIsTheObjectNamesFileInTheCurrentSkin()
    {
        QTemporaryDir folder;
        // The skin folder is resolved against the current directory, which belongs to the whole
        // process. It is put back at the end, before the temporary folder is deleted on leaving
        // the scope.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        VogGUI::SetSkinVersion("Plain");
        QVERIFY(QDir().mkpath("Skin/Plain"));
        QFile sheet("Skin/Plain/VideoPlayBtn.qss");
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // The lone byte 0xE9 is "é" in Latin-1 but not valid UTF-8, so the comparison below fails
        // if the sheet is decoded strictly as UTF-8.
        sheet.write("QWidget#VideoPlayBtn{color:\xe9;}");
        sheet.close();

        QCOMPARE(VogGUI::GetSkinFolder(), QDir::currentPath() + "/Skin/Plain");
        QCOMPARE(VogGUI::GetSkinFile("loading.gif"), QDir::currentPath() + "/Skin/Plain/loading.gif");
        QCOMPARE(VogGUI::ReadSkinStyleSheet("VideoPlayBtn"), QString::fromLatin1("QWidget#VideoPlayBtn{color:\xe9;}"));
        QVERIFY(VogGUI::ReadSkinStyleSheet("Missing").isEmpty());
        QVERIFY(VogGUI::ReadSkinStyleSheet(QString()).isEmpty());
        // The same name is now looked up under Skin/Other, which was never created, so a sheet
        // remembered from the former skin would show up here.
        VogGUI::SetSkinVersion("Other");
        QVERIFY(VogGUI::ReadSkinStyleSheet("VideoPlayBtn").isEmpty());
        QDir::setCurrent(previous);
    }
};

QTEST_MAIN(TestVogGuiNotices)
#include "test_voggui_notices.moc"
