#pragma once

#include <QString>

#include <memory>

// The system's text-to-speech control, as the alarm voice uses it. A target of its own beside
// platform, so that programs that link platform (the updater) do not link speech.
namespace platform {

class SpeechControl
{
public:
    virtual ~SpeechControl() = default;

    // 1 when an engine is ready to speak, 0 otherwise.
    virtual int IsHaveTTS() = 0;
    // Speaks the text. Mode 1 puts it behind what is queued, so n calls speak it n times; mode 2
    // drops what is queued and speaks it once in place of the current speech. An empty text stops
    // the current speech and clears the queue. 'flags' and 'voice' ("NULL": the engine's own
    // voice) are passed through as the control takes them.
    virtual void SpeakText(const QString &text, long flags, long mode, const QString &voice) = 0;
};

// The control over the system's speech engine: on Linux the Qt speech engine named (the flite
// engine when it is installed and no name is given, else the system's default). It never blocks
// the caller: the engine speaks on its own thread, into nothing where no sound output exists.
// Needs the application object.
std::unique_ptr<SpeechControl> CreateSpeechControl(const QString &engine = QString());

} // namespace platform
