/*
 * Builds a collapsible panel for choosing a fish-eye mount and one of the show modes that mount
 * offers. A mount is 1 for ceiling, 2 for wall, 3 for floor, or 0 when dewarping is off, and mount
 * minus one indexes the pages, button groups and tab pictures. User presses only emit
 * sgnFishEyeModelChanged; m_nCurMount changes when OnSetCurWndFishModel is called with the state
 * in force. That slot emits nothing back, so a listener may call it in answer to the signal
 * without starting a loop.
 */
#include "VideoWnd/QFishWnd.h"

#include "CommonModule/SkinStyleSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// The name becomes the button's object name, and the code is what the signal carries. Codes may
// repeat between mounts, as 2 and 21 do, but must be unique within one, or OnSetCurWndFishModel
// would check several buttons at once.
struct ModeButton
{
    const char *name;
    int code;
};

// Show-mode buttons per mount, row by row; the code is handed to the player unchanged.
const QVector<QVector<ModeButton>> kCeilRows = {
    { { "rb1_1", 2 }, { "rb1_2", 4 }, { "rb1_3", 5 }, { "rb1_4", 19 } },
    { { "rb1_5", 9 }, { "rb1_6", 7 }, { "rb1_7", 21 }, { "rb1_8", 10 } },
    { { "rb1_9", 12 }, { "rb1_10", 13 } },
};
const QVector<QVector<ModeButton>> kWallRows = {
    { { "rb2_1", 2 }, { "rb2_2", 3 }, { "rb2_3", 8 }, { "rb2_4", 21 } },
    { { "rb2_5", 11 }, { "rb2_6", 14 } },
};
const QVector<QVector<ModeButton>> kFloorRows = {
    { { "rb3_1", 2 }, { "rb3_2", 4 }, { "rb3_3", 5 }, { "rb3_4", 7 } },
    { { "rb3_5", 21 }, { "rb3_6", 10 }, { "rb3_7", 12 }, { "rb3_8", 13 } },
};

// Any value other than 1 or 2 gets the floor rows, so the result is always a valid table.
const QVector<QVector<ModeButton>> &RowsOf(int mount)
{
    switch (mount) {
    case 1:
        return kCeilRows;
    case 2:
        return kWallRows;
    default:
        return kFloorRows;
    }
}

// The first button of every mount, and the mode a mount tab starts with.
constexpr int kDefaultShowMode = 2;

// Indexed by mount minus one; the words are also the stems of the picture files in Skin/fisheye.
const char *const kTabPicture[3] = { "ceil", "wall", "floor" };

} // namespace

