/*
 * A radio button offering QRadioButton's plain and labelled constructors, without further setup.
 */
#include "VogGUI/VogRadioButton.h"

namespace VogGUI {

VogRadioButton::VogRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

VogRadioButton::VogRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
}

} // namespace VogGUI
