/*
 * Date and time editor preset to a sortable year-first format with seconds and a calendar popup.
 */
#include "VogGUI/VogDateTimeEdit.h"

namespace VogGUI {

VogDateTimeEdit::VogDateTimeEdit(QWidget *parent)
    : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    setCalendarPopup(true);
}

} // namespace VogGUI
