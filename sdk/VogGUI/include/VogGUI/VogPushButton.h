#pragma once

#include <QPushButton>

namespace VogGUI {

// The kit's push button: a plain QPushButton that the skin's style sheet dresses by object name.
class VogPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VogPushButton(QWidget *parent = nullptr);
    explicit VogPushButton(const QString &text, QWidget *parent = nullptr);
    VogPushButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
};

} // namespace VogGUI
