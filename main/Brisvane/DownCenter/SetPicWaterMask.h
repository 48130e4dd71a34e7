#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class CDownloadPicThread;
class QTemporaryFile;

// Downloads a picture for the page, draws the user's watermark over it and answers with the
// picture as Base64 JPEG text. Each download runs on a picture-mode CDownloadPicThread into a
// temporary file of the system's temporary folder, which goes when the answer is made; the
// page's uid stays in memory and is answered by its text before the first ".".
class SetPicWaterMask : public QObject
{
    Q_OBJECT
public:
    explicit SetPicWaterMask(QObject *parent = nullptr, int stallMs = 30000);
    ~SetPicWaterMask() override;

    void SetToken(const QString &token) { m_strToken = token; }
    // The line drawn on the picture: the text three times, separated by as many blanks as it has
    // characters.
    void SetWaterMaskText(const QString &text);
    QString WaterMaskLine() const { return m_strWaterMaskLine; }
    void StartDownload(const QString &uid, const QString &url);

    // Draws the line over the picture at the path, deletes the file and returns the result as
    // Base64 JPEG text; empty when the file is no picture.
    static QString WaterMarkForPage(const QString &path, const QString &line);
    // Draws the text over the picture and saves it in place, in the format of its suffix; false
    // when the file is no picture or cannot be saved. Safe on any thread.
    static bool WaterMarkFile(const QString &path, const QString &text);
    // The error of a file that is no picture (or cannot be written as one).
    static QString NotAPictureError() { return QStringLiteral("not a picture"); }

signals:
    void SignalSetWaterMaskResult(QString uid, QString data, QString errMsg);

private slots:
    void OnDownloadFinished();
    void OnDownloadError(QString error);

private:
    struct Pending
    {
        QString uid;
        std::shared_ptr<QTemporaryFile> file;
    };
    // The download that sent the signal, taken out of the pending ones; false for any other sender.
    bool TakePending(Pending &pending);

    QString m_strToken;
    QString m_strWaterMaskLine;
    int m_nStallMs;
    QHash<CDownloadPicThread *, Pending> m_pending;
};
