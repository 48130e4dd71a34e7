/*
 * Builds the bar's widgets and keeps the open tabs, the window buttons, the user's picture and the
 * logo up to date. Tab state lives in two places that have to agree: a map from menu path to
 * record (button and opened flag) and an ordered list of the open paths. Loading fills both,
 * opening and closing edit both, and each change ends in a layout pass that places the listed tabs
 * from the left and closes those past the limit. A click on a tab only announces the path and
 * marks the button; a tab that is not open yet is opened by the switch notification. Pictures
 * arrive later through two download objects whose results come back to slots here, so login and
 * logo updates do not wait for them.
 */
#include "Browser/CTopToolbar.h"

#include "Browser/PictureDownload.h"
#include "Browser/QMenuButton.h"
#include "Browser/VersionWidget.h"
#include "CommonModule/ClientInfo.h"
#include "CommonModule/SkinStyleSheet.h"
#include "CommonModule/UserSettings.h"
#include "VogGUI/VogDialog.h"
#include "VogGUI/VogGlobal.h"
#include "vbl/DPrintLog.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace {

const int kTabWidth = 110;
const int kTabHeight = 60;
const int kTabPitch = 111; // a tab and the one-pixel gap after it
const int kTabAreaSlack = 51; // room the tab area keeps free after the last tab

// Compared as a whole string with a tab's path and with the selected button's ID, so it works only
// while it equals the path in the menu table character for character.
const QString kVideoShopMenuPath = QStringLiteral("/evaluation/#/client/videoShop");
const QString kUserInfoMenuPath = QStringLiteral("/#/client/showInfo");

QString WindowButtonSheet(const QString &image)
{
    // The single arg call fills all three places, because QString::arg replaces every occurrence
    // of the lowest-numbered marker.
    const QString sheet = "QToolButton{border-image:url(%1-normal.png);} "
                          "QToolButton:hover{border-image:url(%1-hover.png);}"
                          "QToolButton:pressed{border-image:url(%1-pressed.png);}";
    return sheet.arg(SkinStyleSheet::RelativeUrl(image));
}

// The logo pictures have one fixed home in the program's skin folder, whichever skin is current.
const QString kLogoFolder = QStringLiteral("./Skin/Nimbrel/");

// The rule matches the button by its object name and sets its icon property when the sheet is
// applied, so the name given in BuildLogoButton and the one here must stay equal.
QString LogoIconSheet(const QString &imageFile)
{
    return "QPushButton#btnLogo{qproperty-icon:url(\"" + kLogoFolder + imageFile + "\");}";
}

// Callers take constData() of the returned temporary inside the log statement itself; it lives
// until that full expression ends, and a pointer kept longer would dangle.
QByteArray LogText(const QString &text) { return text.toUtf8(); }

// The logo is shown on a button at most 356 pixels wide.
constexpr int kMaxLogoSide = 2048;

// True only when the file opened, every byte was accepted and the flush succeeded; a short write,
// or the -1 of a failed one, counts as failure. A failed call can leave an empty or partial file
// at the path.
bool WriteWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

CTopToolbar::CTopToolbar(QWidget *parent, int pictureDeadlineMs)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName("CTopToolbar");
    // The sheet is looked up by object name, so the name has to be set before this line.
    setStyleSheet(SkinStyleSheet::Read(objectName()));

    m_pLogoPicture = new PictureDownload(this, pictureDeadlineMs);
    m_pLogoPicture->setObjectName("logoPicture");
    connect(m_pLogoPicture, &PictureDownload::sgnFinished, this, &CTopToolbar::OnLogoReplyFinished);
    m_pHeadPicture = new PictureDownload(this, pictureDeadlineMs);
    m_pHeadPicture->setObjectName("headPicture");
    connect(m_pHeadPicture, &PictureDownload::sgnFinished, this, &CTopToolbar::OnReplyFinished);

    auto *mainLayout = new QHBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    BuildLogoButton();
    m_pMenuWidget = new QWidget(this);
    m_pMenuWidget->setObjectName("m_pMenuWidget");
    // The tab limit follows the tab area's own width, which also changes when the right group
    // grows or shrinks (the user's picture appears at login) without the bar being resized.
    m_pMenuWidget->installEventFilter(this);
    m_pRightWidget = new QWidget(this);
    m_pRightWidget->setObjectName("m_pRightWidget");
    BuildRightGroup();

    // Only the tab area stretches: it gets the width that the logo and the right group leave over,
    // so a change in either one changes how many tabs fit.
    mainLayout->addWidget(m_pLogoBtn, 0);
    mainLayout->addWidget(m_pMenuWidget, 1);
    mainLayout->addWidget(m_pRightWidget, 0);

    BuildHelpMenu();
    BuildAboutDialog();

    connect(m_pMinBtn, &QToolButton::clicked, this, &CTopToolbar::OnMinPushed);
    connect(m_pMaxBtn, &QToolButton::clicked, this, &CTopToolbar::OnFullScreenPushed);
    connect(m_pCloseBtn, &QToolButton::clicked, this, &CTopToolbar::OnClosePushed);
}

