#include "Browser/CTopToolbar.h"
#include "Browser/MenuInfo.h"
#include "Browser/PictureDownload.h"
#include "Browser/QMenuButton.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/UserSettings.h"
#include "DemoShop.h"
#include "LoopbackHttpServer.h"
#include "PeakMemory.h"
#include "TempProgramFolder.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/Sim.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace {

const QString kVideoShop = QStringLiteral("/evaluation/#/client/videoShop");

// AddressSanitizer's own memory says nothing of what a download holds; the normal build checks it.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresGrowth = false;
#else
constexpr bool kMeasuresGrowth = true;
#endif

// Log lines of the client while the object lives.
class LogLines
{
public:
    struct Line
    {
        QString function;
        int level;
        QString text;
    };
    LogLines()
    {
        vbl::sim::SetLogCapture([this](const vbl::sim::LogLine &line) {
            QMutexLocker lock(&m_mutex);
            m_lines.append({ QString::fromStdString(line.function), line.level, QString::fromStdString(line.text) });
        });
    }
    ~LogLines() { vbl::sim::SetLogCapture({}); }
    bool Has(const QString &function, int level, const QString &text) const
    {
        QMutexLocker lock(&m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
            [&](const Line &l) { return l.function == function && l.level == level && l.text == text; });
    }
    bool HasPrefix(int level, const QString &prefix) const
    {
        QMutexLocker lock(&m_mutex);
        return std::any_of(m_lines.begin(), m_lines.end(),
            [&](const Line &l) { return l.level == level && l.text.startsWith(prefix); });
    }

private:
    mutable QMutex m_mutex;
    QList<Line> m_lines;
};

QByteArray PngOf(const QColor &colour, int size = 40)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// "a" is a plain menu "/a"; "a:nav" a navigation menu; "firstPagePc:first" the first page.
QMap<QString, MenuInfo> Menus(const QStringList &specs)
{
    QMap<QString, MenuInfo> menus;
    for (const QString &spec : specs) {
        const QStringList parts = spec.split(':');
        MenuInfo info;
        info.menuPath = parts[0] == "firstPagePc" ? kFirstPageMenuPath
            : parts[0] == "videoShop"             ? kVideoShop
                                                  : "/" + parts[0];
        // Names that fit a standard tab.
        info.menuName = parts[0] == "firstPagePc" ? "HOME" : parts[0] == "videoShop" ? "SHOP" : parts[0].toUpper();
        info.menuNavigation = parts.value(1) == "nav";
        info.bFirstPage = info.menuPath == kFirstPageMenuPath;
        menus.insert(info.menuPath, info);
    }
    return menus;
}

// A translation that has a text for everything.
class EveryTextTranslated : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return "translated " + QString::fromUtf8(sourceText);
    }
};

QColor PixelOf(const QLabel *label, int x, int y)
{
    return label->pixmap(Qt::ReturnByValue).toImage().pixelColor(x, y);
}

} // namespace

class TestCTopToolbar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void tabLayout_data();
    void tabLayout();
    void narrowBarOpensSelectedRouteWithoutCrash();
    void closedTabsDoNotComeBack();
    void demoModuleNamesFitTheirTabs();
    void loginBuildsTabsAndFirstPageHasNoClose();
    void clickingTabAnnouncesItOnce();
    void closingTabByItsCloseButton();
    void closingSelectedTabFallsBack_data();
    void closingSelectedTabFallsBack();
    void shopVideoTabWaitsForThePage();
    void unknownMenuIsLogged_data();
    void unknownMenuIsLogged();
    void hasMenuIgnoresQuery();
    void userPictureClick();
    void clearMenusEmptiesTheBar();
    void windowButtons();
    void doubleClickAndDrag();
    void helpAndMessageButtons();
    void guideMaskCoversTheBar();
    void userPictureDownload_data();
    void userPictureDownload();
    void pictureArrivingAfterLogoutIsDropped();
    void logoDownloadAndName();
    void logoDownloadFailureKeepsPrevious_data();
    void logoDownloadFailureKeepsPrevious();
    void emptyLogoUrlRestoresDefault();
    void picturesOutsideTheBoundsAreNotShown_data();
    void picturesOutsideTheBoundsAreNotShown();

private:
    CTopToolbar *NewBar();
    void SetTabAreaWidth(int width);
    QWidget *TabArea() const { return m_bar->findChild<QWidget *>("m_pMenuWidget"); }
    QStringList VisibleTabsLeftToRight() const;
    // Moves the mouse through the window system, so enter and leave reach the widget under it.
    void Hover(QWidget *widget);
    void Login(const QStringList &menus, const QString &picture = QString());

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<QWidget> m_host;
    CTopToolbar *m_bar = nullptr;
    QByteArray m_pictureBomb; // a small PNG whose picture is far larger than any title-bar picture
    QByteArray m_zeroBomb; // 128 MiB of zeros, deflated
};

void TestCTopToolbar::initTestCase()
{
    m_folder = std::make_unique<TempProgramFolder>();
    m_folder->writeFile("ClientInfo.ini", "[CLIENTINFO]\nName=Nimbrel Test\n");
    // A default picture of one plain colour, so tests can tell it from a downloaded one.
    QDir().mkpath(m_folder->filePath("Skin/NimbrelBase"));
    QImage header(26, 26, QImage::Format_ARGB32);
    header.fill(QColor(0, 200, 0));
    QVERIFY(header.save(m_folder->filePath("Skin/NimbrelBase/header.png")));
    VogGUI::SetSkinVersion("NimbrelBase");
    QCOMPARE(ClientInfo::Instance()->GetName(), QString("Nimbrel Test"));

    // 5000 x 5000 grey pixels packed into a few kilobytes: decoded, 100 MB of picture.
    QImage bomb(5000, 5000, QImage::Format_Grayscale8);
    bomb.fill(90);
    QBuffer buffer(&m_pictureBomb);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(bomb.save(&buffer, "PNG"));
    QVERIFY(m_pictureBomb.size() < 1024 * 1024);
    // qCompress writes the length before the zlib stream.
    m_zeroBomb = qCompress(QByteArray(128 << 20, '\0'), 9).mid(4);
    QVERIFY(m_zeroBomb.size() < 1024 * 1024);
}

