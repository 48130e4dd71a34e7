/*
 * Checks how JWPushButton combines its owner's calls with the rights in the CPermissionManagement
 * table, what VersionWidget shows from the deployment's ini files and skin, and how QAboutGuide
 * looks and reacts. A temporary program folder is written once before the first test, and the
 * branding, skin and guide tests read their values from it. Around each test, and each row of a
 * table-driven one, the shared permission table is emptied and a new host window is shown, so
 * rights and buttons do not carry over.
 */
#include "Browser/QAboutGuide.h"
#include "Browser/VersionWidget.h"
#include "CommonModule/CPermissionManagement.h"
#include "DesktopRecorder.h"
#include "PublicManager/JWPushButton.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogGlobal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextCodec>

#include <memory>

// The about page, the first-run guide and the permission-bound button.
class TestAboutPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: the TestCase pair runs once around the whole run, init
    // and cleanup around each test row. A slot ending in _data fills the table for the slot it is
    // named after, so the two must be renamed together.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void permissionButton_data();
    void permissionButton();
    void permissionChangesAtLogin();
    void logoutClearKeepsCachedRights();
    void emptyKeyFollowsItsOwnEntry();
    void fixedKeyConstructorDoesNotFollow();

    void versionWidgetShowsBranding();
    void statementUnderlinesRunUnderTheirTexts();
    void termsLink_data();
    void termsLink();
    void linksGoToTheDesktop_data();
    void linksGoToTheDesktop();

    void guideModes_data();
    void guideModes();
    void guideButtonsEmit();
    void guideTitle_data();
    void guideTitle();
    void guideForm();
    void guideHoverCursor();

private:
    JWPushButton *NewButton();

    // Lives for the whole run, while m_host is replaced for each test.
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<QWidget> m_host;
};

void TestAboutPage::initTestCase()
{
    m_folder = std::make_unique<TempProgramFolder>();
    // The file is stored as GB18030 bytes, so the Chinese name checked in
    // versionWidgetShowsBranding comes out right only if the page's reader decodes it that way;
    // read as UTF-8 it would be garbled.
    QTextCodec *gb = QTextCodec::codecForName("GB18030");
    QVERIFY(gb);
    m_folder->writeFile("ClientInfo.ini",
        gb->fromUnicode(QStringLiteral("[CLIENTINFO]\n"
                                       "Name=云店管家\n"
                                       "Version=V2.003.0000001.0.R\n"
                                       "Introduce=Introduction\n"
                                       "IntroduceContent=Video for every shop of the chain\n"
                                       "Link=Website\n"
                                       "LinkContent=www.example.com\n"
                                       "Service=Service hotline 400-000-000\n"
                                       "Opensource=Open source\n"
                                       "Termslink=terms-of-service\n")));
    // PlatformUrl supplies the front of the terms link. Program is deliberately one with a title
    // of its own: NimbrelBase gives the same title as an unknown program, so guideForm could not
    // tell whether this entry had been read.
    m_folder->writeFile("Localcfg.ini",
        "[URL]\nPlatformUrl=https://cloud.example.com\n"
        "[Type]\nProgram=NimbrelSeravo\n");
    // One short rule, which versionWidgetShowsBranding compares as a whole with the page's style
    // sheet. The folder name has to match the skin version set below.
    m_folder->writeFile("Skin/NimbrelBase/VersionWidget.qss", "QLabel#AppName { color: #123456; }");
    VogGUI::SetSkinVersion("NimbrelBase");
}

void TestAboutPage::cleanupTestCase() { m_folder.reset(); }

