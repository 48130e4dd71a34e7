/*
 * Tests mask handling on widgets: pop-ups cut holes into a widget's mask at once, while closing
 * them restores the widget after a delay. A probe subclass counts and timestamps mask changes, and
 * the tests compare those records and the resulting region with the expected ones. Other tests
 * drive a shadow layer that shows while a shaded pop-up is open, a cover that accepts mouse
 * presses, and a busy indicator that plays a skin's GIF. Every test gets a fresh 400 x 300 window
 * and probe, and the delayed cases depend on the event loop running.
 */
#include "CommonModule/WindowMaskRegion.h"
#include "PublicManager/QCustomWidget.h"
#include "PublicManager/QMaskWidget.h"
#include "PublicManager/QShadowWidget.h"
#include "PublicManager/WaitLoadWidget.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogGui.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QtTest>

namespace {

// Counts how often the mask was applied and removed, and when.
class ProbeWidget : public QCustomWidget
{
public:
    using QCustomWidget::QCustomWidget;

    // The base call comes first, so the mask is already in place when the counter changes. Tests
    // can therefore wait on the counter and compare the mask straight after. The clock must be
    // running by then, which init() sees to.
    void UpdateMask() override
    {
        QCustomWidget::UpdateMask();
        ++updates;
        lastUpdateMs = clock.elapsed();
    }
    void RemoveMask() override
    {
        QCustomWidget::RemoveMask();
        ++removes;
        lastRemoveMs = clock.elapsed();
    }

    // What a video view does with a page's "SetMask".
    void PageSetMask(const QRect &rect, const QString &name, bool show)
    {
        // The hole set lives in the probe's own regions member, so holes from earlier calls
        // persist and are found again by name.
        ApplyMaskRequest(regions, rect, name, show, false, 0);
    }

    WindowMaskRegion regions;
    QElapsedTimer clock;
    int updates = 0;
    int removes = 0;
    qint64 lastUpdateMs = -1;
    qint64 lastRemoveMs = -1;
};

// Lets the event loop run until a timer that outlasts every mask delay has fired.
void RunPastMaskDelays()
{
    // The timer runs for 2 x 300 = 600 ms, longer than both the 300 ms cut delay and the 180 ms
    // clear delay. Anything pending at the call has had its chance to fire on return, so a test
    // can then check that something did not happen.
    bool passed = false;
    QTimer::singleShot(2 * QCustomWidget::kSetMaskDelayMs, [&passed] { passed = true; });
    QTRY_VERIFY_WITH_TIMEOUT(passed, 10000);
}

} // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each one. The
// slot ending in _data supplies the rows for the slot of the same name without that suffix.
class CustomWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void immediateMaskAppliesAtOnce();
    void delayedMaskAppliesAfter300Ms();
    void clearRemovesTheMaskAfter180Ms();
    void popUpsCutHolesAndTheLastCloseClears();
    void popUpReopenedBeforeTheClearKeepsItsHole();
    void delayedCutDoesNotReturnAfterTheLastClose();
    void refreshKeepsAHiddenWidgetHidden();

    void shadowLayerFollowsTheShadedPopUps();
    void shadowLayerStyleSheet_data();
    void shadowLayerStyleSheet();

    void maskCoverSwallowsPresses();

    void busyIndicatorAnimatesTheSkinsGif();
    void busyIndicatorWithoutItsGifStaysEmpty();

private:
    QWidget *m_window = nullptr;
    // Child of m_window, which deletes it; never delete it separately.
    ProbeWidget *m_probe = nullptr;
};

void CustomWidgetTest::init()
{
    m_window = new QWidget;
    m_window->resize(400, 300);
    m_probe = new ProbeWidget(m_window);
    m_probe->setGeometry(0, 0, 400, 300);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Started after the window is exposed, so the time spent showing it does not count towards the
    // measured delays.
    m_probe->clock.start();
}

void CustomWidgetTest::cleanup()
{
    // Deleting the window also deletes the probe, so both pointers are reset together.
    delete m_window;
    m_window = nullptr;
    m_probe = nullptr;
}

void CustomWidgetTest::immediateMaskAppliesAtOnce()
{
    const QRegion region(10, 10, 100, 50);
    m_probe->SetMaskRegion(region, true);
    QCOMPARE(m_probe->updates, 1);
    QCOMPARE(m_probe->mask(), region);
    QVERIFY(m_probe->isVisible());
}