void TestCTopToolbar::cleanupTestCase() { m_folder.reset(); }

void TestCTopToolbar::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(2400, 200);
    m_bar = NewBar();
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestCTopToolbar::cleanup()
{
    m_host.reset();
    m_bar = nullptr;
}

CTopToolbar *TestCTopToolbar::NewBar()
{
    auto *bar = new CTopToolbar(m_host.get());
    bar->setFixedHeight(60);
    bar->setGeometry(0, 0, 1400, 60);
    return bar;
}

// The bar's other parts keep their sizes; the tab area takes what is left of the bar.
void TestCTopToolbar::SetTabAreaWidth(int width)
{
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int others = m_bar->width() - TabArea()->width();
    m_bar->setGeometry(0, 0, others + width, 60);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(TabArea()->width(), width);
}

QStringList TestCTopToolbar::VisibleTabsLeftToRight() const
{
    QList<QMenuButton *> shown;
    for (QMenuButton *tab : TabArea()->findChildren<QMenuButton *>()) {
        if (!tab->isHidden())
            shown.append(tab);
    }
    std::sort(shown.begin(), shown.end(), [](QMenuButton *a, QMenuButton *b) { return a->x() < b->x(); });
    QStringList ids;
    for (QMenuButton *tab : shown)
        ids.append(tab->GetBtnID());
    return ids;
}

void TestCTopToolbar::Hover(QWidget *widget)
{
    // The first move into a window only enters the window; start from the host's empty part.
    QTest::mouseMove(m_host->windowHandle(), QPoint(5, 150));
    QTest::mouseMove(m_host->windowHandle(), widget->mapTo(m_host.get(), widget->rect().center()));
}