void TestAboutPage::init()
{
    CPermissionManagement::Instance()->Clear();
    m_host = std::make_unique<QWidget>();
    m_host->resize(400, 300);
    m_host->show();
    // A child widget counts as visible only while its ancestors are shown, so the isVisible()
    // checks depend on the host being up. If this check fails, Qt Test does not run the test
    // function.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestAboutPage::cleanup()
{
    m_host.reset();
    CPermissionManagement::Instance()->Clear();
}

// The button belongs to m_host, which deletes it in cleanup(). It starts hidden, since a child
// added to a parent already shown waits for its own show(), and it has no key until the test sets
// one.
JWPushButton *TestAboutPage::NewButton()
{
    auto *button = new JWPushButton(m_host.get());
    button->setText("Circle play");
    return button;
}

// The rows fix how rights and owner calls combine. A false enable right beats whatever the owner
// asks for, while a true or unlisted one lets the owner's last call decide. A false show right
// turns show() into hiding and leaves the enabled state alone. The rights are strings so that a
// row can express unlisted as well as true and false.
void TestAboutPage::permissionButton_data()
{
    QTest::addColumn<QString>("enableRight"); // "" = key not in the table
    QTest::addColumn<QString>("showRight");
    QTest::addColumn<QStringList>("owner");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");

    QTest::newRow("unlisted key") << ""
                                  << "" << QStringList { "setEnabled(false)", "setEnabled(true)", "show" } << true
                                  << true;
    QTest::newRow("no enable right: setEnabled(true) keeps it disabled")
        << "false"
        << "" << QStringList { "setEnabled(true)", "show" } << false << true;
    // QWidget's setEnabled() and setDisabled() are not virtual, so a subclass that filters one by
    // name does not thereby filter the other. Hence rows for both.
    QTest::newRow("no enable right: setDisabled(false) keeps it disabled")
        << "false"
        << "" << QStringList { "setDisabled(false)", "show" } << false << true;
    // No show() in this row, so the button is invisible simply because nobody has shown it, not
    // because of a right.
    QTest::newRow("no enable right: the key alone disables") << "false"
                                                             << "" << QStringList {} << false << false;
    QTest::newRow("enable right: setEnabled(false) disables")
        << "true"
        << "" << QStringList { "setEnabled(false)", "show" } << false << true;
    QTest::newRow("enable right: setDisabled(false) enables")
        << "true"
        << "" << QStringList { "setDisabled(true)", "setDisabled(false)", "show" } << true << true;
    QTest::newRow("unlisted key: setDisabled(true) disables")
        << ""
        << "" << QStringList { "setDisabled(true)", "show" } << false << true;
    QTest::newRow("no show right: show hides") << ""
                                               << "false" << QStringList { "show" } << true << false;
    QTest::newRow("show right listed true") << ""
                                            << "true" << QStringList { "show" } << true << true;
    QTest::newRow("no rights at all") << "false"
                                      << "false" << QStringList { "setEnabled(true)", "show" } << false << false;
}

void TestAboutPage::permissionButton()
{
    QFETCH(QString, enableRight);
    QFETCH(QString, showRight);
    QFETCH(QStringList, owner);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);

    CPermissionManagement *table = CPermissionManagement::Instance();
    // The rights are listed before the button gets its key, so the button must pick them up when
    // the key is set; no later change to the table would tell it.
    if (!enableRight.isEmpty())
        table->SetBtnEnablePermission(QString("recordBack_circlePlay"), enableRight == "true");
    if (!showRight.isEmpty())
        table->SetBtnShowPermission(QString("recordBack_circlePlay"), showRight == "true");

    JWPushButton *button = NewButton();
    // setProperty() returns true only for a property declared with Q_PROPERTY. An undeclared name
    // would be stored as a dynamic property and give false, so this also proves that ID is a real
    // property of the button.
    QVERIFY(button->setProperty("ID", "recordBack_circlePlay"));
    QCOMPARE(button->property("ID").toString(), QString("recordBack_circlePlay"));
    // Replays the owner's calls in the order of the row. The final branch makes a misspelt step
    // fail the test instead of passing as no call at all.
    for (const QString &step : owner) {
        if (step == "show")
            button->show();
        else if (step == "setEnabled(true)")
            button->setEnabled(true);
        else if (step == "setEnabled(false)")
            button->setEnabled(false);
        else if (step == "setDisabled(true)")
            button->setDisabled(true);
        else if (step == "setDisabled(false)")
            button->setDisabled(false);
        else
            QFAIL(qPrintable("unknown step " + step));
    }
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->isVisible(), visible);
}

