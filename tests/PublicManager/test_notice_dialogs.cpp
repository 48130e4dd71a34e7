// The toast that rises, waits, fades and deletes itself; the announcement dialog; the two kit
// dialog frames and their close button.

#include "CommonModule/SkinStyleSheet.h"
#include "PublicManager/NVogDialog.h"
#include "PublicManager/NotificationDialog.h"
#include "PublicManager/QCommonDlg.h"
#include "PublicManager/QPublicMsgDlg.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogGui.h"

#include <QElapsedTimer>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

// Exercises the dialogs as a user meets them: each test builds one, finds its parts with findChild
// by type or object name, and checks geometry, texts and signals, in several tests after really
// showing it. The tests share one temporary program folder and one skin version, both set up
// before the first test, and the heading's shadow colour and the skin sheet's path depend on them.
// Toasts are created with new because closing deletes them, so a test either watches that through
// a QPointer or deletes the toast itself. The other dialogs survive their buttons and are owned by
// the test.
class TestNoticeDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void notificationLayout();
    void notificationLongTextWraps();
    void notificationSlidesUpToTheWorkArea();
    void notificationLifeEndsWithFadeAndDeletion();

    void publicMsgForm();
    void publicMsgInitUI();
    void publicMsgShadowColour_data();
    void publicMsgShadowColour();
    void publicMsgButtonsCloseIt_data();
    void publicMsgButtonsCloseIt();
    void publicMsgContentLineSpacing();
    void publicMsgSkinStyleSheet();

    void kitFrameCloseButton_data();
    void kitFrameCloseButton();

private:
    // Created before the first test and released after the last one. A test that writes an extra
    // file into it must remove it again, because later tests read the same folder.
    std::unique_ptr<TempProgramFolder> m_folder;
};

// Program and skin are deliberately different: publicMsgInitUI expects the NimbrelSeravo shadow
// colour, while publicMsgSkinStyleSheet expects its sheet under Skin/NimbrelBase. The language
// line is what the English texts in the expectations go with.
void TestNoticeDialogs::initTestCase()
{
    m_folder.reset(new TempProgramFolder);
    m_folder->writeFile("Localcfg.ini", "[Type]\nLanguage=en\nProgram=NimbrelSeravo\n");
    VogGUI::SetSkinVersion("NimbrelBase");
}

void TestNoticeDialogs::cleanupTestCase() { m_folder.reset(); }

// Checks the toast as SetText leaves it, before ShowAnimation or show(), so the numbers here are
// the starting point for the growth and slide tests.
void TestNoticeDialogs::notificationLayout()
{
    QWidget owner;
    auto *dialog = new NotificationDialog(&owner);
    QPointer<NotificationDialog> guard(dialog);
    dialog->SetText("Hello:", "Your service ends in 5 days.");

    // Closing the toast is what frees it, so it must live on the heap and nobody may keep a plain
    // pointer to it past the close.
    QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(dialog->size(), QSize(300, 130));
    // Equal minimum and maximum pin a short toast to 300 by 130. Longer text has to lift the
    // height limit, as the next test shows.
    QCOMPARE(dialog->minimumSize(), QSize(300, 130));
    QCOMPARE(dialog->maximumSize(), QSize(300, 130));
    QCOMPARE(dialog->Title(), QStringLiteral("Prompt"));
    QCOMPARE(dialog->styleSheet(), QStringLiteral("QLabel{font-size:10pt;};"));
    QLayout *layout = dialog->GetCentralWidget()->layout();
    QVERIFY(layout);
    // The side margins leave 300 - 18 - 18 = 264 pixels for the text, the width at which it wraps.
    QCOMPARE(layout->contentsMargins(), QMargins(18, 10, 18, 20));
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->count(), 2);
    auto *title = qobject_cast<QLabel *>(layout->itemAt(0)->widget());
    auto *text = qobject_cast<QLabel *>(layout->itemAt(1)->widget());
    QVERIFY(title && text);
    QCOMPARE(title->text(), QStringLiteral("Hello:"));
    QCOMPARE(text->text(), QStringLiteral("Your service ends in 5 days."));
    QVERIFY(text->wordWrap());

    // Built, not shown, nothing running yet.
    QVERIFY(!dialog->isVisible());
    // The lookup works only while the timer is a child of the dialog. That parentage also makes
    // the timer go away with it.
    auto *timer = dialog->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), NotificationDialog::kShowMs);
    QCOMPARE(NotificationDialog::kShowMs, 10000);
    QVERIFY(!timer->isActive());
    delete dialog;
}