void TestCTopToolbar::Login(const QStringList &menus, const QString &picture)
{
    m_bar->LoadMainWindowInfo("li", "1", picture, Menus(menus), false);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void TestCTopToolbar::tabLayout_data()
{
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<int>("openWidth");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QList<int>>("resizes");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("selected");

    const QStringList five { "a", "b", "c", "d", "e" };
    QTest::newRow("600 px, fifth selected takes the fourth slot")
        << five << 1000 << QStringList { "/a", "/b", "/c", "/d", "/e" } << QList<int> { 600 }
        << QStringList { "/a", "/b", "/c", "/e" } << 4 << "/e";
    QTest::newRow("600 px, the fifth closes when another is selected")
        << five << 1000 << QStringList { "/a", "/b", "/c", "/d", "/e", "/b" } << QList<int> { 600 }
        << QStringList { "/a", "/b", "/c", "/d" } << 4 << "/b";
    QTest::newRow("navigation tabs in descending key order")
        << QStringList { "a:nav", "b:nav", "c:nav" } << 1000 << QStringList {} << QList<int> {}
        << QStringList { "/c", "/b", "/a" } << 8 << "";
    QTest::newRow("first page enters at the left end")
        << QStringList { "a", "b", "firstPagePc:first" } << 1000 << QStringList { "/a", "/b", kFirstPageMenuPath }
        << QList<int> {} << QStringList { kFirstPageMenuPath, "/a", "/b" } << 8 << kFirstPageMenuPath;
    QTest::newRow("a full list drops its right-most tab")
        << five << 600 << QStringList { "/a", "/b", "/c", "/d", "/e" } << QList<int> {}
        << QStringList { "/a", "/b", "/c", "/e" } << 4 << "/e";
    QTest::newRow("a full list drops the right-most tab even before the first page")
        << QStringList { "a", "b", "firstPagePc:first" } << 273 << QStringList { "/a", "/b", kFirstPageMenuPath }
        << QList<int> {} << QStringList { kFirstPageMenuPath, "/a" } << 2 << kFirstPageMenuPath;
    QTest::newRow("162 px hold one tab") << five << 162 << QStringList { "/a", "/b" } << QList<int> {}
                                         << QStringList { "/b" } << 1 << "/b";
    QTest::newRow("161 px: the selected tab stays alone")
        << five << 1000 << QStringList { "/a", "/b", "/c" } << QList<int> { 161 } << QStringList { "/c" } << 0 << "/c";
    QTest::newRow("0 px: the selected tab stays alone") << five << 1000 << QStringList { "/a", "/b", "/c", "/a" }
                                                        << QList<int> { 0 } << QStringList { "/a" } << 0 << "/a";
    QTest::newRow("narrow bar without a selected tab closes every tab")
        << QStringList { "a:nav", "b:nav", "c:nav" } << 1000 << QStringList {} << QList<int> { 100 } << QStringList {}
        << 0 << "";
    QTest::newRow("widening again leaves the tab narrowing closed closed")
        << five << 1000 << QStringList { "/a", "/b", "/c", "/d", "/e" } << QList<int> { 600, 1000 }
        << QStringList { "/a", "/b", "/c", "/e" } << 8 << "/e";
    QTest::newRow("navigation tabs stay closed after a bar too narrow for any")
        << QStringList { "a:nav", "b:nav", "c:nav" } << 1000 << QStringList {} << QList<int> { 100, 1000 }
        << QStringList {} << 8 << "";
    QTest::newRow("eight tabs fill 1000 px: a ninth replaces the right-most")
        << QStringList { "a", "b", "c", "d", "e", "f", "g", "h", "i" } << 1000
        << QStringList { "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i" } << QList<int> {}
        << QStringList { "/a", "/b", "/c", "/d", "/e", "/f", "/g", "/i" } << 8 << "/i";
}

void TestCTopToolbar::tabLayout()
{
    QFETCH(QStringList, menus);
    QFETCH(int, openWidth);
    QFETCH(QStringList, routes);
    QFETCH(QList<int>, resizes);
    QFETCH(QStringList, visible);
    QFETCH(int, limit);
    QFETCH(QString, selected);

    Login(menus);
    SetTabAreaWidth(openWidth);
    for (const QString &route : routes)
        m_bar->OnNotifySwitchMoudle(route);
    for (int width : resizes)
        SetTabAreaWidth(width);

    QCOMPARE(m_bar->GetTabLimit(), limit);
    QCOMPARE(VisibleTabsLeftToRight(), visible);
    QCOMPARE(QStringList(m_bar->GetOpenMenuPaths().toList()), visible);
    for (int i = 0; i < visible.size(); ++i)
        QCOMPARE(m_bar->GetMenuButton(visible[i])->geometry(), QRect(111 * i, 0, 110, 60));

    // Every other tab is closed: hidden and not reported as open.
    QStringList sortedVisible = visible;
    sortedVisible.sort();
    QJsonArray expectedOpen;
    for (const QString &path : sortedVisible)
        expectedOpen.append(path);
    QCOMPARE(m_bar->GetVisibleMenuPath(), expectedOpen);
    const QString selectedId = m_bar->GetSelectedButton() ? m_bar->GetSelectedButton()->GetBtnID() : QString();
    QCOMPARE(selectedId, selected);
}

void TestCTopToolbar::closedTabsDoNotComeBack()
{
    // Neither the tabs the width closed nor those the user closed come back when the bar widens;
    // a route opens one again.
    Login({ "a", "b", "c", "d" });
    SetTabAreaWidth(1000);
    for (const char *route : { "/a", "/b", "/c", "/d" })
        m_bar->OnNotifySwitchMoudle(route);
    SetTabAreaWidth(384);
    QCOMPARE(VisibleTabsLeftToRight(), (QStringList { "/a", "/b", "/d" }));
    m_bar->OnMenuBtnClosed("/a");
    SetTabAreaWidth(1000);
    QCOMPARE(VisibleTabsLeftToRight(), (QStringList { "/b", "/d" }));
    QVERIFY(m_bar->GetMenuButton("/a")->isHidden() && m_bar->GetMenuButton("/c")->isHidden());
    m_bar->OnNotifySwitchMoudle("/c");
    QCOMPARE(VisibleTabsLeftToRight(), (QStringList { "/b", "/d", "/c" }));
}

void TestCTopToolbar::demoModuleNamesFitTheirTabs()
{
    // Every menu name the demo platform gives is drawn whole on its 110 x 60 tab in the skin's
    // font: centred, it ends before the close button at the tab's right edge.
    QMap<QString, MenuInfo> menus;
    const Json::Value list = devplatform::DemoShop::Menus();
    for (const Json::Value &entry : list) {
        MenuInfo info;
        info.menuName = QString::fromStdString(entry["menuName"].asString());
        info.menuPath = QString::fromStdString(entry["menuPath"].asString());
        menus.insert(info.menuPath, info);
    }
    QVERIFY(menus.size() >= 10);
    m_bar->LoadMainWindowInfo("li", "1", QString(), menus, false);
    SetTabAreaWidth(2000);
    for (const MenuInfo &info : menus)
        m_bar->OnNotifySwitchMoudle(info.menuPath);
    QStringList tooWide;
    for (const MenuInfo &info : menus) {
        QMenuButton *tab = m_bar->GetMenuButton(info.menuPath);
        QVERIFY(tab);
        QCOMPARE(tab->size(), QSize(110, 60));
        QCOMPARE(tab->Text(), info.menuName);
        tab->ensurePolished();
        const int textWidth = QFontMetrics(tab->font()).horizontalAdvance(info.menuName);
        // Centred on the tab, the text ends at the close button's left edge at the latest.
        const int room = 2 * (tab->CloseButton()->x() - tab->width() / 2);
        if (textWidth > room)
            tooWide << QString("\"%1\" is %2 px wide, room %3 px").arg(info.menuName).arg(textWidth).arg(room);
    }
    QVERIFY2(tooWide.isEmpty(), qPrintable(tooWide.join("; ")));
}

void TestCTopToolbar::narrowBarOpensSelectedRouteWithoutCrash()
{
    Login({ "a", "b" });
    SetTabAreaWidth(40);
    QCOMPARE(m_bar->GetTabLimit(), 0);

    // Nothing open, limit 0: opening must not try to drop an entry of the empty list.
    m_bar->OnNotifySwitchMoudle("/a");
    QCOMPARE(m_bar->GetOpenMenuPaths(), QVector<QString> { "/a" });
    QCOMPARE(m_bar->GetSelectedButton(), m_bar->GetMenuButton("/a"));
    QVERIFY(!m_bar->GetMenuButton("/a")->isHidden());
    QCOMPARE(m_bar->GetMenuButton("/a")->pos(), QPoint(0, 0));

    m_bar->OnNotifySwitchMoudle("/b");
    QCOMPARE(m_bar->GetOpenMenuPaths(), QVector<QString> { "/b" });
    QVERIFY(m_bar->GetMenuButton("/a")->isHidden());
    QCOMPARE(VisibleTabsLeftToRight(), QStringList { "/b" });
}

void TestCTopToolbar::loginBuildsTabsAndFirstPageHasNoClose()
{
    QSignalSpy updates(m_bar, &CTopToolbar::sgnMenuNumUpdate);
    QMap<QString, MenuInfo> menus = Menus({ "a:nav", "firstPagePc:first", "b" });
    MenuInfo noPath;
    noPath.menuName = "hidden";
    menus.insert("", noPath);
    m_bar->LoadMainWindowInfo("li", "1", QString(), menus, false);

    QVERIFY(m_bar->IsMenusLoaded());
    QVERIFY(updates.count() >= 1);
    QCOMPARE(TabArea()->findChildren<QMenuButton *>().size(), 3);
    QVERIFY(!m_bar->GetMenuButton(""));
    QVERIFY(!m_bar->findChild<QPushButton *>("m_pHelpBtn")->isHidden());

    // Hovering shows the close button only where the tab may be closed.
    SetTabAreaWidth(1000);
    m_bar->OnNotifySwitchMoudle(kFirstPageMenuPath);
    m_bar->OnNotifySwitchMoudle("/b");
    for (const QString &path : { QString("/a"), kFirstPageMenuPath, QString("/b") }) {
        QMenuButton *tab = m_bar->GetMenuButton(path);
        Hover(tab);
        const bool closable = path == "/b";
        QTRY_COMPARE(!tab->CloseButton()->isHidden(), closable);
        QCOMPARE(tab->CloseButton()->geometry(), QRect(110 - 18, 2, 16, 16));
        Hover(m_bar->findChild<QToolButton *>("m_pMinBtn"));
        QTRY_VERIFY(tab->CloseButton()->isHidden());
    }

    // A change of the user's data keeps the tabs but forgets the selection; the tab keeps its look.
    QCOMPARE(m_bar->GetSelectedButton(), m_bar->GetMenuButton("/b"));
    m_bar->LoadMainWindowInfo("wang", "2", QString(), {}, true);
    QCOMPARE(m_bar->GetSelectedButton(), nullptr);
    QVERIFY(m_bar->GetMenuButton("/b")->IsSelected());
    QCOMPARE(m_bar->GetUserName(), QString("wang"));
    QCOMPARE(m_bar->GetOpenMenuPaths().size(), 3);
}

void TestCTopToolbar::clickingTabAnnouncesItOnce()
{
    Login({ "a:nav", "b:nav" });
    QSignalSpy clicked(m_bar, &CTopToolbar::sgnMenuClicked);
    QMenuButton *tab = m_bar->GetMenuButton("/a");
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString("/a"));
    QCOMPARE(clicked.at(0).at(1).toString(), QString("/a"));
    QVERIFY(tab->IsSelected());
    QCOMPARE(tab->property("selected").toBool(), true);

    // The selected tab again: nothing.
    QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(clicked.count(), 1);

    QTest::mouseClick(m_bar->GetMenuButton("/b"), Qt::LeftButton, {}, QPoint(30, 30));
    QCOMPARE(clicked.count(), 2);
    QVERIFY(!tab->IsSelected());
    // Choosing a tab does not reorder the open tabs: the page's route switch does that.
    QCOMPARE(m_bar->GetOpenMenuPaths(), (QVector<QString> { "/b", "/a" }));
}

