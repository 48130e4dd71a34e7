#pragma once

// A volume of a chosen size for a test: a tmpfs mounted on a folder of the test's own, so that a
// full disk, its reserve and its free space are the system's own answers, not a stand-in's.
//
// The mounts belong to a mount namespace of the test program's own, which it enters first thing
// in main, while it has one thread (every thread it starts later shares it): they go with the
// program, however it ends, and no other program sees them. That takes root (as the test runs
// use for their network namespaces); without it a volume is not mounted and says why.
//
//     int main(int argc, char *argv[])
//     {
//         SmallVolume::OwnMounts();
//         QTEST_MAIN_IMPL(TestX)
//     }
//     ...
//     SmallVolume volume(folder, qint64(56) << 20);
//     if (!volume.mounted())
//         QSKIP(qPrintable(volume.error()));

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

class SmallVolume
{
public:
    // Enters the program's own mount namespace; false when it cannot (not root).
    static bool OwnMounts()
    {
        Owned() = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return Owned();
    }

    // Mounts a volume of that many bytes (a whole number of pages) on the folder, made if need be.
    SmallVolume(const QString &folder, qint64 bytes)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        if (!Owned()) {
            m_error = QStringLiteral("no mount namespace of the test's own (it takes root)");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        if (mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            != 0) {
            m_error = QStringLiteral("cannot mount a volume on %1: %2")
                          .arg(folder, QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallVolume()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString folder() const { return m_folder; }

private:
    static bool &Owned()
    {
        static bool owned = false;
        return owned;
    }

    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};