// Feeds 268 characters into the 264 pixel text column and checks that the toast grows in height
// only.
void TestNoticeDialogs::notificationLongTextWraps()
{
    NotificationDialog *dialog = new NotificationDialog(nullptr);
    const QString text = QString("Your service time is running out and some features will stop soon. ").repeated(4);
    dialog->SetText("Hello:", text);
    dialog->show();
    // The label's final width and height are known only once the window has been laid out and
    // shown, so the measurements wait for that.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *label = qobject_cast<QLabel *>(dialog->GetCentralWidget()->layout()->itemAt(1)->widget());
    QVERIFY(label->width() <= 300 - 18 - 18);
    // More than one line is needed at that width, and the dialog grows from its 130 pixels to hold
    // them all.
    QVERIFY(label->heightForWidth(label->width()) > 2 * label->fontMetrics().height());
    QCOMPARE(dialog->width(), 300);
    QVERIFY(dialog->height() > 130);
    // heightForWidth gives the height the wrapped text needs at this width; a smaller label would
    // cut off the last lines.
    QVERIFY(label->height() >= label->heightForWidth(label->width()));
    delete dialog;
}

// Follows the rise from just below the work area to its lower right corner. With a work area of
// 1920 by 1040, the toast starts at (1620, 1040) and ends at (1620, 910).
void TestNoticeDialogs::notificationSlidesUpToTheWorkArea()
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(0, 0));
    QVERIFY(screen);
    const QRect area = screen->availableGeometry();

    auto *dialog = new NotificationDialog(nullptr);
    QPointer<NotificationDialog> guard(dialog);
    // The y value equals the work area's height, one pixel past its last row, so nothing of the
    // toast lies inside the area before it moves.
    const QPoint start(area.width() - 300, area.height());
    const QPoint end(area.width() - 300, area.height() - 130);
    QCOMPARE(dialog->StartPosition(), start);
    QCOMPARE(dialog->EndPosition(), end);
    QCOMPARE(dialog->pos(), start);

    dialog->ShowAnimation();
    dialog->show();
    // Only the slide is looked up here, long before the fade begins. The animation changes the
    // whole geometry, so both end rectangles must carry the size as well as the position.
    auto *slide = dialog->findChild<QPropertyAnimation *>();
    QVERIFY(slide);
    QCOMPARE(slide->propertyName(), QByteArray("geometry"));
    QCOMPARE(slide->duration(), 1000);
    QCOMPARE(slide->startValue().toRect(), QRect(start, QSize(300, 130)));
    QCOMPARE(slide->endValue().toRect(), QRect(end, QSize(300, 130)));
    QCOMPARE(slide->easingCurve().type(), QEasingCurve::Linear);
    // The timer already runs while the toast is rising, so the one second slide is part of the ten
    // second stay and does not add to it.
    QVERIFY(dialog->findChild<QTimer *>()->isActive());

    // It rests on the work area's bottom edge at the right.
    QTRY_COMPARE_WITH_TIMEOUT(dialog->geometry(), QRect(end, QSize(300, 130)), 10000);
    // QRect::right() is left + width - 1, so a toast at x = width - 300 ends at width - 1, the
    // last column. The same holds for bottom().
    QCOMPARE(dialog->geometry().right(), area.width() - 1);
    QCOMPARE(dialog->geometry().bottom(), area.height() - 1);
    // Ends the toast before its timer does. Going through the guard is harmless if it has already
    // gone, since deleting a null pointer does nothing.
    delete guard.data();
}

