#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;

// One "multipart/form-data" POST of named text and file parts, in the order added, with its
// progress and outcome reported by signals. Only an HTTP 200 answer is success; anything else
// also shows the user a notice. The POST has no time-out and carries no headers besides its
// content type. One object performs one POST; its creator deletes it.
class CHttpUploader : public QObject
{
    Q_OBJECT

public:
    explicit CHttpUploader(const QString &url);
    ~CHttpUploader() override;

    bool AddTextPart(const QString &name, const QByteArray &value);
    // False when the file cannot be opened for reading; the form then is not sent.
    bool AddFilePart(const QString &name, const QString &filePath, const QString &contentType);
    // False, and nothing is sent, when a file part was refused or the form was posted before.
    bool PostRequest();

signals:
    void sgnUploadProgress(qint64 sent, qint64 total);
    void sgnUploaderFinished();
    void sgnUploaderFailed();

public slots:
    void onReplyFinished();
    void onUploadProgress(qint64 sent, qint64 total);

private:
    QString m_url;
    QNetworkAccessManager *m_pNetManager;
    QNetworkReply *m_pReply = nullptr;
    QHttpMultiPart *m_pMultiPart;
    bool m_partRefused = false;
};
