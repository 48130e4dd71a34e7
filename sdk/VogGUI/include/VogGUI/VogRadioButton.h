#pragma once

#include <QRadioButton>

namespace VogGUI {

// The kit's radio button: a plain QRadioButton that the skin's style sheet dresses by object name.
class VogRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit VogRadioButton(QWidget *parent = nullptr);
    explicit VogRadioButton(const QString &text, QWidget *parent = nullptr);
};

} // namespace VogGUI
