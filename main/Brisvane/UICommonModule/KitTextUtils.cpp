#include "UICommonModule/KitTextUtils.h"

namespace UICommonMdl {

namespace {

// Removes the last character: both halves of a surrogate pair, or a lone unit.
void ChopCharacter(QString &text)
{
    const int size = text.size();
    if (size >= 2 && text.at(size - 1).isLowSurrogate() && text.at(size - 2).isHighSurrogate())
        text.chop(2);
    else
        text.chop(1);
}

template <class Encode> QString Truncate(const QString &text, int limit, Encode encode)
{
    if (limit <= 0)
        return QString();
    QString cut = text;
    // Every character takes at least one byte, so no more units than bytes can fit.
    if (limit < cut.size()) {
        cut.truncate(limit);
        if (cut.at(cut.size() - 1).isHighSurrogate())
            cut.chop(1);
    }
    while (!cut.isEmpty() && encode(cut).size() > limit)
        ChopCharacter(cut);
    return cut;
}

} // namespace

QString TruncateToUtf8Bytes(const QString &text, int limit)
{
    return Truncate(text, limit, [](const QString &part) { return part.toUtf8(); });
}

QString TruncateToLocal8BitBytes(const QString &text, int limit)
{
    return Truncate(text, limit, [](const QString &part) { return part.toLocal8Bit(); });
}

bool IsBlankText(const QString &text)
{
    for (const QChar c : text) {
        if (c != QChar(0x0020) && c != QChar(0x3000))
            return false;
    }
    return true;
}

} // namespace UICommonMdl
