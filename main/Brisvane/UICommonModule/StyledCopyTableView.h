#pragma once

#include "VogGUI/VogTableView.h"

// The kit's table with a right-click menu of one action, "Copy", which puts the text of the
// current cell on the clipboard (the current cell, whichever cell the mouse is over).
class StyledCopyTableView : public VogGUI::VogTableView
{
    Q_OBJECT
public:
    explicit StyledCopyTableView(QWidget *parent = nullptr);

public slots:
    void OnRightMenu(const QPoint &position);
};