// Runs one toast through its whole life in real time, so this test takes more than ten seconds.
void TestNoticeDialogs::notificationLifeEndsWithFadeAndDeletion()
{
    auto *dialog = new NotificationDialog(nullptr);
    QPointer<NotificationDialog> guard(dialog);
    dialog->SetText("Hello:", "Your service ends in 5 days.");
    QElapsedTimer clock;
    // Started before ShowAnimation, so the measured time covers the rise as well as the stay.
    clock.start();
    dialog->ShowAnimation();
    dialog->show();

    // Fully there for the stay, then the fade starts.
    QTRY_VERIFY_WITH_TIMEOUT(!guard || guard->windowOpacity() < 1.0, 30000);
    // The wait above also ends when the toast has vanished. This tells the two cases apart before
    // the guard is dereferenced.
    QVERIFY(guard);
    const qint64 fadeSeen = clock.elapsed();
    // The bound lies a second under the 10000 ms of kShowMs, which leaves room for a timer that
    // fires slightly early.
    QVERIFY2(fadeSeen >= 9000, qPrintable(QString::number(fadeSeen)));
    QList<QPropertyAnimation *> animations = guard->findChildren<QPropertyAnimation *>();
    // Children are listed in the order they were added: the finished slide is still there as the
    // first, and the fade is the last.
    QCOMPARE(animations.size(), 2);
    QPropertyAnimation *fade = animations.last();
    QCOMPARE(fade->propertyName(), QByteArray("windowOpacity"));
    QCOMPARE(fade->duration(), 1000);
    QCOMPARE(fade->startValue().toDouble(), 1.0);
    QCOMPARE(fade->endValue().toDouble(), 0.0);

    // One fade later it has closed and deleted itself.
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 30000);
    // The fade takes 1000 ms, but fadeSeen is read by polling, some time after the fade began. The
    // remaining time can therefore be shorter, hence 800.
    QVERIFY2(clock.elapsed() - fadeSeen >= 800, qPrintable(QString::number(clock.elapsed() - fadeSeen)));
}

