#pragma once

#include <QString>
#include <QThread>

namespace Update {

// Unpacks the downloaded "<name>.zip" into a new folder of the updater's own beside it (MakeUnpackDir: never a
// folder named from the package address, which could be one of the program's), on a thread of its own so that the
// window keeps painting. Every file lands directly in that folder, whatever folder it had in the archive. An
// archive with an entry that would leave the folder (a ".." part, an absolute or drive path; "\" counts as a
// separator too) or whose name holds a NUL character is refused whole before anything is written; an entry that cannot be read, fails its CRC check or
// cannot be written fails the whole unpack, and the folder goes again.
class CCompressClient : public QThread
{
    Q_OBJECT
public:
    explicit CCompressClient(QObject *parent = nullptr);

    // Called before each start, while the thread is not running.
    void SetFileName(const QString &name);

    // False when the archive does not open, holds an entry leaving the destination, or any entry could not be read
    // whole with a matching CRC or written. Each entry is read once, checked, and those same bytes are written.
    static bool ExtractZip(const QString &zipPath, const QString &destination);

    // The folder the last run unpacked into; empty until a run succeeded. Read after SignalFinishCompress.
    QString UnpackedFolder() const { return m_folder; }

signals:
    void SignalFinishCompress();
    void SignalCompressFailed();

protected:
    void run() override;

private:
    QString m_name;
    QString m_folder;
};

} // namespace Update