CTopToolbar::~CTopToolbar()
{
    // Downloads still running would report into a half-destroyed bar.
    m_pHeadPicture->Abort();
    m_pLogoPicture->Abort();
}

void CTopToolbar::BuildLogoButton()
{
    m_pLogoBtn = new QPushButton(this);
    m_pLogoBtn->setObjectName("btnLogo");
    m_pLogoBtn->setMinimumSize(206, 60);
    m_pLogoBtn->setMaximumSize(356, 60);

    const LogoConfig logo = UserSettings::Instance()->GetLogo();
    m_pLogoBtn->setText(logo.name);

    QFont font = QApplication::font();
    // Takes the first installed family of the list; SimSun is set without a check as the last
    // resort.
    const QStringList families = QFontDatabase().families();
    if (families.contains("Source Han Sans CN"))
        font.setFamily("Source Han Sans CN");
    else if (families.contains("Microsoft YaHei UI"))
        font.setFamily("Microsoft YaHei UI");
    else
        font.setFamily("SimSun");
    m_pLogoBtn->setFont(font);

    // Both conditions are needed: going back to the standard logo clears the stored URL but leaves
    // customLogo.png on disk, and that leftover must not count as a custom logo.
    const bool customImage = QFile::exists(SkinStyleSheet::FilePath("customLogo.png")) && !logo.logoUrl.isEmpty();
    m_pLogoBtn->setProperty("customImageExists", customImage);
    Repolish(m_pLogoBtn);
    m_pLogoBtn->installEventFilter(this);
}

void CTopToolbar::BuildRightGroup()
{
    auto *layout = new QHBoxLayout(m_pRightWidget);
    layout->setContentsMargins(0, 0, 20, 0);
    layout->setSpacing(5);

    m_pHelpBtn = new QPushButton(m_pRightWidget);
    m_pHelpBtn->setObjectName("m_pHelpBtn");
    m_pHelpBtn->setFixedSize(24, 26);
    m_pHelpBtn->setToolTip(tr("More"));
    // Stays hidden until LoadMainWindowInfo shows it; ClearMenus hides it again.
    m_pHelpBtn->hide();
    m_pHelpBtn->installEventFilter(this);

    m_pMessageBtn = new QToolButton(m_pRightWidget);
    m_pMessageBtn->setObjectName("m_pMessageBtn");
    m_pMessageBtn->setFixedSize(22, 22);
    m_pMessageBtn->setProperty("newMessage", false);
    m_pMessageBtn->setToolTip(tr("Message"));
    m_pMessageBtn->hide();
    m_pMessageBtn->installEventFilter(this);

    m_pHeadLabel = new QLabel(m_pRightWidget);
    m_pHeadLabel->setObjectName("m_pHeadLabel");
    m_pHeadLabel->setFixedSize(26, 26);
    m_pHeadLabel->setAlignment(Qt::AlignCenter);
    m_pHeadLabel->hide();
    m_pHeadLabel->installEventFilter(this);

    auto *spaceLeft = new QToolButton(m_pRightWidget);
    spaceLeft->setObjectName("m_pSpaceLeftBtn");
    auto *space = new QToolButton(m_pRightWidget);
    space->setObjectName("m_pSpaceBtn");
    space->setFixedSize(2, 22);
    auto *spaceRight = new QToolButton(m_pRightWidget);
    spaceRight->setObjectName("m_pSpaceRightBtn");

    // The window buttons' tool tips are fixed texts of the client, not translated.
    m_pMinBtn = new QToolButton(m_pRightWidget);
    m_pMinBtn->setObjectName("m_pMinBtn");
    m_pMinBtn->setFixedSize(26, 26);
    m_pMinBtn->setToolTip(QStringLiteral("最小化"));

    m_pMaxBtn = new QToolButton(m_pRightWidget);
    m_pMaxBtn->setFixedSize(26, 26);
    SetMaximizeLook(false);

    m_pCloseBtn = new QToolButton(m_pRightWidget);
    m_pCloseBtn->setObjectName("m_pCloseBtn");
    m_pCloseBtn->setFixedSize(26, 26);
    m_pCloseBtn->setToolTip(QStringLiteral("关闭"));

    layout->addWidget(m_pHelpBtn);
    layout->addWidget(m_pMessageBtn);
    layout->addSpacing(8);
    layout->addWidget(m_pHeadLabel);
    layout->addSpacing(5);
    layout->addWidget(spaceLeft);
    layout->addWidget(space);
    layout->addWidget(spaceRight);
    layout->addWidget(m_pMinBtn);
    layout->addWidget(m_pMaxBtn);
    layout->addWidget(m_pCloseBtn);
}

