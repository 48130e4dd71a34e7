/*
 * Speaks texts through Qt's text-to-speech engine while a SpeechQueue decides when each one goes
 * out. The queue drives the engine through three callbacks, and the engine's change to Ready comes
 * back as the queue's cue for the next text. The two therefore refer to each other, which makes
 * their order of construction and destruction matter.
 */
#include "platformSpeech/SpeechControl.h"

#include "platformSpeech/SpeechQueue.h"

#include <QTextToSpeech>
#include <QVector>
#include <QVoice>

namespace platform {

namespace {

// The engine that speaks without a desktop session's speech service behind it.
const char *const kPreferredEngine = "flite";
const char *const kDefaultVoice = "NULL";

class QtSpeechControl : public SpeechControl
{
public:
    // The callbacks use m_tts, which is still null here; that holds because the queue only stores
    // them until the first text or state change.
    explicit QtSpeechControl(const QString &engine)
        : m_queue(SpeechQueue::Engine {
            [this](const QString &text) { m_tts->say(text); },
            [this] { m_tts->stop(); },
            [this] { return m_tts->state() == QTextToSpeech::Speaking; },
        })
    {
        QString name = engine;
        if (name.isEmpty() && QTextToSpeech::availableEngines().contains(QLatin1String(kPreferredEngine)))
            name = QLatin1String(kPreferredEngine);
        m_tts.reset(name.isEmpty() ? new QTextToSpeech : new QTextToSpeech(name));
        QObject::connect(m_tts.get(), &QTextToSpeech::stateChanged, m_tts.get(), [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Ready)
                m_queue.OnEngineIdle();
        });
    }

    ~QtSpeechControl() override
    {
        // The engine reports its stop while it goes; the queue is not there to hear it.
        QObject::disconnect(m_tts.get(), nullptr, nullptr, nullptr);
        m_tts->stop();
    }

    // An engine that is speaking or paused counts as ready too; only a backend error gives 0.
    int IsHaveTTS() override { return m_tts->state() != QTextToSpeech::BackendError ? 1 : 0; }

    void SpeakText(const QString &text, long flags, long mode, const QString &voice) override
    {
        Q_UNUSED(flags);
        // With a failed engine the text is dropped, not queued.
        if (!IsHaveTTS())
            return;
        if (!text.isEmpty())
            ChooseVoice(voice);
        m_queue.Speak(text, mode);
    }

private:
    void ChooseVoice(const QString &voice)
    {
        // "NULL" or an empty name leaves the voice as it is, and so does a name the engine does
        // not list.
        if (voice.isEmpty() || voice == QLatin1String(kDefaultVoice) || voice == m_tts->voice().name())
            return;
        const QVector<QVoice> voices = m_tts->availableVoices();
        for (const QVoice &candidate : voices) {
            if (candidate.name() == voice) {
                m_tts->setVoice(candidate);
                return;
            }
        }
    }

    // Declared before the queue and so destroyed after it, which is why the destructor has to cut
    // the signal first.
    std::unique_ptr<QTextToSpeech> m_tts;
    SpeechQueue m_queue;
};

} // namespace

std::unique_ptr<SpeechControl> CreateSpeechControl(const QString &engine)
{
    return std::make_unique<QtSpeechControl>(engine);
}

} // namespace platform
