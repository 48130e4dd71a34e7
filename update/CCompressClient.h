#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QThread>

class QIODevice;

namespace Update {

// Unpacks the package the window hands over (the private copy whose signature it checked, never the
// download's path again) into a new folder of the updater's own beside it (MakeUnpackDir: never a
// folder named from the package address, which could be one of the program's), on a thread of its own so that the
// window keeps painting. Every file lands directly in that folder, whatever folder it had in the archive. An
// archive with an entry that would leave the folder (a ".." part, an absolute or drive path; "\" counts as a
// separator too) or whose name holds a NUL character is refused whole before anything is written; an entry that cannot
// be read, fails its CRC check or cannot be written fails the whole unpack, and the folder goes again.
class CCompressClient : public QThread
{
    Q_OBJECT
public:
    explicit CCompressClient(QObject *parent = nullptr);

    // Called before each start, while the thread is not running: the package's base name, and the open package
    // itself (not owned; the caller keeps it open until the run has ended). Without a package a run fails.
    void SetFileName(const QString &name);
    void SetPackage(QIODevice *package);

    // File name in the destination -> SHA-256 of the bytes written there last.
    using Digests = QHash<QString, QByteArray>;

    // False when the archive does not open, holds an entry leaving the destination, or any entry could not be read
    // whole with a matching CRC or written. Each entry is read once, checked, and those same bytes are written;
    // their digest goes into 'written' when given.
    // The device must be open for reading and seekable; it stays open.
    static bool ExtractZip(QIODevice &zip, const QString &destination, Digests *written = nullptr);
    static bool ExtractZip(const QString &zipPath, const QString &destination);

    // The folder the last run unpacked into; empty until a run succeeded. Read after SignalFinishCompress.
    QString UnpackedFolder() const { return m_folder; }
    // The SHA-256 of what the last run wrote to that file of the folder; empty for a file it did not write. The
    // files sit on disk until the installer starts: this tells whether one is still what the checked package held.
    QByteArray WrittenDigest(const QString &fileName) const { return m_digests.value(fileName); }
    // Those of every file the last run wrote, by file name.
    const Digests &WrittenDigests() const { return m_digests; }

signals:
    void SignalFinishCompress();
    void SignalCompressFailed();

protected:
    void run() override;

private:
    QString m_name;
    QIODevice *m_package = nullptr;
    QString m_folder;
    Digests m_digests;
};

} // namespace Update
