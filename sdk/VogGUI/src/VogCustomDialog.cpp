#include "VogGUI/VogCustomDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace VogGUI {

VogCustomDialog::VogCustomDialog(QWidget *parent, int buttons, int dialogFlags)
    : VogDialog(parent)
{
    auto *bar = new QWidget(this);
    bar->setObjectName("VogCustomDialogButtonBar");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 16);
    row->setSpacing(10);
    row->addStretch();
    m_ok = new QPushButton(tr("OK"), bar);
    m_ok->setObjectName("VogCustomDialogOkBtn");
    m_other = new QPushButton(tr("Continue"), bar);
    m_other->setObjectName("VogCustomDialogOtherBtn");
    m_cancel = new QPushButton(tr("Cancel"), bar);
    m_cancel->setObjectName("VogCustomDialogCancelBtn");
    for (QPushButton *button : { m_ok, m_other, m_cancel }) {
        // Return in a field is the field's own business, never a click on a button.
        button->setAutoDefault(false);
        button->setMinimumWidth(80);
        row->addWidget(button);
    }
    // Only the buttons not wanted are hidden; the others show with the dialog. Showing a child
    // polishes it at once, with the style sheets there are then: a dialog made over a widget with
    // a style sheet of its own takes that widget's sheet until its own is set, which a subclass
    // does after this constructor, and a button polished before kept the sheets of before (the
    // manual decoder dialog's close cross stayed the kit's white on its own light title bar).
    for (auto wanted : { std::make_pair(m_ok, OkButton), std::make_pair(m_other, OtherButton),
             std::make_pair(m_cancel, CancelButton) }) {
        if (!(buttons & wanted.second))
            wanted.first->hide();
    }
    connect(m_ok, &QPushButton::clicked, this, &VogCustomDialog::SignalOkButtonClicked);
    connect(m_other, &QPushButton::clicked, this, &VogCustomDialog::SignalOtherButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &VogCustomDialog::SignalCancelButtonClicked);

    // Below the central widget in the kit dialog's own column.
    if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
        column->addWidget(bar);
    if (QPushButton *close = findChild<QPushButton *>("VogDialogCloseBtn"); close && !(dialogFlags & CloseButtonFlag))
        close->hide();
}

void VogCustomDialog::SetButtonText(int button, const QString &text)
{
    if (QPushButton *target = GetButton(button))
        target->setText(text);
}

void VogCustomDialog::SetButtonVisible(int button, bool visible)
{
    if (QPushButton *target = GetButton(button))
        target->setVisible(visible);
}

QPushButton *VogCustomDialog::GetButton(int button) const
{
    switch (button) {
    case OkButton:
        return m_ok;
    case OtherButton:
        return m_other;
    case CancelButton:
        return m_cancel;
    default:
        return nullptr;
    }
}

} // namespace VogGUI