// The two rights act at different times on a living button: a changed show right waits for the
// next show(), a changed enable right applies at once in both directions.
void TestAboutPage::permissionChangesAtLogin()
{
    JWPushButton *button = NewButton();
    button->setNotifyID("recordBack_circlePlay");
    button->show();
    // Disabled by the owner first, so that the isEnabled() further down can only come from the
    // arriving right.
    button->setEnabled(false);
    QVERIFY(button->isVisible());

    // The show right changes: the button stays until its owner shows it again.
    CPermissionManagement::Instance()->SetBtnShowPermission(QString("recordBack_circlePlay"), false);
    QVERIFY(!button->HasShowRight());
    QVERIFY(button->isVisible());
    button->show();
    QVERIFY(!button->isVisible());

    // The enable right arrives: it overrides what the owner set.
    CPermissionManagement::Instance()->SetBtnEnablePermission(QString("recordBack_circlePlay"), true);
    QVERIFY(button->isEnabled());
    // The list form gives one value to several keys. The button's key stands second, so a lookup
    // that stopped at the first entry would fail here.
    CPermissionManagement::Instance()->SetBtnEnablePermission(QVariantList { "other", "recordBack_circlePlay" }, false);
    QVERIFY(!button->isEnabled());
}

void TestAboutPage::logoutClearKeepsCachedRights()
{
    CPermissionManagement::Instance()->SetBtnEnablePermission(QString("k"), false);
    JWPushButton *button = NewButton();
    button->setNotifyID("k");
    QVERIFY(!button->isEnabled());

    // The clear at logout signals nothing: the button keeps its last rights.
    CPermissionManagement::Instance()->Clear();
    // The key is no longer listed, and an unlisted key counts as allowed, so a fresh look at the
    // table would give true. Getting false shows that the button answers from its cached right.
    QVERIFY(!button->HasEnableRight());
    button->setEnabled(true);
    QVERIFY(!button->isEnabled());

    // The next login's list (empty here) signals, and the button reads its right again.
    CPermissionManagement::Instance()->SetBtnEnablePermission(QVariantList {}, false);
    // The list names no key, yet setting it still makes the button look again. It finds its key
    // unlisted, so the right becomes true and the button is enabled.
    QVERIFY(button->HasEnableRight());
    QVERIFY(button->isEnabled());
}

// A button without a key uses the empty string as its key. It is allowed while the table has no
// such entry, ignores entries for other keys, and obeys an entry listed under the empty string.
void TestAboutPage::emptyKeyFollowsItsOwnEntry()
{
    JWPushButton *button = NewButton();
    QCOMPARE(button->getNotifyID(), QString());
    button->show();
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());

    CPermissionManagement::Instance()->SetBtnEnablePermission(QVariantList { "k" }, false);
    QVERIFY(button->isEnabled());
    CPermissionManagement::Instance()->SetBtnEnablePermission(QVariantList { "" }, false);
    QVERIFY(!button->isEnabled());
}

// A key given to the constructor is read once, for the enable right, and later changes to the
// table pass the button by. A key given through setNotifyID() is followed, as
// permissionChangesAtLogin shows.
void TestAboutPage::fixedKeyConstructorDoesNotFollow()
{
    CPermissionManagement::Instance()->SetBtnEnablePermission(QString("k"), false);
    CPermissionManagement::Instance()->SetBtnShowPermission(QString("k"), false);
    auto *button = new JWPushButton("k", m_host.get());
    QCOMPARE(button->getNotifyID(), QString("k"));
    QVERIFY(!button->isEnabled());
    // Only the enable right was read.
    QVERIFY(button->HasShowRight());

    CPermissionManagement::Instance()->SetBtnEnablePermission(QString("k"), true);
    QVERIFY(!button->isEnabled());
}

