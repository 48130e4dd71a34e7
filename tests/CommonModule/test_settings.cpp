/*
 * Runs the readers of the deployment, user and branding settings against real INI files and checks
 * what they return, report and write back. Each test but the last creates a TempProgramFolder,
 * then builds the settings object with a path such as "./Config.ini", which leads into that
 * folder, so the folder has to exist first. Getters show what an object holds in memory, while a
 * separate QSettings or the raw bytes show what reached the file. initTestCase() has to come
 * first, because the shared ClientInfo object it creates supplies the default logo name to later
 * tests.
 */
#include "CommonModule/ClientInfo.h"
#include "CommonModule/LocalConfig.h"
#include "CommonModule/UserSettings.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QSet>
#include <QSettings>
#include <QTextCodec>
#include <QtTest>

#include <memory>

// The three settings files, read from real files in a throw-away program folder.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Reads one value past the settings classes, so a test sees the file's content and not an
    // object's memory. A missing key and an empty value both come back as an empty string; use
    // allKeys() where the difference matters.
    static QString IniValueOf(const TempProgramFolder &folder, const QString &file, const QString &key)
    {
        QSettings settings(folder.filePath(file), QSettings::IniFormat);
        // The codec must be set before the first value is read, or text outside ASCII is decoded
        // wrongly.
        settings.setIniCodec("UTF-8");
        return settings.value(key).toString();
    }
    // Plays the part of someone else editing the file while a settings object is alive. The local
    // QSettings writes its change when it is destroyed, so the file is updated by the time this
    // returns.
    static void SetIniValue(
        const TempProgramFolder &folder, const QString &file, const QString &key, const QString &value)
    {
        QSettings settings(folder.filePath(file), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        settings.setValue(key, value);
    }

private slots:
    void initTestCase()
    {
        // The process-wide branding object (default of the logo name) is made from an empty
        // folder, so it holds the built-in program name whatever the tests below write.
        TempProgramFolder clean;
        QCOMPARE(ClientInfo::Instance()->GetName(), QStringLiteral("NimbrelBase"));
    }

    void localConfigDefaultsWithoutFile()
    {
        TempProgramFolder folder;
        const LocalConfig config(QStringLiteral("./Localcfg.ini"));
        const QString base = QString::fromLatin1(LocalConfig::kDefaultPlatformBase);
        QVERIFY(base.startsWith("https://"));
        // The paths below begin with a slash and are simply appended, so a base that ended in one
        // would double it.
        QVERIFY(!base.endsWith('/'));
        // URLs are compared as whole texts, so each slash counts, also the two in a row in the
        // version URL.
        QCOMPARE(config.GetLoginUrl(), base + "/#/login?isFromC=1");
        QCOMPARE(config.GetVersionUrl(), base + "/gateway//membership/appVersion/getVersion/100199");
        QCOMPARE(config.GetZylDevListUrl(), base + "/gateway/device/ombrik/deviceList");
        QCOMPARE(config.GetWebDlgUrl(), base + "/#/noPage");
        QCOMPARE(config.GetPlatformUrl(), base);
        QCOMPARE(config.GetAlarmUrl(), base + "/alarm/#/client/businessAlarmDialog");
        QCOMPARE(config.GetProgram(), QStringLiteral("NimbrelBase"));
        QCOMPARE(config.GetProgramTitle(), QStringLiteral("NimbrelBase"));
        QCOMPARE(config.GetSkinPath(), QStringLiteral("NimbrelBase"));
        QCOMPARE(config.GetLanguage(), QStringLiteral("zh"));
        QCOMPARE(config.GetInstantReplayTime(), 30);
        QCOMPARE(config.GetZylOpenAddress().host, QString::fromLatin1(LocalConfig::kDefaultZylOpenHost));
        QCOMPARE(config.GetZylOpenAddress().port, 443);
        // The heartbeat address has its own built-in origin and does not derive from the platform
        // base.
        QCOMPARE(
            config.GetHeartBeatUrl(), QString::fromLatin1(LocalConfig::kDefaultHeartBeatOrigin) + "/heartbeat/upload");
        QVERIFY(!config.GetWebCacheFlag());
        QVERIFY(!config.GetLogFlag());
        // Nothing is written back: the deployment file stays missing.
        QVERIFY(!QFile::exists(folder.filePath("Localcfg.ini")));
    }

    void localConfigReadsFileWithoutRebasingDefaults()
    {
        TempProgramFolder folder;
        // The web dialog and alarm URLs are left out on purpose: they show which base a default is
        // built on when PlatformUrl is set. Time=abc is there to show how a present but unreadable
        // number differs from a missing one.
        folder.writeFile("Localcfg.ini",
            "[URL]\nPlatformUrl=http://127.0.0.1:8088\nVersionUrl=https://v.example.invalid/q@SHOP7\n"
            "LoginUrl=https://p.example.invalid/#/login?ids=1,2\n"
            "[Type]\nProgram=NimbrelSeravo\nLanguage=en\n[ZylOpen]\nHost=open.local\nPort=8443\n"
            "[InstantReplay]\nTime=abc\n[Skin]\nPath=OtherSkin\n");
        const LocalConfig config(QStringLiteral("./Localcfg.ini"));
        const QString base = QString::fromLatin1(LocalConfig::kDefaultPlatformBase);
        QCOMPARE(config.GetPlatformUrl(), QStringLiteral("http://127.0.0.1:8088"));
        // The other URLs keep the built-in base, not the configured platform address.
        QCOMPARE(config.GetWebDlgUrl(), base + "/#/noPage");
        QCOMPARE(config.GetAlarmUrl(), base + "/alarm/#/client/businessAlarmDialog");
        QCOMPARE(config.GetVersionUrl(), QStringLiteral("https://v.example.invalid/q@SHOP7"));
        // A comma inside a value does not cut the text.
        QCOMPARE(config.GetLoginUrl(), QStringLiteral("https://p.example.invalid/#/login?ids=1,2"));
        QCOMPARE(config.GetProgram(), QStringLiteral("NimbrelSeravo"));
        QCOMPARE(config.GetLanguage(), QStringLiteral("en"));
        QCOMPARE(config.GetZylOpenAddress().host, QStringLiteral("open.local"));
        QCOMPARE(config.GetZylOpenAddress().port, 8443);
        // A missing Time gives 30, as the test without a file shows.
        QCOMPARE(config.GetInstantReplayTime(), 0); // a non-number is 0, not the default
        QCOMPARE(config.GetSkinPath(), QStringLiteral("OtherSkin"));
    }

    void localConfigWritesOnlyTheWebCacheFlag()
    {
        TempProgramFolder folder;
        // Both flags are true, but spelled "1" and "yes", so a rewrite of more than the one key
        // would show up as a changed spelling.
        folder.writeFile("Localcfg.ini", "[Flag]\nWebCacheFlag=1\nLogFlag=yes\n[Type]\nProgram=NimbrelCommunity\n");
        LocalConfig config(QStringLiteral("./Localcfg.ini"));
        QVERIFY(config.GetWebCacheFlag());
        config.SetWebCacheFlag(false);
        QVERIFY(!config.GetWebCacheFlag());
        // The setter stores the word "false", although the file held the digit form before.
        QCOMPARE(IniValueOf(folder, "Localcfg.ini", "Flag/WebCacheFlag"), QStringLiteral("false"));
        // LogFlag keeps "yes" and is not normalised to "true", so the setter leaves neighbouring
        // keys as they were written.
        QCOMPARE(IniValueOf(folder, "Localcfg.ini", "Flag/LogFlag"), QStringLiteral("yes"));
        QCOMPARE(IniValueOf(folder, "Localcfg.ini", "Type/Program"), QStringLiteral("NimbrelCommunity"));
    }

    // One parser serves both files: the same text gives the same truth value in each.
    void flagTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        // The rule behind the rows: empty text, "0" and "false" in any letter case are false, and
        // any other text is true.
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("False") << QByteArray("False") << false;
        QTest::newRow("FALSE") << QByteArray("FALSE") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("yes") << QByteArray("yes") << true;
        QTest::newRow("TRUE") << QByteArray("TRUE") << true;
        // "no" and "00" look negative but are not among the false texts, so they switch a flag on.
        QTest::newRow("no") << QByteArray("no") << true;
        QTest::newRow("00") << QByteArray("00") << true;
        // Only the exact texts are false: a blank the file keeps (in quotes) makes a text true.
        QTest::newRow("quoted false") << QByteArray("\"false\"") << false;
        // The quotes are needed to get the blank to the parser. QSettings drops blanks around an
        // unquoted value, and the row would then only repeat plain "false".
        QTest::newRow("blank before false") << QByteArray("\" false\"") << true;
        QTest::newRow("blank after false") << QByteArray("\"false \"") << true;
        QTest::newRow("blank before 0") << QByteArray("\" 0\"") << true;
        QTest::newRow("blank only") << QByteArray("\" \"") << true;
    }
    void flagTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        TempProgramFolder folder;
        // The two keys have opposite defaults: LogFlag is off and Sound is on when missing. A
        // "true" row therefore proves that LogFlag was read and a "false" row proves it for Sound;
        // the "empty" row shows that a present but empty Sound means off and does not fall back to
        // its default.
        folder.writeFile("Localcfg.ini", "[Flag]\nLogFlag=" + text + "\n");
        folder.writeFile("Config.ini", "[Alarm]\nSound=" + text + "\n");
        QCOMPARE(LocalConfig(QStringLiteral("./Localcfg.ini")).GetLogFlag(), expected);
        QCOMPARE(UserSettings(QStringLiteral("./Config.ini")).GetAlarmConfig().sound, expected);
    }

    void numberTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("12") << 12;
        QTest::newRow("negative") << QByteArray("-1") << -1;
        QTest::newRow("word") << QByteArray("abc") << 0;
        // Leading digits are not salvaged: "12px" is 0, not 12.
        QTest::newRow("trailing letters") << QByteArray("12px") << 0;
        QTest::newRow("empty") << QByteArray("") << 0;
    }
    void numberTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, expected);
        TempProgramFolder folder;
        // A missing port would be 443, so the 0 expected for "abc" or an empty text shows that an
        // unreadable number does not bring back the default. A negative number passes unchanged,
        // as no range is checked for these two keys.
        folder.writeFile("Localcfg.ini", "[ZylOpen]\nPort=" + text + "\n");
        folder.writeFile("Config.ini", "[TalkType]\nTalkType=" + text + "\n");
        QCOMPARE(LocalConfig(QStringLiteral("./Localcfg.ini")).GetZylOpenAddress().port, expected);
        QCOMPARE(UserSettings(QStringLiteral("./Config.ini")).GetTalkType(), expected);
    }

    // The size bound of page downloads that announce none: whole MiB from 1 to 1 TiB, else the default with a fault.
    void downloadLimit_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("fault");
        // Shifting left by 20 multiplies by 1048576 and turns MiB into bytes. The cast to qint64
        // must come before the shift: 4096 MiB is 4294967296 bytes, more than a 32-bit int can
        // hold.
        const qint64 byDefault = qint64(UserSettings::kDefaultDownloadMaxMB) << 20;
        // A null array, not just an empty one, marks the row in which no file is written. A
        // missing value is normal and reports no fault.
        QTest::newRow("missing") << QByteArray() << byDefault << false;
        QTest::newRow("512 MiB") << QByteArray("512") << (qint64(512) << 20) << false;
        // The highest accepted value: 1048576 MiB is 2^20 times 2^20 bytes, which makes 2^40. One
        // more, 1048577, is refused below.
        QTest::newRow("one terabyte") << QByteArray("1048576") << (qint64(1) << 40) << false;
        // Zero does not mean "no limit"; like the other refused values it gives the default and
        // one fault.
        QTest::newRow("zero") << QByteArray("0") << byDefault << true;
        QTest::newRow("negative") << QByteArray("-1") << byDefault << true;
        QTest::newRow("past a terabyte") << QByteArray("1048577") << byDefault << true;
        QTest::newRow("not a number") << QByteArray("lots") << byDefault << true;
    }
    void downloadLimit()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, bytes);
        QFETCH(bool, fault);
        TempProgramFolder folder;
        if (!text.isNull())
            folder.writeFile("Config.ini", "[Download]\nMaxSizeMB=" + text + "\n");
        // Building the object also completes the file with missing keys. The last check below
        // relies on that: a refused text such as "lots" must survive the completion and not be
        // replaced by the default.
        const UserSettings settings(QStringLiteral("./Config.ini"));
        QCOMPARE(settings.GetDownloadLimitBytes(), bytes);
        QCOMPARE(settings.GetLoadFaults().size(), fault ? 1 : 0);
        // The file keeps what the user wrote.
        if (!text.isNull())
            QCOMPARE(IniValueOf(folder, "Config.ini", "Download/MaxSizeMB"), QString::fromLatin1(text));
    }

    // Without a file the constructor writes one with all settings at their defaults, so a user can
    // find and edit each key.
    void userSettingsFirstStartWritesEveryKey()
    {
        TempProgramFolder folder;
        const UserSettings settings(QStringLiteral("./Config.ini"));

        // The comparison with the file goes both ways: a key that is written but not listed fails
        // just like one that is listed but not written. A new setting has to be added here and to
        // the count below.
        const QSet<QString> expected = { "VideoShow/FrameRate", "VideoShow/ChannelName", "VideoShow/DeviceName",
            "VideoShow/IvsDraw", "VideoShow/decodingType", "PicAccessInfo/Path", "RecordConfig/RecPath",
            "RecordConfig/RecType", "Evaluate/SnapPath", "Alarm/Sound", "Alarm/LinkDlg", "Alarm/AlarmSuspendBall",
            "AlarmSuspendBall/AutoHide", "AlarmSuspendBall/TopOnWindow", "AlarmLinkDlg/Width", "AlarmLinkDlg/Height",
            "WebInfo/IsDebug", "WebInfo/ZoomFactor", "ModuleVideoWndSplit/VideoMonitor",
            "ModuleVideoWndSplit/VideoPatrol", "Calvoro/ProcessId", "Calvoro/SipUrl", "Calvoro/SipPort", "Logo/Name",
            "Logo/LogoUrl", "TalkType/TalkType", "StreamType/StreamType", "TemporaryFolder/VideoShopRecPath",
            "Download/MaxSizeMB", "OpenGLES/IsOpen" };
        // Guards the list itself. A key entered twice would collapse in the set and leave fewer
        // than 30.
        QCOMPARE(expected.size(), 30);
        QSettings file(folder.filePath("Config.ini"), QSettings::IniFormat);
        const QStringList keys = file.allKeys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), expected);

        // Values are compared as the text in the file, so a zoom factor of 1.0 appears as "1" and
        // a flag as "true" or "false".
        const QVector<QPair<QString, QString>> written
            = { { "VideoShow/FrameRate", "false" }, { "VideoShow/decodingType", "0" }, { "PicAccessInfo/Path", "" },
                  { "Alarm/Sound", "true" }, { "AlarmLinkDlg/Width", "744" }, { "AlarmLinkDlg/Height", "436" },
                  { "WebInfo/ZoomFactor", "1" }, { "WebInfo/IsDebug", "false" }, { "Calvoro/ProcessId", "-1" },
                  { "Calvoro/SipPort", "5082" }, { "Logo/Name", "NimbrelBase" }, { "StreamType/StreamType", "1" },
                  { "OpenGLES/IsOpen", "false" }, { "ModuleVideoWndSplit/VideoPatrol", "2" },
                  { "Download/MaxSizeMB", "4096" } };
        for (const auto &pair : written)
            QCOMPARE(file.value(pair.first).toString(), pair.second);

        // The object that wrote the file must hold the same defaults in memory, without being
        // built a second time.
        QCOMPARE(settings.GetAlarmLinkDlgSize().width, 744);
        QCOMPARE(settings.GetWebInfo().zoomFactor, 1.0);
        QCOMPARE(settings.GetCalvoroConfig().processId, -1);
        QCOMPARE(settings.GetCalvoroConfig().sipUrl, QString::fromLatin1(UserSettings::kDefaultSipHost));
        // This default comes from the shared ClientInfo object that initTestCase() created from an
        // empty folder.
        QCOMPARE(settings.GetLogo().name, QStringLiteral("NimbrelBase"));
        QCOMPARE(settings.GetStreamType(), 1);
        QCOMPARE(settings.GetVideoWndSplit().videoMonitor, 2);
    }

    void userSettingsCompletesAPartialFile()
    {
        TempProgramFolder folder;
        // Gives a few keys values that differ from their defaults and omits the rest, so kept and
        // added keys can be told apart.
        folder.writeFile("Config.ini",
            "[Alarm]\nSound=false\n[VideoShow]\ndecodingType=2\n[WebInfo]\nZoomFactor=1.25\n"
            "IsDebug=TRUE\n[Logo]\nName=Shop Cloud\n[Calvoro]\nSipUrl=@sip.example.invalid, backup\n");
        // QSettings splits the unquoted SipUrl at its comma and drops the blank after it, so ",
        // backup" comes back as ",backup". A leading "@" also has a special meaning in its INI
        // format, which is why this value gets its own check.
        const UserSettings settings(QStringLiteral("./Config.ini"));
        // A list whose first piece starts with "@" reads as its text, before and after the file is completed.
        QCOMPARE(settings.GetCalvoroConfig().sipUrl, QStringLiteral("@sip.example.invalid,backup"));
        // The first object has completed the file by now, so this second one reads the value after
        // a rewrite.
        QCOMPARE(UserSettings(QStringLiteral("./Config.ini")).GetCalvoroConfig().sipUrl,
            QStringLiteral("@sip.example.invalid,backup"));
        // The present "false" holds against a default of true, while the two missing keys of the
        // same group take their defaults.
        QVERIFY(!settings.GetAlarmConfig().sound);
        QVERIFY(settings.GetAlarmConfig().linkDlg);
        QVERIFY(settings.GetAlarmConfig().suspendBall);
        QCOMPARE(settings.GetVideoShow().decodingType, 2);
        QCOMPARE(settings.GetWebInfo().zoomFactor, 1.25);
        QVERIFY(settings.IsWebDebug());
        QCOMPARE(settings.GetLogo().name, QStringLiteral("Shop Cloud"));
        // Present keys keep their text; missing ones are added.
        QCOMPARE(IniValueOf(folder, "Config.ini", "Alarm/Sound"), QStringLiteral("false"));
        // The flag is read as true, yet the file keeps the capitals: completing adds keys and does
        // not tidy existing ones.
        QCOMPARE(IniValueOf(folder, "Config.ini", "WebInfo/IsDebug"), QStringLiteral("TRUE"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "Alarm/LinkDlg"), QStringLiteral("true"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "OpenGLES/IsOpen"), QStringLiteral("false"));
    }

    // Characters beyond the basic plane survive the client's rewrites: of a file it completes, and
    // of a file a setter changes; Chinese text beside them too. Each check reads a copy of the file,
    // as the next start would: Qt's settings keep what a process wrote and do not read it back.
    void charactersBeyondTheBasicPlaneSurviveRewrites()
    {
        TempProgramFolder folder;
        int copies = 0;
        // Each call uses a new name, Copy1.ini, Copy2.ini and so on. QFile::copy does not
        // overwrite an existing file, and a reused name could be answered from what QSettings
        // still remembers of it.
        const auto nextStart = [&folder, &copies] {
            const QString copy = QStringLiteral("./Copy%1.ini").arg(++copies);
            QFile::copy(folder.filePath("Config.ini"), folder.filePath(copy));
            return std::make_unique<UserSettings>(copy);
        };
        // The text is given as UTF-8 bytes. Sequences of four bytes encode characters beyond the
        // basic plane, which take two UTF-16 units in a QString; the three-byte ones are ordinary
        // Chinese text beside them.
        const QString camera = QString::fromUtf8("D:/\xF0\x9F\x93\xB7 \xE5\x9B\xBE\xE7\x89\x87");
        const QString shop = QString::fromUtf8("\xE5\xBA\x97 \xF0\x9F\x8F\xAA");
        folder.writeFile("Config.ini", "[Logo]\nName=" + shop.toUtf8() + "\n[Evaluate]\nSnapPath=" + camera.toUtf8() + "\n");
        UserSettings settings(QStringLiteral("./Config.ini"));
        QVERIFY(folder.readFile("Config.ini").contains("OpenGLES")); // completed, so written
        QCOMPARE(nextStart()->GetSnapPath(), camera);
        QCOMPARE(nextStart()->GetLogo().name, shop);

        const QString pictures = QString::fromUtf8("/data/\xF0\x9F\x96\xBC");
        // This setter changes one key but causes the file to be written again, so the two values
        // it does not concern are checked as well.
        settings.SetPicturePath(pictures);
        const auto reread = nextStart();
        QCOMPARE(reread->GetPicturePath(), pictures);
        QCOMPARE(reread->GetSnapPath(), camera);
        QCOMPARE(reread->GetLogo().name, shop);

        // Once no such character is left, the file is UTF-8 text again.
        settings.SetPicturePath(QStringLiteral("D:/图片"));
        // The snapshot path and the logo name still hold characters beyond the basic plane. As
        // long as one is left in the file, even the plain Chinese path is not stored as raw UTF-8,
        // though it still reads back correctly.
        QVERIFY(!folder.readFile("Config.ini").contains(QStringLiteral("D:/图片").toUtf8()));
        QCOMPARE(nextStart()->GetPicturePath(), QStringLiteral("D:/图片"));
        // Removes the last two such values directly in the file. Both must go before the next
        // write, or the file would not return to UTF-8 text.
        SetIniValue(folder, "Config.ini", "Evaluate/SnapPath", QStringLiteral("D:/相机"));
        SetIniValue(folder, "Config.ini", "Logo/Name", QStringLiteral("店"));
        // The path has to differ from the previous one, because this setter does not write an
        // equal value and the file would stay as it is.
        settings.SetPicturePath(QStringLiteral("D:/照片"));
        QVERIFY(folder.readFile("Config.ini").contains(QStringLiteral("D:/照片").toUtf8()));
    }

    void changedOnlySettersLeaveTheFileAloneForEqualValues()
    {
        TempProgramFolder folder;
        UserSettings settings(QStringLiteral("./Config.ini"));
        // Both values differ from the defaults, so they are written once and remembered. The
        // object compares later calls with this memory.
        settings.SetPicturePath(QStringLiteral("/data/pictures"));
        settings.SetRecordConfig({ QStringLiteral("/data/records"), 0 });

        // Someone else edits the file; equal values must not overwrite those edits.
        SetIniValue(folder, "Config.ini", "PicAccessInfo/Path", "edited");
        SetIniValue(folder, "Config.ini", "RecordConfig/RecPath", "edited");
        // The new value equals the one in memory but not the one in the file. Nothing is written,
        // so the foreign edit stays; comparing with the file instead would wipe it out.
        settings.SetPicturePath(QStringLiteral("/data/pictures"));
        settings.SetRecordConfig({ QStringLiteral("/data/records"), 0 });
        QCOMPARE(IniValueOf(folder, "Config.ini", "PicAccessInfo/Path"), QStringLiteral("edited"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "RecordConfig/RecPath"), QStringLiteral("edited"));

        // A change of the type alone writes both record keys.
        settings.SetRecordConfig({ QStringLiteral("/data/records"), 1 });
        QCOMPARE(IniValueOf(folder, "Config.ini", "RecordConfig/RecPath"), QStringLiteral("/data/records"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "RecordConfig/RecType"), QStringLiteral("1"));
        settings.SetPicturePath(QStringLiteral("D:/图片"));
        QCOMPARE(settings.GetPicturePath(), QStringLiteral("D:/图片"));
        // Searches the raw bytes, because reading through QSettings would also succeed if the
        // characters were stored as escapes.
        QVERIFY(folder.readFile("Config.ini").contains(QStringLiteral("D:/图片").toUtf8()));
        QCOMPARE(UserSettings(QStringLiteral("./Config.ini")).GetPicturePath(), QStringLiteral("D:/图片"));
    }

    // Counterpart of the test above: these setters write even when the value equals the one in
    // memory, so a foreign edit is overwritten.
    void alwaysWritingSettersRestoreTheirKeys()
    {
        TempProgramFolder folder;
        UserSettings settings(QStringLiteral("./Config.ini"));
        const QStringList keys = { "VideoShow/FrameRate", "VideoShow/decodingType", "Alarm/Sound",
            "Alarm/AlarmSuspendBall", "AlarmSuspendBall/AutoHide", "AlarmSuspendBall/TopOnWindow", "AlarmLinkDlg/Width",
            "ModuleVideoWndSplit/VideoMonitor", "ModuleVideoWndSplit/VideoPatrol", "Logo/Name", "Logo/LogoUrl",
            "TalkType/TalkType", "StreamType/StreamType", "TemporaryFolder/VideoShopRecPath" };
        // The object does not see these edits; its getters keep returning what it loaded.
        for (const QString &key : keys)
            SetIniValue(folder, "Config.ini", key, "edited");

        // Each setter gets back the value its own getter returns, so nothing changes in memory and
        // a write can only come from the setter writing unconditionally.
        settings.SetVideoShow(settings.GetVideoShow());
        settings.SetAlarmConfig(settings.GetAlarmConfig());
        settings.SetSuspendBallConfig(settings.GetSuspendBallConfig());
        settings.SetAlarmLinkDlgSize(settings.GetAlarmLinkDlgSize());
        settings.SetVideoWndSplit(settings.GetVideoWndSplit());
        settings.SetLogo(settings.GetLogo());
        settings.SetTalkType(settings.GetTalkType());
        settings.SetStreamType(settings.GetStreamType());
        settings.SetVideoShopRecPath(settings.GetVideoShopRecPath());

        // Passing the key as the message names the one that was not restored, which a bare check
        // inside a loop would not tell.
        for (const QString &key : keys)
            QVERIFY2(IniValueOf(folder, "Config.ini", key) != QLatin1String("edited"), qPrintable(key));
        QCOMPARE(IniValueOf(folder, "Config.ini", "VideoShow/FrameRate"), QStringLiteral("false"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "AlarmLinkDlg/Width"), QStringLiteral("744"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "Logo/Name"), QStringLiteral("NimbrelBase"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "Logo/LogoUrl"), QString());

        VideoShowConfig show;
        show.decodingType = 2;
        show.ivsDraw = true;
        settings.SetVideoShow(show);
        // A second object built from the file shows that the changed fields were stored and not
        // merely remembered by the first.
        const UserSettings reread(QStringLiteral("./Config.ini"));
        QCOMPARE(reread.GetVideoShow().decodingType, 2);
        QVERIFY(reread.GetVideoShow().ivsDraw);
    }

    void memoryOnlyAndPartialSetters()
    {
        TempProgramFolder folder;
        UserSettings settings(QStringLiteral("./Config.ini"));

        // The snapshot path is changed in memory only. The file keeps the empty text from the
        // first start, so the new folder is gone once the object is.
        settings.SetSnapPath(QStringLiteral("/data/snaps"));
        QCOMPARE(settings.GetSnapPath(), QStringLiteral("/data/snaps"));
        QCOMPARE(IniValueOf(folder, "Config.ini", "Evaluate/SnapPath"), QString());

        // Takes a whole configuration and uses all three fields in memory, but writes only the
        // process id. Afterwards the getter gives port 6000 while the file still says 5082.
        settings.SetCalvoroProcessId({ 4321, QStringLiteral("sip.other.invalid"), 6000 });
        QCOMPARE(settings.GetCalvoroConfig().processId, 4321);
        QCOMPARE(settings.GetCalvoroConfig().sipUrl, QStringLiteral("sip.other.invalid"));
        QCOMPARE(settings.GetCalvoroConfig().sipPort, 6000);
        QCOMPARE(IniValueOf(folder, "Config.ini", "Calvoro/ProcessId"), QStringLiteral("4321"));
        QCOMPARE(
            IniValueOf(folder, "Config.ini", "Calvoro/SipUrl"), QString::fromLatin1(UserSettings::kDefaultSipHost));
        QCOMPARE(IniValueOf(folder, "Config.ini", "Calvoro/SipPort"), QStringLiteral("5082"));

        // A new object therefore sees a mix: the stored process id 4321 together with the default
        // host.
        const UserSettings nextStart(QStringLiteral("./Config.ini"));
        QCOMPARE(nextStart.GetSnapPath(), QString());
        QCOMPARE(nextStart.GetCalvoroConfig().processId, 4321);
        QCOMPARE(nextStart.GetCalvoroConfig().sipUrl, QString::fromLatin1(UserSettings::kDefaultSipHost));
    }

    void unwritableFileKeepsValuesInMemory()
    {
        TempProgramFolder folder;
        // A folder of that name blocks reading and writing whatever rights the test runs with,
        // whereas a write-protected file would not stop an administrator.
        QDir().mkdir(folder.filePath("Config.ini")); // a folder where the file should be
        UserSettings settings(QStringLiteral("./Config.ini"));
        QVERIFY(settings.GetAlarmConfig().sound);
        // The write cannot succeed, but the setter must still update the value in memory, so the
        // choice holds while the program runs.
        settings.SetTalkType(3);
        QCOMPARE(settings.GetTalkType(), 3);
    }

    // A file that cannot be used leaves the defaults and one line naming the file and the fault; the file itself is
    // left as it was.
    void unusableFilesAreReported_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents"); // "<folder>" and "<dangling>" make no file of their own
        QTest::addColumn<QString>("fault");

        // The literal is split after \x7f because the E that follows would otherwise be read as
        // another hex digit. The length is passed because the data contains zero bytes, at which
        // the one-argument constructor would stop.
        const QByteArray binary = QByteArray("\x7f" "ELF\x02\x01\x01\x00\x00\x00[Flag]\nLogFlag=true\n", 27);
        // Three files with four faults each give twelve rows. The same contents serve all three
        // files, since a file has to be refused before its keys matter.
        for (const char *file : { "Localcfg.ini", "Config.ini", "ClientInfo.ini" }) {
            const QString name = QLatin1String(file);
            QTest::newRow(qPrintable(name + " binary")) << name << binary << QStringLiteral("holds binary data");
            QTest::newRow(qPrintable(name + " broken group")) << name << QByteArray("[Flag\nLogFlag=true\n")
                                                               << QStringLiteral("is no valid INI text");
            QTest::newRow(qPrintable(name + " folder")) << name << QByteArray("<folder>") << QStringLiteral("is a folder");
            // The expected text stops at the bracket because what follows it is the reason, whose
            // wording can differ between systems.
            QTest::newRow(qPrintable(name + " dangling link"))
                << name << QByteArray("<dangling>") << QStringLiteral("cannot be read (");
        }
    }
    void unusableFilesAreReported()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, fault);
        TempProgramFolder folder;
        // The link points to missing.ini, which is never created. That is a fault, unlike a file
        // that is simply absent, which reports nothing.
        if (contents == "<folder>")
            QVERIFY(QDir().mkdir(folder.filePath(file)));
        else if (contents == "<dangling>")
            QVERIFY(QFile::link(folder.filePath("missing.ini"), folder.filePath(file)));
        else
            folder.writeFile(file, contents);

        QStringList faults;
        const QString path = QStringLiteral("./") + file;
        if (file == QLatin1String("Localcfg.ini")) {
            const LocalConfig config(path);
            faults = config.GetLoadFaults();
            // The contents carry a LogFlag entry that would switch the flag on, so a false result
            // shows that nothing was taken from the damaged file.
            QVERIFY(!config.GetLogFlag());
            QCOMPARE(config.GetProgram(), QStringLiteral("NimbrelBase"));
        } else if (file == QLatin1String("Config.ini")) {
            // This constructor normally adds missing keys to its file. Here it must not, or it
            // would destroy contents it could not read; the byte comparison at the end checks
            // this.
            const UserSettings settings(path);
            faults = settings.GetLoadFaults();
            QVERIFY(settings.GetAlarmConfig().sound);
        } else {
            const ClientInfo info(path);
            faults = info.GetLoadFaults();
            QCOMPARE(info.GetVersion(), QStringLiteral("V1.001.0000000.0.R"));
        }
        // One problem gives one line, not one per setting. The path appears as it was passed in,
        // so a folder reads as "settings file[./Config.ini] is a folder" and the line closes with
        // the note on the defaults.
        QCOMPARE(faults.size(), 1);
        QVERIFY2(faults.at(0).startsWith(QStringLiteral("settings file[%1] %2").arg(path, fault)), qPrintable(faults.at(0)));
        QVERIFY(faults.at(0).endsWith(QStringLiteral("; the built-in defaults apply")));
        if (!contents.startsWith('<'))
            QCOMPARE(folder.readFile(file), contents);
    }

    void usableAndMissingFilesReportNothing()
    {
        TempProgramFolder folder;
        QVERIFY(LocalConfig(QStringLiteral("./Localcfg.ini")).GetLoadFaults().isEmpty());
        // Order matters: the first object finds no file and writes one, and the next line checks
        // that this output loads without a fault.
        QVERIFY(UserSettings(QStringLiteral("./Config.ini")).GetLoadFaults().isEmpty());
        QVERIFY(UserSettings(QStringLiteral("./Config.ini")).GetLoadFaults().isEmpty()); // the file it wrote
        QVERIFY(ClientInfo(QStringLiteral("./ClientInfo.ini")).GetLoadFaults().isEmpty());
    }

    // Names that become folders must be one folder name; relative folders must stay in the program folder.
    void pathLikeValuesAreChecked_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("program") << "Type/Program" << "NimbrelSeravo" << true;
        QTest::newRow("program up the tree") << "Type/Program" << "../../../x" << false;
        QTest::newRow("program with a folder") << "Type/Program" << "a/b" << false;
        // An absolute path is refused for a name that must be one folder, but accepted further
        // down for the picture folder, which the user may place anywhere.
        QTest::newRow("program absolute") << "Type/Program" << "/tmp/x" << false;
        QTest::newRow("program dot dot") << "Type/Program" << ".." << false;
        QTest::newRow("skin") << "Skin/Path" << "NimbrelBase" << true;
        QTest::newRow("skin up the tree") << "Skin/Path" << "../../etc" << false;
        QTest::newRow("language") << "Type/Language" << "en" << true;
        QTest::newRow("language with a folder") << "Type/Language" << "../../x" << false;
        QTest::newRow("picture folder absolute") << "PicAccessInfo/Path" << "/data/pictures" << true;
        QTest::newRow("picture folder inside") << "PicAccessInfo/Path" << "Picture/shop" << true;
        // What counts is where the path ends up, not whether it contains "..": this one resolves
        // to Picture, inside the program folder.
        QTest::newRow("picture folder inside after a detour") << "PicAccessInfo/Path" << "a/../Picture" << true;
        QTest::newRow("picture folder outside") << "PicAccessInfo/Path" << "../outside" << false;
        // The first ".." cancels Record and the second leaves the program folder, so the path
        // resolves to "../x" and is refused.
        QTest::newRow("record folder outside") << "RecordConfig/RecPath" << "Record/../../x" << false;
        QTest::newRow("snapshot folder outside") << "Evaluate/SnapPath" << ".." << false;
        QTest::newRow("temporary folder outside") << "TemporaryFolder/VideoShopRecPath" << "../../t" << false;
    }
    void pathLikeValuesAreChecked()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        TempProgramFolder folder;
        // Keys of the groups Type and Skin belong to the deployment file, the others to the user's
        // file. A row for a new group must fit this choice and the getter chains below.
        const bool deployment = key.startsWith("Type/") || key.startsWith("Skin/");
        const QString file = deployment ? QStringLiteral("Localcfg.ini") : QStringLiteral("Config.ini");
        SetIniValue(folder, file, key, value);

        QStringList faults;
        QString read;
        if (deployment) {
            const LocalConfig config(QStringLiteral("./") + file);
            faults = config.GetLoadFaults();
            read = key == "Type/Program" ? config.GetProgram()
                : key == "Skin/Path"     ? config.GetSkinPath()
                                         : config.GetLanguage();
        } else {
            const UserSettings settings(QStringLiteral("./") + file);
            faults = settings.GetLoadFaults();
            read = key == "PicAccessInfo/Path" ? settings.GetPicturePath()
                : key == "RecordConfig/RecPath" ? settings.GetRecordConfig().recPath
                : key == "Evaluate/SnapPath"    ? settings.GetSnapPath()
                                                : settings.GetVideoShopRecPath();
        }
        if (accepted) {
            // An accepted value is returned as written: "a/../Picture" is not shortened to
            // "Picture".
            QCOMPARE(read, value);
            QVERIFY(faults.isEmpty());
            return;
        }
        // Only requires that the refused text is not used; what replaces it depends on the key and
        // is left open here.
        QVERIFY(read != value);
        QCOMPARE(faults.size(), 1);
        // For the second row the line starts with "settings file[./Localcfg.ini] Type/Program
        // value[../../../x] ". The trailing blank is part of the check, and the explanation after
        // it is free to change.
        QVERIFY2(faults.at(0).startsWith(QStringLiteral("settings file[./%1] %2 value[%3] ").arg(file, key, value)),
            qPrintable(faults.at(0)));
    }

    void clientInfoDefaults()
    {
        TempProgramFolder folder;
        const ClientInfo info(QStringLiteral("./ClientInfo.ini"));
        QCOMPARE(info.GetName(), QStringLiteral("NimbrelBase"));
        QCOMPARE(info.GetVersion(), QStringLiteral("V1.001.0000000.0.R"));
        QVERIFY(info.GetIntroduce().isEmpty());
        QVERIFY(info.GetTermslink().isEmpty());
        // Unlike UserSettings, reading the branding does not create the file.
        QVERIFY(!QFile::exists(folder.filePath("ClientInfo.ini")));
    }

    void clientInfoReadsGb18030()
    {
        const QString name = QStringLiteral("云眼店铺客户端");
        const QString intro = QStringLiteral("远程巡店，视频监控");
        QTextCodec *gb = QTextCodec::codecForName("GB18030");
        // codecForName returns null if Qt was built without this codec, and the pointer is used
        // below.
        QVERIFY(gb);

        TempProgramFolder folder;
        // Only the Chinese values are encoded as GB18030; keys and line structure are plain ASCII.
        // The comma in the introduction is a full-width one, which QSettings does not take as a
        // list separator.
        folder.writeFile("ClientInfo.ini",
            "[CLIENTINFO]\r\nName=" + gb->fromUnicode(name)
                + "\r\nVersion=V2.000.1\r\n"
                  "IntroduceContent="
                + gb->fromUnicode(intro) + "\r\nTermslink=https://t.invalid/x\r\n");
        const ClientInfo info(QStringLiteral("./ClientInfo.ini"));
        QCOMPARE(info.GetName(), name);
        QCOMPARE(info.GetIntroduceContent(), intro);
        QCOMPARE(info.GetVersion(), QStringLiteral("V2.000.1"));
        QCOMPARE(info.GetTermslink(), QStringLiteral("https://t.invalid/x"));

        // The same text saved as UTF-8 is not what the branding file is read as.
        folder.writeFile("ClientInfo.ini", "[CLIENTINFO]\r\nName=" + name.toUtf8() + "\r\n");
        const ClientInfo misread(QStringLiteral("./ClientInfo.ini"));
        // Decoding UTF-8 bytes as GB18030 gives other characters, not a failure. The name is
        // therefore wrong but not empty, and the built-in default does not step in.
        QVERIFY(misread.GetName() != name);
        QVERIFY(!misread.GetName().isEmpty());
    }

    void shippedBrandingFileFillsTheAboutPage()
    {
        // The file the build copies beside the program: the product's own name everywhere and no
        // empty line on the about page.
        const QString file = QStringLiteral(NIMBREL_PROGRAM_DIR "/ClientInfo.ini");
        // This test reads the real file and uses no temporary folder. The macro has to be a string
        // literal, because it is joined to the file name at compile time; the message shows the
        // path if the file was not copied.
        QVERIFY2(QFile::exists(file), qPrintable(file));
        const ClientInfo info(file);
        // Differs from the built-in "NimbrelBase", so a match proves that the file was found and
        // read.
        QCOMPARE(info.GetName(), QStringLiteral("Nimbrel"));
        const QStringList texts { info.GetVersion(), info.GetIntroduce(), info.GetIntroduceContent(), info.GetLink(),
            info.GetLinkContent(), info.GetService(), info.GetOpensource(), info.GetTermslink() };
        // Trimming makes a text of nothing but blanks count as empty, since it would also leave a
        // visible gap on the page.
        for (const QString &text : texts)
            QVERIFY(!text.trimmed().isEmpty());
        // The introduction keeps its punctuation (an unquoted comma would make the text a list).
        QVERIFY(info.GetIntroduceContent().contains(QStringLiteral("live video, playback")));
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
