#include "Browser/CBrowser.h"
#include "Browser/QLocalWeb.h"
#include "Browser/VersionWidget.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/VogGlobal.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

// The about page's open-source statement: a local file in a page view of its own.
class TestOpenSourceStatement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TempProgramFolder>();
        VogGUI::SetSkinVersion("NimbrelBase");
    }
    void cleanupTestCase() { m_folder.reset(); }

    void statementOpensInItsOwnDialog()
    {
        m_folder->writeFile("OpenSourceStatement.html",
            "<html><head><title>Open source statement</title></head><body>Licences</body></html>");
        VersionWidget page;
        page.show();
        QTest::mouseClick(page.findChild<QPushButton *>("OpenSource"), Qt::LeftButton);

        VogGUI::VogDialog *dialog = page.GetOpenSourceDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());
        QCOMPARE(dialog->Title(), QString("OpenSource"));
        QCOMPARE(dialog->size(), QSize(780, 500));
        QLocalWeb *web = page.GetOpenSourceView();
        QCOMPARE(web->size(), QSize(780, 500));
        CBrowser *view = web->GetBrowser();
        QTRY_COMPARE_WITH_TIMEOUT(view->title(), QString("Open source statement"), 30000);
        QCOMPARE(view->url(), QUrl::fromLocalFile(m_folder->filePath("OpenSourceStatement.html")));

        // Closing and clicking again shows the same dialog.
        dialog->hide();
        QTest::mouseClick(page.findChild<QPushButton *>("OpenSource"), Qt::LeftButton);
        QCOMPARE(page.GetOpenSourceDialog(), dialog);
        QVERIFY(dialog->isVisible());
    }

    void missingStatementStillOpensTheDialog()
    {
        QFile::remove(m_folder->filePath("OpenSourceStatement.html"));
        VersionWidget page;
        page.OnOpenSourceClick();
        QVERIFY(page.GetOpenSourceDialog()->isVisible());
        QSignalSpy loaded(page.GetOpenSourceView()->GetBrowser(), &QWebEngineView::loadFinished);
        QVERIFY(loaded.count() > 0 || loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), false);
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestOpenSourceStatement)
#include "test_open_source_statement.moc"
