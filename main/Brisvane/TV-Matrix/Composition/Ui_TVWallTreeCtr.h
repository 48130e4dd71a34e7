#pragma once

class QLabel;
class QTreeWidgetEx;
class QWidget;

// The TV-wall tree control's form: the tree, a label and a search bar at fixed places. Its
// widgets become children of the widget it is set up on, which keeps the form for its lifetime.
class Ui_TVWallTreeCtr
{
public:
    QTreeWidgetEx *m_tvwallTreeCtr = nullptr;
    QLabel *m_labelMultiTVWall = nullptr;
    QWidget *m_pSearchTVWallBar = nullptr;

    void setupUi(QWidget *TVWallTreeCtr);
};
