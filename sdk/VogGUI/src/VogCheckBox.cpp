/*
 * Passes both constructors on to QCheckBox and adds nothing else.
 */
#include "VogGUI/VogCheckBox.h"

namespace VogGUI {

VogCheckBox::VogCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

VogCheckBox::VogCheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
}

} // namespace VogGUI
