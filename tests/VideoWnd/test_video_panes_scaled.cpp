// A video view at a fractional scale factor (125 %, this program's environment), on an X server of
// its own: the window system puts each pane's native surface on whole pixels of its own, the
// widgets around it are painted on others. Nothing of the window beneath the view may show between
// them, also where the surfaces got their windows while the view was hidden (a tab not yet opened)
// and their players draw them from the start.

#include "Fluxar/Fluxar.h"
#include "Fluxar/Sim.h"
#include "SplitLayoutFixture.h"
#include "TempProgramFolder.h"
#include "VideoWnd/PlayWnd.h"
#include "VideoWnd/VideoManager.h"
#include "X11Probe.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

namespace {

const QRgb kBeneath = qRgb(255, 255, 255);

// The pixels of the view's pane area (server pixels, a pixel in from its edge) that show the window
// beneath, outside every surface's own window; the first of them described.
int BeneathShows(VideoManager &view, const QVector<QRect> &surfaces, QString *first)
{
    const qreal scale = view.devicePixelRatioF();
    const QRectF area = view.GetVideoAreaRect(true).translated(view.mapToGlobal(QPoint(0, 0)));
    const QRect pixels(QPoint(int(std::ceil(area.left() * scale)) + 1, int(std::ceil(area.top() * scale)) + 1),
        QPoint(int(std::floor(area.right() * scale)) - 1, int(std::floor(area.bottom() * scale)) - 1));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (screen.pixel(x, y) != kBeneath)
                continue;
            bool inSurface = false;
            for (const QRect &surface : surfaces)
                inSurface = inSurface || surface.contains(x, y);
            if (inSurface)
                continue;
            if (count++ == 0)
                *first = QString("(%1, %2)").arg(x).arg(y);
        }
    }
    return count;
}

} // namespace

class TestVideoPanesScaled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs an X server");
        const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
        if (scale == std::floor(scale))
            QSKIP("needs a fractional scale factor");
        m_folder.reset(new TempProgramFolder());
        splittest::InstallStandardLayouts();
        Fluxar::sim::Reset();
        m_library = Fluxar::IFluxar::GetInstance();
        m_library->InitApi("", 0, "", false);
    }

    void cleanupTestCase() { Fluxar::sim::Reset(); }

    void windowBeneathNeverShowsBesideThePanes_data()
    {
        QTest::addColumn<int>("panes");
        QTest::newRow("8") << 8;
        QTest::newRow("16") << 16;
    }

    void windowBeneathNeverShowsBesideThePanes()
    {
        QFETCH(int, panes);
        // As in the main window: a light page, and the view in a native container above it.
        QWidget page;
        page.setGeometry(120, 80, 1280, 800);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, QColor(kBeneath));
        page.setPalette(palette);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget central(&page);
        central.setGeometry(4, 4, 1272, 792);
        central.winId();
        central.show();
        VideoManager view(&central, nullptr, 1);
        view.winId();
        view.SetMediaLibrary(m_library, 0);
        view.CreatePlayWnds(panes, false);
        view.setGeometry(206, 60, 1066, 732);
        view.SetSplit(4, true);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.hide();

        // The tab opens again with every pane's stream playing: their players draw the surfaces,
        // Qt does not.
        view.SetSplit(panes, true);
        X11Probe x11;
        QVector<unsigned long> windows;
        for (int pane = 0; pane < panes; ++pane) {
            windows << (unsigned long)view.GetPlayWnd(pane)->GetHwnd();
            view.GetPlayWnd(pane)->SetVideoUpdatesEnabled(false);
        }
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVector<QRect> surfaces;
        for (unsigned long window : windows)
            surfaces << x11.ScreenRect(window);

        QString first;
        int shown = -1;
        QTRY_VERIFY2_WITH_TIMEOUT((shown = BeneathShows(view, surfaces, &first)) == 0,
            qPrintable(QString("%1 pixels of the page show beside the panes, the first at %2").arg(shown).arg(first)),
            10000);
        view.ReleaseMediaLibrary();
    }

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    Fluxar::IFluxar *m_library = nullptr;
};

QTEST_MAIN(TestVideoPanesScaled)
#include "test_video_panes_scaled.moc"
