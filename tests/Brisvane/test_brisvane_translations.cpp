// The demo asks for English: every text the client passes through translation, Chinese or English,
// has its English in the repository's translation file, and the built file, loaded as the client
// loads its language folder, turns the tool bars, the calendar and the error texts into English
// and mends the misspelt English texts while the texts in the code stay as written.

#include "ClientStartup.h"
#include "CommonModule/ErrorCodeTable.h"
#include "DownCenter/CDownloadAlarmExcel.h"
#include "DownCenter/QDownloadDoneWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "VideoWnd/CalendarWidget.h"
#include "VideoWnd/QPlaybar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>

namespace {

bool HasChinese(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2e80; });
}

struct Message
{
    QString translation;
    bool finished = false;
};

// "context\nsource" -> its translation, from a .ts file.
QMap<QString, Message> ReadTs(const QString &path)
{
    QMap<QString, Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            Message message;
            message.finished = xml.attributes().value("type").isEmpty();
            // A text with plural forms holds them as child elements: all of them count.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages.insert(context + '\n' + source, message);
        }
    }
    return messages;
}

} // namespace

class TestBrisvaneTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasItsEnglish()
    {
        // The texts the sources pass through translation today, as lupdate finds them.
        QTemporaryDir dir;
        const QString fresh = dir.filePath("fresh.ts");
        QProcess lupdate;
        lupdate.setWorkingDirectory(NIMBREL_SOURCE_DIR);
        lupdate.start(NIMBREL_LUPDATE,
            { "-silent", "-locations", "none", "-extensions", "cpp,h", "-target-language", "en", "-I", "main/Brisvane",
                "main/Brisvane", "-ts", fresh });
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        const QMap<QString, Message> found = ReadTs(fresh);
        QVERIFY(found.size() > 500);

        const QMap<QString, Message> shipped = ReadTs(NIMBREL_SOURCE_DIR "/main/Brisvane/translations/Nimbrel_en.ts");
        QStringList missing;
        for (auto it = found.begin(); it != found.end(); ++it) {
            const Message english = shipped.value(it.key());
            if (!english.finished || english.translation.isEmpty() || HasChinese(english.translation))
                missing << QString(it.key()).replace('\n', ": ");
        }
        QVERIFY2(missing.isEmpty(),
            qPrintable(
                "no English for these (scripts/update-translations, then translate them):\n" + missing.join('\n')));

        // The misspellings of the system's own texts stay in the sources and never reach the user, and
        // no guess of lupdate's ("Dec {1?}") passes for English.
        const QStringList misspelt = { "Infomation", "Pictrue", "pictrue", "ingore", "runned", "fialed", "aagin",
            "cheak", "highlighteh", "Channnel", "dispaly", "informaiton", "supoort", "servive", "businss", "micophone",
            "maxinum", "Seted", "Seting", "Eidt", "fisrt", "complate", "Ftemperature", "exfiled", "Reloggin", "Colu ",
            "heilist", "Detaile", "binded", "Fish sye", "Success to", "Fail to ", "UnKnow", "with in 20", "Round robin",
            "Right Now", "Cloud head", "PrePoint", "Prepoint", "Are you sure to ", "Handing", "Misdescription",
            "redeploy", "Circle Display", ",please", ",would", "?}" };
        QStringList shown;
        for (auto it = shipped.begin(); it != shipped.end(); ++it) {
            for (const QString &word : misspelt) {
                if (it.value().translation.contains(word))
                    shown << QString(it.key()).replace('\n', ": ") + " -> " + it.value().translation;
            }
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));

        // One word for the chain's shops throughout the English, as the platform's pages have it.
        const QRegularExpression store(QStringLiteral("\\bstores?\\b"), QRegularExpression::CaseInsensitiveOption);
        QStringList stores;
        for (auto it = shipped.begin(); it != shipped.end(); ++it) {
            if (store.match(it.value().translation).hasMatch())
                stores << QString(it.key()).replace('\n', ": ") + " -> " + it.value().translation;
        }
        QVERIFY2(stores.isEmpty(), qPrintable(stores.join('\n')));
    }

    void theClientShowsEnglish()
    {
        // With no translation, the code's own texts.
        QCOMPARE(ErrorCodeTable::Instance()->GetShownMessage("DV1007"), QStringLiteral("设备离线"));
        const QDateTime exported(QDate(2024, 1, 2), QTime(10, 11, 12));
        QCOMPARE(CDownloadAlarmExcel::FileName(0, exported), QStringLiteral("报警消息_2024-01-02_10_11_12.xlsx"));
        QCOMPARE(QDownloadDoneWidget::DoneTimeText(3723), QStringLiteral("1Hour2Minute3Seconds"));

        const QStringList loaded = ClientStartup::LoadTranslationFolder(NIMBREL_LANGUAGE_DIR);
        QVERIFY2(loaded.contains(NIMBREL_LANGUAGE_DIR "/Nimbrel_en.qm"), qPrintable(loaded.join(", ")));

        // Every tooltip and caption of the video and playback tool bar.
        QPlaybar bar;
        QStringList chinese;
        int tips = 0;
        for (QWidget *widget : bar.findChildren<QWidget *>()) {
            const auto *button = qobject_cast<QAbstractButton *>(widget);
            for (const QString &text : { widget->toolTip(), button ? button->text() : QString() }) {
                tips += text.isEmpty() ? 0 : 1;
                if (HasChinese(text))
                    chinese << widget->objectName() + ": " + text;
            }
        }
        QVERIFY(tips > 20);
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join('\n')));
        QCOMPARE(bar.findChild<QWidget *>("btnForward")->toolTip(), QStringLiteral("Forward 15 s"));

        // The calendar's month.
        CalendarWidget calendar;
        calendar.SetDate(QDate(2026, 12, 17));
        QCOMPARE(calendar.findChild<QLabel *>("monthLabel")->text(), QStringLiteral("Dec"));

        // The system's misspelt texts, mended in English only.
        const struct
        {
            const char *context, *source, *english;
        } mended[] = {
            { "DevInfoDlg", "Device Infomation", "Device Information" },
            { "CVideoInspectShopManager", "Failed to SnapPictrue!", "Failed to take the snapshot!" },
            { "VideoManager", " Success to Snap ", ": snapshot taken" },
            { "QPreSetPosDlg", "PrePoint Set", "Set Preset" },
            { "QPtzWnd", "Cloud head operation", "PTZ Control" },
            { "QEventInfoWidget", "ingore", "Ignore" },
            { "RecordManager", "this will go to Round robin view,would you like to continue",
                "This opens the tour view. Continue?" },
            { "QtMatrxiCompositionConfigDlg", "Using Right Now", "Enable Now" },
            { "QtMatrixWidgetCompostition",
                "Ravik1000/TorvaneS do not support disable Video Wall,please choose 'Using Right Now'!",
                "Ravik1000/TorvaneS cannot disable a video wall, please choose 'Enable Now'!" },
            { "QObject", "Application had runned!", "The application is already running!" },
            { "QDownloadDoneWidget", "Seconds", " s" },
        };
        for (const auto &text : mended)
            QCOMPARE(QCoreApplication::translate(text.context, text.source), QString::fromUtf8(text.english));

        // The files the client names for the user, and the time a download took.
        QCOMPARE(CDownloadAlarmExcel::FileName(0, exported), QStringLiteral("Alarm Messages_2024-01-02_10_11_12.xlsx"));
        // The shop questionnaire records are what Patrol Records exports: the file says so.
        QCOMPARE(CDownloadAlarmExcel::FileName(2, exported), QStringLiteral("Patrol Records_2024-01-02_10_11_12.xlsx"));
        QCOMPARE(QDownloadDoneWidget::DoneTimeText(3723), QStringLiteral("1 h 2 min 3 s"));
        QCOMPARE(QDownloadDoneWidget::DoneTimeText(0), QStringLiteral("0 s"));

        // The message ball's unread summary: one message, or many. Every kind's, at any count,
        // shows whole in the height of its line that the ball shows, its last row's descenders
        // included, as the line's font lays it out.
        CAlarmSuspendDlg *ball = CAlarmSuspendDlg::GetInstance();
        const auto summary = [ball](int count) {
            return QTextDocumentFragment::fromHtml(ball->BuildUnreadText(CAlarmMenuDlg::EventKind(), count))
                .toPlainText();
        };
        QCOMPARE(summary(1), QStringLiteral("Unread: 1 event."));
        QCOMPARE(summary(2), QStringLiteral("Unread: 2 events."));
        QCOMPARE(summary(12345), QStringLiteral("Unread: 9999+ events."));
        CAlarmMessageWidget *upper = ball->UpperMessageLine();
        const int shown = ball->findChild<QWidget *>("textShowWidget")->height();
        QStringList cut;
        for (const QString &kind :
            { CAlarmMenuDlg::AlarmKind(), CAlarmMenuDlg::EventKind(), CAlarmMenuDlg::ReformKind() }) {
            for (int count : { 1, 2, 120, 12345 }) {
                upper->SetText(ball->BuildUnreadText(kind, count));
                QTextDocument *document = upper->GetTextEdit()->document();
                document->setTextWidth(125); // the line's width in the ball
                const QTextLayout *rows = document->lastBlock().layout();
                const QTextLine last = rows->lineAt(rows->lineCount() - 1);
                const qreal bottom = rows->position().y() + last.y() + last.ascent() + last.descent();
                if (bottom > shown)
                    cut << QStringLiteral("\"%1\" reaches %2 px").arg(document->toPlainText()).arg(bottom);
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 px shown: ").arg(shown) + cut.join("; ")));
        // An alarm's line: a blank after the time's comma, so that it breaks between the time and
        // the kind and reads whole in the line's two rows.
        const QDateTime raised(QDate(2026, 12, 24), QTime(19, 59, 50));
        ball->SetCurrentMessage(1, QStringLiteral("A-1"),
            { { "msgType", 1 }, { "channelName", "Entrance" }, { "alarmTypeStr", "Motion detected" },
                { "createTime", QString::number(raised.toMSecsSinceEpoch()) } });
        ball->BuildMessageText(1);
        QTextEdit *line = ball->UpperMessageLine()->GetTextEdit();
        QCOMPARE(line->toPlainText(), QStringLiteral("Entrance 19:59:50, Motion detected"));
        QTextDocument laid;
        laid.setDefaultFont(line->font());
        laid.setHtml(line->toHtml());
        laid.setTextWidth(125); // the line's width in the ball
        QVERIFY(laid.size().height() > 0); // laid out
        int rows = 0;
        for (QTextBlock block = laid.begin(); block.isValid(); block = block.next())
            rows += block.layout()->lineCount();
        QCOMPARE(rows, 2);
        CAlarmSuspendDlg::ReleaseInstance();

        // The device error texts the panes show, while the table keeps the platform's own.
        for (const char *code : { "DV1002", "DV1007", "400000" }) {
            QVERIFY2(!HasChinese(ErrorCodeTable::Instance()->GetShownMessage(code)), code);
            QVERIFY(HasChinese(ErrorCodeTable::Instance()->GetMessage(code)));
        }
    }
};

QTEST_MAIN(TestBrisvaneTranslations)
#include "test_brisvane_translations.moc"
