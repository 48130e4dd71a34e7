/*
 * Converts text between two code pages by decoding the source into a QString and encoding that for
 * the target. Convert looks both codecs up on each call, so an unsupported number set by the
 * constructor or SetCP shows up only there, as -1.
 */
#include "vbl/DCharsetConv.h"

#include <QTextCodec>

#include <cstring>

namespace vbl {

namespace {

QTextCodec *CodecOf(int codePage)
{
    switch (codePage) {
    case DCharsetConv::CP_UTF8:
        return QTextCodec::codecForName("UTF-8");
    case DCharsetConv::CP_ANSI:
        return QTextCodec::codecForLocale();
    case DCharsetConv::CP_GB18030:
        return QTextCodec::codecForName("GB18030");
    default:
        return nullptr;
    }
}

} // namespace

DCharsetConv::DCharsetConv(int fromCodePage, int toCodePage)
    : m_from(fromCodePage)
    , m_to(toCodePage)
{
}

void DCharsetConv::SetCP(int fromCodePage, int toCodePage)
{
    m_from = fromCodePage;
    m_to = toCodePage;
}

int DCharsetConv::Convert(const char *src, int srcLen, char *dst, int dstSize) const
{
    QTextCodec *from = CodecOf(m_from);
    QTextCodec *to = CodecOf(m_to);
    if (!dst || dstSize <= 0 || !from || !to)
        return -1;
    if (!src) {
        dst[0] = '\0';
        return 0;
    }
    const int length = srcLen < 0 ? int(std::strlen(src)) : srcLen;
    const QString text = from->toUnicode(src, length);
    const QByteArray converted = to->fromUnicode(text);
    // Strictly less, to leave room for the terminator: 4 converted bytes need a dstSize of 5.
    if (converted.size() < dstSize) {
        std::memcpy(dst, converted.constData(), size_t(converted.size()));
        dst[converted.size()] = '\0';
        return converted.size();
    }
    // Too long: whole characters, one by one, while they fit.
    int written = 0;
    for (int i = 0; i < text.size();) {
        // A surrogate pair is encoded in one go, since neither half is a character by itself.
        const int units
            = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QByteArray piece = to->fromUnicode(text.constData() + i, units);
        if (written + piece.size() >= dstSize)
            break;
        std::memcpy(dst + written, piece.constData(), size_t(piece.size()));
        written += piece.size();
        i += units;
    }
    // Here -1 comes with a terminated prefix in dst; the -1 for bad arguments leaves dst
    // untouched.
    dst[written] = '\0';
    return -1;
}

} // namespace vbl