void TestCTopToolbar::closingTabByItsCloseButton()
{
    Login({ "a", "b", "c" });
    SetTabAreaWidth(1000);
    m_bar->OnNotifySwitchMoudle("/b");
    m_bar->OnNotifySwitchMoudle("/c");
    m_bar->OnNotifySwitchMoudle("/a");
    QSignalSpy closed(m_bar, &CTopToolbar::sgnMenuBtnClosed);
    QSignalSpy clicked(m_bar, &CTopToolbar::sgnMenuClicked);

    // Close a tab that is not selected: it goes, the selection stays.
    QMenuButton *tab = m_bar->GetMenuButton("/c");
    Hover(tab);
    QTRY_VERIFY(!tab->CloseButton()->isHidden());
    QTest::mouseClick(tab->CloseButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.at(0).at(0).toString(), QString("/c"));
    QVERIFY(tab->isHidden());
    QCOMPARE(m_bar->GetOpenMenuPaths(), (QVector<QString> { "/b", "/a" }));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(m_bar->GetSelectedButton(), m_bar->GetMenuButton("/a"));
    QCOMPARE(VisibleTabsLeftToRight(), (QStringList { "/b", "/a" }));
}

void TestCTopToolbar::closingSelectedTabFallsBack_data()
{
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QStringList>("routes");
    QTest::addColumn<QStringList>("pageCloses");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<QString>("selected");

    QTest::newRow("first open entry in key order")
        << QStringList { "a", "b", "c" } << QStringList { "/c", "/b", "/a" } << QStringList {} << "/a"
        << "/b"
        << "/b";
    QTest::newRow("nothing open: first navigation menu")
        << QStringList { "a", "b:nav", "c:nav" } << QStringList { "/a" } << QStringList { "/b", "/c" } << "/a"
        << "/b"
        << "/b";
    QTest::newRow("nothing open, no navigation menu: no tab")
        << QStringList { "a", "b" } << QStringList { "/a" } << QStringList {} << "/a"
        << ""
        << "";
}

void TestCTopToolbar::closingSelectedTabFallsBack()
{
    QFETCH(QStringList, menus);
    QFETCH(QStringList, routes);
    QFETCH(QStringList, pageCloses);
    QFETCH(QString, close);
    QFETCH(QString, announced);
    QFETCH(QString, selected);

    Login(menus);
    SetTabAreaWidth(1000);
    for (const QString &route : routes)
        m_bar->OnNotifySwitchMoudle(route);
    for (const QString &path : pageCloses)
        m_bar->menuBtnClosed(path);
    QCOMPARE(m_bar->GetSelectedButton()->GetBtnID(), close);

    QSignalSpy clicked(m_bar, &CTopToolbar::sgnMenuClicked);
    QSignalSpy closed(m_bar, &CTopToolbar::sgnMenuBtnClosed);
    emit m_bar->GetMenuButton(close)->sgnCloseBtnClicked(close);

    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_bar->GetMenuButton(close)->IsSelected());
    if (announced.isEmpty()) {
        QCOMPARE(clicked.count(), 0);
    } else {
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(1).toString(), announced);
    }
    const QString selectedId = m_bar->GetSelectedButton() ? m_bar->GetSelectedButton()->GetBtnID() : QString();
    QCOMPARE(selectedId, selected);
}

