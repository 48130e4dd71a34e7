/*
 * Turns text into a single file name and tells whether a path lies under a folder. JoinInside ties
 * the two together: it reduces the name with SafeFileName, appends it to the folder and returns
 * the result only if IsInside agrees. All of it works on the text alone, without looking at the
 * disk.
 */
#include "CommonModule/SafePath.h"

#include <QDir>
#include <QRegularExpression>

namespace {

bool IsRefusedCharacter(QChar c)
{
    const ushort code = c.unicode();
    if (code < 0x20 || code == 0x7f)
        return true;
    switch (code) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

bool IsDeviceName(const QString &name)
{
    // An extension does not free the name: "con.txt" matches, "console" does not.
    static const QRegularExpression device(
        QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"), QRegularExpression::CaseInsensitiveOption);
    return device.match(name).hasMatch();
}

} // namespace

QString SafePath::SafeFileName(const QString &name)
{
    QString reduced;
    reduced.reserve(name.size());
    for (const QChar c : name) {
        // Unicode line and paragraph separators and other format controls are no more welcome
        // in a file name than ASCII controls.
        const bool control = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        // A dot is dropped only when the result already ends in one: "a...b" becomes "a.b", but
        // "./." becomes "._." because the replaced slash stands between.
        if (IsRefusedCharacter(c) || control)
            reduced += QLatin1Char('_');
        else if (c == QLatin1Char('.') && reduced.endsWith(QLatin1Char('.')))
            continue;
        else
            reduced += c;
    }

    // Windows drops trailing dots and blanks itself, and a leading dot hides the file.
    int begin = 0;
    int end = reduced.size();
    const auto trimmed = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (begin < end && trimmed(reduced.at(begin)))
        ++begin;
    while (end > begin && trimmed(reduced.at(end - 1)))
        --end;
    reduced = reduced.mid(begin, end - begin);

    // Tested after trimming, since " NUL." matches only once its blank and dot are gone.
    if (!reduced.isEmpty() && IsDeviceName(reduced))
        reduced.prepend(QLatin1Char('_'));
    return reduced;
}

QString SafePath::LastFileName(const QString &name)
{
    // Without a separator both searches give -1, so the whole name is kept.
    const int cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return SafeFileName(name.mid(cut + 1));
}

bool SafePath::IsInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    QString root = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    const QString target = QDir::cleanPath(QDir::fromNativeSeparators(path));
    // The closing slash keeps siblings out: "/data/ab" does not start with "/data/a/".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    // The size test matters when the folder is "/": the target "/" starts with it but is not
    // inside it.
    return target.size() > root.size() && target.startsWith(root, sensitivity);
}

QString SafePath::JoinInside(const QString &folder, const QString &name)
{
    const QString fileName = SafeFileName(name);
    if (fileName.isEmpty() || folder.isEmpty())
        return QString();
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += fileName;
    // The path returned is the joined one; only the copies IsInside compares are cleaned.
    return IsInside(folder, path) ? path : QString();
}
