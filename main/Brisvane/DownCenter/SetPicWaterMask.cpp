#include "DownCenter/SetPicWaterMask.h"

#include "CommonModule/SafePath.h"

#include "vbl/DPrintLog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

bool DrawWaterMark(const QString &path, const QString &text, QPixmap &result)
{
    QImage image;
    if (!image.load(path))
        return false;
    QPixmap pixmap(image.width(), image.height());
    QPainter painter(&pixmap);
    painter.drawImage(0, 0, image);
    const int h = image.height() / 3;
    QFont font("Helvetica");
    font.setPointSize(24);
    painter.setFont(font);
    painter.setPen(QPen(QBrush(QColor(255, 255, 255, 128)), 2.0));
    painter.rotate(330);
    painter.drawText(0, h, text);
    painter.drawText(-h, 2 * h, text);
    painter.drawText(-2 * h, 3 * h, text);
    painter.drawText(-3 * h, 4 * h, text);
    painter.end();
    result = pixmap;
    return true;
}

} // namespace

SetPicWaterMask::SetPicWaterMask(QObject *parent)
    : QObject(parent)
{
}

SetPicWaterMask::~SetPicWaterMask() = default;

void SetPicWaterMask::SetWaterMaskText(const QString &text)
{
    const QString blanks(text.size(), QLatin1Char(' '));
    m_strWaterMaskLine = text + blanks + text + blanks + text;
}

bool SetPicWaterMask::IsSafeUid(const QString &uid)
{
    return !uid.isEmpty() && SafePath::SafeFileName(uid) == uid;
}

void SetPicWaterMask::StartDownload(const QString &uid, const QString &url)
{
    Q_UNUSED(url);
    // A rejected uid is answered as the page sent it, so the page can match the failure.
    const QString answerUid = IsSafeUid(uid) ? QFileInfo(uid + ".jpg").baseName() : uid;
    QString error;
    if (!IsSafeUid(uid))
        error = "invalid uid";
    else
        // The picture download worker arrives with the download work.
        error = "download is not available";
    VBL_WARNING("picture watermark not done: %s", error.toUtf8().constData());
    // Answered after return, as a download would be, so the caller's reply path is the usual one.
    QTimer::singleShot(
        0, this, [this, answerUid, error]() { emit SignalSetWaterMaskResult(answerUid, QString(), error); });
}

QString SetPicWaterMask::WaterMarkForPage(const QString &path, const QString &line)
{
    QPixmap pixmap;
    if (!DrawWaterMark(path, line, pixmap))
        return QString();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "jpg");
    QFile::remove(path);
    return QString::fromLatin1(bytes.toBase64());
}

bool SetPicWaterMask::WaterMarkFile(const QString &path, const QString &text)
{
    QPixmap pixmap;
    if (!DrawWaterMark(path, text, pixmap))
        return false;
    return pixmap.save(path);
}
