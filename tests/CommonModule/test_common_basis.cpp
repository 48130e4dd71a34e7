/*
 * Checks small path, text and copy helpers, the pacing of transfer progress lines and the columns
 * of a folder chooser. Table-driven cases take their rows from the matching _data slot, which Qt
 * Test runs first. The file cases each build a TempProgramFolder of their own and compare what is
 * left on disk, so they share no state and can run in any order. The progress case feeds one
 * ProgressLog a whole sequence of steps, since its answers depend on the earlier ones. The dialog
 * case needs a fixed order: redirect the settings, leave a narrow column behind, then open the
 * dialog under test.
 */
#include "CommonModule/CCommonBasis.h"
#include "CommonModule/FileDialogs.h"
#include "CommonModule/ProgressLog.h"
#include "TempProgramFolder.h"

#include <QHeaderView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>
#include <QtTest>

// (ms, bytes) of a transfer's progress, in order.
using Steps = QList<QPair<qint64, qint64>>;

class TestCommonBasis : public QObject
{
    Q_OBJECT

private slots:
    void formatCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QString>("expected");
        // A count is cut only when it is greater than the cap: 10000 against 9999 reads "9999+",
        // while 9999 itself is shown plain.
        QTest::newRow("above cap") << 10000 << 9999 << "9999+";
        QTest::newRow("at cap") << 9999 << 9999 << "9999";
        QTest::newRow("negative") << -3 << 9999 << "0";
        QTest::newRow("small cap") << 120 << 99 << "99+";
        QTest::newRow("zero") << 0 << 99 << "0";
        // The cap is compared before negatives are raised to 0. So -2 is above a cap of -5 and
        // gives "-5+", while -9 is not above it and goes on to become "0". Swapping the two checks
        // would change the first of these rows.
        QTest::newRow("negative cap checked first") << -2 << -5 << "-5+";
        QTest::newRow("below negative cap") << -9 << -5 << "0";
    }
    void formatCount()
    {
        QFETCH(int, count);
        QFETCH(int, cap);
        QFETCH(QString, expected);
        QCOMPARE(CCommonBasis::FormatCount(count, cap), expected);
    }

    void elideText()
    {
        // The widths below are measured with the same font that is handed to ElideText, so the
        // case holds whatever font the machine supplies.
        QFont font;
        font.setPixelSize(12);
        const QFontMetrics metrics(font);
        const QString text = QStringLiteral("Entrance camera of the north warehouse");
        const int full = metrics.horizontalAdvance(text);

        QCOMPARE(CCommonBasis::ElideText(font, text, full + 10), text);
        QCOMPARE(CCommonBasis::ElideText(font, QString(), 50), QString());

        // Half the full width forces a cut. The result has to end in the one-character ellipsis
        // U+2026, and the ellipsis counts towards the allowed width.
        const QString cut = CCommonBasis::ElideText(font, text, full / 2);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(cut.size() < text.size());
        QVERIFY(metrics.horizontalAdvance(cut) <= full / 2);
        // With the ellipsis taken off, the rest must be a prefix of the text, which pins the cut
        // to the right end and not the middle or the left.
        QVERIFY(text.startsWith(cut.left(cut.size() - 1)));
    }

    void getFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nested") << "/data/Record/cam_1.mp4"
                                << "cam_1.mp4";
        QTest::newRow("bare name") << "report.xlsx"
                                   << "report.xlsx";
        // The name is what follows the last separator, so a path ending in one gives an empty name
        // and not "Record".
        QTest::newRow("trailing separator") << "/data/Record/"
                                            << "";
        QTest::newRow("no extension") << "a/b/README"
                                      << "README";
    }
    void getFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(CCommonBasis::GetFileName(path), expected);
    }

    void existsChecksTellFilesAndFolders()
    {
        TempProgramFolder folder;
        folder.writeFile("dir/file.txt", "x");
        QVERIFY(CCommonBasis::DirExists(folder.filePath("dir")));
        QVERIFY(!CCommonBasis::DirExists(folder.filePath("dir/file.txt")));
        QVERIFY(CCommonBasis::FileExists(folder.filePath("dir/file.txt")));
        QVERIFY(!CCommonBasis::FileExists(folder.filePath("dir")));
        QVERIFY(!CCommonBasis::FileExists(folder.filePath("missing")));
        QVERIFY(!CCommonBasis::DirExists(QString()));
    }

    void removeDirEmptiesButKeepsTheFolder()
    {
        TempProgramFolder folder;
        // The tree mixes plain files, two levels of nesting, a folder whose one entry is hidden,
        // and a link leading out of the tree, so that a single call meets all of these cases.
        folder.writeFile("tmp/a.txt", "a");
        folder.writeFile("tmp/sub/b.txt", "b");
        folder.writeFile("tmp/sub/deeper/c.txt", "c");
        folder.writeFile("tmp/keep/.hidden", "h");
        folder.writeFile("outside/precious.txt", "p");
        QVERIFY(QFile::link(folder.filePath("outside"), folder.filePath("tmp/link-to-outside")));

        CCommonBasis::RemoveDir(folder.filePath("tmp"));

        // The listing below includes QDir::System because Qt leaves out links with a missing
        // target without it. A link left behind would then show up even if its target had been
        // deleted.
        QDir tmp(folder.filePath("tmp"));
        QVERIFY(tmp.exists());
        // Only the folder holding a hidden entry is left, with that entry.
        QCOMPARE(tmp.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList { "keep" });
        QVERIFY(QFile::exists(folder.filePath("tmp/keep/.hidden")));
        // A link is removed, not followed.
        QCOMPARE(folder.readFile("outside/precious.txt"), QByteArray("p"));

        // A folder that does not exist is accepted quietly and is not created on the way.
        CCommonBasis::RemoveDir(folder.filePath("does-not-exist"));
        QVERIFY(!QFile::exists(folder.filePath("does-not-exist")));
    }

    void removeFile()
    {
        TempProgramFolder folder;
        const QString path = folder.writeFile("x.jpg", "x");
        CCommonBasis::RemoveFile(path);
        QVERIFY(!QFile::exists(path));
        CCommonBasis::RemoveFile(path); // a missing file is no error
    }

    void copyFileTo()
    {
        TempProgramFolder folder;
        const QString source = folder.writeFile("src.bin", "new contents");
        // QFile::copy carries the permissions over, so a plain copy of this source would be
        // read-only as well and could not be overwritten later.
        QFile::setPermissions(source, QFileDevice::ReadOwner);

        // A fresh copy is made writable although the source is read-only.
        const QString target = folder.filePath("copy.bin");
        QVERIFY(CCommonBasis::CopyFileTo(source, target));
        QCOMPARE(folder.readFile("copy.bin"), QByteArray("new contents"));
        QVERIFY(QFile::permissions(target) & QFileDevice::WriteOwner);

        // An existing target is kept as it is, and the answer is still true.
        const QString existing = folder.writeFile("existing.bin", "old contents");
        QVERIFY(CCommonBasis::CopyFileTo(source, existing));
        QCOMPARE(folder.readFile("existing.bin"), QByteArray("old contents"));

        // With no source the answer is false, and no empty target may be left behind, since a
        // later call would take it for an existing file and keep it.
        QVERIFY(!CCommonBasis::CopyFileTo(folder.filePath("missing.bin"), folder.filePath("nowhere.bin")));
        QVERIFY(!QFile::exists(folder.filePath("nowhere.bin")));
    }

    void collectDepthFirstInNameOrder()
    {
        TempProgramFolder folder;
        // The files are created out of name order, so a result that merely follows creation order
        // fails.
        folder.writeFile("root/b/b1.txt", "");
        folder.writeFile("root/a/a2/deep.txt", "");
        folder.writeFile("root/a/a1.txt", "");
        folder.writeFile("root/c.txt", "");
        const QString root = QFileInfo(folder.filePath("root")).absoluteFilePath();

        // The entry already in the list must survive: the collectors append to the caller's list
        // and do not clear it.
        QStringList dirs { "already there" };
        CCommonBasis::CollectSubDirs(root, dirs);
        // A folder comes before its own subfolders, and the root itself is not listed.
        QCOMPARE(dirs, (QStringList { "already there", root + "/a", root + "/a/a2", root + "/b" }));

        QStringList files;
        CCommonBasis::CollectFiles(root, files);
        // Files and folders share one name order: a1.txt comes before the contents of a2, and the
        // contents of b come before c.txt.
        QCOMPARE(
            files, (QStringList { root + "/a/a1.txt", root + "/a/a2/deep.txt", root + "/b/b1.txt", root + "/c.txt" }));

        QStringList none;
        CCommonBasis::CollectFiles(folder.filePath("missing"), none);
        CCommonBasis::CollectSubDirs(folder.filePath("missing"), none);
        QVERIFY(none.isEmpty());
    }

    void setLineSpacingEveryBlock()
    {
        QTextEdit edit;
        // Each newline starts a new text block, so the edit holds three blocks to format.
        edit.setPlainText(QStringLiteral("first line\nsecond line\nthird line"));
        CCommonBasis::SetLineSpacing(&edit);
        int blocks = 0;
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next(), ++blocks) {
            QCOMPARE(block.blockFormat().lineHeight(), 10.0);
            QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        }
        // Without this count the loop would also pass on a document with no blocks.
        QCOMPARE(blocks, 3);
    }

    // A transfer's progress lines: its first, then one once a second or every 4 MiB, and when it is
    // whole. Each step is (ms, bytes done) of a transfer of the total, and the steps logged.
    void progressLinesKeepTheirPace_data()
    {
        QTest::addColumn<qint64>("total"); // 0: not known
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QList<int>>("logged");
        const qint64 MiB = qint64(1) << 20;
        // Integer division puts the 1000 pieces at 0 to 100 ms, and the bytes grow from 100 to
        // 100000. Neither a second nor 4 MiB goes by, so just the first piece and the one that
        // reaches the total are due.
        Steps flood;
        for (qint64 i = 1; i <= 1000; ++i)
            flood << qMakePair(i / 10, i * 100);
        QTest::newRow("a thousand pieces in 100 ms: the first and the whole")
            << qint64(100000) << flood << QList<int> { 0, 999 };
        QTest::newRow("the whole when its size is not known is a piece like any other")
            << qint64(0) << flood << QList<int> { 0 };
        // The second is counted from the last logged step, not from the last step seen. After 0
        // ms, 999 is too early and 1000 is due; 1500 is then 500 ms on, and 2100 is 1100 ms on and
        // due.
        QTest::newRow("a slow trickle: once a second")
            << qint64(0) << Steps { { 0, 10 }, { 400, 20 }, { 999, 30 }, { 1000, 40 }, { 1500, 50 }, { 2100, 60 } }
            << QList<int> { 0, 3, 5 };
        // Bytes are also counted from the last logged step. After 1 MiB, 4 MiB is 3 MiB on and
        // waits, and 5 MiB is due; 9 MiB - 1 is one byte short of the next line, and 9 MiB is due.
        QTest::newRow("a fast stream: every 4 MiB")
            << qint64(0) << Steps { { 0, MiB }, { 10, 4 * MiB }, { 20, 5 * MiB }, { 30, 9 * MiB - 1 }, { 40, 9 * MiB } }
            << QList<int> { 0, 2, 4 };
    }
    void progressLinesKeepTheirPace()
    {
        QFETCH(qint64, total);
        QFETCH(Steps, steps);
        QFETCH(QList<int>, logged);
        // One log serves all steps of a row because it remembers the last line it allowed. Due
        // takes the bytes before the time, the reverse of the order in Steps.
        ProgressLog log;
        QList<int> due;
        for (int i = 0; i < steps.size(); ++i) {
            if (log.Due(steps.at(i).second, total, steps.at(i).first))
                due << i;
        }
        QCOMPARE(due, logged);
    }

    // The folder chooser of the exports shows every folder's date whole, also where Qt kept a
    // narrow date column from an earlier dialog (its dialogs keep their columns for the user):
    // the column read "25 Dec…:32:46".
    void folderChooserShowsWholeDates()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const char *folder : { "Download", "Exports", "Picture" })
            QVERIFY(QDir(dir.path()).mkpath(folder));
        // The dialogs keep their state in a folder of the test's own.
        QTemporaryDir settings;
        QVERIFY(settings.isValid());
        // The path applies to QSettings objects made afterwards, so it is set before the first
        // dialog. Both formats are redirected, whichever one the dialogs use.
        for (const QSettings::Format format : { QSettings::NativeFormat, QSettings::IniFormat })
            QSettings::setPath(format, QSettings::UserScope, settings.path());
        {
            // The block ends the life of this dialog before the next is made: QFileDialog saves
            // its state, header widths included, when it is destroyed.
            QFileDialog earlier(nullptr, QString(), dir.path());
            earlier.setOption(QFileDialog::DontUseNativeDialog);
            earlier.setViewMode(QFileDialog::Detail);
            earlier.show();
            auto *details = earlier.findChild<QTreeView *>("treeView");
            QVERIFY(details);
            // A stretched last section would take up the free width and undo the 40 pixels given
            // to column 3, the modification date.
            details->header()->setStretchLastSection(false);
            details->header()->resizeSection(3, 40);
        }
        std::unique_ptr<QFileDialog> dialog(
            FileDialogs::Make(nullptr, "Please select the path", dir.path(), QFileDialog::Directory));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->show();
        auto *details = dialog->findChild<QTreeView *>("treeView");
        QVERIFY(details);
        // The file system model fills in the background, and the size hints below mean nothing
        // until the three folders are in.
        QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 3);
        // sizeHintForColumn is public in QAbstractItemView but protected in QTreeView, hence the
        // base class pointer.
        const QAbstractItemView *cells = details;
        // Column 0, the name, is left out: the requirement is on the columns after it.
        for (int column = 1; column < details->header()->count(); ++column) {
            if (details->isColumnHidden(column))
                continue;
            QTRY_VERIFY2(details->columnWidth(column) >= cells->sizeHintForColumn(column),
                qPrintable(QString("column %1: %2 of %3")
                               .arg(column)
                               .arg(details->columnWidth(column))
                               .arg(cells->sizeHintForColumn(column))));
        }
    }
};

// The text edit and the dialogs are widgets, so the test needs the full QApplication this macro
// creates.
QTEST_MAIN(TestCommonBasis)
#include "test_common_basis.moc"
