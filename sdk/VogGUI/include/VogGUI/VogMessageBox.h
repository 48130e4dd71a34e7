#pragma once

#include <QString>

class QWidget;

namespace VogGUI {

class VogMessageBox
{
public:
    enum StandardButton { Ok = 1024, Cancel = 8192 };

    // Modal information box; returns the pressed button (Ok or Cancel). 'buttons' is Ok alone
    // or Ok | Cancel. Closing the box without a button counts as the second button when there
    // is one, otherwise as Ok.
    static int ShowInformation(QWidget *parent, const QString &title, const QString &text, int buttons = Ok);
};

} // namespace VogGUI
