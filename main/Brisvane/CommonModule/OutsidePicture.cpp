/*
 * Decodes pictures of listed formats within a limit on their sides. FromData and FromFile only
 * open a device; Read then checks the format, the size in the header and the decoded image, in
 * that order. A refusal returns a null QImage and gives its reason through the fault pointer,
 * which may be null.
 */
#include "CommonModule/OutsidePicture.h"

#include "vbl/DPrintLog.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace OutsidePicture {

namespace {

QImage Refused(Fault *fault, Fault why)
{
    if (fault)
        *fault = why;
    return QImage();
}

} // namespace

bool IsReadFormat(const QByteArray &format)
{
    static const QByteArray kFormats[] = { "jpeg", "jpg", "png", "bmp", "gif" };
    const QByteArray lower = format.toLower();
    for (const QByteArray &listed : kFormats) {
        if (lower == listed)
            return true;
    }
    return false;
}

QImage Read(QIODevice &device, int maxSide, Fault *fault, QSize *headerSize)
{
    if (fault)
        *fault = Fault::None;
    QImageReader reader(&device);
    // By the bytes alone: a name or a content type says nothing of what they are.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (!IsReadFormat(format)) {
        if (!format.isEmpty())
            VBL_WARNING("picture refused: its format %s is none of those read", format.left(16).constData());
        return Refused(fault, Fault::NotAPicture);
    }
    const QSize size = reader.size();
    if (!size.isValid())
        return Refused(fault, Fault::NotAPicture);
    // Set before the limit is checked, so a caller also learns the size of a picture refused as
    // TooLarge.
    if (headerSize)
        *headerSize = size;
    // Checked before decoding, so an oversized picture costs no pixel memory. With maxSide 4096,
    // 4096x4096 passes and 4097x10 does not.
    if (size.width() > maxSide || size.height() > maxSide)
        return Refused(fault, Fault::TooLarge);
    const QImage image = reader.read();
    // A decoder may find another size than its header said.
    if (image.isNull() || image.width() > maxSide || image.height() > maxSide)
        return Refused(fault, Fault::NotAPicture);
    return image;
}

QImage FromData(const QByteArray &bytes, int maxSide, Fault *fault, QSize *headerSize)
{
    // QBuffer needs a pointer to a non-const array; the copy shares its bytes with the original.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, maxSide, fault, headerSize);
}

QImage FromFile(const QString &path, int maxSide, Fault *fault, QSize *headerSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(fault, Fault::NotAPicture);
    return Read(file, maxSide, fault, headerSize);
}

} // namespace OutsidePicture