void CustomWidgetTest::delayedMaskAppliesAfter300Ms()
{
    const QRegion region(10, 10, 100, 50);
    m_probe->SetMaskRegion(region, false);
    // The requested region is readable as pending while the widget's real mask is still untouched.
    QCOMPARE(m_probe->PendingMaskRegion(), region);
    QCOMPARE(m_probe->updates, 0);
    QVERIFY(m_probe->mask().isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(m_probe->updates, 1, 10000);
    // The clock has run since init(), slightly before the request, so this is a lower bound on the
    // delay. The 10 ms of slack tolerates a timer firing a little early, and there is no tight
    // upper bound because a busy machine may be late.
    QVERIFY2(m_probe->lastUpdateMs >= QCustomWidget::kSetMaskDelayMs - 10,
        qPrintable(QString::number(m_probe->lastUpdateMs)));
    QCOMPARE(m_probe->mask(), region);
}

void CustomWidgetTest::clearRemovesTheMaskAfter180Ms()
{
    const QRegion region(10, 10, 100, 50);
    m_probe->SetMaskRegion(region, true);
    m_probe->clock.restart();
    m_probe->ClearMaskLater();
    QCOMPARE(m_probe->mask(), region);

    QTRY_COMPARE_WITH_TIMEOUT(m_probe->removes, 1, 10000);
    QVERIFY2(m_probe->lastRemoveMs >= QCustomWidget::kClearMaskDelayMs - 10,
        qPrintable(QString::number(m_probe->lastRemoveMs)));
    // An empty mask() means that no mask is set, so the whole widget shows, not that nothing does.
    QVERIFY(m_probe->mask().isEmpty());
    QVERIFY(m_probe->isVisible());
}

void CustomWidgetTest::popUpsCutHolesAndTheLastCloseClears()
{
    const QRegion full(0, 0, 400, 300);
    const QRect menu(10, 10, 50, 80);
    const QRect dialog(100, 50, 200, 150);

    m_probe->PageSetMask(menu, "menu", true);
    // The hole lies wholly inside the widget, so xor with the full area acts as subtraction. A
    // hole reaching past 400 x 300 would instead add its outer part to the expected region.
    QCOMPARE(m_probe->mask(), full.xored(QRegion(menu)));
    QVERIFY(!m_probe->mask().contains(QPoint(20, 20)));
    QVERIFY(m_probe->mask().contains(QPoint(350, 250)));

    m_probe->PageSetMask(dialog, "dialog", true);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(menu) + QRegion(dialog)));

    // The same name again moves its hole.
    const QRect movedMenu(10, 200, 50, 80);
    m_probe->PageSetMask(movedMenu, "menu", true);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(movedMenu) + QRegion(dialog)));

    // One of two closes: the smaller hole set follows 300 ms later.
    const int updatesBefore = m_probe->updates;
    m_probe->clock.restart();
    // A close is matched by name, so the rectangle can be empty.
    m_probe->PageSetMask(QRect(), "menu", false);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(movedMenu) + QRegion(dialog)));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->updates, updatesBefore + 1, 10000);
    QVERIFY(m_probe->lastUpdateMs >= QCustomWidget::kSetMaskDelayMs - 10);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(dialog)));

    // The last closes: the whole widget shows again 180 ms later.
    m_probe->clock.restart();
    m_probe->PageSetMask(QRect(), "dialog", false);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(dialog)));
    QTRY_COMPARE_WITH_TIMEOUT(m_probe->removes, 1, 10000);
    QVERIFY(m_probe->lastRemoveMs >= QCustomWidget::kClearMaskDelayMs - 10);
    QVERIFY(m_probe->mask().isEmpty());
    QVERIFY(!m_probe->regions.HasMask());
}

void CustomWidgetTest::popUpReopenedBeforeTheClearKeepsItsHole()
{
    const QRegion full(0, 0, 400, 300);
    const QRect menu(10, 10, 50, 80);
    m_probe->PageSetMask(menu, "menu", true);
    m_probe->PageSetMask(QRect(), "menu", false); // clear pending
    const QRect dropDown(200, 20, 60, 120);
    // Opened while the 180 ms clear is still pending. The new cut must cancel that clear, or the
    // mask would vanish with the drop-down still open.
    m_probe->PageSetMask(dropDown, "dropDown", true);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(dropDown)));

    RunPastMaskDelays();
    QCOMPARE(m_probe->removes, 0);
    QCOMPARE(m_probe->mask(), full.xored(QRegion(dropDown)));
}

