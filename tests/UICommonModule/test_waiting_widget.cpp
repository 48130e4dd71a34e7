// The kit's waiting dialog over a loading picture made at test time: its size and shape from the
// first frame, the time-out and its signal, Escape when allowed, keys that stop at the dialog,
// and the spinner that stands in for a missing picture.

#include "TempProgramFolder.h"

#include "UICommonModule/WaitingWidget.h"
#include "vbl/Sim.h"

#include <QBitmap>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// An animated GIF of palette pictures, index 0 transparent. Its codes are eight bits wide and
// never form strings: each pixel is its own code, and a clear code comes before the reader's
// table would grow past eight bits.
QByteArray Gif(const QSize &size, const QVector<QColor> &colours, const QVector<QByteArray> &frames)
{
    QByteArray gif("GIF89a");
    auto word = [&gif](int value) {
        gif.append(char(value & 0xFF));
        gif.append(char((value >> 8) & 0xFF));
    };
    word(size.width());
    word(size.height());
    gif.append(char(0x80 | 0x70 | 1)); // a global table of four colours
    gif.append(char(0));
    gif.append(char(0));
    for (int i = 0; i < 4; ++i) {
        const QColor colour = colours.value(i, Qt::black);
        gif.append(char(colour.red())).append(char(colour.green())).append(char(colour.blue()));
    }
    gif.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    const int clear = 128;
    for (const QByteArray &pixels : frames) {
        gif.append("\x21\xF9\x04\x09", 4); // restore to background, transparent index given
        word(10);
        gif.append(char(0)).append(char(0));
        gif.append(char(0x2C));
        word(0);
        word(0);
        word(size.width());
        word(size.height());
        gif.append(char(0));
        gif.append(char(7));
        QByteArray codes;
        for (int i = 0; i < pixels.size(); ++i) {
            if (i % 100 == 0)
                codes.append(char(clear));
            codes.append(pixels[i]);
        }
        codes.append(char(clear + 1));
        for (int start = 0; start < codes.size(); start += 255) {
            const QByteArray block = codes.mid(start, 255);
            gif.append(char(block.size())).append(block);
        }
        gif.append(char(0));
    }
    gif.append(';');
    return gif;
}

// 40 x 30 with a transparent 10-pixel margin left and right and 5 top and bottom; two frames.
QByteArray FramedGif()
{
    QVector<QByteArray> frames;
    for (char fill : { char(1), char(2) }) {
        QByteArray pixels;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                pixels.append(x >= 10 && x < 30 && y >= 5 && y < 25 ? fill : char(0));
        frames << pixels;
    }
    return Gif(QSize(40, 30), { Qt::black, QColor(31, 42, 58), QColor(200, 210, 255), Qt::black }, frames);
}

} // namespace

class TestWaitingWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TempProgramFolder> m_folder;
    QWidget *m_parent = nullptr;

    void WriteLoadingPicture() { m_folder->writeFile("Skin/NimbrelBase/TV-Matrix/loading.gif", FramedGif()); }

