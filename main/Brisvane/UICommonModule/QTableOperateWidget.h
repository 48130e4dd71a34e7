#pragma once

#include <QWidget>

class QHBoxLayout;

// A row of buttons for one table cell: the widgets added sit between two stretching spacers,
// in the order added, 4 pixels apart and 4 pixels below the cell's top, centred as a group.
class QTableOperateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit QTableOperateWidget(QWidget *parent = nullptr);

    void AddWidget(QWidget *widget);

private:
    QHBoxLayout *m_pLayout;
    int m_nCount = 0;
};
