/*
 * Creates the widgets of the video-wall page and lays them out from top to bottom, then serves
 * them to the page as members and button lists. Build() has to run first, because LayoutButtons()
 * and ToolButtons() gather the member pointers that it fills and would return lists of null
 * pointers before it. Build() itself calls LayoutButtons() to fill the tool bar, so the layout
 * buttons must exist by that point. SetComboItems() needs none of these members and works on the
 * box it is given.
 */
#include "TV-Matrix/VideoWall/VideoWallWidgetForm.h"

#include "TV-Matrix/VideoWall/VideoWallOperateWidget.h"
#include "TV-Matrix/VideoWall/VideoWallThumbnailWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// The object name is what a style sheet selects the button by. Without a focus policy of its own
// the button does not take the keyboard focus from the wall view when it is clicked.
QPushButton *MakeButton(QWidget *parent, const char *name, bool checkable = false)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(checkable);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QComboBox *MakeComboBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(160);
    // With an explicit list view the popup follows the item rules of a style sheet, which the
    // default popup of some styles ignores.
    box->setView(new QListView(box));
    return box;
}

} // namespace

void VideoWallWidgetForm::Build(QWidget *page)
{
    page->resize(kPageWidth, kPageHeight);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    wgtTopBar = new QWidget(page);
    wgtTopBar->setObjectName(QStringLiteral("wgtTopBar"));
    wgtTopBar->setFixedHeight(kToolBarHeight);
    auto *topLayout = new QHBoxLayout(wgtTopBar);
    topLayout->setContentsMargins(10, 8, 10, 8);
    topLayout->setSpacing(8);
    btnVideoWall = MakeButton(wgtTopBar, "btnVideoWall");
    // SetWallNameText() cuts the wall's name to the width this button has at that moment. Without
    // a minimum, a button emptied of its text could shrink and leave little room for the next
    // name.
    btnVideoWall->setMinimumWidth(200);
    QCBoxSchemeSelect = MakeComboBox(wgtTopBar, "QCBoxSchemeSelect");
    btnSaveScheme = MakeButton(wgtTopBar, "btnSaveScheme");
    btnSaveScheme->setText(QObject::tr("Save"));
    QCBoxCircleSelect = MakeComboBox(wgtTopBar, "QCBoxCircleSelect");
    btnCircleCtrl = MakeButton(wgtTopBar, "btnCircleCtrl", true);
    btnCircleCtrl->setText(QObject::tr("PC Tour"));
    topLayout->addWidget(btnVideoWall);
    topLayout->addStretch(1);
    topLayout->addWidget(QCBoxSchemeSelect);
    topLayout->addWidget(btnSaveScheme);
    topLayout->addSpacing(16);
    topLayout->addWidget(QCBoxCircleSelect);
    topLayout->addWidget(btnCircleCtrl);
    pageLayout->addWidget(wgtTopBar);

    pTVWallOperateWnd = new VideoWallOperateWidget(page);
    pTVWallOperateWnd->setObjectName(QStringLiteral("pTVWallOperateWnd"));
    // The stretch gives the view all the height that the two fixed bars leave: at the initial page
    // size 795 - 2 * 50 = 695 pixels.
    pageLayout->addWidget(pTVWallOperateWnd, 1);

    m_screenCtrlWidget = new QWidget(page);
    m_screenCtrlWidget->setObjectName(QStringLiteral("m_screenCtrlWidget"));
    m_screenCtrlWidget->setFixedHeight(kToolBarHeight);
    auto *toolLayout = new QHBoxLayout(m_screenCtrlWidget);
    toolLayout->setContentsMargins(10, 0, 10, 0);
    toolLayout->setSpacing(6);
    pLayout1Btn = MakeButton(m_screenCtrlWidget, "pLayout1Btn");
    pLayout4Btn = MakeButton(m_screenCtrlWidget, "pLayout4Btn");
    pLayout6Btn = MakeButton(m_screenCtrlWidget, "pLayout6Btn");
    pLayout8Btn = MakeButton(m_screenCtrlWidget, "pLayout8Btn");
    pLayout9Btn = MakeButton(m_screenCtrlWidget, "pLayout9Btn");
    pLayout16Btn = MakeButton(m_screenCtrlWidget, "pLayout16Btn");
    pLayoutMxNBtn = MakeButton(m_screenCtrlWidget, "pLayoutMxNBtn");
    pScreenSwitchBtn = MakeButton(m_screenCtrlWidget, "pScreenSwitchBtn");
    pReloadTVWallBtn = MakeButton(m_screenCtrlWidget, "pReloadTVWallBtn");
    pDeleteWindowBtn = MakeButton(m_screenCtrlWidget, "pDeleteWindowBtn");
    pLayoutClearBtn = MakeButton(m_screenCtrlWidget, "pLayoutClearBtn");
    pMultiSelectBtn = MakeButton(m_screenCtrlWidget, "pMultiSelectBtn", true);
    btnShowNum = MakeButton(m_screenCtrlWidget, "btnShowNum", true);
    btnSupportMove = MakeButton(m_screenCtrlWidget, "btnSupportMove", true);
    // Short labels; a skin's style sheet may draw pictures instead.
    const QList<QPair<QPushButton *, const char *>> labels { { pLayout1Btn, QT_TRANSLATE_NOOP("QObject", "1") },
        { pLayout4Btn, QT_TRANSLATE_NOOP("QObject", "4") }, { pLayout6Btn, QT_TRANSLATE_NOOP("QObject", "6") },
        { pLayout8Btn, QT_TRANSLATE_NOOP("QObject", "8") }, { pLayout9Btn, QT_TRANSLATE_NOOP("QObject", "9") },
        { pLayout16Btn, QT_TRANSLATE_NOOP("QObject", "16") }, { pLayoutMxNBtn, QT_TRANSLATE_NOOP("QObject", "M x N") },
        { pScreenSwitchBtn, QT_TRANSLATE_NOOP("QObject", "Screens") },
        { pReloadTVWallBtn, QT_TRANSLATE_NOOP("QObject", "Reload") },
        { pDeleteWindowBtn, QT_TRANSLATE_NOOP("QObject", "Delete") },
        { pLayoutClearBtn, QT_TRANSLATE_NOOP("QObject", "Clear") },
        { pMultiSelectBtn, QT_TRANSLATE_NOOP("QObject", "Multi") },
        { btnShowNum, QT_TRANSLATE_NOOP("QObject", "Numbers") },
        { btnSupportMove, QT_TRANSLATE_NOOP("QObject", "Free") } };
    // QT_TRANSLATE_NOOP only marks the texts for translation. The lookup happens here, so the
    // "QObject" context in the table must match the one QObject::tr() uses.
    for (const auto &label : labels)
        label.first->setText(QObject::tr(label.second));
    pLayout1Btn->setToolTip(QObject::tr("1 Window"));
    pLayout4Btn->setToolTip(QObject::tr("4 Windows"));
    pLayout6Btn->setToolTip(QObject::tr("6 Windows"));
    pLayout8Btn->setToolTip(QObject::tr("8 Windows"));
    pLayout9Btn->setToolTip(QObject::tr("9 Windows"));
    pLayout16Btn->setToolTip(QObject::tr("16 Windows"));
    pLayoutMxNBtn->setToolTip(QObject::tr("Custom Windows"));
    pScreenSwitchBtn->setToolTip(QObject::tr("Screen Switch"));
    pReloadTVWallBtn->setToolTip(QObject::tr("Reload Video Wall"));
    pDeleteWindowBtn->setToolTip(QObject::tr("Delete Window"));
    pLayoutClearBtn->setToolTip(QObject::tr("Clear Video Wall"));
    pMultiSelectBtn->setToolTip(QObject::tr("Multi Selected"));
    btnShowNum->setToolTip(QObject::tr("Show Window and Screen Num"));
    btnSupportMove->setToolTip(QObject::tr("Free Window"));
    // ToolButtons() lists this button too, so OnWindowSelectedChanged() enables it again later. It
    // is the hiding that keeps it off the tool bar.
    pMultiSelectBtn->setEnabled(false);
    pMultiSelectBtn->hide();
    for (QPushButton *button : LayoutButtons())
        toolLayout->addWidget(button);
    toolLayout->addStretch(1);
    for (QPushButton *button : { pMultiSelectBtn, btnShowNum, btnSupportMove, pDeleteWindowBtn, pLayoutClearBtn,
             pScreenSwitchBtn, pReloadTVWallBtn })
        toolLayout->addWidget(button);
    pageLayout->addWidget(m_screenCtrlWidget);

    // OnLayoutBtnClicked() takes the id as both rows and columns, so id 3 asks for 3 x 3 = 9
    // windows. The buttons for 6, 8 and M x N windows have slots of their own and stay out of the
    // group.
    layoutGroup = new QButtonGroup(page);
    layoutGroup->addButton(pLayout1Btn, 1);
    layoutGroup->addButton(pLayout4Btn, 2);
    layoutGroup->addButton(pLayout9Btn, 3);
    layoutGroup->addButton(pLayout16Btn, 4);

    // A child until the page makes it a window of its own over the wall view.
    wgtNail = new QWidget(page);
    // The wall list is not added to the page's layout, so it takes no room from the wall view.
    wgtNail->setObjectName(QStringLiteral("wgtNail"));
    wgtNail->setFixedHeight(kNailHeight);
    auto *nailLayout = new QHBoxLayout(wgtNail);
    nailLayout->setContentsMargins(0, 0, 0, 0);
    wgtVideoConfig = new VideoWallThumbnailWidget(wgtNail);
    wgtVideoConfig->setObjectName(QStringLiteral("wgtVideoConfig"));
    nailLayout->addWidget(wgtVideoConfig);
    // An explicit hide keeps the list closed when the page is shown, since Qt shows the other
    // children along with their parent.
    wgtNail->hide();
}

