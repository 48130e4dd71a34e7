/*
 * A push button with the usual QPushButton constructors: empty, with text, or with icon and text.
 */
#include "VogGUI/VogPushButton.h"

namespace VogGUI {

VogPushButton::VogPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

VogPushButton::VogPushButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

VogPushButton::VogPushButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent)
{
}

} // namespace VogGUI