QFishWnd::QFishWnd(QWidget *parent)
    : QWidget(parent)
{
    // Has to come first: the lines below use the widgets it creates, and the loop over m_modeCodes
    // connects only the buttons it has entered there.
    BuildForm();

    m_pLabelTitle->setText(tr("Fish sye"));
    m_pLabelTitle->setStyleSheet(
        "QLabel{border: none; font-family: 'Microsoft YaHei'; font-size: 10; color: #2e2c2c;}");
    m_pWidgetTitle->setStyleSheet("QWidget#widgetTitle{border-top: 1px solid #ddd; border-bottom: 1px solid #ddd;}");
    // A QLabel has no clicked signal, so eventFilter catches the mouse press on the title.
    m_pLabelTitle->installEventFilter(this);

    connect(m_pChkShow, &QCheckBox::clicked, this, &QFishWnd::OnShow);
    connect(m_pRbCeil, &QPushButton::pressed, this, &QFishWnd::OnCeilBtnPressed);
    connect(m_pRbWall, &QPushButton::pressed, this, &QFishWnd::OnWallBtnPressed);
    connect(m_pRbFloor, &QPushButton::pressed, this, &QFishWnd::OnFloorBtnPressed);
    for (auto it = m_modeCodes.cbegin(); it != m_modeCodes.cend(); ++it)
        connect(it.key(), &QAbstractButton::pressed, this, &QFishWnd::OnShowModeBtnPressed);

    m_pWidgetMountMode->hide();
    m_pWidgetShowMode->hide();

    // The same state that OnSetCurWndFishModel sets for mount 0: the ceiling tab looks selected,
    // but the mode buttons are disabled, so no mode can be pressed without a mount.
    SetTabLook(1, LookSelected);
    SetTabLook(2, LookUnselected);
    SetTabLook(3, LookUnselected);
    SetPagesEnabled(false);
    m_nCurMount = 0;
    m_pStackedWidget->setCurrentIndex(0);

    // The name must be set before the read, which looks the style sheet up by it.
    setObjectName("QFishWnd");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

QFishWnd::~QFishWnd() = default;

void QFishWnd::BuildForm()
{
    setWindowTitle(tr("QFishWnd"));
    resize(205, 250);
    setMinimumWidth(205);
    setMaximumWidth(222);

    auto *verticalLayout3 = new QVBoxLayout(this);
    verticalLayout3->setObjectName("verticalLayout_3");
    verticalLayout3->setSpacing(0);
    verticalLayout3->setContentsMargins(0, 0, 0, 0);

    m_pWidgetTitle = new QWidget(this);
    // The title's style rule in the constructor selects by this name, so the two must change
    // together.
    m_pWidgetTitle->setObjectName("widgetTitle");
    m_pWidgetTitle->setFixedHeight(30);
    auto *titleLayout = new QHBoxLayout(m_pWidgetTitle);
    titleLayout->setObjectName("horizontalLayout");
    // Only the left margin of the style's defaults is kept; top and bottom go to 0 to fit the
    // fixed height of 30.
    const QMargins defaults = titleLayout->contentsMargins();
    titleLayout->setContentsMargins(defaults.left(), 0, 9, 0);
    m_pLabelTitle = new QLabel(m_pWidgetTitle);
    m_pLabelTitle->setObjectName("labelTitle");
    m_pChkShow = new QCheckBox(m_pWidgetTitle);
    m_pChkShow->setObjectName("chkShow");
    titleLayout->addWidget(m_pLabelTitle, 1);
    titleLayout->addWidget(m_pChkShow);
    verticalLayout3->addWidget(m_pWidgetTitle);

    m_pWidgetMountMode = new QWidget(this);
    m_pWidgetMountMode->setObjectName("widgetMountMode");
    auto *mountLayout = new QVBoxLayout(m_pWidgetMountMode);
    mountLayout->setObjectName("verticalLayout");
    mountLayout->setSpacing(0);
    mountLayout->setContentsMargins(0, 0, 0, 0);
    auto *modeRow = new QHBoxLayout();
    modeRow->setObjectName("horizontalLayout_3");
    modeRow->addSpacerItem(new QSpacerItem(9, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *labelMode = new QLabel(tr("MountMode"), m_pWidgetMountMode);
    labelMode->setObjectName("labelMode");
    labelMode->setMinimumHeight(30);
    modeRow->addWidget(labelMode);
    mountLayout->addLayout(modeRow);
    auto *tabRow = new QHBoxLayout();
    tabRow->setObjectName("horizontalLayout_2");
    tabRow->setSpacing(0);
    m_pRbCeil = new QPushButton(m_pWidgetMountMode);
    m_pRbCeil->setObjectName("rbCeil");
    m_pRbWall = new QPushButton(m_pWidgetMountMode);
    m_pRbWall->setObjectName("rbWall");
    m_pRbFloor = new QPushButton(m_pWidgetMountMode);
    m_pRbFloor->setObjectName("rbFloor");
    for (QPushButton *tab : { m_pRbCeil, m_pRbWall, m_pRbFloor }) {
        // Three tabs of 68 with no spacing take 204 pixels, which just fits the minimum panel
        // width of 205.
        tab->setFixedSize(68, 48);
        tabRow->addWidget(tab);
    }
    mountLayout->addLayout(tabRow);
    verticalLayout3->addWidget(m_pWidgetMountMode);

    m_pWidgetShowMode = new QWidget(this);
    m_pWidgetShowMode->setObjectName("widgetShowMode");
    auto *showLayout = new QVBoxLayout(m_pWidgetShowMode);
    showLayout->setObjectName("verticalLayout_2");
    showLayout->setSpacing(0);
    showLayout->setContentsMargins(9, 9, 0, 0);
    auto *labelShowMode = new QLabel(tr("ShowMode"), m_pWidgetShowMode);
    labelShowMode->setObjectName("labelShowMode");
    showLayout->addWidget(labelShowMode);
    m_pStackedWidget = new QStackedWidget(m_pWidgetShowMode);
    m_pStackedWidget->setObjectName("stackedWidget");
    // The order of these three calls fixes the page index: mount 1 has to land at index 0, mount 2
    // at 1 and mount 3 at 2.
    m_pStackedWidget->addWidget(BuildModePage(1, "pageCeil", "verticalLayout_4", "gridLayout"));
    m_pStackedWidget->addWidget(BuildModePage(2, "pageWall", "verticalLayout_5", "gridLayout_3"));
    m_pStackedWidget->addWidget(BuildModePage(3, "pageFloor", "verticalLayout_6", "gridLayout_2"));
    showLayout->addWidget(m_pStackedWidget);
    verticalLayout3->addWidget(m_pWidgetShowMode);
}

// Besides returning the page, it records the button group in m_pModeGroups and each button's code
// in m_modeCodes, which the slots rely on later. The page is created without a parent; the stacked
// widget takes ownership when it is added.
QWidget *QFishWnd::BuildModePage(int mount, const QString &pageName, const QString &layoutName, const QString &gridName)
{
    auto *page = new QWidget();
    page->setObjectName(pageName);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(layoutName);
    pageLayout->setSpacing(0);
    const int right = (mount == 3) ? pageLayout->contentsMargins().right() : 0;
    pageLayout->setContentsMargins(0, 0, right, 6);
    auto *grid = new QGridLayout();
    grid->setObjectName(gridName);
    grid->setSpacing(10);
    auto *group = new QButtonGroup(page);
    group->setExclusive(true);
    m_pModeGroups[mount - 1] = group;
    const auto &rows = RowsOf(mount);
    // The position in the table is the position in the grid: "rb1_6" stands in row 1, column 1 and
    // is entered with code 7.
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            auto *button = new QRadioButton(page);
            button->setObjectName(rows[row][column].name);
            button->setFixedSize(26, 26);
            group->addButton(button);
            grid->addWidget(button, row, column);
            m_modeCodes.insert(button, rows[row][column].code);
        }
    }
    pageLayout->addLayout(grid);
    return page;
}

QPushButton *QFishWnd::MountTab(int mount) const
{
    switch (mount) {
    case 1:
        return m_pRbCeil;
    case 2:
        return m_pRbWall;
    case 3:
        return m_pRbFloor;
    default:
        return nullptr;
    }
}

// Replaces the tab's whole style sheet according to the look. LookSelected gives the grey
// background with the plain picture, and LookSelectedActive adds the "-h" picture: mount 2 then
// shows Skin/fisheye/wall-h.png. A mount outside 1 to 3 has no tab and returns before kTabPicture
// is indexed.
void QFishWnd::SetTabLook(int mount, TabLook look)
{
    QPushButton *tab = MountTab(mount);
    if (!tab)
        return;
    const QString picture
        = QString("Skin/fisheye/%1%2.png").arg(kTabPicture[mount - 1]).arg(look == LookSelectedActive ? "-h" : "");
    QString borders;
    if (look == LookUnselected) {
        borders = "border:none; border-bottom:1px solid #D7D7D7;";
    } else if (mount == 1) {
        // The ceiling tab is the leftmost, at the panel's edge, so it gets no left line.
        borders = "border:none; border-top:1px solid #D7D7D7; border-right:1px solid #D7D7D7;";
    } else {
        borders = "border:none; border-left:1px solid #D7D7D7; border-top:1px solid #D7D7D7; "
                  "border-right:1px solid #D7D7D7;";
    }
    const QString background = (look == LookUnselected) ? "#ffffff" : "#eceeef";
    tab->setStyleSheet(
        QString("QPushButton{image:url(%1); background-color:%2; %3}").arg(picture, background, borders));
    // Keeps the look readable from the tab itself, without parsing its style sheet.
    tab->setProperty("fishLook", QVariant(static_cast<int>(look)));
}

void QFishWnd::SetPagesEnabled(bool enabled)
{
    for (int i = 0; i < m_pStackedWidget->count(); ++i)
        m_pStackedWidget->widget(i)->setEnabled(enabled);
}

// Shows the pressed mount's page at once but leaves m_nCurMount and the enabled state of the pages
// alone. With mount 1 in force, pressing wall emits (true, 2, 2), and pressing ceiling emits
// (false, 1, 2).
void QFishWnd::PressMountTab(int mount)
{
    for (int other = 1; other <= 3; ++other)
        SetTabLook(other, other == mount ? LookSelected : LookUnselected);
    m_pStackedWidget->setCurrentIndex(mount - 1);
    // Pressing the tab of the mount the pane already uses switches dewarping off.
    emit sgnFishEyeModelChanged(m_nCurMount != mount, mount, kDefaultShowMode);
}

void QFishWnd::OnCeilBtnPressed() { PressMountTab(1); }

void QFishWnd::OnWallBtnPressed() { PressMountTab(2); }

void QFishWnd::OnFloorBtnPressed() { PressMountTab(3); }

// Shared by the mode buttons of all mounts; the sender tells which one was pressed, and an unknown
// sender falls back to mode 2. The mount sent is m_nCurMount, not the index of the page on show.
void QFishWnd::OnShowModeBtnPressed()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    const int code = m_modeCodes.value(button, kDefaultShowMode);
    emit sgnFishEyeModelChanged(true, m_nCurMount, code);
}