void TestAboutPage::versionWidgetShowsBranding()
{
    VersionWidget page;
    // findChild() needs the exact object name and returns null for one the page lacks, so these
    // strings must keep the page's own spelling, Troduce and Conetent included.
    auto text = [&](const char *name) { return page.findChild<QLabel *>(name)->text(); };
    QCOMPARE(page.objectName(), QString("VersionWidget"));
    QCOMPARE(page.styleSheet(), QString("QLabel#AppName { color: #123456; }"));
    QCOMPARE(text("AppName"), QStringLiteral("云店管家"));
    QCOMPARE(text("Version"), QString("V2.003.0000001.0.R"));
    QCOMPARE(text("Troduce"), QString("Introduction"));
    QCOMPARE(text("Conetent"), QString("Video for every shop of the chain"));
    QVERIFY(page.findChild<QLabel *>("Conetent")->wordWrap());
    QCOMPARE(text("Link"), QString("Website"));
    QCOMPARE(text("Service"), QString("Service hotline 400-000-000"));
    QCOMPARE(text("Icon"), QString());
    QCOMPARE(page.findChild<QLabel *>("Icon")->size(), QSize(56, 56));
    auto *openSource = page.findChild<QPushButton *>("OpenSource");
    QCOMPARE(openSource->text(), QString("Open source"));
    QCOMPARE(openSource->cursor().shape(), Qt::PointingHandCursor);

    auto *link = page.findChild<QLabel *>("LinkContent");
    QCOMPARE(link->text(), QString("<a style= 'color:#006cff;' href=\"https://www.example.com\"> www.example.com</a>"));
    QVERIFY(link->openExternalLinks());
    QCOMPARE(link->contextMenuPolicy(), Qt::NoContextMenu);

    auto *terms = page.findChild<QLabel *>("labTermsServicePrivacy");
    // Joined from two files: PlatformUrl in Localcfg.ini gives the host, Termslink in
    // ClientInfo.ini gives the file name, and .pdf is added.
    QCOMPARE(terms->text(),
        QString("<a style= 'color:#006cff;text-decoration: none;' "
                "href=\"https://cloud.example.com/terms-of-service.pdf\"> terms-of-service</a>"));
    QVERIFY(terms->openExternalLinks());
    QCOMPARE(terms->contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(terms->styleSheet().contains("border-bottom:1px solid #006cff"));
    // Building the page alone does not create the dialog.
    QVERIFY(!page.GetOpenSourceDialog());
}

namespace {

// Where a widget's underline (its one row of the link colour all along) and its text (the link
// colour's pixels above that row) lie, in the page's coordinates.
struct Underlined
{
    // The -1 values mean nothing found. A right edge left at -1 makes the caller's right > left
    // check fail, so a missing line or text is reported and not measured.
    int line = -1;
    int lineLeft = 0, lineRight = -1;
    int textLeft = 0, textRight = -1;
};

// Takes the row with the most link-coloured pixels as the underline, then finds how far that row
// and the text above it reach. The area is in image pixels, which equal page coordinates at a
// device pixel ratio of 1, and must lie inside the image.
Underlined Measure(const QImage &page, const QRect &area)
{
    // The link colour #006cff has red 0 and blue 255, so it passes, while white fails on red and
    // black on blue. Smoothed glyph edges pass in part: blended 40% with white the red is 102 and
    // counts, blended 50% it is 127 and does not.
    const auto isLink = [](QRgb c) { return qBlue(c) > 180 && qRed(c) < 120; };
    Underlined seen;
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int count = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            count += isLink(page.pixel(x, y));
        // A strict comparison keeps the topmost of equal rows, so a line two pixels thick is
        // reported by its upper row.
        if (count > most) {
            most = count;
            seen.line = y;
        }
    }
    // The left edges start at the far right so that the first matching pixel pulls them in through
    // qMin.
    seen.lineLeft = area.right();
    seen.textLeft = area.right();
    for (int x = area.left(); x <= area.right(); ++x) {
        if (isLink(page.pixel(x, seen.line))) {
            seen.lineLeft = qMin(seen.lineLeft, x);
            seen.lineRight = qMax(seen.lineRight, x);
        }
        // Stops two rows above the underline: with the line at 20, row 18 is the last one read.
        // Row 19 is skipped so that a soft upper edge of the line is not taken for text.
        for (int y = area.top(); y < seen.line - 1; ++y) {
            if (isLink(page.pixel(x, y))) {
                seen.textLeft = qMin(seen.textLeft, x);
                seen.textRight = qMax(seen.textRight, x);
            }
        }
    }
    return seen;
}

} // namespace

