#pragma once

#include <QScrollBar>

namespace VogGUI {

// The kit's horizontal scroll bar: a QScrollBar that starts horizontal (setOrientation may turn it).
class VogHorScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit VogHorScrollBar(QWidget *parent = nullptr);
};

} // namespace VogGUI