void CustomWidgetTest::delayedCutDoesNotReturnAfterTheLastClose()
{
    m_probe->PageSetMask(QRect(10, 10, 50, 80), "menu", true);
    m_probe->PageSetMask(QRect(100, 50, 200, 150), "dialog", true);
    m_probe->PageSetMask(QRect(), "menu", false); // smaller hole set pending for 300 ms
    m_probe->PageSetMask(QRect(), "dialog", false); // then nothing is left
    // Taken after both closes, so the two immediate cuts are already counted and any further
    // update would be the stale 300 ms one.
    const int updatesBefore = m_probe->updates;

    QTRY_COMPARE_WITH_TIMEOUT(m_probe->removes, 1, 10000);
    // The clear comes at 180 ms, before the older cut would fire at 300 ms, so the test has to
    // wait on past that point.
    RunPastMaskDelays();
    QCOMPARE(m_probe->updates, updatesBefore);
    QVERIFY(m_probe->mask().isEmpty());
}

void CustomWidgetTest::refreshKeepsAHiddenWidgetHidden()
{
    m_probe->hide();
    m_probe->SetMaskRegion(QRegion(0, 0, 10, 10), true);
    QCOMPARE(m_probe->updates, 1);
    // isHidden() reports the widget's own hidden state, so it would reveal a mask refresh that
    // showed the widget again.
    QVERIFY(m_probe->isHidden());
    m_probe->RemoveMask();
    QVERIFY(m_probe->isHidden());
}