// With the shipped skin: the open-source button's and the terms link's underlines run under their
// texts, not past them, and lie level with each other.
void TestAboutPage::statementUnderlinesRunUnderTheirTexts()
{
    // Kept so that the one-rule skin can be put back; versionWidgetShowsBranding compares against
    // it.
    const QByteArray own = m_folder->readFile("Skin/NimbrelBase/VersionWidget.qss");
    // NIMBREL_SKIN_DIR must be defined as a string literal, because it is joined to the path
    // behind it at compile time.
    QFile shipped(QStringLiteral(NIMBREL_SKIN_DIR "/NimbrelBase/VersionWidget.qss"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    m_folder->writeFile("Skin/NimbrelBase/VersionWidget.qss", shipped.readAll());
    VersionWidget page;
    page.resize(560, 360);
    // grab() renders the page without showing it, so no window has to be waited for.
    const QImage image = page.grab().toImage();
    // Put back before the first check below, because a failing QVERIFY2 returns at once and would
    // leave the shipped skin in place for the tests that follow.
    m_folder->writeFile("Skin/NimbrelBase/VersionWidget.qss", own);
    QList<Underlined> both;
    for (const char *name : { "OpenSource", "labTermsServicePrivacy" }) {
        auto *widget = page.findChild<QWidget *>(name);
        // mapTo() turns the widget's own origin into page coordinates, which keeps the two
        // measured lines comparable even if the widgets have different parents.
        const Underlined seen = Measure(image, QRect(widget->mapTo(&page, QPoint(0, 0)), widget->size()));
        const QString described = QString("%1: line %2 from %3 to %4, text from %5 to %6")
                                      .arg(name)
                                      .arg(seen.line)
                                      .arg(seen.lineLeft)
                                      .arg(seen.lineRight)
                                      .arg(seen.textLeft)
                                      .arg(seen.textRight);
        QVERIFY2(seen.lineRight > seen.lineLeft && seen.textRight > seen.textLeft, qPrintable(described));
        // Allows the line a small overhang, 6 pixels to the left and 4 to the right. For text from
        // 20 to 90 it may start at 14 and end at 94, but no further out.
        QVERIFY2(seen.lineLeft >= seen.textLeft - 6 && seen.lineRight <= seen.textRight + 4, qPrintable(described));
        both << seen;
    }
    QCOMPARE(both.at(0).line, both.at(1).line);
}

void TestAboutPage::termsLink_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("href");
    QTest::newRow("https") << "https://cloud.example.com"
                           << "https://cloud.example.com/terms.pdf";
    // Removing both occurrences leaves a.example.com/b, which then gets the single prefix and the
    // file name.
    QTest::newRow("every https:// goes") << "https://a.example.com/https://b"
                                         << "https://a.example.com/b/terms.pdf";
    QTest::newRow("another scheme stays") << "http://cloud.example.com"
                                          << "https://http://cloud.example.com/terms.pdf";
    // With nothing between the prefix and the slash before the name, three slashes meet.
    QTest::newRow("no platform address") << ""
                                         << "https:///terms.pdf";
}

void TestAboutPage::termsLink()
{
    QFETCH(QString, platform);
    QFETCH(QString, href);
    QCOMPARE(VersionWidget::BuildTermsLinkText(platform, "terms"),
        "<a style= 'color:#006cff;text-decoration: none;' href=\"" + href + "\"> terms</a>");
}

void TestAboutPage::linksGoToTheDesktop_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("address");
    QTest::newRow("terms") << "labTermsServicePrivacy"
                           << "https://cloud.example.com/terms-of-service.pdf";
    QTest::newRow("website") << "LinkContent"
                             << "https://www.example.com";
}

