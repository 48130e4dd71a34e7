#include "platformSpeech/SpeechQueue.h"

namespace platform {

namespace {
constexpr long kReplaceMode = 2;
}

SpeechQueue::SpeechQueue(Engine engine)
    : m_engine(std::move(engine))
{
}

void SpeechQueue::Speak(const QString &text, long mode)
{
    if (text.isEmpty()) {
        m_queue.clear();
        m_telling = true;
        m_engine.stop();
        m_telling = false;
        return;
    }
    if (mode == kReplaceMode) {
        m_queue.clear();
        Say(text);
        return;
    }
    m_queue.append(text);
    OnEngineIdle();
}

void SpeechQueue::OnEngineIdle()
{
    // An engine that cannot speak (no sound output) may go quiet at once; the queue then runs
    // through without waiting for a report that does not come.
    while (!m_telling && !m_queue.isEmpty() && !m_engine.speaking())
        Say(m_queue.takeFirst());
}

void SpeechQueue::Say(const QString &text)
{
    m_telling = true;
    m_engine.say(text);
    m_telling = false;
}

} // namespace platform