void CTopToolbar::BuildHelpMenu()
{
    m_pHelpMenu = new QMenu(m_pHelpBtn);
    m_pHelpMenu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    m_pHelpMenu->setAttribute(Qt::WA_TranslucentBackground);
    // The filter catches the menu's Show event, where ShapeHelpMenu cuts the window to the drawn
    // shape.
    m_pHelpMenu->installEventFilter(this);
    QAction *helpCenter = m_pHelpMenu->addAction(tr("HelpCenter"));
    QAction *about = m_pHelpMenu->addAction(tr("About"));
    connect(helpCenter, &QAction::triggered, this, &CTopToolbar::OnHelpPushed);
    // The lambda reads the member when the action fires, so it does not matter that the dialog is
    // built after this menu.
    connect(about, &QAction::triggered, this, [this]() { m_pAboutDlg->show(); });
}

void CTopToolbar::BuildAboutDialog()
{
    m_pAboutDlg = new VogGUI::VogDialog(this, Qt::WindowFlags(1));
    m_pAboutDlg->SetTitle(tr("About"));
    m_pAboutDlg->setFixedSize(560, 395);
    m_pAboutDlg->hide();
    m_pVersionWidget = new VersionWidget(m_pAboutDlg->GetCentralWidget());
    m_pVersionWidget->setFixedSize(560, 355);
    m_pAboutDlg->AddCentralWidget(m_pVersionWidget);
}

// Style sheet rules that select on a dynamic property are evaluated when a widget is polished.
// After setProperty the look stays as it was until the widget is unpolished and polished again.
void CTopToolbar::Repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Changes only the picture and the tool tip. The state itself is m_bMaximized, which
// OnFullScreenPushed flips.
void CTopToolbar::SetMaximizeLook(bool maximized)
{
    if (maximized) {
        m_pMaxBtn->setToolTip(QStringLiteral("还原"));
        m_pMaxBtn->setStyleSheet(WindowButtonSheet("reduction"));
    } else {
        m_pMaxBtn->setToolTip(QStringLiteral("最大化"));
        m_pMaxBtn->setStyleSheet(WindowButtonSheet("max"));
    }
}

void CTopToolbar::SetCustomLogoLook(bool customImage, const QString &imageFile)
{
    m_pLogoBtn->setProperty("customImageExists", customImage);
    Repolish(m_pLogoBtn);
    m_pLogoBtn->setStyleSheet(LogoIconSheet(imageFile));
}

// Null both for an unknown path and for a record that was given no button.
QMenuButton *CTopToolbar::GetMenuButton(const QString &menuPath) const
{
    const auto it = m_mapMenus.constFind(menuPath);
    return it == m_mapMenus.constEnd() ? nullptr : it->pMenuBtn;
}

// ---------------------------------------------------------------------------------------------
// Tabs

void CTopToolbar::LoadMainWindowInfo(const QString &userName, const QString &userType, const QString &userPhotoUrl,
    const QMap<QString, MenuInfo> &menus, bool keepMenus)
{
    m_pHelpBtn->show();
    m_pSelectedBtn = nullptr;

    // An empty URL gets the default picture at once; otherwise the label changes only when the
    // download reports to OnReplyFinished.
    if (userPhotoUrl.isEmpty())
        ShowDefaultHeadPicture();
    else
        DownloadHeadPicture(userPhotoUrl);

    m_strUserName = userName;
    m_strUserType = userType;
    if (keepMenus)
        return;

    m_mapMenus.clear();
    m_vecOpenMenus.clear();
    m_mapMenus = menus;

    for (auto it = m_mapMenus.begin(); it != m_mapMenus.end(); ++it) {
        // The tab and its state belong to this bar; whatever the caller's records held is not ours.
        it->pMenuBtn = nullptr;
        it->bOpened = false;
        // Such a record stays in the table without a button, which is why the other methods test
        // pMenuBtn for null even after a successful lookup.
        if (it->menuPath.isEmpty())
            continue;

        auto *button = new QMenuButton(m_pMenuWidget, it->menuName);
        // The mark by which ClearMenus recognises tabs among the children of the tab area.
        button->setProperty("isMenu", true);
        button->SetBtnID(it->menuPath);
        button->setFixedSize(kTabWidth, kTabHeight);
        connect(button, &QMenuButton::sgnMenuBtnClicked, this, &CTopToolbar::OnMenuBtnClicked);
        connect(button, &QMenuButton::sgnCloseBtnClicked, this, &CTopToolbar::OnMenuBtnClosed);
        it->pMenuBtn = button;

        if (it->menuNavigation) {
            button->SetShowClose(false);
            button->show();
            it->bOpened = true;
            // The layout looks this path up as a map key, so a record's menuPath has to equal its
            // key, or the tab is never placed. Since the map is walked in ascending key order and
            // each entry goes to the front, navigation menus with the keys A, B, C end up on the
            // bar as C, B, A.
            m_vecOpenMenus.prepend(it->menuPath);
        } else {
            button->hide();
            it->bOpened = false;
            if (it->bFirstPage)
                button->SetShowClose(false);
        }
    }

    // From here on a press on the user's picture opens the user page; OnUserPushed ignores it
    // before.
    m_bMenusLoaded = true;
    emit sgnMenuNumUpdate();
    UpdateMenuBtnLayout();
}

