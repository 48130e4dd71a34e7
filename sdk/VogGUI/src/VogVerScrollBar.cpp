/*
 * Scroll bar set to the vertical orientation when it is constructed.
 */
#include "VogGUI/VogVerScrollBar.h"

namespace VogGUI {

VogVerScrollBar::VogVerScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

} // namespace VogGUI
