#pragma once

#include <QWidget>

#include <memory>

namespace platform {
class SpeechControl;
}

// The alarm voice: a hidden widget that holds the system's speech control and speaks an alarm's
// voice text once, a counted number of times, or until it is stopped. The message ball owns one;
// it is never shown.
class QAlarmSound : public QWidget
{
    Q_OBJECT
public:
    explicit QAlarmSound(QWidget *parent = nullptr);
    ~QAlarmSound() override;

    // The control to speak through in place of the system's own, which is otherwise made on the
    // first speech.
    void SetControl(std::unique_ptr<platform::SpeechControl> control);

    // Speaks the text when the control has an engine: on its own (single: mode 2, replacing what
    // waits) or behind what is queued (mode 1).
    void SpeakText(const QString &text, bool single);
    // Cuts off whatever the control is speaking.
    void StopSpeak();

private:
    // The control, made on first use; null when none could be made.
    platform::SpeechControl *Control();
    bool HasEngine();

    std::unique_ptr<platform::SpeechControl> m_control;
};
