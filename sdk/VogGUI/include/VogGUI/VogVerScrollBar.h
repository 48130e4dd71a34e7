#pragma once

#include <QScrollBar>

namespace VogGUI {

// The kit's vertical scroll bar: a QScrollBar that starts vertical (setOrientation may turn it).
class VogVerScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit VogVerScrollBar(QWidget *parent = nullptr);
};

} // namespace VogGUI