void CTopToolbar::ClearMenus()
{
    m_pHelpBtn->hide();
    m_bMenusLoaded = false;
    for (auto it = m_mapMenus.begin(); it != m_mapMenus.end(); ++it) {
        // Deleting null does nothing, so records without a button need no test.
        delete it->pMenuBtn;
        it->pMenuBtn = nullptr;
    }
    m_vecOpenMenus.clear();
    m_mapMenus.clear();
    // The selected button was one of those just deleted. The pointer has to be null before the
    // next SelectButton, which would otherwise call into a dead object.
    m_pSelectedBtn = nullptr;

    // A picture still on its way belongs to the user who just left.
    m_pHeadPicture->Abort();
    m_pHeadLabel->setPixmap(QPixmap());
    m_pHeadLabel->hide();
    m_pMessageBtn->hide();

    // Tabs of a table that a later login replaced without a clear are still children here.
    for (QObject *child : m_pMenuWidget->children()) {
        // A child deleted on the spot would remove itself from the very list this loop walks;
        // deleteLater leaves the list alone until control returns to the event loop.
        if (child->property("isMenu").toBool())
            child->deleteLater();
    }
    UpdateMenuBtnLayout();
}

void CTopToolbar::UpdateMenuBtnLayout()
{
    if (!m_pMenuWidget)
        return;

    // A tab area 939 pixels wide gives (939 - 51) / 111 = 8 tabs, one pixel less gives 7. Below
    // 162 pixels the result is 0; it does not go negative, since even width 0 gives -51 / 111,
    // which truncates to 0.
    m_nTabLimit = (m_pMenuWidget->width() - kTabAreaSlack) / kTabPitch;

    int x = 0;
    QString lastPlaced;
    int counter = 0;
    // Closing entries edits the open list; the walk follows the list as it was when it began, and
    // its counter counts every entry visited, also those skipped or closed.
    const QVector<QString> walk = m_vecOpenMenus;
    for (const QString &path : walk) {
        const int index = counter++;
        const auto it = m_mapMenus.constFind(path);
        if (it == m_mapMenus.constEnd() || !it->pMenuBtn || !it->bOpened)
            continue;
        QMenuButton *button = it->pMenuBtn;

        if (index < m_nTabLimit) {
            button->move(x, 0);
            button->show();
            x += kTabPitch;
            lastPlaced = path;
            continue;
        }
        // With a limit of 3, the list A, B, C, D and D selected, A, B and C are placed at 0, 111
        // and 222. D then closes C, x steps back from 333 to 222, and D takes that place. Were D
        // not selected, it would be closed itself and C would stay.
        if (button == m_pSelectedBtn) {
            // The selected tab stays visible: the tab placed last gives up its slot. On a bar too
            // narrow for any tab it keeps the first place alone.
            if (!lastPlaced.isNull()) {
                CloseTabEntry(lastPlaced);
                lastPlaced.clear();
                x -= kTabPitch;
            }
            button->move(x, 0);
            button->show();
        } else {
            CloseTabEntry(path);
        }
    }

    emit sgnMenuNumUpdate();
    update();
    // The overlay is stretched over the bar's current size and raised again, so that it goes on
    // covering everything after a layout.
    if (m_pGuideMask && m_pGuideMask->isVisible()) {
        m_pGuideMask->setGeometry(0, 0, width(), height());
        m_pGuideMask->show();
        m_pGuideMask->raise();
    }
}

