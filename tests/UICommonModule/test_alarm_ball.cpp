// The message ball on its own: the texts and icons of pushed messages, the spoken alarms, the
// rotating summary of unread counts, the clicks, and where the ball and its panel end up when
// they slide, hide into an edge or are dragged. Slides are run to their ends rather than waited
// for; the speech control records what it is told.

#include "Animations.h"
#include "CommonModule/UserSettings.h"
#include "RecordingSpeechControl.h"
#include "TempProgramFolder.h"
#include "UICommonModule/AlarmSuspend/CAlarmMenuDlg.h"
#include "UICommonModule/AlarmSuspend/CAlarmMessageWidget.h"
#include "UICommonModule/AlarmSuspend/CAlarmSuspendDlg.h"
#include "VogGUI/Sim.h"

#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// What the recorder holds when the ball silences the voice: an empty text with mode 1. Tests
// compare whole lists of calls, so a stop with any other field value, or one stop too many, fails
// them.
const SpeechCall kStop { QString(), 1, 1, QStringLiteral("NULL") };

// The mode tells the two ways of speaking apart: the tests expect 2 for a text spoken once and 1
// for each call of a counted repeat.
SpeechCall Spoken(const QString &text, long mode) { return SpeechCall { text, 1, mode, QStringLiteral("NULL") }; }

// 10:31:07 local time, on a fixed day.
qint64 AlarmTime() { return QDateTime(QDate(2024, 6, 1), QTime(10, 31, 7)).toMSecsSinceEpoch(); }

// An alarm as the ball receives it, with createTime as a text of milliseconds. AlarmTime() is
// built from local time, so the lines read 10:31:07 in whatever time zone the test runs.
QJsonObject Alarm(const QJsonObject &extra = QJsonObject())
{
    QJsonObject message { { "msgType", 1 }, { "id", "M-1" }, { "messageId", "A-1" }, { "channelName", "Entrance" },
        { "createTime", QString::number(AlarmTime()) }, { "alarmTypeStr", "Motion detected" } };
    // Inserting an existing key replaces its value. A row can therefore change a field or even its
    // JSON type, for example createTime from a text to a number or to true, and keep the other
    // defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        message.insert(it.key(), it.value());
    return message;
}

// The search goes through the whole object tree below root, so passing the ball also finds slides
// owned by its panel or lines. Only running animations count, because finished ones may still
// exist as children. The property name separates the kinds: "pos" for the edge slide and the line
// scroll, "geometry" for the panel.
QList<QPropertyAnimation *> Running(QObject *root, const QByteArray &property)
{
    QList<QPropertyAnimation *> found;
    for (QPropertyAnimation *animation : root->findChildren<QPropertyAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->propertyName() == property)
            found << animation;
    }
    return found;
}

// A translation in which the word of one kind holds the word of another.
class OverlappingWords : public QTranslator
{
public:
    // Only "event" gets a translation. The null string for the other texts makes Qt fall back to
    // the source text, so "alarm" stays "alarm" while the event word becomes "alarm report" and
    // contains it.
    QString translate(const char *, const char *source, const char *, int) const override
    {
        return QLatin1String(source) == QLatin1String("event") ? QStringLiteral("alarm report") : QString();
    }
    // A QTranslator without a loaded file counts as empty, and installTranslator() then returns
    // false without sending a LanguageChange event. This one has its word in code, so it has to
    // say that it is not empty.
    bool isEmpty() const override { return false; }
};

// Sends the move straight to the widget, without touching the real cursor and without the event
// loop, so its effect can be checked on return. The local position is derived from the global one
// to keep the two consistent. The held buttons go in the second button argument, since a move is
// not caused by a button.
void MoveMouse(QWidget *widget, const QPoint &global, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

} // namespace

// The ball, its menu and the user settings are shared by the whole process, so a test could see
// what the one before left. init() and cleanup() prevent that, and QTestLib runs them around each
// data row as well as each plain test. The timers' slots are called directly, and running slides
// are inspected before they are finished.
class TestAlarmBall : public QObject
{
    Q_OBJECT
private:
    // Made once for the whole run and kept until the test object goes, because the settings file
    // in it is written at the start and read back from disk by hidingFromTheMenuIsRemembered().
    std::unique_ptr<TempProgramFolder> m_folder;
    // Shared with the recording control, which the ball owns. The record outlives a released ball,
    // so a test can hand the same one to the next ball, set haveTts on it and read the calls.
    std::shared_ptr<SpeechRecord> m_speech;

    // Gives the same ball until ReleaseInstance(); the next call then builds a new one. Pointers
    // taken before a release are dead after it, which is why tests that release the ball ask for
    // it again.
    CAlarmSuspendDlg *Ball() { return CAlarmSuspendDlg::GetInstance(); }
    // Looked up by object name, as are the icon and the other inner widgets. Renaming one in the
    // ball makes the lookup return null here, with no compile error to show it.
    static QWidget *Panel() { return CAlarmSuspendDlg::GetInstance()->findChild<QWidget *>("messageWidget"); }
    static QWidget *Icon() { return CAlarmSuspendDlg::GetInstance()->findChild<QWidget *>("circularWidget"); }
    static QString UpperText()
    {
        // The text as a user reads it, with markup resolved. Text() differs: for a summary it
        // equals the HTML that BuildUnreadText() makes, so the two cannot be swapped in a
        // comparison.
        return CAlarmSuspendDlg::GetInstance()->UpperMessageLine()->GetTextEdit()->toPlainText();
    }
    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }
    // A press on the upper line, as the mouse gives it: on the cover over its text.
    static void PressLine()
    {
        QWidget *cover = CAlarmSuspendDlg::GetInstance()->UpperMessageLine()->findChild<QWidget *>("textCover");
        // Inside a helper, QVERIFY returns from the helper only. The failure is recorded, but the
        // calling test goes on with its next statement.
        QVERIFY(cover);
        QTest::mousePress(cover, Qt::LeftButton);
    }
    // A message shown with its slide run to the end, so that the next one need not wait.
    static void Show(const QJsonObject &message)
    {
        CAlarmSuspendDlg::GetInstance()->AddMessage(message);
        FinishAnimations(CAlarmSuspendDlg::GetInstance());
    }
    static void SetSound(bool on)
    {
        // Reads the whole configuration and writes it back with one field changed, so the other
        // alarm settings keep their values.
        AlarmConfig config = UserSettings::Instance()->GetAlarmConfig();
        config.sound = on;
        UserSettings::Instance()->SetAlarmConfig(config);
    }

