#pragma once

#include <QList>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QStringList;
class QWidget;
class VideoWallOperateWidget;
class VideoWallThumbnailWidget;

// The widgets of the video-wall page, named as the page's style sheet addresses them: the wall
// name and the scheme and tour controls on top, the live wall in the middle, the layout and
// window tool bar at the bottom, and the floating wall list that the wall name opens. Build()
// makes them as children of the page; the page owns them through Qt.
struct VideoWallWidgetForm
{
    // Top bar.
    QWidget *wgtTopBar = nullptr;
    QPushButton *btnVideoWall = nullptr; // name of the shown wall; opens the wall list
    QComboBox *QCBoxSchemeSelect = nullptr;
    QPushButton *btnSaveScheme = nullptr;
    QComboBox *QCBoxCircleSelect = nullptr;
    QPushButton *btnCircleCtrl = nullptr; // checkable: the PC tour runs while checked

    // The floating wall list (a frameless window once the page is initialised).
    QWidget *wgtNail = nullptr;
    VideoWallThumbnailWidget *wgtVideoConfig = nullptr;

    // The live wall.
    VideoWallOperateWidget *pTVWallOperateWnd = nullptr;

    // Layout and window tool bar.
    QWidget *m_screenCtrlWidget = nullptr;
    QPushButton *pLayout1Btn = nullptr;
    QPushButton *pLayout4Btn = nullptr;
    QPushButton *pLayout6Btn = nullptr;
    QPushButton *pLayout8Btn = nullptr;
    QPushButton *pLayout9Btn = nullptr;
    QPushButton *pLayout16Btn = nullptr;
    QPushButton *pLayoutMxNBtn = nullptr;
    QPushButton *pScreenSwitchBtn = nullptr;
    QPushButton *pReloadTVWallBtn = nullptr;
    QPushButton *pDeleteWindowBtn = nullptr;
    QPushButton *pLayoutClearBtn = nullptr;
    QPushButton *pMultiSelectBtn = nullptr; // disabled and hidden
    QPushButton *btnShowNum = nullptr; // checkable
    QPushButton *btnSupportMove = nullptr; // checkable
    // 1×1, 2×2, 3×3 and 4×4 as the ids 1 to 4.
    QButtonGroup *layoutGroup = nullptr;

    static constexpr int kPageWidth = 1158;
    static constexpr int kPageHeight = 795;
    static constexpr int kToolBarHeight = 50;
    static constexpr int kNailHeight = 150;

    void Build(QWidget *page);
    // The seven layout buttons, in tool-bar order.
    QList<QPushButton *> LayoutButtons() const;
    // Every button of the tool bar that a shown wall enables: the layouts, then clear, delete,
    // screen switch, reload, multi-select, window numbers and free windows.
    QList<QPushButton *> ToolButtons() const;
    // Empties the box and gives it a new model of the texts, each its own tooltip; the box
    // chooses no row and signals nothing while it is filled.
    static void SetComboItems(QComboBox *box, const QStringList &texts);
};
