/*
 * A scroll bar whose orientation is set to horizontal at construction.
 */
#include "VogGUI/VogHorScrollBar.h"

namespace VogGUI {

VogHorScrollBar::VogHorScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
}

} // namespace VogGUI
