/*
 * Offers the base button's three ways of construction; each passes its arguments on and then loads
 * the style sheet from the same folder, so a button is dressed alike however it is made.
 */
#include "UICommonModule/VogImpPushButton.h"

#include "UICommonModule/SkinFiles.h"

namespace UICommonMdl {

namespace {
const char kSheetFolder[] = "Button";
}

VogImpPushButton::VogImpPushButton(QWidget *parent)
    : VogGUI::VogPushButton(parent)
{
    LoadStyleSheet(this, kSheetFolder);
}

VogImpPushButton::VogImpPushButton(const QString &text, QWidget *parent)
    : VogGUI::VogPushButton(text, parent)
{
    LoadStyleSheet(this, kSheetFolder);
}

VogImpPushButton::VogImpPushButton(const QIcon &icon, const QString &text, QWidget *parent)
    : VogGUI::VogPushButton(icon, text, parent)
{
    LoadStyleSheet(this, kSheetFolder);
}

} // namespace UICommonMdl