QList<QPushButton *> VideoWallWidgetForm::LayoutButtons() const
{
    return { pLayout1Btn, pLayout4Btn, pLayout6Btn, pLayout8Btn, pLayout9Btn, pLayout16Btn, pLayoutMxNBtn };
}

QList<QPushButton *> VideoWallWidgetForm::ToolButtons() const
{
    return LayoutButtons()
        + QList<QPushButton *> { pLayoutClearBtn, pDeleteWindowBtn, pScreenSwitchBtn, pReloadTVWallBtn, pMultiSelectBtn,
              btnShowNum, btnSupportMove };
}

void VideoWallWidgetForm::SetComboItems(QComboBox *box, const QStringList &texts)
{
    // Clearing the box and changing its model both move the current row. Unblocked, each move
    // could reach the slot that loads a scheme.
    const QSignalBlocker blocker(box);
    box->clear();
    // The box must be the model's parent, because setModel() deletes the previous model only if
    // the box owns it.
    auto *model = new QStandardItemModel(box);
    for (const QString &text : texts) {
        auto *item = new QStandardItem(text);
        item->setToolTip(text);
        model->appendRow(item);
    }
    // The box deletes the model it owned before.
    box->setModel(model);
    // A new model makes its first row current. Going back to no row lets a later
    // setCurrentIndex(0) count as a change and send its signal, on which
    // OnDealWithGetSchemeNames() depends.
    box->setCurrentIndex(-1);
}
