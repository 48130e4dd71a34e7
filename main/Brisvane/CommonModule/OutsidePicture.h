#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QIODevice;

// Pictures that come from outside the client (an address a page or the platform gives, a file a
// download wrote) are decoded only in the formats the client means to show: JPEG, PNG, BMP and
// GIF. Qt's readers pick their format by the bytes, neither by a name nor by a content type, and
// not every reader installed only decodes: the SVG reader draws whatever pictures the document
// names, local files included, into its result. So the format the reader finds is checked
// against that list before anything is read, and the header must tell a size within the caller's
// bound before the picture is decoded.
//
//     OutsidePicture::Fault fault;
//     const QImage image = OutsidePicture::FromData(body, 4096, &fault);
//     if (fault == OutsidePicture::Fault::TooLarge) ...
namespace OutsidePicture {

enum class Fault
{
    None,
    NotAPicture, // no bytes of a listed format, or no picture in them
    TooLarge // the header tells a width or height past the bound
};

// Whether the format, as QImageReader::format() names it, is one that is read.
bool IsReadFormat(const QByteArray &format);

// The picture on the device (open for reading, from its current position), or a null image with
// the fault. 'headerSize' gets the size the header told, when it told one. Safe on any thread.
QImage Read(QIODevice &device, int maxSide, Fault *fault, QSize *headerSize = nullptr);
QImage FromData(const QByteArray &bytes, int maxSide, Fault *fault, QSize *headerSize = nullptr);
// The file is opened read-only; one that does not open is no picture.
QImage FromFile(const QString &path, int maxSide, Fault *fault, QSize *headerSize = nullptr);

} // namespace OutsidePicture
