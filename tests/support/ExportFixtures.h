#pragma once

// What the export tests serve and look at: a file inside the platform's Base64 JSON reply, a
// dark JPEG picture, how much of a picture a watermark has brightened, and what an export left in
// its folder.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QStringList>

// {"code":200,"success":<success>,"data":"<Base64 of the file>"}
inline QByteArray Base64Envelope(const QByteArray &file, const QByteArray &success = "true")
{
    return R"({"code":200,"success":)" + success + R"(,"data":")" + file.toBase64() + R"("})";
}

// A dark grey JPEG of that size.
inline QByteArray DarkJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(35, 35, 35));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 95);
    return bytes;
}

// The pixels clearly brighter than DarkJpeg's grey: the watermark's strokes.
inline int BrightPixels(const QImage &image)
{
    int bright = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            bright += qGray(image.pixel(x, y)) > 120;
    return bright;
}

// Every file of the folder, hidden ones and links that point nowhere too, by name: an export's
// temporary file is hidden.
inline QStringList FolderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