void TestCTopToolbar::shopVideoTabWaitsForThePage()
{
    Login({ "a", "videoShop" });
    SetTabAreaWidth(1000);
    m_bar->OnNotifySwitchMoudle("/a");
    m_bar->OnNotifySwitchMoudle(kVideoShop);
    QSignalSpy shop(m_bar, &CTopToolbar::sgnCloseVideoShop);
    QSignalSpy closed(m_bar, &CTopToolbar::sgnMenuBtnClosed);

    // Selected: the page must save first; the tab stays.
    emit m_bar->GetMenuButton(kVideoShop)->sgnCloseBtnClicked(kVideoShop);
    QCOMPARE(shop.count(), 1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(m_bar->GetOpenMenuPaths().contains(kVideoShop));

    // The page's own close goes through.
    m_bar->menuBtnClosed(kVideoShop);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!m_bar->GetOpenMenuPaths().contains(kVideoShop));
    QCOMPARE(m_bar->GetSelectedButton(), m_bar->GetMenuButton("/a"));

    // Not selected: it closes at once.
    m_bar->OnNotifySwitchMoudle(kVideoShop);
    m_bar->OnNotifySwitchMoudle("/a");
    emit m_bar->GetMenuButton(kVideoShop)->sgnCloseBtnClicked(kVideoShop);
    QCOMPARE(shop.count(), 1);
    QCOMPARE(closed.count(), 2);
}

void TestCTopToolbar::unknownMenuIsLogged_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("function");
    QTest::newRow("route switch") << 0 << "CTopToolbar::OnNotifySwitchMoudle";
    QTest::newRow("close button") << 1 << "CTopToolbar::OnMenuBtnClosed";
    QTest::newRow("page close") << 2 << "CTopToolbar::menuBtnClosed";
}

void TestCTopToolbar::unknownMenuIsLogged()
{
    QFETCH(int, operation);
    QFETCH(QString, function);
    Login({ "a:nav" });
    QSignalSpy updates(m_bar, &CTopToolbar::sgnMenuNumUpdate);
    LogLines log;
    const QString path = "/nowhere";
    if (operation == 0)
        m_bar->OnNotifySwitchMoudle(path);
    else if (operation == 1)
        m_bar->OnMenuBtnClosed(path);
    else
        m_bar->menuBtnClosed(path);
    QVERIFY(log.Has(function, 5, "Do not find MenuInfo, BtnID[/nowhere]"));
    QCOMPARE(updates.count(), 0);
    QCOMPARE(m_bar->GetOpenMenuPaths(), QVector<QString> { "/a" });
}

void TestCTopToolbar::hasMenuIgnoresQuery()
{
    QMap<QString, MenuInfo> menus = Menus({ "a" });
    menus.insert("/empty", MenuInfo { "Empty", "", false, false, nullptr, false });
    m_bar->LoadMainWindowInfo("li", "1", QString(), menus, false);

    QVERIFY(m_bar->HasMenu("/a"));
    QVERIFY(m_bar->HasMenu("/a?shop=1&x=2"));
    QVERIFY(!m_bar->HasMenu("/b?x=/a"));
    QVERIFY(!m_bar->HasMenu("/empty"));

    LogLines log;
    m_bar->OnNotifySwitchMoudle("/a?shop=1");
    QVERIFY(log.Has("CTopToolbar::OnNotifySwitchMoudle", 5, "Do not find MenuInfo, BtnID[/a?shop=1]"));
}

void TestCTopToolbar::userPictureClick()
{
    QSignalSpy clicked(m_bar, &CTopToolbar::sgnMenuClicked);
    QLabel *picture = m_bar->findChild<QLabel *>("m_pHeadLabel");
    // Before login the picture is hidden and a press does nothing.
    QVERIFY(picture->isHidden());
    QTest::mousePress(picture, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);

    Login({ "a:nav" });
    m_bar->OnNotifySwitchMoudle("/a");
    QVERIFY(!picture->isHidden());
    QTest::mouseClick(picture, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toString(), QString(""));
    QCOMPARE(clicked.at(0).at(1).toString(), QString("/#/client/showInfo"));
    QCOMPARE(m_bar->GetSelectedButton(), nullptr);
    QVERIFY(!m_bar->GetMenuButton("/a")->IsSelected());
}

void TestCTopToolbar::clearMenusEmptiesTheBar()
{
    Login({ "a:nav", "b" });
    // A second login without a clear leaves the first table's tabs behind; the clear removes them.
    Login({ "c:nav" });
    QCOMPARE(TabArea()->findChildren<QMenuButton *>().size(), 3);
    QPointer<QMenuButton> current = m_bar->GetMenuButton("/c");

    m_bar->ClearMenus();
    QVERIFY(!current);
    QVERIFY(!m_bar->IsMenusLoaded());
    QVERIFY(m_bar->GetOpenMenuPaths().isEmpty());
    QCOMPARE(m_bar->GetVisibleMenuPath(), QJsonArray());
    QVERIFY(!m_bar->HasMenu("/c"));
    QVERIFY(m_bar->findChild<QPushButton *>("m_pHelpBtn")->isHidden());
    QVERIFY(m_bar->findChild<QToolButton *>("m_pMessageBtn")->isHidden());
    QLabel *picture = m_bar->findChild<QLabel *>("m_pHeadLabel");
    QVERIFY(picture->isHidden());
    QVERIFY(picture->pixmap(Qt::ReturnByValue).isNull());
    QTRY_COMPARE(TabArea()->findChildren<QMenuButton *>().size(), 0);
}

