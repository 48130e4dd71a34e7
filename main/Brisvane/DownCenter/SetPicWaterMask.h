#pragma once

#include <QObject>
#include <QString>

// Downloads a picture for the page, draws the user's watermark over it and answers with the
// picture as Base64 JPEG text.
class SetPicWaterMask : public QObject
{
    Q_OBJECT
public:
    explicit SetPicWaterMask(QObject *parent = nullptr);
    ~SetPicWaterMask() override;

    void SetToken(const QString &token) { m_strToken = token; }
    // The line drawn on the picture: the text three times, separated by as many blanks as it has
    // characters.
    void SetWaterMaskText(const QString &text);
    QString WaterMaskLine() const { return m_strWaterMaskLine; }
    void StartDownload(const QString &uid, const QString &url);

    // Draws the line over the picture at the path, deletes the file and returns the result as
    // Base64 JPEG text (empty when the picture cannot be read).
    static QString WaterMarkForPage(const QString &path, const QString &line);
    // Draws the text over the picture and saves it in place, in the format of its suffix.
    static bool WaterMarkFile(const QString &path, const QString &text);
    // A uid names a file in the application folder: it may not leave it.
    static bool IsSafeUid(const QString &uid);

signals:
    void SignalSetWaterMaskResult(QString uid, QString data, QString errMsg);

private:
    QString m_strToken;
    QString m_strWaterMaskLine;
};
