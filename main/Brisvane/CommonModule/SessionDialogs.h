#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The questions and dialogs of a login session end with it. The main window ends the session at
// logout and when another login replaces it: every modal dialog still open then closes as if
// dismissed (but those the window keeps, which are its own), and a question asked through Ask()
// acts on no answer that comes after that end. While no session is on, as when a page call of the
// session just ended is still on its way, Ask() shows nothing. GUI thread only.
class SessionDialogs
{
public:
    using Keep = std::function<bool(const QWidget *dialog)>;

    // A session begins (login). Before the first login the client is taken to be in one, so that
    // what runs without a login window asks as ever.
    static void Begin();
    // The session ends: no session is on until the next Begin(), and every visible modal dialog
    // that 'keep' does not keep is rejected; a nested loop it runs returns once the caller's own
    // code has returned.
    static void End(const Keep &keep = Keep());
    static bool IsOn();

    // VogGUI::VogMessageBox::ShowInformation for the session on now: the button pressed, or
    // nothing when no session is on (nothing is shown then) or the session ended while the box
    // was open.
    static std::optional<int> Ask(QWidget *parent, const QString &title, const QString &text, int buttons);
};