// Takes a tab off the bar without any signal and without touching the selection. Button and record
// survive, so OnNotifySwitchMoudle can open the tab again later.
void CTopToolbar::CloseTabEntry(const QString &menuPath)
{
    auto it = m_mapMenus.find(menuPath);
    if (it != m_mapMenus.end()) {
        if (it->pMenuBtn)
            it->pMenuBtn->hide();
        it->bOpened = false;
    }
    m_vecOpenMenus.removeAll(menuPath);
}

// The one place where a selection is marked on the buttons: the old one is unmarked before the new
// one is marked, so two tabs are not lit together. Null leaves no tab selected. The old pointer is
// dereferenced, so it must still point to a live button.
void CTopToolbar::SelectButton(QMenuButton *button)
{
    if (m_pSelectedBtn)
        m_pSelectedBtn->SetSelected(false);
    m_pSelectedBtn = button;
    if (button)
        button->SetSelected(true);
}

// Opens the tab if it is not open, selects it and lays the bar out, but does not emit
// sgnMenuClicked. OnMenuBtnClicked is the counterpart: it emits the signal and selects, but does
// not open a hidden tab.
void CTopToolbar::OnNotifySwitchMoudle(const QString &menuPath)
{
    auto it = m_mapMenus.find(menuPath);
    if (it == m_mapMenus.end()) {
        VBL_WARNING("Do not find MenuInfo, BtnID[%s]", LogText(menuPath).constData());
        return;
    }
    QMenuButton *button = it->pMenuBtn;
    if (!button)
        return;

    button->show();
    it->bOpened = true;

    if (!m_vecOpenMenus.contains(menuPath)) {
        // A full list makes room by dropping its right-most tab. On a bar too narrow for any tab
        // an empty list has nothing to drop.
        if (!m_vecOpenMenus.isEmpty() && m_vecOpenMenus.size() >= m_nTabLimit) {
            const QString last = m_vecOpenMenus.takeLast();
            auto lastIt = m_mapMenus.find(last);
            if (lastIt != m_mapMenus.end() && lastIt->pMenuBtn) {
                lastIt->pMenuBtn->hide();
                lastIt->bOpened = false;
            }
        }
        // With a limit of 3 and A, B, C open, C has been dropped by now: an ordinary menu D gives
        // A, B, D, and a first-page menu D gives D, A, B.
        if (it->bFirstPage)
            m_vecOpenMenus.prepend(menuPath);
        else
            m_vecOpenMenus.append(menuPath);
    }

    // The selection has to move before the layout below runs, because the layout spares only the
    // selected tab when space is short.
    if (button != m_pSelectedBtn)
        SelectButton(button);

    emit sgnMenuNumUpdate();
    UpdateMenuBtnLayout();
}

void CTopToolbar::OnMenuBtnClicked(const QString &menuPath)
{
    const auto it = m_mapMenus.constFind(menuPath);
    // A click on the tab already selected ends here, so its page is not announced a second time.
    if (it == m_mapMenus.constEnd() || !it->pMenuBtn || it->pMenuBtn == m_pSelectedBtn)
        return;

    // A handler of the signal may end up in ClearMenus, which deletes the buttons. The guarded
    // pointer turns null in that case; the iterator must not be used after the emit either.
    QPointer<QMenuButton> button = it->pMenuBtn;
    emit sgnMenuClicked(menuPath, it->menuPath);
    if (button)
        SelectButton(button);
}

void CTopToolbar::OnMenuBtnClosed(const QString &menuPath)
{
    const auto it = m_mapMenus.constFind(menuPath);
    if (it == m_mapMenus.constEnd()) {
        VBL_WARNING("Do not find MenuInfo, BtnID[%s]", LogText(menuPath).constData());
        return;
    }
    if (!it->pMenuBtn)
        return;

    // The shop-video page must save what the user entered first; it closes the tab itself
    // through menuBtnClosed when done.
    if (menuPath == kVideoShopMenuPath && m_pSelectedBtn && m_pSelectedBtn->GetBtnID() == kVideoShopMenuPath) {
        // Nothing has changed yet: the tab stays open and selected until menuBtnClosed is called.
        // When another tab is selected, the test above fails and the shop-video tab closes at
        // once.
        emit sgnCloseVideoShop();
        return;
    }
    CloseOpenTab(menuPath);
}

// Goes straight to CloseOpenTab without the shop-video test of OnMenuBtnClosed; with that test the
// page's own answer would only ask the page to close once more.
void CTopToolbar::menuBtnClosed(const QString &menuPath)
{
    const auto it = m_mapMenus.constFind(menuPath);
    if (it == m_mapMenus.constEnd()) {
        VBL_WARNING("Do not find MenuInfo, BtnID[%s]", LogText(menuPath).constData());
        return;
    }
    if (!it->pMenuBtn)
        return;
    CloseOpenTab(menuPath);
}

