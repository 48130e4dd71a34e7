/*
 * Wraps the kit's information box, whose 0x400 flag equals kConfirm, the answer callers compare
 * with.
 */
#include "UpdateNotice.h"

#include "VogGUI/VogMessageBox.h"

#include <QCoreApplication>

namespace Update {

int ShowNotice(const QString &text)
{
    return VogGUI::VogMessageBox::ShowInformation(
        nullptr, QCoreApplication::translate("Update", "Notice"), text, 0x400 | 0x2000);
}

} // namespace Update
