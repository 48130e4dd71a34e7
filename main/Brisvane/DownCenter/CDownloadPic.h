#pragma once

#include "CommonExportManager/FileTransferWorker.h"

// Pictures and picture archives of the platform, in one of two modes:
// - ZIP mode: a signed POST (platform headers and "timeOffset" only to the platform) whose reply
//   is the archive itself, streamed into the file; the reply header "size" gives the progress
//   (SignalZipDownloadProcess), and "name" names the file when the path has no file name;
// - picture mode: a plain GET of a picture, stored as the path + ".jpg" and then water-marked
//   in place with the text (none when the text is empty); a file that is no picture, or one
//   past SetPicWaterMask's bounds, fails.
// A transfer that stays under the least rate for the stall time fails with "timeout", and so
// does a picture not whole within the stall time (the page waits for it). Runs on its
// CDownloadPicThread, which the download centre's picture tasks use in ZIP mode too.
class CDownloadPic : public FileTransferWorker
{
    Q_OBJECT

public:
    struct Request
    {
        bool pictureMode = false;
        QString token; // ZIP mode, sent only to the platform
        QString url; // complete
        QString body; // ZIP mode: the POST body (JSON text)
        // ZIP mode: folder + "/" + archive name (a path ending in "/" takes the reply's name);
        // picture mode: the path without ".jpg".
        QString filePath;
        QString waterMarkText; // picture mode
        Existing existing = Existing::Keep; // a file at the name
    };

    CDownloadPic(const Request &request, const TransferLimits &limits);

    void Start() override;

signals:
    // ZIP mode: the percentage of the announced size and the bytes written.
    void SignalZipDownloadProcess(qint64 percentage, qint64 bytes);
    // ZIP mode, at the first bytes: the announced size (0: none).
    void SignalDownloadGetZipInfo(qint64 size);

protected:
    QString TargetFile(const ReplyHead &reply) override;
    void Received(qint64 received, qint64 announced) override;
    QString Completed(const QString &path) override;

private:
    Request m_request;
};