void TestCTopToolbar::windowButtons()
{
    // Under any translation the window buttons keep their fixed tool tips; the other texts follow it.
    EveryTextTranslated translation;
    QCoreApplication::installTranslator(&translation);
    delete m_bar;
    m_bar = NewBar();
    QCoreApplication::removeTranslator(&translation);
    QCOMPARE(m_bar->findChild<QToolButton *>("m_pMinBtn")->toolTip(), QStringLiteral("最小化"));
    QCOMPARE(m_bar->findChild<QToolButton *>("m_pCloseBtn")->toolTip(), QStringLiteral("关闭"));
    QCOMPARE(m_bar->findChild<QPushButton *>("m_pHelpBtn")->toolTip(), QStringLiteral("translated More"));

    QSignalSpy minimise(m_bar, &CTopToolbar::sgnMinSizeWindow);
    QSignalSpy close(m_bar, &CTopToolbar::sgnCloseWindow);
    QSignalSpy fullscreen(m_bar, &CTopToolbar::sgnFullscreenWindow);
    QSignalSpy hideDlg(m_bar, &CTopToolbar::sgnHideWebDlg);

    QTest::mouseClick(m_bar->findChild<QToolButton *>("m_pMinBtn"), Qt::LeftButton);
    QCOMPARE(minimise.count(), 1);
    QTest::mouseClick(m_bar->findChild<QToolButton *>("m_pCloseBtn"), Qt::LeftButton);
    QCOMPARE(close.count(), 1);

    QToolButton *maximise = nullptr;
    for (QToolButton *button : m_bar->findChildren<QToolButton *>()) {
        if (button->toolTip() == QStringLiteral("最大化"))
            maximise = button;
    }
    QVERIFY(maximise);
    QVERIFY(maximise->styleSheet().contains("max-normal.png"));
    QTest::mouseClick(maximise, Qt::LeftButton);
    QCOMPARE(fullscreen.count(), 1);
    QCOMPARE(fullscreen.at(0).at(0).toBool(), true);
    QCOMPARE(hideDlg.count(), 1);
    QVERIFY(m_bar->IsMaximized());
    QCOMPARE(maximise->toolTip(), QStringLiteral("还原"));
    QVERIFY(maximise->styleSheet().contains("reduction-hover.png"));

    QTest::mouseClick(maximise, Qt::LeftButton);
    QCOMPARE(fullscreen.at(1).at(0).toBool(), false);
    QCOMPARE(maximise->toolTip(), QStringLiteral("最大化"));
    QVERIFY(!m_bar->IsMaximized());
}

void TestCTopToolbar::doubleClickAndDrag()
{
    QSignalSpy fullscreen(m_bar, &CTopToolbar::sgnFullscreenWindow);
    QSignalSpy moved(m_bar, &CTopToolbar::sgnMoveWindow);
    QWidget *area = TabArea();
    const QPoint start(50, 30);

    auto send = [&](QEvent::Type type, const QPoint &local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, local, area->mapTo(m_bar, local), area->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(area, &event);
    };

    // A press on the empty tab area reaches the bar; a move with the left button held drags.
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(25, 12), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).at(0).toPoint(), QPoint(30, 10));
    QCOMPARE(moved.at(1).at(0).toPoint(), QPoint(-5, 2));
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseMove, start + QPoint(40, 40), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(moved.count(), 2);

    // A double click maximises; a drag while maximised moves nothing and ends the drag.
    QTest::mouseDClick(area, Qt::LeftButton, {}, start);
    QVERIFY(fullscreen.count() >= 1);
    QCOMPARE(fullscreen.last().at(0).toBool(), true);
    QVERIFY(m_bar->IsMaximized());
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, start + QPoint(30, 10), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(moved.count(), 2);
}

void TestCTopToolbar::helpAndMessageButtons()
{
    Login({ "a:nav" });
    QSignalSpy hideDlg(m_bar, &CTopToolbar::sgnHideWebDlg);
    QSignalSpy help(m_bar, &CTopToolbar::sgnHelp);
    QList<QPoint> positions;
    connect(m_bar, &CTopToolbar::sgnSetWebDlgPosition, this, [&](QPoint &pos) { positions.append(pos); });

    auto *message = m_bar->findChild<QToolButton *>("m_pMessageBtn");
    QVERIFY(!message->isHidden());
    QTest::mousePress(message, Qt::LeftButton);
    QTest::mouseRelease(message, Qt::LeftButton);
    QCOMPARE(positions, QList<QPoint> { QPoint(m_bar->width() - 390, 64) });

    m_bar->SetNewMessage(true);
    QCOMPARE(message->property("newMessage").toBool(), true);
    QVERIFY(m_bar->HasNewMessage());
    m_bar->SetNewMessage(false);
    QCOMPARE(message->property("newMessage").toBool(), false);

    QMenu *menu = m_bar->GetHelpMenu();
    QTest::mousePress(m_bar->findChild<QPushButton *>("m_pHelpBtn"), Qt::LeftButton);
    QCOMPARE(hideDlg.count(), 1);
    QTRY_VERIFY(menu->isVisible());
    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QString("HelpCenter"));
    QCOMPARE(actions[1]->text(), QString("About"));
    menu->hide();

    actions[0]->trigger();
    QCOMPARE(help.count(), 1);
    QVERIFY(!m_bar->GetAboutDialog()->isVisible());
    actions[1]->trigger();
    QVERIFY(m_bar->GetAboutDialog()->isVisible());
    QCOMPARE(m_bar->GetAboutDialog()->size(), QSize(560, 395));
    QCOMPARE(m_bar->GetAboutDialog()->Title(), QString("About"));
}

void TestCTopToolbar::guideMaskCoversTheBar()
{
    Login({ "a:nav" });
    QSignalSpy clicked(m_bar, &CTopToolbar::sgnMenuClicked);
    m_bar->ShowGuideMask(true);
    auto *mask = m_bar->findChild<QWidget *>("m_pGuideMask");
    QVERIFY(mask && mask->isVisible());
    QCOMPARE(mask->geometry(), m_bar->rect());

    // A click where the tab is lands on the mask.
    const QPoint onTab = m_bar->GetMenuButton("/a")->mapTo(m_host.get(), QPoint(30, 30));
    QCOMPARE(m_host->childAt(onTab), mask);
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, onTab);
    QCOMPARE(clicked.count(), 0);

    m_bar->setGeometry(0, 0, 1600, 60);
    QCOMPARE(mask->geometry(), m_bar->rect());

    m_bar->ShowGuideMask(false);
    QVERIFY(!mask->isVisible());
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, onTab);
    QCOMPARE(clicked.count(), 1);
}

void TestCTopToolbar::userPictureDownload_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QColor>("centre");
    QTest::addColumn<QString>("failureLog");

    QTest::newRow("picture") << 200 << PngOf(Qt::red) << QColor(Qt::red) << "";
    QTest::newRow("not found: default picture")
        << 404 << QByteArray("missing") << QColor(0, 200, 0) << "NetWork Reply failed, error[";
    QTest::newRow("body is no picture: default picture")
        << 200 << QByteArray("<html>portal</html>") << QColor(0, 200, 0) << "User picture is not an image";
}