private slots:
    void initTestCase()
    {
        m_folder.reset(new TempProgramFolder());
        m_folder->writeFile("Config.ini", "[AlarmSuspendBall]\nAutoHide=false\nTopOnWindow=false\n");
    }

    void init()
    {
        // Earlier tests leave the sound switched off, auto-hide on or the ball on top. These
        // settings are put back before the new ball is built, so that it starts from known values.
        SetSound(true);
        SuspendBallConfig ball = UserSettings::Instance()->GetSuspendBallConfig();
        ball.autoHide = false;
        ball.topOnWindow = false;
        UserSettings::Instance()->SetSuspendBallConfig(ball);
        m_speech = std::make_shared<SpeechRecord>();
        // Ball() creates the instance here. The recorder goes in before any message is added, so
        // no test message reaches another speech control.
        Ball()->SetSpeechControl(std::make_unique<RecordingSpeechControl>(m_speech));
    }

    void cleanup()
    {
        // Releasing the ball takes its menu along, so the next test starts with new objects. The
        // notifications are kept outside the ball and need their own clearing, or a later test
        // could find an old one as the last.
        CAlarmSuspendDlg::ReleaseInstance();
        VogGUI::sim::ClearNotifications();
    }

    void ballSeesOtherEventsThanMouseEvents()
    {
        // The ball's filter sees every event of its widget; only mouse events may be read as such (the sanitizer
        // build reports a wrong cast).
        CAlarmSuspendDlg *ball = Ball();
        const QPoint before = ball->pos();
        for (QEvent::Type type : { QEvent::Enter, QEvent::Leave, QEvent::Polish, QEvent::ToolTipChange }) {
            QEvent event(type);
            QCoreApplication::sendEvent(Icon(), &event);
        }
        // A resize event needs its real class, since the widget's own handler reads sizes from it.
        // The other types above are sent as plain QEvent objects, which is what makes a cast to a
        // mouse event detectable.
        QResizeEvent resize(QSize(40, 40), QSize(32, 32));
        QCoreApplication::sendEvent(Icon(), &resize);
        QCOMPARE(ball->pos(), before);
    }

    void oneInstanceWithItsMenuUntilReleased()
    {
        CAlarmSuspendDlg *ball = Ball();
        QCOMPARE(CAlarmSuspendDlg::GetInstance(), ball);
        QCOMPARE(ball->objectName(), QString("CAlarmSuspendDlg"));
        QCOMPARE(ball->Menu(), CAlarmMenuDlg::GetInstance());
        // A QPointer becomes null when its object is destroyed. No event loop runs between the
        // release and the check, so the menu has to be deleted at once, not by a deferred delete.
        QPointer<CAlarmMenuDlg> menu = ball->Menu();
        CAlarmSuspendDlg::ReleaseInstance();
        QVERIFY(!menu);
    }

    void messageTextsAndIcons_data()
    {
        QTest::addColumn<QJsonObject>("message");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text"); // the plain text of both lines
        QTest::addColumn<bool>("handedOn");
        // Time 0 in local time, for example 01:00:00 one hour east of UTC. It is computed because
        // the rows whose creation time cannot be read show this time, and a fixed text would fail
        // in other zones.
        const QString epoch = QDateTime::fromMSecsSinceEpoch(0).toString("HH:mm:ss");
        const int alarmIcon = CAlarmSuspendDlg::IconAlarm;

        QTest::newRow("event") << QJsonObject { { "msgType", 0 }, { "id", "E-1" }, { "level", 1 } }
                               << int(CAlarmSuspendDlg::IconEvent)
                               << "New event message(important)need to be deal with it." << false;
        // A level without a name leaves the brackets empty instead of dropping the sentence. Level
        // 1 reads "important" and level 0 "very important".
        QTest::newRow("event of an unknown level")
            << QJsonObject { { "msgType", 0 }, { "level", 7 } } << int(CAlarmSuspendDlg::IconEvent)
            << "New event message()need to be deal with it." << false;
        // Both msgType and level are absent and both read as 0, which is the event kind with its
        // highest importance.
        QTest::newRow("no kind reads as an event of level 0")
            << QJsonObject { { "id", "E-2" } } << int(CAlarmSuspendDlg::IconEvent)
            << "New event message(very important)need to be deal with it." << false;
        QTest::newRow("reform") << QJsonObject { { "msgType", 7 }, { "id", "R-1" } }
                                << int(CAlarmSuspendDlg::IconReform) << "New reform message,need to be deal with it."
                                << false;
        QTest::newRow("system") << QJsonObject { { "msgType", 2 } } << int(CAlarmSuspendDlg::IconSystem)
                                << "New system message,need to be deal with it." << false;
        QTest::newRow("alarm") << Alarm() << alarmIcon << "Entrance 10:31:07,Motion detected" << true;
        QTest::newRow("alarm of the alarm page")
            << Alarm({ { "msgType", 1000 } }) << alarmIcon << "Entrance 10:31:07,Motion detected" << true;
        // The milliseconds are about 1.7 million million: too large for a 32-bit integer, but held
        // exactly by a JSON double. Reading them as an int would lose the time.
        QTest::newRow("time as a number") << Alarm({ { "createTime", double(AlarmTime()) } }) << alarmIcon
                                          << "Entrance 10:31:07,Motion detected" << true;
        // A date written out is not a count of milliseconds, so it reads as 0 and the line shows
        // the epoch time instead of 10:31:07.
        QTest::newRow("time not a number") << Alarm({ { "createTime", "2024-06-01 10:31:07" } }) << alarmIcon
                                           << "Entrance " + epoch + ",Motion detected" << true;
        // This alarm type alone puts the shop in front: the message still carries the channel
        // "Entrance", but the line begins with "Harbour St".
        QTest::newRow("one-key alarm names the shop")
            << Alarm({ { "alarmTypeStr", QString::fromUtf8("一键报警") }, { "storeName", "Harbour St" } }) << alarmIcon
            << QString::fromUtf8("Harbour St 10:31:07,一键报警") << true;
        // The lines take rich text, so the names have to be escaped on the way in. Unescaped,
        // "<b>x</b>" would come back from toPlainText() as a bare "x".
        QTest::newRow("names are text, not markup")
            << Alarm({ { "channelName", "A&B<i>" }, { "alarmTypeStr", "<b>x</b>" } }) << alarmIcon
            << "A&B<i> 10:31:07,<b>x</b>" << true;
        // The number and the array are no texts and read as empty, and true is no time and reads
        // as 0. What remains is an empty name, a space, the epoch time, a comma and an empty type.
        QTest::newRow("keys of the wrong kind")
            << Alarm({ { "channelName", 5 }, { "alarmTypeStr", QJsonArray { 1 } }, { "createTime", true } })
            << alarmIcon << " " + epoch + "," << true;
        // Unlisted kinds keep the icon and the lines and only become the current message.
        QTest::newRow("unlisted kind") << QJsonObject { { "msgType", 3 }, { "id", "X-1" } }
                                       << int(CAlarmSuspendDlg::IconRead) << "" << false;
    }
    void messageTextsAndIcons()
    {
        QFETCH(QJsonObject, message);
        QFETCH(int, icon);
        QFETCH(QString, text);
        QFETCH(bool, handedOn);
        CAlarmSuspendDlg *ball = Ball();
        // The signals are emitted while AddMessage() runs, so both spies must be connected before
        // it.
        QSignalSpy alarms(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessageDlg);
        QSignalSpy stopRotation(ball, &CAlarmSuspendDlg::sgnEndMessageTimer);
        ball->AddMessage(message);
        QCOMPARE(ball->MessageIcon(), icon);
        QCOMPARE(UpperText().trimmed(), text.trimmed());
        // Both lines receive the message text, although the panel shows one line's height at a
        // time.
        QCOMPARE(ball->LowerMessageLine()->GetTextEdit()->toPlainText(), UpperText());
        QCOMPARE(ball->CurrentMessage(), message);
        // toInt() gives 0 for a missing msgType, which matches the ball's reading of such a
        // message as an event.
        QCOMPARE(ball->CurrentMessageKind(), message.value("msgType").toInt());
        QCOMPARE(ball->CurrentMessageId(), message.value("id").toString());
        QCOMPARE(alarms.count(), handedOn ? 1 : 0);
        if (handedOn)
            QCOMPARE(alarms.at(0).at(0).toJsonObject(), message);
        // One end signal per message, for unlisted kinds too: the summary must not rotate over a
        // message that has just come in.
        QCOMPARE(stopRotation.count(), 1);
        // The slide out has not been finished here, so the ball counts as expanded from the moment
        // the slide starts.
        QVERIFY(ball->IsExpanded());
    }

    // A line's text stands in the middle of the panel's pill, whatever number of rows it takes, as
    // long as the panel shows it whole; a longer one shows from its first row.
    void lineTextStandsInTheMiddleOfThePanel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("one row") << "Unread: 2 alarms." << 1;
        QTest::newRow("two rows") << "Unread: 12 rectifications." << 2;
        QTest::newRow("more than the panel shows") << "New event message(very important)need to be deal with it." << 4;
    }
    void lineTextStandsInTheMiddleOfThePanel()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        CAlarmSuspendDlg *ball = Ball();
        // In the right half of the screen the panel opens to the left of the icon, which fixes the
        // picture's layout for the pixel search: text on the left, icon from x = 149.
        ball->move(Screen().width() - 85, 300);
        Show(QJsonObject { { "msgType", 2 } });
        ball->UpperMessageLine()->SetText(text);
        ball->show();
        QVERIFY(QTest::qWaitForWindowExposed(ball));
        QTextDocument *document = ball->UpperMessageLine()->GetTextEdit()->document();
        int drawnRows = 0;
        // A document may have several paragraphs, and one paragraph wraps into several rows.
        // Adding up the laid-out lines of the blocks gives the rows really drawn.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            drawnRows += block.layout()->lineCount();
        QCOMPARE(drawnRows, rows);

        // The rows of the ball's picture the text is drawn in, between the panel's left end and the icon.
        const QImage picture = ball->grab().toImage();
        // Stays -1 when no text pixel is found. The check against the clip area's top then fails,
        // so an empty panel cannot pass as centred text.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < picture.height(); ++y) {
            // The expanded ball is 214 wide and the icon takes the last 65, so columns 0 to 148
            // hold the panel without the icon. The alpha limit of 100 separates text from
            // background, and the panel's own fill must stay at or below it for the search to
            // work.
            for (int x = 0; x < 149; ++x) {
                if (qAlpha(picture.pixel(x, y)) > 100) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        const QWidget *clip = ball->findChild<QWidget *>("textShowWidget");
        const int clipTop = clip->mapTo(ball, QPoint(0, 0)).y();
        const int pillMiddle = Panel()->y() + Panel()->height() / 2;
        const QString seen = QString("text from %1 to %2, the panel's middle at %3, its clip area from %4 to %5")
                                 .arg(top)
                                 .arg(bottom)
                                 .arg(pillMiddle)
                                 .arg(clipTop)
                                 .arg(clipTop + clip->height() - 1);
        QVERIFY2(top >= clipTop, qPrintable(seen));
        // Rows top to bottom span up to bottom + 1, hence the added 1: rows 25 to 38 have their
        // middle at 32, as has a panel at y = 9 with a height of 46. Two pixels are allowed for
        // the shape of the letters. Text taller than the clip area is checked for its first row
        // instead.
        if (document->size().height() <= clip->height())
            QVERIFY2(qAbs((top + bottom + 1) / 2.0 - pillMiddle) <= 2, qPrintable(seen));
        else
            QVERIFY2(top <= clipTop + 3, qPrintable(seen));
    }

    void longNamesAreCutToTheirWidths()
    {
        CAlarmSuspendDlg *ball = Ball();
        // Measured in the line's own font; widths taken with another font would not tell whether
        // the limits are kept.
        const QFontMetrics metrics(ball->UpperMessageLine()->TextFont());
        const QString longName = QStringLiteral("Stock room behind the loading bay");
        const QString longType = QStringLiteral("Perimeter intrusion detected by the fence line");
        Show(Alarm({ { "channelName", longName }, { "alarmTypeStr", longType } }));
        const QString time = QStringLiteral(" 10:31:07,");
        // The time serves as the separator, since it is not cut: field 0 is the name before it,
        // and everything from field 1 on is the alarm type.
        const QString channel = UpperText().section(time, 0, 0);
        const QString type = UpperText().section(time, 1);
        // U+2026 is the ellipsis put in place of the cut end. The widths include it: at most 60
        // pixels for a channel and 140 for an alarm type.
        QVERIFY2(channel.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(channel) <= 60, qPrintable(channel));
        QVERIFY2(type.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(type) <= 140, qPrintable(type));

        Show(Alarm({ { "alarmTypeStr", QString::fromUtf8("一键报警") }, { "storeName", longName } }));
        const QString store = UpperText().section(time, 0, 0);
        QVERIFY2(store.endsWith(QChar(0x2026)) && metrics.horizontalAdvance(store) <= 120, qPrintable(store));
        // Both names are cut from the same long text, so a longer result shows that the shop
        // really gets its wider limit of 120 and not the channel's 60.
        QVERIFY(store.length() > channel.length());
    }

    void unreadSummaryText_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // The kind's word is placed directly before "unread messages", without a space in the
        // untranslated text. Counts are limited on both sides: 12345 shows as 9999+ and -4 as 0.
        QTest::newRow("a count") << 120 << R"(You have <font color = "#EE4949">120</font> alarmunread messages.)";
        QTest::newRow("above 9999") << 12345
                                    << R"(You have <font color = "#EE4949">9999+</font> alarmunread messages.)";
        QTest::newRow("negative") << -4 << R"(You have <font color = "#EE4949">0</font> alarmunread messages.)";
    }
    void unreadSummaryText()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        QCOMPARE(Ball()->BuildUnreadText(QStringLiteral("alarm"), count), text);
    }

    void alarmVoice_data()
    {
        QTest::addColumn<QJsonObject>("voice");
        QTest::addColumn<bool>("sound"); // Alarm/Sound
        QTest::addColumn<int>("haveTts");
        QTest::addColumn<QList<SpeechCall>>("calls");
        QTest::addColumn<int>("silenced"); // sgnOpenAlarmSound

        // The base voice has no repeat count and is spoken once. The variants below are copies
        // with one or two keys changed, so each row differs from it only in what it tests.
        const QJsonObject once { { "voiceEnable", true }, { "voiceContent", "Alarm at the entrance" } };
        QJsonObject three = once;
        three.insert("voiceEnableNum", true);
        three.insert("loopNum", 3);
        QJsonObject none = three;
        none.insert("loopNum", 0);
        QJsonObject million = three;
        million.insert("loopNum", 1000000);
        QJsonObject empty = once;
        empty.insert("voiceContent", "");
        // With voiceEnableNum set, the text is sent once per repeat in mode 1; without it there is
        // a single call in mode 2.
        const SpeechCall single = Spoken("Alarm at the entrance", 2);
        const SpeechCall loop = Spoken("Alarm at the entrance", 1);

        QTest::newRow("once") << once << true << 1 << QList<SpeechCall> { kStop, single } << 1;
        QTest::newRow("three times") << three << true << 1 << QList<SpeechCall> { kStop, loop, loop, loop } << 1;
        QTest::newRow("counted zero times only stops") << none << true << 1 << QList<SpeechCall> { kStop } << 1;
        // The stop comes first and the limited repeats follow, 101 calls in all. Without the
        // limit, a loopNum from the message would decide how many calls are queued.
        QList<SpeechCall> hundred { kStop };
        for (int i = 0; i < 100; ++i)
            hundred << loop;
        QTest::newRow("a million repeats are a hundred") << million << true << 1 << hundred << 1;
        // Without a text nothing is sent, not even the stop, so a voice already speaking goes on.
        QTest::newRow("no voice text") << empty << true << 1 << QList<SpeechCall>() << 0;
        QTest::newRow("voice not enabled")
            << QJsonObject { { "voiceContent", "x" } } << true << 1 << QList<SpeechCall>() << 0;
        QTest::newRow("sound switched off") << once << false << 1 << QList<SpeechCall>() << 0;
        // sgnOpenAlarmSound is still emitted when no engine is there to speak, whereas the three
        // rows before it, which have nothing to speak or no sound, do not emit it.
        QTest::newRow("no speech engine") << once << true << 0 << QList<SpeechCall>() << 1;
    }
    void alarmVoice()
    {
        QFETCH(QJsonObject, voice);
        QFETCH(bool, sound);
        QFETCH(int, haveTts);
        QFETCH(QList<SpeechCall>, calls);
        QFETCH(int, silenced);
        SetSound(sound);
        // init() built its ball with the sound on. A new one is built under the row's setting, and
        // it needs the recorder handed over again because the old control went with the old ball.
        CAlarmSuspendDlg::ReleaseInstance();
        Ball()->SetSpeechControl(std::make_unique<RecordingSpeechControl>(m_speech));
        m_speech->haveTts = haveTts;
        QSignalSpy videoSound(Ball(), &CAlarmSuspendDlg::sgnOpenAlarmSound);
        Ball()->AddMessage(Alarm(voice));
        QCOMPARE(m_speech->calls, calls);
        QCOMPARE(videoSound.count(), silenced);
        // With the sound off the engine must not even be asked whether it is available.
        if (!sound)
            QCOMPARE(m_speech->availabilityChecks, 0);
    }

    // The voiced alarm's id is read as the linkage dialog reports it: text or number alike.
    void voiceStopsForItsIdSentAsTextOrNumber_data()
    {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("dealt");
        QTest::addColumn<bool>("stops");
        QTest::newRow("text") << QJsonValue("A-9") << "A-9" << true;
        QTest::newRow("number") << QJsonValue(123) << "123" << true;
        QTest::newRow("another id") << QJsonValue(123) << "124" << false;
        // A value that is neither text nor number gives an empty id. Comparing it plainly with an
        // empty dealt id would match and stop the voice, so an empty id has to be refused.
        QTest::newRow("no id is never dealt") << QJsonValue(true) << "" << false;
    }
    void voiceStopsForItsIdSentAsTextOrNumber()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(QString, dealt);
        QFETCH(bool, stops);
        CAlarmSuspendDlg *ball = Ball();
        Show(Alarm({ { "messageId", sent }, { "voiceEnable", true }, { "voiceContent", "Door forced" } }));
        // Showing the alarm has already recorded a stop and the spoken text. They are cleared so
        // that only the reaction to the dealt id is compared.
        m_speech->calls.clear();
        ball->OnGetAlarmMessageDealed(dealt);
        QCOMPARE(m_speech->calls, stops ? QList<SpeechCall> { kStop } : QList<SpeechCall>());
    }

    void voiceStopsWhenItsAlarmIsDealtWithOrSoundGoesOff()
    {
        CAlarmSuspendDlg *ball = Ball();
        const QJsonObject voice { { "voiceEnable", true }, { "voiceContent", "Door forced" } };
        Show(Alarm(voice));
        // An alarm without a voice text leaves the voice of the one before.
        Show(Alarm({ { "messageId", "A-2" }, { "voiceEnable", true } }));
        QCOMPARE(ball->CurrentMessage().value("messageId").toString(), QString("A-2"));
        m_speech->calls.clear();

        // A-2 is the current message, but the voice still belongs to A-1. The ball therefore has
        // to keep the id of the voiced alarm apart from the current message, or dealing with A-2
        // would silence the wrong one.
        ball->OnGetAlarmMessageDealed(QStringLiteral("A-2"));
        QVERIFY(m_speech->calls.isEmpty());
        ball->OnGetAlarmMessageDealed(QStringLiteral("A-1"));
        QCOMPARE(m_speech->calls, QList<SpeechCall> { kStop });

        // The menu's sound switch: on, then off stops the voice and is remembered.
        ball->Menu()->SetCheckStates(false, false, true, false);
        m_speech->calls.clear();
        // The third switch is the sound. Only the change from on to off is looked at here, because
        // the calls recorded while switching on were just cleared.
        ball->Menu()->SetCheckStates(false, false, false, false);
        QCOMPARE(m_speech->calls, QList<SpeechCall> { kStop });
        QVERIFY(!UserSettings::Instance()->GetAlarmConfig().sound);
        m_speech->calls.clear();
        // With the sound off the alarm is still shown and becomes the current message; only its
        // voice is left out.
        Show(Alarm(voice));
        QCOMPARE(ball->CurrentMessageKind(), 1);
        QVERIFY(m_speech->calls.isEmpty());
    }

    void summaryRotatesThroughTheKindsAllowed_data()
    {
        QTest::addColumn<bool>("infoCentre");
        QTest::addColumn<bool>("inspection");
        QTest::addColumn<QStringList>("kinds"); // shown by four steps in a row

        // The fourth step wraps round to the first kind. The information centre permission allows
        // alarm and event, the inspection permission allows reform.
        QTest::newRow("all kinds, in their order")
            << true << true << QStringList { "reform", "alarm", "event", "reform" };
        QTest::newRow("inspection only") << false << true << QStringList { "reform", "reform", "reform", "reform" };
        QTest::newRow("information centre only") << true << false << QStringList { "alarm", "event", "alarm", "event" };
        QTest::newRow("no permission") << false << false << QStringList();
    }
    void summaryRotatesThroughTheKindsAllowed()
    {
        QFETCH(bool, infoCentre);
        QFETCH(bool, inspection);
        QFETCH(QStringList, kinds);
        CAlarmSuspendDlg *ball = Ball();
        ball->SetMenuState(infoCentre, inspection);
        // The order is alarm, event, reform. The three counts differ, so the text of a summary
        // shows which kind and which count it was built from.
        ball->SetUnreadNum(120, 5, 3);
        const QMap<QString, int> counts { { "alarm", 120 }, { "event", 5 }, { "reform", 3 } };
        ball->AddMessage(QJsonObject { { "msgType", 2 } });
        FinishAnimations(ball);

        QStringList shown;
        for (int step = 0; step < 4; ++step) {
            ball->RotateUnreadSummary();
            if (!ball->IsSummaryMode())
                break;
            // The first step puts its text in place without moving, as there is no earlier summary
            // to scroll away. A single allowed kind does not scroll either, since the text would
            // be replaced by itself.
            const bool scrolls = step > 0 && QSet<QString>(kinds.begin(), kinds.end()).size() > 1;
            const QList<QPropertyAnimation *> scroll = Running(ball, "pos");
            QCOMPARE(scroll.size(), scrolls ? 2 : 0);
            // Both lines move up by 46, the height of a line: the upper one leaves the clip area
            // while the lower one takes its place.
            for (QPropertyAnimation *animation : scroll) {
                QCOMPARE(animation->duration(), 2000);
                QCOMPARE(animation->easingCurve().type(), QEasingCurve::OutQuart);
                QCOMPARE(animation->endValue().toPoint(), animation->startValue().toPoint() - QPoint(0, 46));
            }
            FinishAnimations(ball);
            // After a scroll the lines are back at their starting places and the upper one carries
            // the text just shown. The next step can then scroll from the same positions again.
            QCOMPARE(ball->UpperMessageLine()->pos(), QPoint(20, 0));
            QCOMPARE(ball->LowerMessageLine()->pos(), QPoint(20, 46));
            const QString text = ball->UpperMessageLine()->Text();
            for (auto it = counts.begin(); it != counts.end(); ++it) {
                if (text == ball->BuildUnreadText(it.key(), it.value()))
                    shown << it.key();
            }
        }
        FinishAnimations(ball);
        QCOMPARE(shown, kinds);
        // Without a kind to show the panel goes in, having shown the message and nothing else.
        QCOMPARE(ball->IsExpanded(), !kinds.isEmpty());
        // Rotating leaves the icon of the last message, here the system message. When the panel
        // goes in for lack of a permitted kind, the icon tells of unread messages, because the
        // counts are not zero.
        QCOMPARE(ball->MessageIcon(),
            kinds.isEmpty() ? int(CAlarmSuspendDlg::IconUnread) : int(CAlarmSuspendDlg::IconSystem));
    }

    void countsOfZeroCollapseThePanel()
    {
        CAlarmSuspendDlg *ball = Ball();
        ball->SetMenuState(true, true);
        ball->SetUnreadNum(2, 0, 0);
        ball->RotateUnreadSummary();
        FinishAnimations(ball);
        QVERIFY(ball->IsExpanded());
        // The counts alone do not close the panel in this test; the next rotation step finds
        // nothing to show and starts the slide in. With zero counts the icon becomes the read one,
        // not the unread one.
        ball->SetUnreadNum(0, 0, 0);
        ball->RotateUnreadSummary();
        FinishAnimations(ball);
        QVERIFY(!ball->IsExpanded());
        QCOMPARE(ball->size(), QSize(65, 65));
        QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconRead));
    }

    void summaryClickOpensTheKindItShows_data()
    {
        QTest::addColumn<bool>("overlappingWords");
        QTest::addColumn<QList<int>>("counts"); // alarm, event, reform
        QTest::addColumn<QString>("opened"); // the page signal, or the toast
        QTest::newRow("alarm") << false << QList<int> { 3, 0, 0 } << "alarm";
        QTest::newRow("event") << false << QList<int> { 0, 3, 0 } << "event";
        QTest::newRow("reform") << false << QList<int> { 0, 0, 3 } << "reform";
        // The shown text now contains "alarm" although it is about events. Choosing the page by
        // searching the text for the kind's word would open the alarm page, so the kind itself has
        // to be remembered.
        QTest::newRow("an event word holding the alarm word") << true << QList<int> { 0, 3, 0 } << "event";
    }
    void summaryClickOpensTheKindItShows()
    {
        QFETCH(bool, overlappingWords);
        QFETCH(QList<int>, counts);
        QFETCH(QString, opened);
        OverlappingWords words;
        // Installed before the rotation, because the summary's words are translated when its text
        // is built.
        if (overlappingWords)
            QCoreApplication::installTranslator(&words);
        CAlarmSuspendDlg *ball = Ball();
        ball->SetMenuState(true, true);
        ball->SetUnreadNum(counts[0], counts[1], counts[2]);
        ball->RotateUnreadSummary();
        QSignalSpy alarm(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessagePage);
        QSignalSpy event(ball, &CAlarmSuspendDlg::sgnOpenEvaluateMessagePage);
        QSignalSpy reform(ball, &CAlarmSuspendDlg::sgnOpenRectifyMessagePage);
        QSignalSpy shown(ball, &CAlarmSuspendDlg::sgnShowWindow);
        PressLine();
        // Removed after the press, so that text and click are handled under the same words, and
        // before the comparisons, because a failing QCOMPARE leaves the function at once.
        QCoreApplication::removeTranslator(&words);
        QCOMPARE(alarm.count(), opened == "alarm" ? 1 : 0);
        QCOMPARE(event.count(), opened == "event" ? 1 : 0);
        QCOMPARE(reform.count(), opened == "reform" ? 1 : 0);
        QCOMPARE(shown.count(), 1);
    }

    void panelClicksOpenWhatThePermissionsAllow()
    {
        CAlarmSuspendDlg *ball = Ball();
        QSignalSpy alarms(ball, &CAlarmSuspendDlg::sgnOpenAlarmMessageDlg);
        QSignalSpy reforms(ball, &CAlarmSuspendDlg::sgnOpenReformMessageDlg);
        QSignalSpy summaryPages(ball, &CAlarmSuspendDlg::sgnOpenRectifyMessagePage);
        QSignalSpy shown(ball, &CAlarmSuspendDlg::sgnShowWindow);
        Show(QJsonObject { { "msgType", 1 }, { "id", "M2" }, { "messageId", "A2" } });
        // The arriving alarm is handed on through the same signal that a click uses. Clearing the
        // spy makes the counts below stand for clicks alone.
        alarms.clear();

        PressLine(); // no information-centre permission
        QCOMPARE(alarms.count(), 0);
        // The main window is brought up even when the permission is missing; the refusal appears
        // as a notification.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(VogGUI::sim::Notifications().last().first, QString("No Center Info Permissions."));

        ball->SetMenuState(true, false);
        QTest::mousePress(Panel(), Qt::LeftButton);
        QCOMPARE(alarms.count(), 1);
        // A click sends the stored message with clickMessage set to 1, while an arriving message
        // is handed on unchanged. The receiver can tell the two apart by this key.
        QCOMPARE(alarms.at(0).at(0).toJsonObject().value("clickMessage").toInt(), 1);
        QCOMPARE(alarms.at(0).at(0).toJsonObject().value("messageId").toString(), QString("A2"));
        QCOMPARE(shown.count(), 2);
        // The icon only drags.
        QTest::mousePress(Icon(), Qt::LeftButton);
        QTest::mouseRelease(Icon(), Qt::LeftButton);
        QCOMPARE(alarms.count(), 1);
        QCOMPARE(shown.count(), 2);

        Show(QJsonObject { { "msgType", 7 }, { "id", "R1" } });
        QTest::mousePress(Panel(), Qt::LeftButton); // reform needs the inspection permission
        QCOMPARE(reforms.count(), 0);
        QCOMPARE(VogGUI::sim::Notifications().last().first, QString("No Inspection Records Permissions."));
        QCOMPARE(summaryPages.count(), 0);

        // The alarm page's alarms and unlisted kinds open nothing.
        for (int kind : { 1000, 3 }) {
            Show(QJsonObject { { "msgType", kind }, { "id", "X" } });
            // Kind 1000 is handed on when it arrives, so the spy is cleared between showing the
            // message and pressing the panel.
            alarms.clear();
            QTest::mousePress(Panel(), Qt::LeftButton);
            QCOMPARE(alarms.count(), 0);
        }
        // Three presses brought up the window: the refused alarm, the opened alarm and the refused
        // reform. The presses on kinds 1000 and 3 added none.
        QCOMPARE(shown.count(), 3);
    }

    void panelSlidesOutBesideTheIcon_data()
    {
        QTest::addColumn<bool>("rightHalf");
        QTest::addColumn<QRect>("start"); // the panel's rectangle when the slide out starts
        QTest::addColumn<QRect>("out");
        QTest::addColumn<QRect>("in"); // where the slide in ends
        QTest::addColumn<QPoint>("clip");
        // The panel starts with no width and grows to 186. The expanded ball is 149 + 65 = 214
        // wide, so in the right half the panel covers x 0 to 185 and ends beneath the icon, which
        // begins at 149.
        QTest::newRow("right half") << true << QRect(182, 9, 0, 46) << QRect(0, 9, 186, 46) << QRect(182, 9, 0, 46)
                                    << QPoint(0, 3);
        // In the left half the icon stays at x = 0 and the panel grows to the right from 27. The
        // slide in ends at 32, near the icon's middle, and not at the 27 where the slide out
        // started.
        QTest::newRow("left half") << false << QRect(27, 9, 0, 46) << QRect(27, 9, 186, 46) << QRect(32, 9, 0, 46)
                                   << QPoint(17, 3);
    }
    void panelSlidesOutBesideTheIcon()
    {
        QFETCH(bool, rightHalf);
        QFETCH(QRect, start);
        QFETCH(QRect, out);
        QFETCH(QRect, in);
        QFETCH(QPoint, clip);
        CAlarmSuspendDlg *ball = Ball();
        // A left edge at the screen width less 85 leaves 20 pixels beside the 65 wide ball,
        // clearly in the right half.
        const QPoint home(rightHalf ? Screen().width() - 85 : 100, 300);
        ball->move(home);
        ball->AddMessage(QJsonObject { { "msgType", 2 } });

        QList<QPropertyAnimation *> slide = Running(Panel(), "geometry");
        QCOMPARE(slide.size(), 1);
        QCOMPARE(slide.first()->duration(), 800);
        QCOMPARE(slide.first()->easingCurve().type(), QEasingCurve::OutQuad);
        QCOMPARE(slide.first()->startValue().toRect(), start);
        QCOMPARE(slide.first()->endValue().toRect(), out);
        // The icon keeps its place on the screen while the ball grows.
        QCOMPARE(ball->geometry(), QRect(rightHalf ? home.x() - 149 : home.x(), 300, 214, 65));
        // The ball is a window, so its parent coordinates are those of the screen. In the right
        // half the window moves 149 to the left and the icon sits 149 to the right inside it,
        // which cancels out.
        QCOMPARE(ball->mapToParent(Icon()->pos()), home);
        QCOMPARE(ball->findChild<QWidget *>("textShowWidget")->pos(), clip);
        QCOMPARE(ball->UpperMessageLine()->geometry(), QRect(20, 0, 125, 46));
        QCOMPARE(ball->LowerMessageLine()->geometry(), QRect(20, 46, 125, 46));
        FinishAnimations(ball);
        QCOMPARE(Panel()->geometry(), out);
        // The mask has to grow with the panel; a window masked to the icon's circle would cut the
        // panel off.
        QVERIFY(ball->mask().contains(out.center()));

        ball->OnHideHideMessageTip();
        slide = Running(Panel(), "geometry");
        QCOMPARE(slide.size(), 1);
        QCOMPARE(slide.first()->endValue().toRect(), in);
        // The message is forgotten as soon as the slide in starts, not when it ends, so a click
        // during the slide finds no message.
        QCOMPARE(ball->CurrentMessageKind(), -1);
        FinishAnimations(ball);
        // Shrinking reverses the earlier shift: the window returns to its home position and the
        // icon to its corner.
        QCOMPARE(ball->geometry(), QRect(home, QSize(65, 65)));
        QCOMPARE(Icon()->pos(), QPoint(0, 0));
        QVERIFY(!ball->IsExpanded());
        QCOMPARE(ball->mask(), QRegion(QRect(0, 0, 65, 65), QRegion::Ellipse));
    }

    void messageDuringTheSlideInWaitsForAFreshSlideOut()
    {
        CAlarmSuspendDlg *ball = Ball();
        ball->move(Screen().width() - 85, 300);
        ball->AddMessage(QJsonObject { { "msgType", 2 } });
        FinishAnimations(ball);
        ball->OnHideHideMessageTip();
        ball->AddMessage(QJsonObject { { "msgType", 7 }, { "id", "R-5" } });
        // Still sliding in: the new message waits.
        QCOMPARE(ball->CurrentMessageKind(), -1);
        // value(0) gives null for an empty list, where first() would not be allowed, and the
        // following check reports it.
        QPropertyAnimation *slideIn = Running(Panel(), "geometry").value(0);
        QVERIFY(slideIn);
        // Reaching the total duration finishes this animation and runs what hangs on its end. Only
        // the slide in is completed, so the slide out it triggers can still be examined at its
        // start.
        slideIn->setCurrentTime(slideIn->totalDuration());
        const QList<QPropertyAnimation *> slideOut = Running(Panel(), "geometry");
        QCOMPARE(slideOut.size(), 1);
        // The waiting message begins with a complete slide out from zero width, not by turning the
        // running slide round.
        QCOMPARE(slideOut.first()->startValue().toRect(), QRect(182, 9, 0, 46));
        QCOMPARE(ball->CurrentMessageId(), QString("R-5"));
        QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconReform));
    }

    void messageTipHandsOverToTheSummary()
    {
        CAlarmSuspendDlg *ball = Ball();
        ball->SetMenuState(true, true);
        ball->SetUnreadNum(4, 0, 0);
        ball->AddMessage(QJsonObject { { "msgType", 0 }, { "id", "E1" } });
        FinishAnimations(ball);
        QSignalSpy restart(ball, &CAlarmSuspendDlg::sgnStartMessageTimer);
        ball->OnHideHideMessageTip();
        // The end of a message asks for the rotation timer to start again, the counterpart of the
        // end signal sent when a message arrives.
        QCOMPARE(restart.count(), 1);
        // The unread icon appears at once, before the slides are finished, while the summary text
        // comes only after them.
        QCOMPARE(ball->MessageIcon(), int(CAlarmSuspendDlg::IconUnread));
        FinishAnimations(ball);
        QVERIFY(ball->IsSummaryMode());
        QVERIFY(ball->IsExpanded());
        QCOMPARE(ball->UpperMessageLine()->Text(), ball->BuildUnreadText("alarm", 4));
        // A collapsed ball's tip runs no step of its own.
        ball->SetUnreadNum(0, 0, 0);
        // The step with zero counts collapses the ball, which is the state the last part needs.
        ball->RotateUnreadSummary();
        FinishAnimations(ball);
        ball->OnHideHideMessageTip();
        QVERIFY(Running(ball, "geometry").isEmpty());
        QCOMPARE(restart.count(), 2);
    }

    void edgeHiding_data()
    {
        QTest::addColumn<bool>("autoHide");
        QTest::addColumn<int>("fromRight"); // the ball's distance from the right edge (-1: 4 px from the left)
        QTest::addColumn<int>("target"); // x after the slide, -1000: no slide
        const int width = QGuiApplication::primaryScreen()->geometry().width();
        // A gap of 5 pixels still hides the ball and 6 does not. Hidden, it stands 32 pixels
        // beyond the edge, about half of its 65, so enough of it remains visible to be reached.
        QTest::newRow("at the right edge") << true << 5 << width - 32;
        QTest::newRow("at the left edge") << true << -1 << -32;
        QTest::newRow("away from the edges") << true << 6 << -1000;
        QTest::newRow("switched off") << false << 0 << -1000;
    }
    void edgeHiding()
    {
        QFETCH(bool, autoHide);
        QFETCH(int, fromRight);
        QFETCH(int, target);
        SuspendBallConfig config = UserSettings::Instance()->GetSuspendBallConfig();
        config.autoHide = autoHide;
        UserSettings::Instance()->SetSuspendBallConfig(config);
        // A new ball is built after the setting is stored, so that the row's auto-hide value is
        // the one it starts with.
        CAlarmSuspendDlg::ReleaseInstance();
        CAlarmSuspendDlg *ball = Ball();
        ball->SetSpeechControl(std::make_unique<RecordingSpeechControl>(m_speech));
        const QPoint home(fromRight < 0 ? 4 : Screen().width() - 65 - fromRight, 300);
        ball->move(home);

        // The cursor just within 10 px of the ball keeps it out.
        QCursor::setPos(ball->geometry().topLeft() - QPoint(8, 8));
        ball->OnAutoHideTimeout();
        QVERIFY(Running(ball, "pos").isEmpty());
        // The cursor now stands 200 pixels above the ball's middle, outside the 10 pixel margin,
        // so only the row's own conditions decide about the slide.
        QCursor::setPos(ball->geometry().center() - QPoint(0, 200));
        ball->OnAutoHideTimeout();
        const QList<QPropertyAnimation *> slide = Running(ball, "pos");
        if (target == -1000) {
            QVERIFY(slide.isEmpty());
            QVERIFY(!ball->IsEdgeHidden());
            return;
        }
        QCOMPARE(slide.size(), 1);
        QCOMPARE(slide.first()->duration(), 500);
        QCOMPARE(slide.first()->easingCurve().type(), QEasingCurve::OutCubic);
        FinishAnimations(ball);
        QCOMPARE(ball->pos(), QPoint(target, 300));
        QVERIFY(ball->IsEdgeHidden());

        // A message slides it out of the edge first, then the panel out.
        ball->AddMessage(QJsonObject { { "msgType", 2 } });
        // Two slides follow each other: first the window out of the edge, then the panel. The ball
        // does not count as expanded while the first one runs.
        QVERIFY(!ball->IsExpanded());
        QCOMPARE(Running(ball, "pos").size(), 1);
        FinishAnimations(ball);
        QVERIFY(ball->IsExpanded());
        QVERIFY(!ball->IsEdgeHidden());
        // The ball comes out by the 32 pixels it went in from the edge, so at the left it stands
        // at -32 + 32 = 0 and not at the 4 it was moved to.
        QCOMPARE(ball->mapToParent(Icon()->pos()), QPoint(target + (fromRight < 0 ? 32 : -32), 300));
    }

    void hoverShowsTheMenuAboveTheBall()
    {
        CAlarmSuspendDlg *ball = Ball();
        ball->move(Screen().width() - 85, Screen().height() - 85);
        QSignalSpy askCounts(ball, &CAlarmSuspendDlg::sgnSendGetUnReadMsgNumCmd);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(ball, &enter);
        QVERIFY(ball->Menu()->isVisible());
        // The menu is 312 wide and high and stands 4 pixels above the ball. Centred over a ball
        // this far right it would leave the screen, so it is pushed back to end at the right edge.
        QCOMPARE(ball->Menu()->pos(), QPoint(Screen().width() - 312, Screen().height() - 85 - 312 - 4));
        QCOMPARE(askCounts.count(), 1);

        // Dragging hides it.
        QTest::mousePress(Icon(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
        // The grip was at (30, 30) and the cursor goes to (20, 20), a drag of ten pixels up and
        // left with the button held.
        MoveMouse(Icon(), ball->mapToGlobal(QPoint(20, 20)), Qt::LeftButton);
        QVERIFY(!ball->Menu()->isVisible());
    }

    void menuPosition_data()
    {
        QTest::addColumn<QRect>("ball");
        QTest::addColumn<QPoint>("menu");
        // Centring shifts the menu by (312 - 65) / 2 = 123 to the left. Its top is 312 + 4 = 316
        // above the ball's.
        QTest::newRow("centred above") << QRect(500, 700, 65, 65) << QPoint(500 - 123, 700 - 316);
        // Centred, the menu would run from 1677 to 1989, past 1920, so it starts at 1608. The next
        // row would start at -23 and is moved to 0.
        QTest::newRow("kept off the right edge") << QRect(1800, 700, 65, 65) << QPoint(1920 - 312, 384);
        QTest::newRow("kept off the left edge") << QRect(100, 700, 65, 65) << QPoint(0, 384);
        // Above, the menu's top would be 380 - 316 = 64, which is refused, while 65 in the next
        // row is accepted. Below, it starts at the ball's last pixel row, 380 + 64.
        QTest::newRow("below without room above") << QRect(500, 380, 65, 65) << QPoint(377, 380 + 64);
        QTest::newRow("just room above") << QRect(500, 381, 65, 65) << QPoint(377, 65);
        QTest::newRow("an expanded ball") << QRect(500, 700, 214, 65) << QPoint(500 - 49, 384);
    }
    void menuPosition()
    {
        QFETCH(QRect, ball);
        QFETCH(QPoint, menu);
        QCOMPARE(CAlarmSuspendDlg::MenuPosition(ball, QSize(312, 312), 0, 1920), menu);
    }

    void dragKeepsTheBallWithinReach_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("to");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const int right = screen.width() - 32;
        QTest::newRow("followed") << QPoint(300, 300) << QPoint(40, -20) << QPoint(340, 280);
        // A ball already past the limit may not go further out, but it has to follow the mouse
        // back in. Otherwise it would be stuck at the edge after hiding there.
        QTest::newRow("beyond the right edge and further")
            << QPoint(right + 1, 300) << QPoint(5, 0) << QPoint(right + 1, 300);
        QTest::newRow("beyond the right edge and back")
            << QPoint(right + 1, 300) << QPoint(-5, 0) << QPoint(right - 4, 300);
        QTest::newRow("beyond the left edge and further") << QPoint(-33, 300) << QPoint(-5, 0) << QPoint(-33, 300);
        // Vertically the ball stays fully on the screen: 10 - 40 would be -30 and becomes 0, and
        // at the bottom it stops where its 65 pixels still fit.
        QTest::newRow("not above the screen") << QPoint(300, 10) << QPoint(0, -40) << QPoint(300, 0);
        QTest::newRow("not below the screen")
            << QPoint(300, screen.height() - 70) << QPoint(0, 40) << QPoint(300, screen.height() - 65);
    }
    void dragKeepsTheBallWithinReach()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, by);
        QFETCH(QPoint, to);
        CAlarmSuspendDlg *ball = Ball();
        ball->move(from);
        // Taken before the drag and kept in screen coordinates, because the ball moves under the
        // mouse and local positions would change their meaning.
        const QPoint grip = ball->mapToGlobal(QPoint(30, 30));
        QMouseEvent press(
            QEvent::MouseButtonPress, QPoint(30, 30), grip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Icon(), &press);
        MoveMouse(Icon(), grip + by, Qt::LeftButton);
        QCOMPARE(ball->pos(), to);
        // Without a button held the mouse moves nothing.
        MoveMouse(Icon(), grip + by + QPoint(7, 7), Qt::NoButton);
        QCOMPARE(ball->pos(), to);
    }

    void onTopShowsTheBallAgainAfterTheFirstChange()
    {
        CAlarmSuspendDlg *ball = Ball();
        ball->show();
        QVERIFY(QTest::qWaitForWindowExposed(ball));
        ball->OnShowOnTop(true);
        // Qt hides a window when its flags are changed, and the ball leaves it hidden the first
        // time. After later changes it shows itself again, as the two calls below check.
        QVERIFY(!ball->isVisible());
        QVERIFY(ball->windowFlags() & Qt::WindowStaysOnTopHint);
        ball->show();
        ball->OnShowOnTop(false);
        QVERIFY(ball->isVisible());
        ball->OnShowOnTop(true);
        QVERIFY(ball->isVisible());
        QVERIFY(UserSettings::Instance()->GetSuspendBallConfig().topOnWindow);
    }

    void hidingFromTheMenuIsRemembered()
    {
        CAlarmSuspendDlg *ball = Ball();
        QSignalSpy hidden(ball, &CAlarmSuspendDlg::sgnCAlarmSuspendDlgHide);
        ball->show();
        ball->Menu()->show();
        QTest::mouseClick(ball->Menu()->findChild<QWidget *>("hideBtn"), Qt::LeftButton);
        QVERIFY(!ball->isVisible());
        QVERIFY(!ball->Menu()->isVisible());
        QCOMPARE(hidden.count(), 1);
        // A separate QSettings reads the file itself, so the value has to have been written to
        // disk and not only kept in memory.
        QSettings file(m_folder->filePath("Config.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("Alarm/AlarmSuspendBall").toString(), QString("false"));
    }

    void ballIsRoundAndItsPicturesShip()
    {
        // The window takes the icon's round shape (a square would show black corners without a
        // compositing window manager), and the panel's pill while it is out.
        CAlarmSuspendDlg *ball = Ball();
        QVERIFY(ball->mask().contains(QPoint(32, 32)));
        QVERIFY(!ball->mask().contains(QPoint(1, 1)));
        // In the left half the panel opens to the right, so its upper right corner lies far from
        // the icon and belongs to the rounded end alone. That corner must be outside the mask.
        ball->move(100, 300);
        ball->AddMessage(QJsonObject { { "msgType", 0 }, { "id", "E1" } });
        FinishAnimations(ball);
        QVERIFY(ball->mask().contains(Panel()->geometry().center()));
        QVERIFY(!ball->mask().contains(Panel()->geometry().topRight()));

        // Every picture the skin's style sheets name is beside the program; the ball's are round,
        // with transparent corners.
        for (const char *name : { "read", "read-h", "noread", "noread-h", "eventMessage", "systemMessage",
                 "systemMessage-h", "alarmMessage", "alarmMessage-h", "reformMessage" }) {
            const QString file = QStringLiteral(NIMBREL_PROGRAM_DIR "/Skin/NimbrelBase/messageCenter/%1.png").arg(name);
            const QImage icon(file);
            QVERIFY2(!icon.isNull(), qPrintable(file));
            // The pictures must have the size of the collapsed ball, whose round mask is 65 by 65.
            QCOMPARE(icon.size(), QSize(65, 65));
            QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(icon.pixel(32, 32)), 255);
        }
        QFile menuSheet(QStringLiteral(NIMBREL_PROGRAM_DIR "/Skin/NimbrelBase/CAlarmMenuDlg.qss"));
        QVERIFY(menuSheet.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromLatin1(menuSheet.readAll());
        // Captures the path after "./" in each url() of the sheet. The paths are taken from the
        // program folder, not from the folder of the sheet, so the captured part is appended to
        // that.
        QRegularExpressionMatchIterator urls = QRegularExpression(R"(url\(\./([^)]+)\))").globalMatch(sheet);
        int pictures = 0;
        while (urls.hasNext()) {
            const QString file = QStringLiteral(NIMBREL_PROGRAM_DIR "/") + urls.next().captured(1);
            QVERIFY2(!QImage(file).isNull(), qPrintable(file));
            ++pictures;
        }
        // A sheet in which the pattern finds nothing would pass the loop without a single check;
        // the minimum of ten pictures rules that out.
        QVERIFY(pictures >= 10);
    }
};

// The test class is declared in a source file, so the output of moc has to be included after it
// for its slots and meta-object to be compiled.
QTEST_MAIN(TestAlarmBall)
#include "test_alarm_ball.moc"
