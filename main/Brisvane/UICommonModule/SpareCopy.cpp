/*
 * Keeps a spare copy beside a file and puts it back when the file no longer looks like text.
 * BackupFile refreshes the spare from a file that passes the byte check, and RestoreFileFromBackup
 * overwrites a failing file from a spare that passes it, so content that fails the check is not
 * copied over the other side. Both use the same replacing copy.
 */
#include "UICommonModule/SpareCopy.h"

#include <QFile>
#include <QSaveFile>

namespace UICommonMdl {

namespace {

// Copies the file through a temporary file beside the target that replaces it only when the
// whole copy was written.
bool CopyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0) {
            // After cancelWriting, commit returns false and leaves the target as it was, so a read
            // error can share the return below.
            out.cancelWriting();
            break;
        }
        if (read == 0)
            break;
        if (out.write(buffer, read) != read) {
            out.cancelWriting();
            break;
        }
    }
    return out.commit();
}

} // namespace

QString SpareCopyPath(const QString &path) { return path + QLatin1String(".usertmp"); }

bool IsFileContentValid(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(10);
    file.close();
    const int lineFeed = head.indexOf('\n');
    // The line feed itself is kept and, being 0x0A, lies in the accepted range: a file that starts
    // with an empty line is valid.
    if (lineFeed >= 0)
        head.truncate(lineFeed + 1);
    for (const char byte : qAsConst(head)) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x02 && value <= 0x7F)
            return true;
    }
    return false;
}

void BackupFile(const QString &path)
{
    if (IsFileContentValid(path))
        CopyReplacing(path, SpareCopyPath(path));
}

QString RestoreFileFromBackup(const QString &path)
{
    const QString spare = SpareCopyPath(path);
    if (!IsFileContentValid(path) && IsFileContentValid(spare))
        CopyReplacing(spare, path);
    return path;
}

} // namespace UICommonMdl