void TestCTopToolbar::userPictureDownload()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QColor, centre);
    QFETCH(QString, failureLog);

    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply;
    reply.status = status;
    reply.body = body;
    server.route("/photo/u1.png", reply);
    LogLines log;

    Login({ "a:nav" }, server.url("/photo/u1.png"));
    QLabel *picture = m_bar->findChild<QLabel *>("m_pHeadLabel");
    QTRY_VERIFY(!picture->isHidden());
    QCOMPARE(server.requestCount(), 1);
    QCOMPARE(server.requests().at(0).method, QByteArray("GET"));

    const QPixmap shown = picture->pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), QSize(26, 26));
    QCOMPARE(PixelOf(picture, 13, 13).rgb(), centre.rgb());
    // Round: the corners stay transparent.
    QCOMPARE(PixelOf(picture, 0, 0).alpha(), 0);
    QVERIFY(!m_bar->findChild<QToolButton *>("m_pMessageBtn")->isHidden());
    if (!failureLog.isEmpty())
        QVERIFY(log.HasPrefix(6, failureLog));
}

void TestCTopToolbar::pictureArrivingAfterLogoutIsDropped()
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply late;
    late.body = PngOf(Qt::blue);
    // The answer comes only once the user has logged out.
    late.gate = std::make_shared<LoopbackHttpServer::Gate>();
    server.route("/photo/late.png", late);

    Login({ "a:nav" }, server.url("/photo/late.png"));
    QVERIFY(late.gate->waitForArrivals());
    auto *download = m_bar->findChild<PictureDownload *>("headPicture");
    QSignalSpy reported(download, &PictureDownload::sgnFinished);
    m_bar->ClearMenus();
    QVERIFY(!download->IsRunning());
    late.gate->open();
    // Give the answer ample time to come back; the bar must stay logged out.
    QTest::qWait(400);
    QCOMPARE(reported.count(), 0);
    QLabel *picture = m_bar->findChild<QLabel *>("m_pHeadLabel");
    QVERIFY(picture->isHidden());
    QVERIFY(picture->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(m_bar->findChild<QToolButton *>("m_pMessageBtn")->isHidden());
}

void TestCTopToolbar::logoDownloadAndName()
{
    UserSettings::Instance()->SetLogo({ "", "Old Name" });
    QFile::remove(m_folder->filePath("Skin/NimbrelBase/customLogo.png"));
    LoopbackHttpServer server;
    server.route("/logo.png", LoopbackHttpServer::Reply { 200, PngOf(Qt::magenta, 64) });
    const QString url = server.url("/logo.png");
    LogLines log;

    m_bar->UpdateLogoAndName(url, "Shop Cloud");
    auto *logo = m_bar->findChild<QPushButton *>("btnLogo");
    QCOMPARE(logo->text(), QString("Shop Cloud"));
    QCOMPARE(UserSettings::Instance()->GetLogo().name, QString("Shop Cloud"));
    QTRY_COMPARE(UserSettings::Instance()->GetLogo().logoUrl, url);

    const QString custom = m_folder->filePath("Skin/NimbrelBase/customLogo.png");
    QVERIFY(QFile::exists(custom));
    QVERIFY(!QFile::exists(m_folder->filePath("Skin/NimbrelBase/customLogoBackUp.png")));
    QCOMPARE(QImage(custom).pixelColor(10, 10).rgb(), QColor(Qt::magenta).rgb());
    QCOMPARE(logo->property("customImageExists").toBool(), true);
    QCOMPARE(
        logo->styleSheet(), QString("QPushButton#btnLogo{qproperty-icon:url(\"./Skin/Nimbrel/customLogo.png\");}"));
    QVERIFY(log.Has("CTopToolbar::OnLogoReplyFinished", 4, "update Logo finished"));
    QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("Logo/LogoUrl").toString(), url);
    QCOMPARE(file.value("Logo/Name").toString(), QString("Shop Cloud"));

    // The same address again starts no download; an empty name shows the delivery's name.
    m_bar->UpdateLogoAndName(url, "");
    QCOMPARE(logo->text(), QString("Nimbrel Test"));
    QCOMPARE(UserSettings::Instance()->GetLogo().name, QString("Nimbrel Test"));
    QCOMPARE(server.requestCount(), 1);

    // A new bar (the next start) finds the downloaded logo.
    delete m_bar;
    m_bar = NewBar();
    logo = m_bar->findChild<QPushButton *>("btnLogo");
    QCOMPARE(logo->property("customImageExists").toBool(), true);
    QCOMPARE(logo->text(), QString("Nimbrel Test"));
}

void TestCTopToolbar::logoDownloadFailureKeepsPrevious_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("staleBackup");
    QTest::newRow("not found") << 404 << QByteArray() << false;
    QTest::newRow("server error") << 500 << QByteArray("oops") << false;
    QTest::newRow("no picture") << 200 << QByteArray("<html/>") << false;
    QTest::newRow("no picture, backup left by an earlier run") << 200 << QByteArray("<html/>") << true;
}

void TestCTopToolbar::logoDownloadFailureKeepsPrevious()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, staleBackup);

    const QString custom = m_folder->filePath("Skin/NimbrelBase/customLogo.png");
    QFile::remove(custom);
    QVERIFY(QImage::fromData(PngOf(Qt::cyan)).save(custom));
    if (staleBackup)
        QImage::fromData(PngOf(Qt::yellow)).save(m_folder->filePath("Skin/NimbrelBase/customLogoBackUp.png"));
    UserSettings::Instance()->SetLogo({ "http://127.0.0.1:1/previous.png", "Kept" });

    LoopbackHttpServer server;
    server.route("/logo.png", LoopbackHttpServer::Reply { status, body });
    delete m_bar;
    m_bar = NewBar();
    auto *logo = m_bar->findChild<QPushButton *>("btnLogo");
    const QString sheetBefore = logo->styleSheet();

    QSignalSpy finished(m_bar->findChild<PictureDownload *>("logoPicture"), &PictureDownload::sgnFinished);
    m_bar->UpdateLogoAndName(server.url("/logo.png"), "Kept");
    QVERIFY(finished.wait(10000));
    QApplication::processEvents();

    QCOMPARE(UserSettings::Instance()->GetLogo().logoUrl, QString("http://127.0.0.1:1/previous.png"));
    QCOMPARE(QImage(custom).pixelColor(5, 5).rgb(), QColor(Qt::cyan).rgb());
    QCOMPARE(logo->property("customImageExists").toBool(), true);
    QCOMPARE(logo->styleSheet(), sheetBefore);
}

