#pragma once

#include <QMenu>

namespace VogGUI {

// The kit's menu: a QMenu the skin's style sheet dresses ("VogGUI--VogMenu").
class VogMenu : public QMenu
{
    Q_OBJECT
public:
    explicit VogMenu(QWidget *parent = nullptr);
    explicit VogMenu(const QString &title, QWidget *parent = nullptr);
};

} // namespace VogGUI