// Checks names, sizes and nesting straight after construction, before InitUI. Code and style
// sheets address the widgets by these object names, so a rename breaks them without a compile
// error.
void TestNoticeDialogs::publicMsgForm()
{
    QPublicMsgDlg dialog(nullptr);
    QCOMPARE(dialog.objectName(), QStringLiteral("QPublicMsgDlg"));
    QCOMPARE(dialog.maximumSize(), QSize(560, 600));
    auto *upper = dialog.findChild<QWidget *>("bgWidget");
    QVERIFY(upper);
    QCOMPARE(upper->minimumHeight(), 200);
    // Together with the minimum height of 200 this fixes the upper part's height, so at the full
    // 600 pixels the parts below it share 400.
    QCOMPARE(upper->maximumSize(), QSize(560, 200));
    auto *closeBtn = dialog.findChild<QPushButton *>("closeBtn");
    QVERIFY(closeBtn);
    QCOMPARE(closeBtn->size(), QSize(20, 20));
    QCOMPARE(closeBtn->parentWidget()->objectName(), QStringLiteral("widget_3"));
    QCOMPARE(dialog.findChild<QLabel *>("MsgTitleLab")->minimumHeight(), 34);
    QCOMPARE(dialog.findChild<QLabel *>("titleLab")->parentWidget()->objectName(), QStringLiteral("widget_2"));
    QCOMPARE(dialog.findChild<QLabel *>("titleLab")->parentWidget()->layout()->contentsMargins().left(), 18);
    auto *content = dialog.findChild<QTextBrowser *>("contentBrowser");
    QVERIFY(content);
    // The expanding policy lets the announcement text take the height that the fixed parts leave
    // over.
    QCOMPARE(content->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    auto *finish = dialog.findChild<QPushButton *>("finishBtn");
    QVERIFY(finish);
    QCOMPARE(finish->size(), QSize(80, 32));
    QCOMPARE(finish->parentWidget()->objectName(), QStringLiteral("widget"));

    // The close button sits at the right of its strip, "I know" in the middle of its row.
    dialog.resize(560, 600);
    dialog.InitUI();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // In a strip 560 pixels wide the button's right edge must be at x = 540 or beyond.
    QVERIFY(closeBtn->geometry().right() >= closeBtn->parentWidget()->width() - 20);
    // The button's own coordinates start at its parent row, so the centre is mapped to the dialog
    // first. At a width of 560 it may lie from 260 to 300.
    const int finishCentre = finish->mapTo(&dialog, finish->rect().center()).x();
    QVERIFY(qAbs(finishCentre - dialog.width() / 2) <= 20);
}

// Checks what InitUI adds to the bare form: window type, modality, fonts, heading and scroll bar
// style. It must not show the dialog; that is left to the owner.
void TestNoticeDialogs::publicMsgInitUI()
{
    QWidget owner;
    QPublicMsgDlg dialog(&owner);
    dialog.InitUI();

    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    // Window types share bits with one another, so the type part is masked out and compared as a
    // whole.
    QCOMPARE(dialog.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(dialog.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
    QVERIFY(dialog.isHidden());

    auto *content = dialog.findChild<QTextBrowser *>("contentBrowser");
    // Compared character by character, so even the tabs after the width are part of the expected
    // text.
    QCOMPARE(content->verticalScrollBar()->styleSheet(),
        QStringLiteral(
            "QScrollBar{background-color:rgb(255,255,255); width:16px;\t\t\tmargin-left:10px;margin-right:0px;}"
            "QScrollBar::handle{background-color:#e8e8e8; border-radius:3px;}"
            "QScrollBar::handle:hover{background-color:#e8e8e8;}"
            "QScrollBar::sub-line{background:transparent;}"
            "QScrollBar::add-line{background:transparent;}"));
    QCOMPARE(dialog.findChild<QPushButton *>("finishBtn")->text(), QStringLiteral("I know"));

    auto *heading = dialog.findChild<QLabel *>("MsgTitleLab");
    QCOMPARE(heading->text(), QStringLiteral("Notice"));
    QCOMPARE(heading->alignment(), Qt::AlignCenter);
    QCOMPARE(heading->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(heading->font().pointSize(), 34);
    QVERIFY(heading->font().bold());
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(heading->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->blurRadius(), 1.0);
    QCOMPARE(shadow->offset(), QPointF(0, 4));
    // This program folder is configured as NimbrelSeravo.
    QCOMPARE(shadow->color(), QColor(246, 93, 78, 255));

    auto *title = dialog.findChild<QLabel *>("titleLab");
    QCOMPARE(title->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(title->font().pointSize(), 16);
    QVERIFY(title->font().bold());
    QCOMPARE(content->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(content->font().pointSize(), 14);
    QCOMPARE(content->font().weight(), int(QFont::Normal));

    // SetTitle writes to titleLab, the announcement's own title, and not to the large heading that
    // InitUI has set to "Notice".
    dialog.SetTitle("Maintenance on Sunday");
    QCOMPARE(title->text(), QStringLiteral("Maintenance on Sunday"));
    QVERIFY(title->alignment().testFlag(Qt::AlignLeft));
}

// Two programs have a colour of their own. Names that match neither exactly, including the empty
// one, get the same colour as NimbrelBase.
void TestNoticeDialogs::publicMsgShadowColour_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("base") << "NimbrelBase" << QColor(58, 92, 225, 255);
    QTest::newRow("community") << "NimbrelCommunity" << QColor(77, 137, 255, 255);
    QTest::newRow("seravo") << "NimbrelSeravo" << QColor(246, 93, 78, 255);
    QTest::newRow("other program") << "NimbrelOther" << QColor(58, 92, 225, 255);
    QTest::newRow("letter case counts") << "nimbrelseravo" << QColor(58, 92, 225, 255);
    QTest::newRow("empty") << "" << QColor(58, 92, 225, 255);
}

void TestNoticeDialogs::publicMsgShadowColour()
{
    QFETCH(QString, program);
    QFETCH(QColor, colour);
    QCOMPARE(QPublicMsgDlg::ShadowColorFor(program), colour);
}

void TestNoticeDialogs::publicMsgButtonsCloseIt_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("close") << "closeBtn";
    QTest::newRow("I know") << "finishBtn";
}

// The dialog sits on the stack and is shown twice, so a click may only hide it. The spy counts
// across both rounds, so a signal sent twice in round one would give 2 instead of 1.
void TestNoticeDialogs::publicMsgButtonsCloseIt()
{
    QFETCH(QString, button);
    QPublicMsgDlg dialog(nullptr);
    dialog.InitUI();
    QSignalSpy closed(&dialog, &QPublicMsgDlg::sgnPublicMsgDlgClose);

    // Shown, closed, shown again: each click hides it and tells the owner once.
    for (int round = 1; round <= 2; ++round) {
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(closed.size(), round);
        QVERIFY(dialog.isHidden());
    }
}

void TestNoticeDialogs::publicMsgContentLineSpacing()
{
    QPublicMsgDlg dialog(nullptr);
    dialog.InitUI();
    dialog.SetTitle("Notice of upgrade");
    // Two paragraphs and one list item give at least three text blocks, which is the count
    // expected below.
    dialog.SetContent("<p>First paragraph of the <b>announcement</b>.</p><p>Second one.</p><ul><li>a point</li></ul>");

    auto *content = dialog.findChild<QTextBrowser *>("contentBrowser");
    QTextDocument *document = content->document();
    QVERIFY(document->toPlainText().contains("First paragraph of the announcement."));
    QVERIFY(document->toPlainText().contains("a point"));
    int blocks = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        ++blocks;
        QCOMPARE(block.blockFormat().lineHeight(), 10.0);
        // With LineDistanceHeight the 10 is a gap in pixels added between lines, not the height of
        // a line.
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
    }
    // Keeps the loop from passing just because the document was empty.
    QVERIFY(blocks >= 3);
    // Rich text stays rich.
    QVERIFY(document->toHtml().contains("font-weight:600") || document->toHtml().contains("font-weight:700"));
    // A cursor at position 0 means the reader starts at the top of the text.
    QCOMPARE(content->textCursor().position(), 0);

    // Plain text with several lines: every line spaced, reused dialog takes the new text.
    dialog.SetContent("line one\nline two");
    // Each newline starts a new block. The document pointer taken earlier is still used, so
    // SetContent must refill the same document and not replace it.
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(document->lastBlock().blockFormat().lineHeight(), 10.0);
    QVERIFY(!document->toPlainText().contains("First paragraph"));
    QCOMPARE(content->textCursor().position(), 0);
}

// A missing sheet leaves the dialog unstyled. A dialog built after the file appears picks it up,
// so the earlier absence must not be remembered.
void TestNoticeDialogs::publicMsgSkinStyleSheet()
{
    {
        QPublicMsgDlg unstyled(nullptr);
        unstyled.InitUI();
        QCOMPARE(unstyled.styleSheet(), QString());
    }
    const QByteArray sheet = "QWidget#widget { background-color: #ffffff; }\n";
    const QString relative = "Skin/NimbrelBase/QPublicMsgDlg.qss";
    m_folder->writeFile(relative, sheet);
    QCOMPARE(SkinStyleSheet::FilePath("QPublicMsgDlg.qss"), m_folder->filePath(relative));
    QPublicMsgDlg styled(nullptr);
    styled.InitUI();
    QCOMPARE(styled.styleSheet(), QString::fromLatin1(sheet));
    // Later tests use the same folder and would otherwise get a styled dialog.
    QFile::remove(m_folder->filePath(relative));
}

void TestNoticeDialogs::kitFrameCloseButton_data()
{
    QTest::addColumn<bool>("common");
    QTest::newRow("NVogDialog stays open") << false;
    QTest::newRow("QCommonDlg closes") << true;
}

// Runs the same steps on both frames through their common base. Only the type created, the signal
// connected and the expected result after the click differ.
void TestNoticeDialogs::kitFrameCloseButton()
{
    QFETCH(bool, common);

    // The flags go to the kit unchanged.
    const int flags = int(Qt::WindowStaysOnTopHint);
    std::unique_ptr<VogGUI::VogDialog> dialog;
    if (common)
        dialog.reset(new QCommonDlg(nullptr, flags));
    else
        dialog.reset(new NVogDialog(nullptr, flags));
    QVERIFY(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The flags passed in contain only the stay-on-top hint, so the frameless one is added by the
    // dialog itself.
    QVERIFY(dialog->windowFlags().testFlag(Qt::FramelessWindowHint));

    // Starts as false, so the check below fails both when the signal comes after hiding and when
    // it never comes.
    bool visibleWhenSignalled = false;
    int signalled = 0;
    // Visibility has to be recorded inside the handler, since after the click it is too late to
    // see the order. The checks stay outside because a failing QVERIFY would only return from the
    // lambda.
    auto onClose = [&]() {
        ++signalled;
        visibleWhenSignalled = dialog->isVisible();
    };
    // The base class pointer does not offer the signal; each frame names its own, so the pointer
    // is cast to the type created above.
    if (common)
        connect(static_cast<QCommonDlg *>(dialog.get()), &QCommonDlg::sgnCloseDlg, this, onClose);
    else
        connect(static_cast<NVogDialog *>(dialog.get()), &NVogDialog::sgnCloseDlg, this, onClose);
    QSignalSpy finished(dialog.get(), &QDialog::finished);

    dialog->SetTitle("Snapshot");
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *closeButton = dialog->findChild<QPushButton *>("VogDialogCloseBtn");
    QVERIFY(closeButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);

    QCOMPARE(signalled, 1);
    // The signal comes first, while the dialog is still up.
    QVERIFY(visibleWhenSignalled);
    // QCommonDlg has hidden itself by now, while NVogDialog is still on screen.
    QCOMPARE(dialog->isVisible(), !common);
    // NVogDialog does not even reject: its owner decides.
    if (!common)
        QCOMPARE(finished.size(), 0);
}

QTEST_MAIN(TestNoticeDialogs)
#include "test_notice_dialogs.moc"
