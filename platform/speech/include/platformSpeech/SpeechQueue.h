#pragma once

#include <QStringList>

#include <functional>

// The queue of a speech control over an engine that speaks one text at a time and replaces it
// when told another: texts spoken one after the other, what the modes of
// platform::SpeechControl::SpeakText ask of it.
namespace platform {

class SpeechQueue
{
public:
    // What the queue asks of the engine: speak this text now (in place of any other), stop.
    struct Engine
    {
        std::function<void(const QString &text)> say;
        std::function<void()> stop;
        // Whether the engine is still speaking the text it was last given.
        std::function<bool()> speaking;
    };

    explicit SpeechQueue(Engine engine);

    // Mode 2 replaces the queue and the current speech; any other mode waits its turn. An empty
    // text stops and clears.
    void Speak(const QString &text, long mode);
    // The engine has gone quiet: the next queued text, when there is one.
    void OnEngineIdle();

    int Queued() const { return m_queue.size(); }

private:
    void Say(const QString &text);

    Engine m_engine;
    QStringList m_queue;
    // The engine's own reports while it is being told something are not the end of a speech.
    bool m_telling = false;
};

} // namespace platform
