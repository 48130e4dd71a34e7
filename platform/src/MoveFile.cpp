#include "platform/MoveFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

MoveResult Failure(QString *error)
{
    if (error)
        *error = QString::fromLocal8Bit(strerror(errno));
    return MoveResult::Failed;
}

} // namespace

MoveResult MoveFile(const QString &from, const QString &to, bool replace, QString *error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (replace)
        return ::rename(source.constData(), target.constData()) == 0 ? MoveResult::Moved : Failure(error);
    // The check for what is there and the move are one step of the kernel's: a file that comes
    // in between is never replaced.
    if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return MoveResult::Moved;
    if (errno == EEXIST)
        return MoveResult::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Failure(error);
    // A volume that cannot rename without replacing: a second name is made only where none is,
    // then the first goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return MoveResult::Moved;
    }
    if (errno == EEXIST)
        return MoveResult::Taken;
    if (errno != EPERM && errno != EOPNOTSUPP)
        return Failure(error);
    // Nor links (a shared folder of another system, say): what is there is looked at first, and
    // only a file that comes in the moment between is replaced.
    struct stat there
    {
    };
    if (::lstat(target.constData(), &there) == 0)
        return MoveResult::Taken;
    if (errno != ENOENT)
        return Failure(error);
    return ::rename(source.constData(), target.constData()) == 0 ? MoveResult::Moved : Failure(error);
}

} // namespace platform
