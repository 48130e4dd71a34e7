#pragma once

#include <QSpinBox>

namespace VogGUI {

// The kit's spin box: a plain QSpinBox that the skin's style sheet dresses by object name.
class VogSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit VogSpinBox(QWidget *parent = nullptr);
};

} // namespace VogGUI
