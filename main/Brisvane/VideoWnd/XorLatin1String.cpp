/*
 * Masks a text with one byte; 'A' (0x41) with key 0x101 gives 0x40.
 */
#include "VideoWnd/XorLatin1String.h"

#include <QByteArray>

QString XorLatin1String(const QString &text, int key)
{
    QByteArray bytes = text.toLatin1();
    const char mask = static_cast<char>(key & 0xff);
    for (char &byte : bytes)
        byte = static_cast<char>(byte ^ mask);
    // The explicit size keeps a zero byte from ending the text.
    return QString::fromLatin1(bytes.constData(), bytes.size());
}