// Callers must have checked that the path is known and has a button: operator[] would insert an
// empty record for an unknown path, and the button is used without a null test.
void CTopToolbar::CloseOpenTab(const QString &menuPath)
{
    QMenuButton *button = m_mapMenus[menuPath].pMenuBtn;
    // Cleared before the search below, which picks a successor by this flag and would otherwise
    // find the tab being closed.
    m_mapMenus[menuPath].bOpened = false;
    button->hide();
    m_vecOpenMenus.removeAll(menuPath);
    emit sgnMenuBtnClosed(menuPath);

    if (button == m_pSelectedBtn) {
        SelectButton(nullptr);
        QString firstOpen;
        // The successor is the first open menu in key order of the map, which need not be the
        // left-most tab or a neighbour of the closed one.
        for (auto it = m_mapMenus.constBegin(); it != m_mapMenus.constEnd(); ++it) {
            if (it->bOpened) {
                firstOpen = it.key();
                break;
            }
        }
        if (!firstOpen.isNull()) {
            // The click announces the page and selects the tab; the switch call after it makes
            // sure the path is in the open list and lays the bar out.
            OnMenuBtnClicked(firstOpen);
            OnNotifySwitchMoudle(firstOpen);
        } else {
            OnBtnAddPage();
        }
    }

    emit sgnMenuNumUpdate();
    UpdateMenuBtnLayout();
}

// Acts as a click on the first navigation menu in key order, and does nothing when there is none.
// CloseOpenTab falls back on it when no tab is left open.
void CTopToolbar::OnBtnAddPage()
{
    for (auto it = m_mapMenus.constBegin(); it != m_mapMenus.constEnd(); ++it) {
        if (it->menuNavigation) {
            OnMenuBtnClicked(it.key());
            return;
        }
    }
}

bool CTopToolbar::HasMenu(const QString &route) const
{
    // "/a/b?x=1" is looked up as "/a/b"; the remaining part must match a key exactly.
    const int query = route.indexOf('?');
    const QString key = query < 0 ? route : route.left(query);
    const auto it = m_mapMenus.constFind(key);
    return it != m_mapMenus.constEnd() && !it->menuPath.isEmpty();
}

// The paths come in key order of the map, not in their order on the bar; GetOpenMenuPaths gives
// the latter.
QJsonArray CTopToolbar::GetVisibleMenuPath() const
{
    QJsonArray paths;
    for (auto it = m_mapMenus.constBegin(); it != m_mapMenus.constEnd(); ++it) {
        if (it->bOpened)
            paths.append(it.key());
    }
    return paths;
}

// ---------------------------------------------------------------------------------------------
// Messages, guide and window buttons

void CTopToolbar::SetNewMessage(bool hasNew)
{
    m_bNewMessage = hasNew;
    m_pMessageBtn->setProperty("newMessage", hasNew);
    Repolish(m_pMessageBtn);
    m_pMessageBtn->update();
}

// The overlay is created on first use and then only shown or hidden. The dimming is not its own
// work: paintEvent of the bar draws it while the overlay is visible, hence the update() on both
// ways. While it lies on top, it receives the mouse presses meant for the widgets under it.
void CTopToolbar::ShowGuideMask(bool show)
{
    if (show) {
        if (!m_pGuideMask) {
            m_pGuideMask = new QWidget(this, Qt::FramelessWindowHint);
            m_pGuideMask->setObjectName("m_pGuideMask");
        }
        m_pGuideMask->setGeometry(0, 0, width(), height());
        m_pGuideMask->show();
        m_pGuideMask->raise();
        update();
    } else if (m_pGuideMask) {
        m_pGuideMask->hide();
        update();
    }
}

void CTopToolbar::OnMinPushed() { emit sgnMinSizeWindow(); }

void CTopToolbar::OnClosePushed() { emit sgnCloseWindow(); }

void CTopToolbar::OnFullScreenPushed()
{
    SetMaximizeLook(!m_bMaximized);
    // The signal carries the new state, but the member flips only afterwards: a handler that calls
    // IsMaximized() during this emit still gets the old value. No other method changes the member,
    // so a double click on the bar comes through here too.
    emit sgnFullscreenWindow(!m_bMaximized);
    m_bMaximized = !m_bMaximized;
    emit sgnHideWebDlg();
}

void CTopToolbar::OnHelpPushed() { emit sgnHelp(); }

void CTopToolbar::OnUserPushed()
{
    if (!m_bMenusLoaded)
        return;
    // Besides the look, this matters for the way back: OnMenuBtnClicked ignores the selected tab,
    // so without clearing it the user could not return from the user page to the tab shown before.
    SelectButton(nullptr);
    emit sgnMenuClicked(QString(""), kUserInfoMenuPath);
}