// A click on a link of the page has the label hand its address to the desktop.
void TestAboutPage::linksGoToTheDesktop()
{
    QFETCH(QString, label);
    QFETCH(QString, address);
    DesktopRecorder desktop;
    QDesktopServices::setUrlHandler("https", &desktop, "open");
    // Declared after the recorder, so it runs before the recorder is destroyed, also when a check
    // returns early. Otherwise the https handler would still point at a dead object in later
    // tests.
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler("https"); });

    VersionWidget page(m_host.get());
    page.resize(560, 360);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    auto *link = page.findChild<QLabel *>(label);
    // With openExternalLinks set, QLabel opens the address through QDesktopServices instead of
    // emitting linkActivated, so this spy has to stay empty.
    QSignalSpy activated(link, &QLabel::linkActivated);
    // The link's text stands at the label's left, as the page lays it out.
    const QPoint onText(link->fontMetrics().horizontalAdvance(QStringLiteral(" w")), link->height() / 2);
    QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onText);

    QCOMPARE(desktop.opened, QList<QUrl> { QUrl(address) });
    QCOMPARE(activated.count(), 0); // opened by the label itself, not by a handler of the page
}

void TestAboutPage::guideModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("skipShown");
    QTest::addColumn<QString>("continueText");
    QTest::addColumn<int>("continueWidth");
    // Mode 1 alone hides the skip button and gives the other button a new text and a greater
    // width.
    QTest::newRow("first page") << 0 << true << "continue" << 52;
    QTest::newRow("single step") << 1 << false << "I know" << 80;
    QTest::newRow("other values behave as 0") << 7 << true << "continue" << 52;
}

void TestAboutPage::guideModes()
{
    QFETCH(int, mode);
    QFETCH(bool, skipShown);
    QFETCH(QString, continueText);
    QFETCH(int, continueWidth);

    QAboutGuide guide(m_host.get());
    QCOMPARE(guide.GetMode(), 0);
    // Goes through mode 1 first, so that the rows for 0 and 7 prove that SetMode() restores the
    // skip button, text and width, and do not merely see the state the guide was built with.
    guide.SetMode(1);
    guide.SetMode(mode);
    guide.show();
    // The value is kept as given: 7 looks like mode 0 but is still reported as 7.
    QCOMPARE(guide.GetMode(), mode);
    QCOMPARE(guide.SkipButton()->isVisible(), skipShown);
    QVERIFY(guide.ContinueButton()->isVisible());
    QCOMPARE(guide.ContinueButton()->text(), continueText);
    QCOMPARE(guide.ContinueButton()->width(), continueWidth);
}

// Both spies are read after each click, so a button that emitted the other's signal, or both,
// would be caught.
void TestAboutPage::guideButtonsEmit()
{
    QAboutGuide guide(m_host.get());
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    QSignalSpy skip(&guide, &QAboutGuide::sgnAboutGuideSkip);
    QSignalSpy next(&guide, &QAboutGuide::sgnAboutGuideContinue);
    QTest::mouseClick(guide.SkipButton(), Qt::LeftButton);
    QCOMPARE(skip.count(), 1);
    QCOMPARE(next.count(), 0);
    QTest::mouseClick(guide.ContinueButton(), Qt::LeftButton);
    QCOMPARE(next.count(), 1);
    QCOMPARE(skip.count(), 1);
}

