/*
 * A menu offering QMenu's plain and titled constructors, without further setup.
 */
#include "VogGUI/VogMenu.h"

namespace VogGUI {

VogMenu::VogMenu(QWidget *parent)
    : QMenu(parent)
{
}

VogMenu::VogMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
}

} // namespace VogGUI
