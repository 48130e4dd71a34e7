#include "CommonModule/SessionDialogs.h"

#include "VogGUI/VogMessageBox.h"
#include "vbl/DPrintLog.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace {

struct State
{
    bool on = true;
    // Counts the sessions' ends: a question whose count changed while it was open belongs to a
    // session that is over.
    quint64 ends = 0;
};

State &Session()
{
    static State state;
    return state;
}

} // namespace

void SessionDialogs::Begin() { Session().on = true; }

void SessionDialogs::End(const Keep &keep)
{
    Session().on = false;
    ++Session().ends;
    QList<QPointer<QDialog>> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && dialog->isModal() && !(keep && keep(dialog)))
            open << dialog;
    }
    // Rejecting one may close or delete another (a question over its dialog).
    for (const QPointer<QDialog> &dialog : open) {
        if (dialog && dialog->isVisible()) {
            VBL_PROGRESS("session over: dialog [%s] closed", qPrintable(dialog->objectName()));
            dialog->reject();
        }
    }
}

bool SessionDialogs::IsOn() { return Session().on; }

std::optional<int> SessionDialogs::Ask(QWidget *parent, const QString &title, const QString &text, int buttons)
{
    if (!Session().on) {
        VBL_PROGRESS("no session: question not asked");
        return std::nullopt;
    }
    const quint64 asked = Session().ends;
    const int answer = VogGUI::VogMessageBox::ShowInformation(parent, title, text, buttons);
    if (Session().ends != asked)
        return std::nullopt;
    return answer;
}
