#pragma once

#include <QString>
#include <QThread>

namespace Update {

// Unpacks the downloaded "<name>.zip" into the folder "<name>" beside it, on a thread of its
// own so that the window keeps painting. Every file lands directly in that folder, whatever
// folder it had in the archive. An archive with an entry that would leave the folder (a ".."
// part, an absolute or drive path; "\" counts as a separator too) is refused whole before
// anything is written.
class CCompressClient : public QThread
{
    Q_OBJECT
public:
    explicit CCompressClient(QObject *parent = nullptr);

    // Called before each start, while the thread is not running.
    void SetFileName(const QString &name);

    // False when the archive does not open or holds an entry leaving the destination; true
    // otherwise, also when single entries could not be written.
    static bool ExtractZip(const QString &zipPath, const QString &destination);

signals:
    void SignalFinishCompress();
    void SignalCompressFailed();

protected:
    void run() override;

private:
    QString m_name;
};

} // namespace Update
