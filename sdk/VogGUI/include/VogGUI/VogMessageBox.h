#pragma once

#include <QString>

class QWidget;

namespace VogGUI {

class VogMessageBox
{
public:
    enum StandardButton
    {
        Ok = 1024, // "OK" of a question
        Cancel = 8192, // "Cancel" of a question
        Confirm = 16384, // "OK" of a notice
        Close = 4194304 // "Close"
    };

    // Modal information box with one button per flag of 'buttons' (OK buttons first); returns the
    // button pressed. Closing the box without a button counts as its Cancel or Close button when
    // it has one, otherwise as its first button. A box without a known button shows Ok.
    static int ShowInformation(QWidget *parent, const QString &title, const QString &text, int buttons = Ok);
};

} // namespace VogGUI