private slots:
    void initTestCase()
    {
        // No Localcfg.ini: the deployment settings' skin is NimbrelBase.
        m_folder.reset(new TempProgramFolder);
        m_parent = new QWidget;
        m_parent->resize(400, 300);
        m_parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_parent));
    }

    void cleanupTestCase()
    {
        delete m_parent;
        m_folder.reset();
    }

    // First: the missing picture is logged once per run.
    void missingPictureShowsASpinnerAndIsLoggedOnce()
    {
        QCOMPARE(WaitingWidget::LoadingPicturePath(), QString("./Skin/NimbrelBase/TV-Matrix/loading.gif"));
        std::atomic<int> lines { 0 };
        vbl::sim::SetLogCapture([&lines](const vbl::sim::LogLine &line) {
            if (line.text.find("loading.gif") != std::string::npos)
                ++lines;
        });
        WaitingWidget first(m_parent);
        WaitingWidget second(m_parent);
        vbl::sim::SetLogCapture(nullptr);
        QCOMPARE(lines.load(), 1);
        QVERIFY(first.IsShowingSpinner());
        // A visible size of its own, not an invisible window that still blocks its parent.
        QCOMPARE(first.size(), QSize(72, 72));
        QSignalSpy ended(&first, &WaitingWidget::sgnUnNormalExit);
        first.SetTimeout(1);
        first.StartWaiting();
        QVERIFY(first.isVisible());
        QVERIFY(first.isModal());
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        const QImage shot = first.grab().toImage();
        QCOMPARE(shot.pixelColor(36, 36), QColor(0x1f, 0x2a, 0x3a));
        QVERIFY(ended.wait(3000));
        QVERIFY(!first.isVisible());
    }

    void firstFrameFixesSizeAndShape()
    {
        WriteLoadingPicture();
        WaitingWidget waiting(m_parent);
        QVERIFY(!waiting.IsShowingSpinner());
        QVERIFY(waiting.isHidden());
        QCOMPARE(waiting.minimumSize(), QSize(40, 30));
        QCOMPARE(waiting.maximumSize(), QSize(40, 30));
        QVERIFY(waiting.windowFlags() & Qt::FramelessWindowHint);
        // The transparent margin is not part of the window.
        const QRegion shape = waiting.mask();
        QVERIFY(shape.contains(QPoint(20, 15)));
        QVERIFY(shape.contains(QPoint(10, 5)));
        QVERIFY(!shape.contains(QPoint(9, 15)));
        QVERIFY(!shape.contains(QPoint(20, 27)));
        waiting.StartWaiting();
        // No layout or resize changes it.
        waiting.resize(200, 200);
        QCOMPARE(waiting.size(), QSize(40, 30));
        waiting.StopWaiting(true);
    }

    void timeOutEndsTheWaitWithTheSignal()
    {
        WriteLoadingPicture();
        WaitingWidget waiting(m_parent);
        QSignalSpy ended(&waiting, &WaitingWidget::sgnUnNormalExit);
        waiting.SetTimeout(1);
        waiting.StartWaiting();
        QVERIFY(waiting.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), &waiting);
        // A normal stop before the time-out: no signal, and the timer does not fire later.
        waiting.StopWaiting(true);
        QVERIFY(!waiting.isVisible());
        QTest::qWait(400);
        // The same dialog serves the next wait, whose time-out counts from its own start.
        QElapsedTimer clock;
        clock.start();
        waiting.StartWaiting();
        QVERIFY(ended.wait(3000));
        QVERIFY(clock.elapsed() >= 900);
        QVERIFY(!waiting.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QTest::qWait(200);
        QCOMPARE(ended.size(), 1);

        // Without a time-out only the owner ends the wait; a stop that is not normal reports,
        // showing or not.
        waiting.SetTimeout(-1);
        waiting.StartWaiting();
        QTest::qWait(50);
        QVERIFY(waiting.isVisible());
        waiting.StopWaiting(false);
        waiting.StopWaiting(false);
        QCOMPARE(ended.size(), 3);
    }

    void escapeEndsTheWaitOnlyWhenAllowed()
    {
        WriteLoadingPicture();
        WaitingWidget waiting(m_parent);
        QSignalSpy ended(&waiting, &WaitingWidget::sgnUnNormalExit);
        QVERIFY(!waiting.IsEscEnabled());
        waiting.StartWaiting();
        QVERIFY(QTest::qWaitForWindowExposed(&waiting));
        waiting.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&waiting));
        // Through the window system, where shortcuts are looked up.
        QWindow *window = waiting.windowHandle();
        QTest::keyClick(window, Qt::Key_Escape);
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_A);
        QVERIFY(waiting.isVisible());
        QCOMPARE(ended.size(), 0);

        waiting.SetEscEnabled(true);
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(!waiting.isVisible());
        QCOMPARE(ended.size(), 1);
    }

    void zeroTimeOutEndsAtOnce()
    {
        WriteLoadingPicture();
        WaitingWidget waiting(m_parent);
        QSignalSpy ended(&waiting, &WaitingWidget::sgnUnNormalExit);
        waiting.SetTimeout(0);
        waiting.StartWaiting();
        QVERIFY(ended.wait(1000));
        QVERIFY(!waiting.isVisible());
    }
};

QTEST_MAIN(TestWaitingWidget)
#include "test_waiting_widget.moc"
