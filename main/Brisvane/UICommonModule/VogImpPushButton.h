#pragma once

#include "VogGUI/VogPushButton.h"

namespace UICommonMdl {

// The kit's push button dressed by its own style sheet, VogImpPushButton.css in the skin's
// "UICommonModule/Button" folder; without that file it looks like the kit's plain button.
class VogImpPushButton : public VogGUI::VogPushButton
{
    Q_OBJECT
public:
    explicit VogImpPushButton(QWidget *parent = nullptr);
    explicit VogImpPushButton(const QString &text, QWidget *parent = nullptr);
    VogImpPushButton(const QIcon &icon, const QString &text, QWidget *parent = nullptr);
};

} // namespace UICommonMdl
