// The widget kit in the real main window, on a copy of the skin the program ships: the kit finds
// the shipped loading picture and button style sheet where it looks for them, and a waiting
// dialog over the window blocks it until its time-out ends the wait.

#include "BrisvaneTestAccess.h"
#include "PageWindowFixture.h"
#include "ScriptedWebPage.h"
#include "TempProgramFolder.h"

#include "ClientStartup.h"
#include "CommonModule/LocalConfig.h"
#include "UICommonModule/SkinFiles.h"
#include "UICommonModule/VogImpPushButton.h"
#include "UICommonModule/WaitingWidget.h"
#include "VogGUI/VogGlobal.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestKitWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        QVERIFY(m_folder->installSkin(NIMBREL_SHIPPED_DIR "/Skin"));
        m_folder->writeFile("Devices.json", R"({"devices":[]})");
        m_page.reset(new ScriptedWebPage(QString(), "main"));
        pagewindow::WriteSettings(
            *m_folder, *m_page, m_folder->filePath("Devices.json").toStdString(), "NimbrelWidgetKitTest");
        // As start-up does: the kit's skin is the deployment settings' one.
        ClientStartup::LoadLanguageAndSkin(*LocalConfig::Instance());
        QVERIFY(pagewindow::StartWindow(m_window, *m_page));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_page.reset();
        m_folder.reset();
    }

    void shippedKitFilesAreWhereTheKitLooks()
    {
        QCOMPARE(VogGUI::GetSkinVersion(), LocalConfig::Instance()->GetSkinPath());
        const QString loading = UICommonMdl::GetSkinFilePath("TV-Matrix", "loading.gif");
        QVERIFY2(QFileInfo(loading).isFile(), qPrintable(loading));
        QCOMPARE(
            QFileInfo(loading).canonicalFilePath(), QFileInfo(WaitingWidget::LoadingPicturePath()).canonicalFilePath());

        UICommonMdl::VogImpPushButton button("OK", m_window.get());
        QVERIFY(button.styleSheet().contains("UICommonMdl--VogImpPushButton"));
        button.resize(100, 30);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The sheet's own blue (within the style's shading), not the kit's plain button.
        const QColor face = button.grab().toImage().pixelColor(50, 15);
        QVERIFY2(qAbs(face.red() - 0x2b) <= 8 && qAbs(face.green() - 0x58) <= 8 && qAbs(face.blue() - 0xf9) <= 8,
            qPrintable(face.name()));
    }

    void waitingDialogOverTheWindowEndsByItsTimeOut()
    {
        WaitingWidget waiting(m_window.get());
        QVERIFY(!waiting.IsShowingSpinner());
        QCOMPARE(waiting.size(), QImage(WaitingWidget::LoadingPicturePath()).size());
        QSignalSpy ended(&waiting, &WaitingWidget::sgnUnNormalExit);
        waiting.SetTimeout(1);
        waiting.StartWaiting();
        QVERIFY(QTest::qWaitForWindowExposed(&waiting));
        QCOMPARE(QApplication::activeModalWidget(), &waiting);
        // Over the middle of the window it waits on.
        QVERIFY(m_window->frameGeometry().contains(waiting.frameGeometry().center()));
        QVERIFY(ended.wait(5000));
        QVERIFY(!waiting.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedWebPage> m_page;
    std::unique_ptr<Brisvane> m_window;
};

QTEST_MAIN(TestKitWindow)
#include "test_kit_window.moc"
