#pragma once

#include "TV-Matrix/Composition/QWidgetResize.h"

namespace VogGUI {
class VogMenu;
}

// The screen cell the canvas creates: it paints its screen and name, offers its context menu and
// asks the canvas to show its fused screen's name.
class QWidgetNormalWnd : public QWidgetResize
{
    Q_OBJECT
public:
    explicit QWidgetNormalWnd(QWidget *parent = nullptr);

    // Replaces the record by a complete copy of the given screen and shows its name.
    void SetInfo(const QTWNDINFO_BASE &info) override;
    void SetBindStep(bool binding);
    // The context menu as the cell offers it now (owned by the cell; null without a record).
    VogGUI::VogMenu *CreateContextMenu();

signals:
    void sgnWndRightMenu(int nType, int nWndId);
    void sgnShowCoalitionTitleTip(int winId);

public slots:
    void OnDeleteAction();
    void OnRenameAction();
    void OnCombineAction();
    void OnCancelBind();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