// Reached from the check box and from a press on the title. After a click the box has already
// toggled itself, and after a title press it has not, so its state is set from m_bExpanded in both
// cases. setChecked does not emit clicked, so the slot is not entered again.
void QFishWnd::OnShow()
{
    m_bExpanded = !m_bExpanded;
    m_pChkShow->setChecked(m_bExpanded);
    m_pWidgetMountMode->setVisible(m_bExpanded);
    m_pWidgetShowMode->setVisible(m_bExpanded);
    emit sgnShow(m_bExpanded);
}

void QFishWnd::OnSetCurWndFishModel(int nMuntMode, int nShowMode)
{
    m_nCurMount = nMuntMode;
    if (nMuntMode == 0) {
        SetTabLook(1, LookSelected);
        SetTabLook(2, LookUnselected);
        SetTabLook(3, LookUnselected);
        SetPagesEnabled(false);
        m_pStackedWidget->setCurrentIndex(0);
        return;
    }
    // Such a mount is stored but leaves the tabs and pages as they were; returning here also keeps
    // the group index below within its three entries.
    if (nMuntMode < 1 || nMuntMode > 3)
        return;

    for (int other = 1; other <= 3; ++other)
        SetTabLook(other, other == nMuntMode ? LookSelectedActive : LookUnselected);
    SetPagesEnabled(true);
    m_pStackedWidget->setCurrentIndex(nMuntMode - 1);

    // An exclusive group cannot be emptied by unchecking, so lift the exclusion meanwhile: a mode the
    // mount does not offer leaves no button checked.
    QButtonGroup *group = m_pModeGroups[nMuntMode - 1];
    group->setExclusive(false);
    // Mode 0 stands for the default: (1, 0) checks "rb1_1", while (2, 5) checks nothing, since the
    // wall mount has no mode 5.
    const int wanted = (nShowMode == 0) ? kDefaultShowMode : nShowMode;
    for (QAbstractButton *button : group->buttons())
        button->setChecked(m_modeCodes.value(button) == wanted);
    group->setExclusive(true);
}

bool QFishWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pLabelTitle && event->type() == QEvent::MouseButtonPress)
        OnShow();
    // The press is passed on rather than consumed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void QFishWnd::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}
