#include "VogGUI/VogLineEdit.h"

namespace VogGUI {

VogLineEdit::VogLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
}

} // namespace VogGUI
