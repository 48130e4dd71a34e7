#pragma once

#include <QString>

// Text helpers of the widget kit, for fields whose peer counts bytes.
namespace UICommonMdl {

// The longest leading part of the text whose UTF-8 form has at most 'limit' bytes (nothing for
// a limit of 0 or less). Whole characters only: a character that does not fit goes whole, never
// half a UTF-8 sequence or one half of a surrogate pair.
QString TruncateToUtf8Bytes(const QString &text, int limit);
// The same for the system's local 8-bit encoding.
QString TruncateToLocal8BitBytes(const QString &text, int limit);
// True when nothing is left after removing every space (U+0020) and ideographic space (U+3000).
bool IsBlankText(const QString &text);

} // namespace UICommonMdl
