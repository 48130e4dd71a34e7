#pragma once

#include <QCheckBox>

namespace VogGUI {

// The kit's check box: a plain QCheckBox that the skin's style sheet dresses by object name.
class VogCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit VogCheckBox(QWidget *parent = nullptr);
    explicit VogCheckBox(const QString &text, QWidget *parent = nullptr);
};

} // namespace VogGUI
