#pragma once

// Control surface of the widget kit stand-in, for tests only.

#include <QString>
#include <QStringList>
#include <functional>

namespace VogGUI {
namespace sim {

struct ShownBox
{
    QString title;
    QString text;
    int buttons = 0;
    int answer = 0;
};

// Queues the answer of the next information box: the box is not shown and returns at once with
// that button (any of VogMessageBox's Ok, Cancel, Confirm and Close, whatever the box offers).
void QueueMessageBoxAnswer(int button);
// Answers every box that finds no queued answer with this button (0 shows the box for real).
void SetDefaultMessageBoxAnswer(int button);
QList<ShownBox> ShownBoxes();
void ClearShownBoxes();

// Every toast text, in order, with its link identifier ("" for a plain text toast).
QList<QPair<QString, QString>> Notifications();
// Every file notice, in order: kind "file" (snapshot) or "record" (recording), text and path.
struct FileNotice
{
    QString kind;
    QString text;
    QString path;
};
QList<FileNotice> FileNotifications();
// Forgets the toasts and the file notices.
void ClearNotifications();

} // namespace sim
} // namespace VogGUI