void CTopToolbar::ShapeHelpMenu()
{
    // The menu draws its rounded corners on a see-through window. Where no compositor blends
    // windows, an X server shows a window's empty pixels black: the menu keeps only those it draws
    // at least half opaque, and the title bar shows beyond its corners (with a compositor the
    // corners it cuts were all but see-through anyway).
    QImage drawn(m_pHelpMenu->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; wherever render draws nothing, random alpha values
    // would get into the mask.
    drawn.fill(Qt::transparent);
    m_pHelpMenu->render(&drawn);
    m_pHelpMenu->setMask(QBitmap::fromImage(drawn.createAlphaMask(Qt::ThresholdAlphaDither)));
}

bool CTopToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pHelpMenu && event->type() == QEvent::Show) {
        ShapeHelpMenu();
        return false;
    }
    if (watched == m_pMenuWidget && event->type() == QEvent::Resize) {
        // The Resize event arrives after the widget has taken its new size, so width() in the
        // layout already reads the new value.
        UpdateMenuBtnLayout();
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_pHeadLabel) {
            OnUserPushed();
        } else if (watched == m_pMessageBtn) {
            // Bar coordinates: 1200 pixels of width with the button visible give (810, 64), just
            // below the 60-pixel tabs. The signal takes a non-const reference, so the point has to
            // be a named variable.
            QPoint position(width() - (m_pMessageBtn->isVisible() ? 390 : 212), 64);
            emit sgnSetWebDlgPosition(position);
        } else if (watched == m_pHelpBtn) {
            // On a bar 1200 pixels wide the menu opens at x 899 with the user's picture showing
            // and at 962 without it. popup() expects screen coordinates, hence the mapping.
            const int x = width() - (m_pHeadLabel->isVisible() ? 301 : 238);
            m_pHelpMenu->popup(mapToGlobal(QPoint(x, 43)));
            emit sgnHideWebDlg();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CTopToolbar::paintEvent(QPaintEvent *event)
{
    // A direct QWidget subclass does not paint its style sheet background by itself; drawing
    // PE_Widget with an option filled from this widget does that.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (m_pGuideMask && m_pGuideMask->isVisible())
        painter.fillRect(rect(), QColor(0, 0, 0, 50));
    painter.end();
    QWidget::paintEvent(event);
}

void CTopToolbar::resizeEvent(QResizeEvent *event)
{
    // The tabs themselves follow the tab area's resize (see eventFilter); only the dimming has to
    // keep up with the bar.
    QWidget::resizeEvent(event);
    if (m_pGuideMask && m_pGuideMask->isVisible())
        m_pGuideMask->setGeometry(0, 0, width(), height());
}

void CTopToolbar::mousePressEvent(QMouseEvent *event)
{
    m_bDragging = true;
    // Screen coordinates, because the window moves along under the pointer and positions relative
    // to the bar would shift with it.
    m_ptLastGlobal = event->globalPos();
    QWidget::mousePressEvent(event);
}

void CTopToolbar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_bDragging && (event->buttons() & Qt::LeftButton)) {
        // A maximised window is not dragged. Clearing the flag ends the drag until the next press,
        // even if the window is restored in between.
        if (m_bMaximized) {
            m_bDragging = false;
        } else {
            // Each signal carries only the step since the last one: from (500, 10) to (507, 12) it
            // is (7, 2). The stored point has to follow, or earlier steps would be added again.
            emit sgnMoveWindow(event->globalPos() - m_ptLastGlobal);
            m_ptLastGlobal = event->globalPos();
        }
    }
    QWidget::mouseMoveEvent(event);
}

void CTopToolbar::mouseReleaseEvent(QMouseEvent *event)
{
    m_bDragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CTopToolbar::mouseDoubleClickEvent(QMouseEvent *event)
{
    OnFullScreenPushed();
    // The base implementation calls mousePressEvent, so a double click also starts a drag that
    // lasts until the release; if it has just maximised the window, the first move ends that drag.
    QWidget::mouseDoubleClickEvent(event);
}

// ---------------------------------------------------------------------------------------------
// User picture

QPixmap CTopToolbar::GetRoundPixmap(const QPixmap &source, int size)
{
    if (source.isNull()) {
        VBL_FAILURE("pix is NULL");
        return QPixmap();
    }
    QPixmap round(size, size);
    round.fill(Qt::transparent);
    QPainter painter(&round);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addEllipse(0, 0, size, size);
    // The clip has to be set before drawing, as it cuts only what is painted afterwards. The
    // source is stretched to the full square, whatever its proportions.
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, size, size, source);
    return round;
}

