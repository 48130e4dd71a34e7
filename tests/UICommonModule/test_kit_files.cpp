// The widget kit's files: where skin files are looked for, which style sheet a widget takes, the
// byte-limited texts and the spare copies of a file, in a throw-away program folder.

#include "TempProgramFolder.h"

#include "UICommonModule/KitTextUtils.h"
#include "UICommonModule/QTableOperateWidget.h"
#include "UICommonModule/SkinFiles.h"
#include "UICommonModule/SpareCopy.h"
#include "UICommonModule/VogImpPushButton.h"
#include "VogGUI/VogGlobal.h"

#include <QDir>
#include <QtTest>

#include <memory>

// Checks the kit's file helpers against real files in one temporary folder, comparing the paths,
// style sheets, texts and bytes they give. Qt Test runs initTestCase first, then the test slots in
// declared order, and cleanupTestCase last; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The tests share the folder and the process-wide
// skin version, so a file or skin left behind reaches later tests. The order matters for the kit
// button: the test expecting no sheet must run before the one that writes it and leaves it there.
class TestKitFiles : public QObject
{
    Q_OBJECT

private:
    // Lives from initTestCase to cleanupTestCase. Sheets are written through it but looked up from
    // the current directory, so the two must be the same folder.
    std::unique_ptr<TempProgramFolder> m_folder;
    QString Root() const { return QDir::currentPath(); }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder);
        // The expected paths and the sheets written below name this skin, so a test that sets
        // another one has to put it back.
        VogGUI::SetSkinVersion("NimbrelBase");
    }

    void cleanupTestCase() { m_folder.reset(); }

    void skinPathsAreJoinedAsGiven_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tail");
        QTest::newRow("overview map") << "UICommonModule"
                                      << "TVWallOperateWnd/EagleEyeArea.png"
                                      << "/Skin/NimbrelBase/UICommonModule/TVWallOperateWnd/EagleEyeArea.png";
        QTest::newRow("window button") << "TV-Matrix"
                                       << "TVWallOperateWnd/Close.png"
                                       << "/Skin/NimbrelBase/TV-Matrix/TVWallOperateWnd/Close.png";
        // No separator is added or removed.
        QTest::newRow("separators kept") << "TV-Matrix/"
                                         << "/Max.png"
                                         << "/Skin/NimbrelBase/TV-Matrix///Max.png";
        QTest::newRow("empty parts") << ""
                                     << ""
                                     << "/Skin/NimbrelBase//";
        // A marker in a part is text, not a place to fill.
        QTest::newRow("marker text") << "%1"
                                     << "a%2.png"
                                     << "/Skin/NimbrelBase/%1/a%2.png";
    }

    void skinPathsAreJoinedAsGiven()
    {
        QFETCH(QString, module);
        QFETCH(QString, file);
        QFETCH(QString, tail);
        // The parts are joined by one slash, whatever they hold: "TV-Matrix/" and "/Max.png" give
        // three in a row. Chained QString::arg calls would fail the marker row, because the "%1"
        // brought in by the module would be filled with the file name.
        QCOMPARE(UICommonMdl::GetSkinFilePath(module, file), Root() + tail);
    }

    // Skin and current directory are read at each call; a path remembered from an earlier call
    // would fail here.
    void skinPathsFollowTheSkinAndTheFolderOfTheMoment()
    {
        VogGUI::SetSkinVersion("DustyBlue");
        QCOMPARE(UICommonMdl::GetSkinFilePath("TV-Matrix", "a.png"), Root() + "/Skin/DustyBlue/TV-Matrix/a.png");
        VogGUI::SetSkinVersion("NimbrelBase");
        // The folder follows the name passed in, not the skin just set.
        QCOMPARE(UICommonMdl::GetSkinFolder("DustyBlue"), Root() + "/Skin/DustyBlue");
        QTemporaryDir elsewhere;
        const QString before = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        // The expected path is built from currentPath() because the system may spell the temporary
        // folder differently from elsewhere.path(), for instance when a symbolic link is involved.
        QCOMPARE(UICommonMdl::GetSkinFilePath("m", "f"), QDir::currentPath() + "/Skin/NimbrelBase/m/f");
        // Later tests look for their sheets from the current directory, and the temporary one is
        // deleted when this slot ends.
        QDir::setCurrent(before);
    }

    void styleSheetsAreFoundByClassFolderAndModule_data()
    {
        QTest::addColumn<QString>("subFolder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("sheetFile");
        // The class after its namespace, in the kit's module folder.
        QTest::newRow("kit button") << "Button"
                                    << ""
                                    << ""
                                    << "UICommonModule/Button/VogImpPushButton.css";
        // A module folder replaces the kit's; the sub-folder lies inside it.
        QTest::newRow("module folder") << "TVWallOperateWnd"
                                       << ""
                                       << "TV-Matrix"
                                       << "TV-Matrix/TVWallOperateWnd/VogImpPushButton.css";
        // With an empty module the kit's folder is used, so "TV-Matrix" is here just the first
        // level of the sub-folder.
        QTest::newRow("nested sub-folder") << "TV-Matrix/TVWallOperateWnd"
                                           << ""
                                           << ""
                                           << "UICommonModule/TV-Matrix/TVWallOperateWnd/VogImpPushButton.css";
        // A given name is read as it is, without ".css".
        QTest::newRow("given name") << "Button"
                                    << "wall.qss"
                                    << ""
                                    << "UICommonModule/Button/wall.qss";
    }

    void styleSheetsAreFoundByClassFolderAndModule()
    {
        QFETCH(QString, subFolder);
        QFETCH(QString, file);
        QFETCH(QString, module);
        QFETCH(QString, sheetFile);
        // The sheet carries its own path in a CSS comment, so a sheet read from any other place
        // would not compare equal.
        const QByteArray sheet = "QPushButton { color: rgb(1, 2, 3); } /* " + sheetFile.toUtf8() + " */";
        m_folder->writeFile("Skin/NimbrelBase/" + sheetFile, sheet);
        QWidget parent;
        UICommonMdl::VogImpPushButton button(&parent);
        // The constructor loads a sheet itself, and in the "kit button" row it is this very file.
        // Clearing it proves that the text compared below comes from LoadStyleSheet.
        button.setStyleSheet(QString());
        UICommonMdl::LoadStyleSheet(&button, subFolder, file, module);
        QCOMPARE(button.styleSheet(), QString::fromUtf8(sheet));
        // A sheet left in the Button folder would be picked up by the plain button that a later
        // test expects to have none.
        QFile::remove(m_folder->filePath("Skin/NimbrelBase/" + sheetFile));
    }

    void classesWithoutNamespaceUseTheirWholeName()
    {
        m_folder->writeFile("Skin/NimbrelBase/UICommonModule/Wall/QTableOperateWidget.css", "QWidget{margin:1px;}");
        QTableOperateWidget row;
        UICommonMdl::LoadStyleSheet(&row, "Wall");
        QCOMPARE(row.styleSheet(), QString("QWidget{margin:1px;}"));
    }

    // An empty file, a missing file and a null widget are all quiet no-ops: the padding set
    // beforehand must survive the three calls.
    void missingOrEmptySheetsLeaveTheWidgetAsItWas()
    {
        m_folder->writeFile("Skin/NimbrelBase/UICommonModule/Empty/QTableOperateWidget.css", "");
        QTableOperateWidget row;
        row.setStyleSheet("QWidget{padding:2px;}");
        UICommonMdl::LoadStyleSheet(&row, "Empty");
        UICommonMdl::LoadStyleSheet(&row, "Missing");
        UICommonMdl::LoadStyleSheet(nullptr, "Empty");
        QCOMPARE(row.styleSheet(), QString("QWidget{padding:2px;}"));
        // The kit button without a sheet in the skin keeps the plain button's look.
        UICommonMdl::VogImpPushButton plain;
        QCOMPARE(plain.styleSheet(), QString());
    }

    void kitButtonTakesItsSheetInEachConstructor()
    {
        m_folder->writeFile(
            "Skin/NimbrelBase/UICommonModule/Button/VogImpPushButton.css", "QPushButton{font-size:13px;}");
        const UICommonMdl::VogImpPushButton plain;
        const UICommonMdl::VogImpPushButton withText("OK");
        const UICommonMdl::VogImpPushButton withIcon(QIcon(), "OK");
        // Each constructor has to load the sheet on its own; one that skipped it would show an
        // empty style sheet here.
        for (const auto *button : { &plain, &withText, &withIcon })
            QCOMPARE(button->styleSheet(), QString("QPushButton{font-size:13px;}"));
        QCOMPARE(withIcon.text(), QString("OK"));
    }

    void skinFolderSheetsComeFromTheNamedFolder()
    {
        m_folder->writeFile("Skin/DustyBlue/VogGUI/Wall.qss", "QWidget{border:none;}");
        QWidget widget;
        // The last argument is a folder below Skin and brings its own skin name, so the sheet is
        // found in DustyBlue while NimbrelBase is set.
        UICommonMdl::LoadSkinFolderStyleSheet(&widget, "Wall.qss", "DustyBlue/VogGUI");
        QCOMPARE(widget.styleSheet(), QString("QWidget{border:none;}"));
    }

    void textsAreCutToWholeCharactersWithinTheByteLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString threeIdeographs = QString::fromUtf8("\xE5\xBC\xA0\xE4\xB8\x89\xE6\x9D\x8E");
        // Each character takes three bytes, so 7 bytes hold two of them (6) and the third would
        // need 9.
        QTest::newRow("three-byte characters, 7") << threeIdeographs << 7 << threeIdeographs.left(2);
        QTest::newRow("limit 0") << threeIdeographs << 0 << QString();
        QTest::newRow("fits") << threeIdeographs << 9 << threeIdeographs;
        QTest::newRow("ascii") << "decoder" << 3 << "dec";
        QTest::newRow("negative limit") << "decoder" << -1 << QString();
        // A character outside the basic plane is two UTF-16 units and four bytes: it goes whole.
        const QString face = QString::fromUcs4(U"a\U0001F600b");
        // The text is 1 + 4 + 1 bytes and four UTF-16 units. Limits 2 and 3 leave one or two bytes
        // after "a", too few for the pair; limit 5 takes "a" and the pair, which is three units.
        QTest::newRow("pair cut by units") << face << 2 << "a";
        QTest::newRow("pair cut by bytes") << face << 3 << "a";
        QTest::newRow("pair fits") << face << 5 << face.left(3);
    }

    void textsAreCutToWholeCharactersWithinTheByteLimit()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(UICommonMdl::TruncateToUtf8Bytes(text, limit), expected);
        // The local encoding differs between machines, so no fixed result can be expected. Instead
        // the text must fit the limit, be a prefix of the input and not end in half a surrogate
        // pair.
        const QString local = UICommonMdl::TruncateToLocal8BitBytes(text, limit);
        // A negative limit counts as 0, so the result must then be empty.
        QVERIFY(local.toLocal8Bit().size() <= qMax(limit, 0));
        QVERIFY(text.startsWith(local));
        QVERIFY(local.isEmpty() || !local.at(local.size() - 1).isHighSurrogate());
    }

    void blankTextsHoldOnlySpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << "" << true;
        // The bytes E3 80 80 are the ideographic space U+3000, which counts as blank like the
        // ordinary one.
        QTest::newRow("spaces") << QString::fromUtf8(" \xE3\x80\x80  \xE3\x80\x80") << true;
        QTest::newRow("letter between spaces") << " a " << false;
        // A tab is not blank, so a test by QString::trimmed, which strips tabs too, would give the
        // wrong answer.
        QTest::newRow("tab") << "\t" << false;
    }

    void blankTextsHoldOnlySpaces()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QCOMPARE(UICommonMdl::IsBlankText(text), blank);
    }

    void fileContentIsValidWhenItsFirstLineStartsWithText_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::newRow("text") << QByteArray("[Group]\nkey=1\n") << true;
        QTest::newRow("line feed only") << QByteArray("\n") << true;
        QTest::newRow("zeros") << QByteArray(100, '\0') << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("ones then text") << QByteArray("\x01\x01\x01x") << true;
        // The search for text is bounded: it is found at the fourth byte in the row above, but no
        // longer at the eleventh.
        QTest::newRow("high bytes, text from the eleventh") << QByteArray(10, '\xE9') + "abc" << false;
        QTest::newRow("high bytes then line feed") << QByteArray("\xE9\xE9\n") << true;
        // The length is passed because the array would otherwise end at the first zero byte.
        QTest::newRow("zero then text") << QByteArray("\0\0a", 3) << true;
    }

    void fileContentIsValidWhenItsFirstLineStartsWithText()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        const QString path = m_folder->writeFile("valid/file.ini", content);
        QCOMPARE(UICommonMdl::IsFileContentValid(path), valid);
        QVERIFY(!UICommonMdl::IsFileContentValid(m_folder->filePath("valid/missing.ini")));
    }

    // Follows one file through backup, damage and restore; each step builds on the file and spare
    // left by the step before.
    void spareCopyKeepsTheLastGoodFileAndRestoresIt()
    {
        const QString path = m_folder->writeFile("spare/Config.ini", "[A]\nx=1\n");
        const QString spare = UICommonMdl::SpareCopyPath(path);
        QCOMPARE(spare, path + ".usertmp");
        UICommonMdl::BackupFile(path);
        QCOMPARE(m_folder->readFile("spare/Config.ini.usertmp"), QByteArray("[A]\nx=1\n"));

        // A crash left the file zeroed: a backup now keeps the older spare.
        m_folder->writeFile("spare/Config.ini", QByteArray(100, '\0'));
        // The file is checked before it is copied. Without that, the 100 zero bytes would
        // overwrite the only good copy.
        UICommonMdl::BackupFile(path);
        QCOMPARE(m_folder->readFile("spare/Config.ini.usertmp"), QByteArray("[A]\nx=1\n"));

        QCOMPARE(UICommonMdl::RestoreFileFromBackup(path), path);
        QCOMPARE(m_folder->readFile("spare/Config.ini"), QByteArray("[A]\nx=1\n"));

        // A valid file is never replaced by its spare.
        m_folder->writeFile("spare/Config.ini", "[B]\n");
        // The path comes back whether or not anything was restored, so the return value does not
        // tell which happened.
        QCOMPARE(UICommonMdl::RestoreFileFromBackup(path), path);
        QCOMPARE(m_folder->readFile("spare/Config.ini"), QByteArray("[B]\n"));
        // Nor an invalid one by an invalid spare.
        m_folder->writeFile("spare/Config.ini", QByteArray(4, '\0'));
        // The bytes FF are neither text nor a line feed, so this spare is as invalid as the zeroed
        // file, and the file keeps its four zeros.
        m_folder->writeFile("spare/Config.ini.usertmp", QByteArray(4, '\xFF'));
        UICommonMdl::RestoreFileFromBackup(path);
        QCOMPARE(m_folder->readFile("spare/Config.ini"), QByteArray(4, '\0'));
    }

    void aSpareThatCannotBeWrittenLeavesBothFilesAsTheyWere()
    {
        const QString path = m_folder->writeFile("blocked/Config.ini", "[A]\n");
        // The spare's place is taken by a folder: the copy fails and nothing is lost or left behind.
        QVERIFY(QDir().mkpath(UICommonMdl::SpareCopyPath(path)));
        UICommonMdl::BackupFile(path);
        QCOMPARE(m_folder->readFile("blocked/Config.ini"), QByteArray("[A]\n"));
        QVERIFY(QFileInfo(UICommonMdl::SpareCopyPath(path)).isDir());
        // Hidden files are listed too, so a temporary file left by the failed copy would show up;
        // the folder in the spare's place is filtered out.
        QCOMPARE(
            QDir(m_folder->filePath("blocked")).entryList(QDir::Files | QDir::Hidden), QStringList { "Config.ini" });
    }
};

// Supplies main() with a QApplication, which the widgets created above need. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestKitFiles)
#include "test_kit_files.moc"
