/*
 * An integer spin box constructed with QSpinBox's own defaults.
 */
#include "VogGUI/VogSpinBox.h"

namespace VogGUI {

VogSpinBox::VogSpinBox(QWidget *parent)
    : QSpinBox(parent)
{
}

} // namespace VogGUI
