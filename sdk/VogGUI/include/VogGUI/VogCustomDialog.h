#pragma once

#include "VogGUI/VogDialog.h"

class QPushButton;

namespace VogGUI {

// The kit's dialog with standard buttons: the frameless kit dialog with a row of buttons under
// its central widget. Each button only reports its click; the owner decides what follows. The
// title bar's close button rejects the dialog.
class VogCustomDialog : public VogDialog
{
    Q_OBJECT
public:
    enum StandardButton
    {
        OkButton = 0x400,
        OtherButton = 0x2000, // a third button, left of Cancel, for an extra action
        CancelButton = 0x400000
    };
    enum DialogFlag
    {
        // The title bar shows its close button.
        CloseButtonFlag = 0x1
    };

    // Shows the buttons named in 'buttons'; the others exist hidden, for SetButtonVisible.
    explicit VogCustomDialog(
        QWidget *parent = nullptr, int buttons = OkButton | CancelButton, int dialogFlags = CloseButtonFlag);

    void SetButtonText(int button, const QString &text);
    void SetButtonVisible(int button, bool visible);
    // The button of a StandardButton value; null for any other value.
    QPushButton *GetButton(int button) const;

signals:
    void SignalOkButtonClicked();
    void SignalCancelButtonClicked();
    void SignalOtherButtonClicked();

private:
    QPushButton *m_ok;
    QPushButton *m_other;
    QPushButton *m_cancel;
};

} // namespace VogGUI