void TestAboutPage::guideTitle_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    // The space before the closing quote is part of the expected title, here and in the row for an
    // unknown program, which falls back to the same text.
    QTest::newRow("base") << "NimbrelBase"
                          << "Click to enter the \"Tarvex Fenmoor \" Help Center";
    QTest::newRow("seravo") << "NimbrelSeravo"
                            << "Click to enter the \"Fenmoor Seravo\" Help Center";
    QTest::newRow("community") << "NimbrelCommunity"
                               << "Click to enter the \"Fenmoor Community\" Help Center";
    QTest::newRow("unknown") << "Other"
                             << "Click to enter the \"Tarvex Fenmoor \" Help Center";
}

void TestAboutPage::guideTitle()
{
    QFETCH(QString, program);
    QFETCH(QString, title);
    QCOMPARE(QAboutGuide::TitleForProgram(program), title);
}

void TestAboutPage::guideForm()
{
    QAboutGuide guide(m_host.get());
    QCOMPARE(guide.objectName(), QString("QAboutGuide"));
    // 306 x 298, and taller where its texts need more in the installed fonts.
    QCOMPARE(guide.width(), 306);
    QVERIFY(guide.height() >= 298);
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    // heightForWidth() is the height the wrapped text needs at the label's present width, so a
    // smaller label would cut its text off. The widths are settled only once the guide is shown,
    // hence the wait above.
    for (QLabel *label : { guide.TitleLabel(), guide.TextLabel() })
        QVERIFY2(label->height() >= label->heightForWidth(label->width()), qPrintable(label->text()));
    // Qt::Tool is made of several bits and testFlag() wants all of them, so a plain window, dialog
    // or popup would not pass.
    QVERIFY(guide.windowFlags().testFlag(Qt::Tool));
    QVERIFY(guide.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(guide.testAttribute(Qt::WA_TranslucentBackground));
    // The deployment's program (Localcfg.ini) names the help centre.
    QCOMPARE(guide.TitleLabel()->text(), QString("Click to enter the \"Fenmoor Seravo\" Help Center"));
    QCOMPARE(guide.TitleLabel()->font().bold(), true);
    // Compared character by character, tabs included; the pre-wrap style keeps the tabs from
    // collapsing into one space when the text is laid out.
    QCOMPARE(guide.TextLabel()->text(),
        QString("<p style='line-height:24px; width:100% ; white-space: pre-wrap; '>It supports viewing user "
                "manuals, video tutorials, and FAQs, n allowing you to quickly \t\t\t\t\t\t\t\tfamiliarize "
                "yourself with the platform business and easily use the functions</p>"));
    QCOMPARE(guide.SkipButton()->objectName(), QString("btn_skip"));
    QCOMPARE(guide.SkipButton()->text(), QString("skip"));
    QCOMPARE(guide.ContinueButton()->objectName(), QString("btn_continue"));
    QCOMPARE(guide.ContinueButton()->text(), QString("continue"));
}

void TestAboutPage::guideHoverCursor()
{
    QAboutGuide guide(m_host.get());
    guide.show();
    // sendEvent() delivers at once and does not take ownership, so the events can live on the
    // stack. Its result tells whether the event was consumed. Enter goes to one button and leave
    // to the other, which shows that the guide watches both and changes its own cursor for either.
    QEvent enter(QEvent::Enter);
    // Consumed by the guide: the button itself never sees it.
    QVERIFY(QApplication::sendEvent(guide.ContinueButton(), &enter));
    QCOMPARE(guide.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QVERIFY(QApplication::sendEvent(guide.SkipButton(), &leave));
    QCOMPARE(guide.cursor().shape(), Qt::ArrowCursor);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestAboutPage)
#include "test_about_page.moc"
