#pragma once

#include <QString>

// Moving a finished file into its place in the same folder, in one step: whoever looks at the new
// name sees what was there before or the whole file, never a part of it.
namespace platform {

enum class MoveResult
{
    Moved,
    Taken, // something is at the new name and stays
    Failed,
};

// Gives the file at 'from' the name 'to' on the same volume. With replace, what is at 'to' goes (a
// link there is replaced, not what it points to); without it, anything at 'to' stays, a link that
// points nowhere too, and the answer is Taken (on a volume that can neither rename without
// replacing nor link, only a file that comes in the moment between the look and the move is
// replaced). The reason of a failure goes into the error.
MoveResult MoveFile(const QString &from, const QString &to, bool replace, QString *error = nullptr);

} // namespace platform
