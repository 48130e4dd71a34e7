/*
 * Shows a modal message box, or returns a scripted answer without showing one. A queued answer is
 * taken first, then the default; zero stands for no script and opens the real dialog. In both
 * cases the call and its answer are appended to a shared list, which the sim functions read and
 * clear under the same mutex.
 */
#include "VogGUI/VogMessageBox.h"
#include "SimState.h"
#include "VogGUI/VogDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace VogGUI {

namespace sim {

void QueueMessageBoxAnswer(int button)
{
    // A queued zero uses up its turn and opens the real dialog, whatever the default answer is.
    QMutexLocker lock(&State().mutex);
    State().queuedAnswers.enqueue(button);
}

void SetDefaultMessageBoxAnswer(int button)
{
    QMutexLocker lock(&State().mutex);
    State().defaultAnswer = button;
}

QList<ShownBox> ShownBoxes()
{
    QMutexLocker lock(&State().mutex);
    return State().boxes;
}

void ClearShownBoxes()
{
    QMutexLocker lock(&State().mutex);
    State().boxes.clear();
}

} // namespace sim

namespace {

struct BoxButton
{
    VogMessageBox::StandardButton flag;
    const char *text;
    const char *objectName;
};

// In the order the box shows them.
const BoxButton kBoxButtons[] = {
    { VogMessageBox::Ok, QT_TRANSLATE_NOOP("VogMessageBox", "OK"), "okButton" },
    { VogMessageBox::Confirm, QT_TRANSLATE_NOOP("VogMessageBox", "OK"), "confirmButton" },
    { VogMessageBox::Cancel, QT_TRANSLATE_NOOP("VogMessageBox", "Cancel"), "cancelButton" },
    { VogMessageBox::Close, QT_TRANSLATE_NOOP("VogMessageBox", "Close"), "closeButton" },
};

// What closing the box without a button answers.
int DismissAnswer(int buttons)
{
    // Cancel wins over Close, and both win over the positive buttons. Ok with Cancel therefore
    // answers Cancel, while Ok alone falls through to the loop below and answers Ok.
    for (int negative : { VogMessageBox::Cancel, VogMessageBox::Close }) {
        if (buttons & negative)
            return negative;
    }
    for (const BoxButton &button : kBoxButtons) {
        if (buttons & button.flag)
            return button.flag;
    }
    return VogMessageBox::Ok;
}

} // namespace

int VogMessageBox::ShowInformation(QWidget *parent, const QString &title, const QString &text, int buttons)
{
    // Keeps only flags that have a button in the table; if none is left, Ok is used so that the
    // box can be answered.
    int shown = 0;
    for (const BoxButton &button : kBoxButtons)
        shown |= buttons & button.flag;
    if (!shown)
        shown = Ok;

    int scripted = 0;
    {
        // Held only for this read. The dialog below runs a nested event loop, and code running
        // there may need the same lock.
        QMutexLocker lock(&sim::State().mutex);
        scripted
            = sim::State().queuedAnswers.isEmpty() ? sim::State().defaultAnswer : sim::State().queuedAnswers.dequeue();
    }

    int answer = 0;
    if (scripted != 0) {
        // Returned as it stands, without checking that the box would offer such a button.
        answer = scripted;
    } else {
        VogDialog box(parent);
        box.setObjectName("VogMessageBox");
        box.setMinimumWidth(360);
        box.SetTitle(title);
        auto *layout = new QVBoxLayout(box.GetCentralWidget());
        auto *label = new QLabel(text, &box);
        label->setObjectName("messageText");
        label->setWordWrap(true);
        layout->addWidget(label);
        auto *row = new QHBoxLayout;
        row->addStretch();
        // Set before the dialog runs, because closing it by the title bar or Escape triggers none
        // of the handlers below.
        answer = DismissAnswer(shown);
        for (const BoxButton &flagged : kBoxButtons) {
            if (!(shown & flagged.flag))
                continue;
            auto *button = new QPushButton(QCoreApplication::translate("VogMessageBox", flagged.text), &box);
            button->setObjectName(flagged.objectName);
            row->addWidget(button);
            const int flag = flagged.flag;
            // Capturing the box and the answer by reference works because exec() blocks until the
            // dialog is finished, while both are still in scope.
            QObject::connect(button, &QPushButton::clicked, &box, [&box, &answer, flag] {
                answer = flag;
                box.done(flag == Cancel || flag == Close ? QDialog::Rejected : QDialog::Accepted);
            });
        }
        layout->addLayout(row);
        box.exec();
    }

    QMutexLocker lock(&sim::State().mutex);
    // Records the flags as the caller passed them, not the filtered set.
    sim::State().boxes.append(sim::ShownBox { title, text, buttons, answer });
    return answer;
}

} // namespace VogGUI
