#include "Browser/CBrowser.h"
#include "Browser/QLocalWeb.h"
#include "Browser/VersionWidget.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/VogGlobal.h"
#include "WebPageScripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>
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

    // The statement the build delivers beside the program, as the about page opens it: it names
    // every library of the client's own links with the notice and the licences of its package.
    void shippedStatementNamesTheLibraries()
    {
        QFile shipped(QStringLiteral(NIMBREL_SHIPPED_STATEMENT));
        QVERIFY2(shipped.open(QIODevice::ReadOnly), "the build put no statement beside the program");
        m_folder->writeFile("OpenSourceStatement.html", shipped.readAll());
        VersionWidget page;
        page.OnOpenSourceClick();
        QWebEnginePage *view = page.GetOpenSourceView()->GetBrowser()->page();
        // The title comes as the head is read, the licence texts at the end of a long page.
        QVERIFY2(WaitForJavaScript(
                     view, "document.title === 'Open source statement' && document.readyState === 'complete'", 30000),
            qPrintable(view->url().toString() + " " + view->title()));

        // Each entry: the libraries it covers, the length of its notice, its licences, and whether
        // every licence text it points to is on the page.
        const QJsonArray entries = QJsonDocument::fromJson(
            EvaluateJavaScript(view,
                "JSON.stringify(Array.from(document.querySelectorAll('section.package')).map(s => ({"
                "libraries: s.dataset.libraries.split(' '),"
                "notice: s.querySelector('pre.notice').textContent.length,"
                "licences: s.querySelector('.licences').textContent,"
                "linked: Array.from(s.querySelectorAll('a[href^=\"#licence-\"]')).every("
                "a => !!document.getElementById(a.getAttribute('href').slice(1)))})))")
                .toString()
                .toUtf8())
                                       .array();
        QStringList covered;
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            const QString libraries = entry.value("libraries").toVariant().toStringList().join(' ');
            QVERIFY2(entry.value("notice").toInt() > 200, qPrintable("no notice for " + libraries));
            QVERIFY2(!entry.value("licences").toString().isEmpty(), qPrintable("no licences for " + libraries));
            QVERIFY2(entry.value("linked").toBool(), qPrintable("a licence text missing for " + libraries));
            covered << entry.value("libraries").toVariant().toStringList();
        }
        // What the client's libraries, its updater and its plug-ins link (their CMake files).
        for (const char *library : { "libQt5Core.so", "libQt5Gui.so", "libQt5Widgets.so", "libQt5Network.so",
                 "libQt5WebEngineWidgets.so", "libQt5WebChannel.so", "libQt5WebSockets.so", "libQt5TextToSpeech.so",
                 "libQt5X11Extras.so", "libQt5Svg.so", "libavformat.so", "libavcodec.so", "libavutil.so",
                 "libswscale.so", "libswresample.so", "libcrypto.so", "libcurl.so", "libjsoncpp.so", "libpugixml.so",
                 "libquazip5.so", "libasound.so", "libX11.so", "libxcb.so" }) {
            const QString name = QString::fromLatin1(library);
            QVERIFY2(
                std::any_of(covered.cbegin(), covered.cend(), [&](const QString &c) { return c.startsWith(name); }),
                qPrintable(name + " is not in the statement: " + covered.join(' ')));
        }
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
};

QTEST_MAIN(TestOpenSourceStatement)
#include "test_open_source_statement.moc"