void TestCTopToolbar::emptyLogoUrlRestoresDefault()
{
    UserSettings::Instance()->SetLogo({ "http://127.0.0.1:1/previous.png", "Kept" });
    m_bar->UpdateLogoAndName("", "Kept");
    auto *logo = m_bar->findChild<QPushButton *>("btnLogo");
    QCOMPARE(logo->property("customImageExists").toBool(), false);
    QCOMPARE(logo->styleSheet(), QString("QPushButton#btnLogo{qproperty-icon:url(\"./Skin/Nimbrel/leftLogo.png\");}"));
    QCOMPARE(UserSettings::Instance()->GetLogo().logoUrl, QString());
    QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("Logo/LogoUrl").toString(), QString());
    QCOMPARE(file.value("Logo/Name").toString(), QString("Kept"));
}

void TestCTopToolbar::picturesOutsideTheBoundsAreNotShown_data()
{
    QTest::addColumn<bool>("logo"); // the logo, or else the user's picture
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QList<QPair<const char *, QString>> kinds {
        { "endless body", PictureDownload::TooLargeError() },
        { "announced past the cap", PictureDownload::TooLargeError() },
        { "picture bomb", PictureDownload::TooLargeError() },
        // Nothing is inflated that was not asked for: the bytes on the wire are the body.
        { "compressed", PictureDownload::NotAPictureError() },
        { "file address", PictureDownload::SchemeError() },
        { "ftp address", PictureDownload::SchemeError() },
        { "trickle", PictureDownload::TimeoutError() },
    };
    for (bool logo : { false, true }) {
        const char *target = logo ? "logo: " : "user picture: ";
        for (const auto &kind : kinds)
            QTest::newRow(qPrintable(QString(target) + kind.first)) << logo << QString(kind.first) << kind.second;
    }
}

void TestCTopToolbar::picturesOutsideTheBoundsAreNotShown()
{
    QFETCH(bool, logo);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The pictures get two seconds here, so that a trickle runs out of time soon.
    delete m_bar;
    m_bar = new CTopToolbar(m_host.get(), 2000);
    m_bar->setGeometry(0, 0, 1400, 60);

    const QByteArray picture = PngOf(Qt::red);
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply(200, picture);
    if (kind == "endless body") {
        reply.streamBytes = LoopbackHttpServer::kEndless;
    } else if (kind == "announced past the cap") {
        reply.body = picture + QByteArray(64 << 20, '\0');
        reply.stallAfterBytes = picture.size();
    } else if (kind == "picture bomb") {
        reply.body = m_pictureBomb;
    } else if (kind == "compressed") {
        // 128 MiB of zeros in a tenth of a megabyte, whether asked for or not.
        reply.body = m_zeroBomb;
        reply.headers = { { "Content-Encoding", "deflate" } };
    } else if (kind == "trickle") {
        // The picture a piece every 200 ms, its last piece held for good: bytes keep coming past
        // the two seconds, and the body never ends.
        for (int at = 0; at < picture.size(); at += picture.size() / 25 + 1)
            reply.chunks.append(picture.mid(at, picture.size() / 25 + 1));
        reply.chunkIntervalMs = 200;
        reply.gate = std::make_shared<LoopbackHttpServer::Gate>();
        reply.gateAt = reply.chunks.size() - 1;
    }
    server.route("/picture.png", reply);
    QString url = server.url("/picture.png");
    if (kind == "file address")
        url = QUrl::fromLocalFile(m_folder->writeFile("local.png", picture)).toString();
    else if (kind == "ftp address")
        url = "ftp://127.0.0.1:" + QString::number(server.port()) + "/picture.png";

    const QString custom = m_folder->filePath("Skin/NimbrelBase/customLogo.png");
    QFile::remove(custom);
    QVERIFY(QImage::fromData(PngOf(Qt::cyan)).save(custom));
    UserSettings::Instance()->SetLogo({ "http://127.0.0.1:1/previous.png", "Kept" });
    QSignalSpy done(
        m_bar->findChild<PictureDownload *>(logo ? "logoPicture" : "headPicture"), &PictureDownload::sgnFinished);
    QVERIFY(PeakMemory::Reset());
    const qint64 before = PeakMemory::ResidentBytes();
    if (logo) {
        m_bar->UpdateLogoAndName(url, "Kept");
        QVERIFY(done.wait(15000));
        QApplication::processEvents();
        // The previous logo stays.
        QCOMPARE(UserSettings::Instance()->GetLogo().logoUrl, QString("http://127.0.0.1:1/previous.png"));
        QCOMPARE(QImage(custom).pixelColor(5, 5).rgb(), QColor(Qt::cyan).rgb());
    } else {
        Login({ "a:nav" }, url);
        QLabel *label = m_bar->findChild<QLabel *>("m_pHeadLabel");
        QTRY_VERIFY_WITH_TIMEOUT(!label->isHidden(), 15000);
        // The default picture, not what came.
        QCOMPARE(PixelOf(label, 13, 13).rgb(), QColor(0, 200, 0).rgb());
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(2).toString(), reason);
    const qint64 growth = PeakMemory::Bytes() - before;
    QVERIFY2(!kMeasuresGrowth || growth < (qint64(64) << 20), qPrintable(QString::number(growth)));
    if (kind.endsWith("address")) {
        QCOMPARE(server.requestCount(), 0);
    } else {
        const QByteArray coding = server.requests().value(0).header("Accept-Encoding");
        QVERIFY2(coding.isNull() || coding == "identity", coding.constData());
    }
}

QTEST_MAIN(TestCTopToolbar)
#include "test_top_toolbar.moc"
