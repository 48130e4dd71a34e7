/*
 * Formats short texts for widgets and file names, shows notices, and picks, tests, copies, deletes
 * and lists files and folders. The functions share no state, so no order of calls is needed;
 * results come back as return values or are appended to a list the caller owns. The three tree
 * walks, RemoveDir, CollectSubDirs and CollectFiles, follow one pattern: return quietly for an
 * empty or absent folder, list the entries, and recurse into real subfolders but not into links,
 * so a link that points back up the tree cannot trap them.
 */
#include "CommonModule/CCommonBasis.h"

#include "CommonModule/FileDialogs.h"
#include "VogGUI/VogGui.h"
#include "vbl/DPrintLog.h"

#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>

CCommonBasis::CCommonBasis(QObject *parent)
    : QObject(parent)
{
}

QString CCommonBasis::ElideText(const QFont &font, const QString &text, int width)
{
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) >= width)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

QString CCommonBasis::OneLineText(QString text)
{
    // Works on the by-value copy, one character for one, so the length stays the same: "a", CR,
    // LF, "b" becomes "a", two blanks, "b".
    for (QChar &c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return text;
}

QString CCommonBasis::FileTimeText()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
}

void CCommonBasis::Toast(const QString &text)
{
    VogGUI::VogSingleton<VogGUI::VogMessageNotify>::Instance()->AddTextNotification(text);
}

bool CCommonBasis::OpenFolder(const QString &folder)
{
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        return true;
    VBL_PROGRESS("no file manager took the folder %s", folder.toUtf8().constData());
    Toast(tr("Failed to open folder %1!").arg(QDir::toNativeSeparators(folder)));
    return false;
}

QString CCommonBasis::FormatCount(int count, int cap)
{
    // With a cap of 99, a count of 100 gives "99+", 99 gives "99" and -1 gives "0".
    if (count > cap)
        return QString::number(cap) + QLatin1Char('+');
    if (count < 0)
        return QStringLiteral("0");
    return QString::number(count);
}

void CCommonBasis::SetLineSpacing(QTextEdit *edit)
{
    if (!edit)
        return;
    QTextDocument *document = edit->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        // Starts from the block's present format so that its alignment and margins survive; only
        // the line height is replaced.
        QTextBlockFormat format = block.blockFormat();
        format.setLineHeight(10, QTextBlockFormat::LineDistanceHeight);
        cursor.setBlockFormat(format);
        // The edit's own cursor moves along with the loop and ends at the start of the last block,
        // so an earlier selection is lost.
        edit->setTextCursor(cursor);
    }
}

QString CCommonBasis::GetFileName(const QString &path) { return QFileInfo(path).fileName(); }

QStringList CCommonBasis::PickDirectoryEntries(const QStringList &nameFilters)
{
    const QString folder = FileDialogs::ExistingFolder(nullptr, QString(), QString());
    if (folder.isEmpty())
        return QStringList();
    const QDir dir(folder);
    if (!dir.exists())
        return QStringList();
    return dir.entryList(nameFilters);
}

bool CCommonBasis::DirExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool CCommonBasis::FileExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool CCommonBasis::CopyFileTo(const QString &source, const QString &target)
{
    QFile::copy(source, target);
    // A copy takes over the permissions of its source, so a read-only source would leave a
    // read-only target. The write bit is added to the bits already there.
    return QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
}

void CCommonBasis::RemoveFile(const QString &path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void CCommonBasis::RemoveDir(const QString &path)
{
    const QDir dir(path);
    // The test for an empty path matters: QDir takes an empty path as the current directory, whose
    // contents would otherwise be deleted.
    if (path.isEmpty() || !dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link is an entry of this folder, not a way into another one.
        if (entry.isDir() && !entry.isSymLink()) {
            // rmdir removes only an empty folder, so the contents must go first; a subfolder that
            // still holds something stays.
            RemoveDir(entry.absoluteFilePath());
            dir.rmdir(entry.fileName());
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
}

void CCommonBasis::CollectSubDirs(const QString &folder, QStringList &dirs)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A parent comes before its children: a, a/b, c. A link to a folder is listed but not
        // entered.
        dirs.append(entry.absoluteFilePath());
        if (!entry.isSymLink())
            CollectSubDirs(entry.absoluteFilePath(), dirs);
    }
}

void CCommonBasis::CollectFiles(const QString &folder, QStringList &files)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder is neither entered nor listed, while a link to a file is listed like
        // a file.
        if (entry.isDir()) {
            if (!entry.isSymLink())
                CollectFiles(entry.absoluteFilePath(), files);
        } else {
            qDebug() << entry.fileName();
            files.append(entry.absoluteFilePath());
        }
    }
}
