// The speech control of the alarm voice: how its queue serves the two modes and the stop, and the
// control over the system's engine on a machine without sound output, where it must answer or
// speak into nothing without ever holding up its caller.

#include "platformSpeech/SpeechControl.h"
#include "platformSpeech/SpeechQueue.h"

#include <QElapsedTimer>
#include <QtTest>

namespace {

// An engine that speaks until told it has finished, and logs what it is told.
struct FakeEngine
{
    QStringList log; // "say:<text>" and "stop"
    bool speaking = false;

    platform::SpeechQueue::Engine Face()
    {
        return { [this](const QString &text) {
                    log << QStringLiteral("say:") + text;
                    speaking = true;
                },
            [this] {
                log << QStringLiteral("stop");
                speaking = false;
            },
            [this] { return speaking; } };
    }
};

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private slots:
    void queueServesTheModes_data();
    void queueServesTheModes();
    void engineThatFailsAtOnceDrainsTheQueue();
    void realControlNeverHoldsUpItsCaller();
    void unknownEngineHasNoSpeech();
};

void TestSpeech::queueServesTheModes_data()
{
    // Steps: "1:<text>" and "2:<text>" speak in that mode, "stop" speaks an empty text, "end" lets
    // the engine finish what it speaks.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<int>("queued");

    QTest::newRow("three loops speak one after the other") << QStringList { "1:fire", "1:fire", "1:fire", "end", "end" }
                                                           << QStringList { "say:fire", "say:fire", "say:fire" } << 0;
    QTest::newRow("loops wait while the first speaks")
        << QStringList { "1:fire", "1:fire", "1:fire" } << QStringList { "say:fire" } << 2;
    QTest::newRow("a single speech replaces what waits")
        << QStringList { "1:a", "1:a", "1:a", "2:b", "end" } << QStringList { "say:a", "say:b" } << 0;
    QTest::newRow("the stop clears what waits")
        << QStringList { "1:a", "1:a", "stop", "end", "1:c" } << QStringList { "say:a", "stop", "say:c" } << 0;
    QTest::newRow("an idle engine speaks at once") << QStringList { "end", "1:a" } << QStringList { "say:a" } << 0;
}

void TestSpeech::queueServesTheModes()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, told);
    QFETCH(int, queued);
    FakeEngine engine;
    platform::SpeechQueue queue(engine.Face());
    for (const QString &step : steps) {
        if (step == QLatin1String("end")) {
            engine.speaking = false;
            queue.OnEngineIdle();
        } else if (step == QLatin1String("stop")) {
            queue.Speak(QString(), 1);
        } else {
            queue.Speak(step.mid(2), step.left(1).toLong());
        }
    }
    QCOMPARE(engine.log, told);
    QCOMPARE(queue.Queued(), queued);
}

void TestSpeech::engineThatFailsAtOnceDrainsTheQueue()
{
    // An engine without sound output is quiet again before it reports anything: nothing waits.
    QStringList said;
    platform::SpeechQueue queue({ [&said](const QString &text) { said << text; }, [] {}, [] { return false; } });
    for (int i = 0; i < 3; ++i)
        queue.Speak(QStringLiteral("fire"), 1);
    QCOMPARE(said, QStringList({ "fire", "fire", "fire" }));
    QCOMPARE(queue.Queued(), 0);
}

void TestSpeech::realControlNeverHoldsUpItsCaller()
{
    // No sound device here: the engine either is not there (0) or speaks into nothing.
    std::unique_ptr<platform::SpeechControl> control = platform::CreateSpeechControl();
    const int available = control->IsHaveTTS();
    QVERIFY(available == 0 || available == 1);
    const QString longText = QString(QStringLiteral("Motion detected at the stock room door. ")).repeated(60);
    QElapsedTimer timer;
    timer.start();
    control->SpeakText(QString(), 1, 1, QStringLiteral("NULL"));
    for (int i = 0; i < 100; ++i)
        control->SpeakText(QStringLiteral("Alarm at the entrance"), 1, 1, QStringLiteral("NULL"));
    control->SpeakText(longText, 1, 2, QStringLiteral("NULL"));
    control->SpeakText(QStringLiteral("Alarm"), 1, 2, QStringLiteral("no such voice"));
    const qint64 callsMs = timer.elapsed();
    // The engine's own thread does the work; the calls only hand it over.
    QVERIFY2(callsMs < 2000, qPrintable(QString::number(callsMs)));
    // Its reports come back to this thread meanwhile; the event loop keeps turning.
    QElapsedTimer loop;
    loop.start();
    QTest::qWait(500);
    QVERIFY(loop.elapsed() < 1500);
    control->SpeakText(QString(), 1, 1, QStringLiteral("NULL"));
    QCOMPARE(control->IsHaveTTS(), available);
    control.reset();
}

void TestSpeech::unknownEngineHasNoSpeech()
{
    std::unique_ptr<platform::SpeechControl> control = platform::CreateSpeechControl(QStringLiteral("no-such-engine"));
    QCOMPARE(control->IsHaveTTS(), 0);
    control->SpeakText(QStringLiteral("Alarm"), 1, 2, QStringLiteral("NULL"));
    control->SpeakText(QString(), 1, 1, QStringLiteral("NULL"));
}

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"