void CustomWidgetTest::shadowLayerFollowsTheShadedPopUps()
{
    // Lives on the stack with m_window as parent. It is destroyed when the test returns, before
    // cleanup() deletes the window, so it is not deleted twice.
    QShadowWidget layer(125, m_window);
    QVERIFY(layer.windowFlags() & Qt::Tool);
    QVERIFY(layer.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(layer.testAttribute(Qt::WA_TranslucentBackground));
    layer.resize(400, 300);
    QVERIFY(!layer.isVisible());
    QVERIFY(!layer.IsShade());

    const QRegion full(0, 0, 400, 300);
    const QRect shaded(50, 50, 100, 100);
    const QRect plain(250, 50, 100, 100);
    layer.SetMask(shaded, "dialog", true, true, 0);
    QVERIFY(layer.IsShade());
    QVERIFY(layer.isVisible());
    QCOMPARE(layer.mask(), full.xored(QRegion(shaded)));

    // An unshaded pop-up cuts its hole too, but does not count towards IsShade().
    layer.SetMask(plain, "menu", true, false, 0);
    QVERIFY(layer.isVisible());
    QCOMPARE(layer.mask(), full.xored(QRegion(shaded) + QRegion(plain)));

    // The shaded pop-up closes: the layer hides at the next mask update, 300 ms later.
    layer.SetMask(QRect(), "dialog", false, false, 0);
    QVERIFY(!layer.IsShade());
    // IsShade() changes at once, while visibility waits for the delayed mask update.
    QVERIFY(layer.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!layer.isVisible(), 10000);
    QCOMPARE(layer.mask(), full.xored(QRegion(plain)));

    // Shade again, then everything closes: mask cleared, layer hidden, its set emptied.
    layer.SetMask(shaded, "dialog", true, true, 0);
    QVERIFY(layer.isVisible());
    layer.SetMask(QRect(), "dialog", false, false, 0);
    layer.SetMask(QRect(), "menu", false, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(layer.mask().isEmpty(), 10000);
    QVERIFY(!layer.isVisible());
}

void CustomWidgetTest::shadowLayerStyleSheet_data()
{
    QTest::addColumn<double>("alpha");
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("views' alpha") << 125.0 << "QWidget{background-color: rgba(0, 0, 0, 125);}";
    // 62.5 rounds up to 63, and in the next row 300 is capped at 255.
    QTest::newRow("fraction rounds") << 62.5 << "QWidget{background-color: rgba(0, 0, 0, 63);}";
    QTest::newRow("above range") << 300.0 << "QWidget{background-color: rgba(0, 0, 0, 255);}";
}

void CustomWidgetTest::shadowLayerStyleSheet()
{
    QFETCH(double, alpha);
    QFETCH(QString, styleSheet);
    QShadowWidget layer(alpha);
    QCOMPARE(layer.styleSheet(), styleSheet);
    // The style sheet must parse: the layer's background is then black with that alpha.
    layer.ensurePolished();
    const QColor colour = layer.palette().color(QPalette::Window);
    // The mask drops the top byte, which holds alpha, so this compares red, green and blue with
    // black.
    QCOMPARE(colour.rgb() & 0xffffff, 0u);
    QCOMPARE(colour.alpha(), qBound(0, qRound(alpha), 255));
}

void CustomWidgetTest::maskCoverSwallowsPresses()
{
    QMaskWidget cover(m_window);
    QCOMPARE(cover.objectName(), QString("QMaskWidget"));
    QCOMPARE(cover.size(), QSize(400, 300));
    QCOMPARE(cover.styleSheet(), QString("QWidget{background-color:rgba(0,0,0,50%);}"));
    QVERIFY(cover.windowFlags() & Qt::Tool);
    cover.show();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt creates mouse events already accepted. Ignoring it first means that the final check
    // passes because the cover accepted the press.
    press.ignore();
    QApplication::sendEvent(&cover, &press);
    QVERIFY(press.isAccepted());
}

void CustomWidgetTest::busyIndicatorAnimatesTheSkinsGif()
{
    TempProgramFolder folder;
    QFile gif(NIMBREL_SKIN_DIR "/NimbrelBase/startLoading.gif");
    QVERIFY(gif.open(QIODevice::ReadOnly));
    // The GIF and the skin name must be in place before the indicator is built, since its movie is
    // checked right after construction with a path relative to the working directory.
    folder.writeFile("Skin/NimbrelBase/startLoading.gif", gif.readAll());
    VogGUI::SetSkinVersion("NimbrelBase");

    WaitLoadWidget indicator(m_window);
    QCOMPARE(indicator.objectName(), QString("WaitLoadWidget"));
    QCOMPARE(indicator.size(), QSize(100, 100));
    QCOMPARE(indicator.styleSheet(), QString("QWidget#WaitLoadWidget{ background:none;}"));
    QVERIFY(indicator.windowFlags() & Qt::Tool);
    QVERIFY(indicator.windowFlags() & Qt::FramelessWindowHint);
    auto *label = indicator.findChild<QLabel *>("waitLab");
    QVERIFY(label);
    QVERIFY(label->movie());
    QCOMPARE(label->movie()->fileName(), QString("./Skin/NimbrelBase/startLoading.gif"));
    QVERIFY(label->movie()->isValid());
    QVERIFY(label->movie()->frameCount() > 1);

    indicator.Start();
    QVERIFY(indicator.isVisible());
    QCOMPARE(label->movie()->state(), QMovie::Running);
    const int firstFrame = label->movie()->currentFrameNumber();
    // A changed frame number shows that the animation really advances, which the Running state
    // alone would not.
    QTRY_VERIFY_WITH_TIMEOUT(label->movie()->currentFrameNumber() != firstFrame, 10000);

    indicator.Stop();
    QVERIFY(!indicator.isVisible());
    QCOMPARE(label->movie()->state(), QMovie::NotRunning);
}

void CustomWidgetTest::busyIndicatorWithoutItsGifStaysEmpty()
{
    TempProgramFolder folder;
    VogGUI::SetSkinVersion("NoSuchSkin");
    WaitLoadWidget indicator(m_window);
    auto *label = indicator.findChild<QLabel *>("waitLab");
    // The label still gets a movie object when the GIF is missing, but an invalid one, so Start()
    // and Stop() must cope with it and still show and hide the widget.
    QVERIFY(label && label->movie());
    QVERIFY(!label->movie()->isValid());
    indicator.Start();
    QVERIFY(indicator.isVisible());
    indicator.Stop();
    QVERIFY(!indicator.isVisible());
}

// Supplies main() with the application object and event loop that the widgets and timers need. The
// moc output is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(CustomWidgetTest)
#include "test_customwidget.moc"