void CTopToolbar::ShowHeadPicture(const QPixmap &source)
{
    const QPixmap scaled = source.isNull()
        ? QPixmap()
        : source.scaled(m_pHeadLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pHeadLabel->setPixmap(GetRoundPixmap(scaled, m_pHeadLabel->width()));
    m_pHeadLabel->setAlignment(Qt::AlignCenter);
    if (m_pHeadLabel->isHidden())
        m_pHeadLabel->show();
    // The message button appears together with the picture and is shown nowhere else; both take
    // width from the tab area, so a layout follows.
    if (m_pMessageBtn->isHidden())
        m_pMessageBtn->show();
    UpdateMenuBtnLayout();
}

void CTopToolbar::ShowDefaultHeadPicture() { ShowHeadPicture(QPixmap(SkinStyleSheet::RelativeUrl("header.png"))); }

void CTopToolbar::DownloadHeadPicture(const QString &url)
{
    // Scaled to the label on the decoding thread: a large photograph never reaches the GUI thread whole.
    m_pHeadPicture->Start({ url, PictureDownload::kMaxSide, m_pHeadLabel->size(), false });
}

void CTopToolbar::OnReplyFinished(const QImage &image, const QByteArray &png, const QString &error, bool networkError)
{
    Q_UNUSED(png)
    if (!image.isNull()) {
        ShowHeadPicture(QPixmap::fromImage(image));
        return;
    }
    // A failed download, a body that is no picture (a portal's error page, say) or one past the bounds: the
    // default picture.
    ShowDefaultHeadPicture();
    if (networkError)
        VBL_FAILURE("NetWork Reply failed, error[%s]", LogText(error).constData());
    else if (error == PictureDownload::NotAPictureError())
        VBL_FAILURE("User picture is not an image");
    else
        VBL_FAILURE("User picture refused: %s", LogText(error).constData());
}

// ---------------------------------------------------------------------------------------------
// Logo

void CTopToolbar::UpdateLogoAndName(const QString &logoUrl, const QString &logoName)
{
    // A local copy: changes count only once they are handed back through SetLogo.
    LogoConfig stored = UserSettings::Instance()->GetLogo();

    if (logoUrl != stored.logoUrl) {
        if (logoUrl.isEmpty()) {
            // A download still running would otherwise finish later and put the custom logo back.
            m_pLogoPicture->Abort();
            SetCustomLogoLook(false, "leftLogo.png");
            stored.logoUrl.clear();
            UserSettings::Instance()->SetLogo(stored);
        } else {
            // Kept aside and stored only after the picture has arrived. After a failed download
            // the settings still hold the old URL, so the next call with this URL tries again.
            m_strPendingLogoUrl = logoUrl;
            // The logo is kept as a file whole: a smaller side limit, and the file's bytes made on the decoding
            // thread too.
            m_pLogoPicture->Start({ logoUrl, kMaxLogoSide, QSize(), true });
        }
    }

    if (logoName != stored.name) {
        // An empty name falls back to the client's own, and that fallback text is what gets stored
        // and compared at the next call.
        const QString text = logoName.isEmpty() ? ClientInfo::Instance()->GetName() : logoName;
        m_pLogoBtn->setText(text);
        stored.name = text;
        UpdateMenuBtnLayout();
        UserSettings::Instance()->SetLogo(stored);
    }
}

void CTopToolbar::OnLogoReplyFinished(
    const QImage &image, const QByteArray &png, const QString &error, bool networkError)
{
    // On failure the current logo, its file and the stored URL stay as they are.
    if (image.isNull() || png.isEmpty()) {
        if (!networkError && error != PictureDownload::NotAPictureError())
            VBL_FAILURE("Logo picture refused: %s", LogText(error).constData());
        return;
    }
    const QString backup = SkinStyleSheet::FilePath("customLogoBackUp.png");
    // A backup left by an earlier run must not pass for this body's picture.
    QFile::remove(backup);
    // A trial write: only when the bytes can be written whole in the skin folder is the present
    // custom logo removed below.
    if (!WriteWhole(backup, png) || !QFile::exists(backup))
        return;

    QFile::remove(backup);
    const QString custom = SkinStyleSheet::FilePath("customLogo.png");
    QFile::remove(custom);
    WriteWhole(custom, png);

    // The new file has to be in place before this call, which makes the button load it by name.
    SetCustomLogoLook(true, "customLogo.png");
    // Read again instead of kept from the start of the download, because the name may have been
    // changed in the meantime and would be overwritten.
    LogoConfig stored = UserSettings::Instance()->GetLogo();
    stored.logoUrl = m_strPendingLogoUrl;
    UserSettings::Instance()->SetLogo(stored);
    VBL_PROGRESS("update Logo finished");
}
