#include "VogGUI/VogPushButton.h"

namespace VogGUI {

VogPushButton::VogPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

} // namespace VogGUI
