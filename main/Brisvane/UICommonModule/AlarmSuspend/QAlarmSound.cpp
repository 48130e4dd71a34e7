#include "UICommonModule/AlarmSuspend/QAlarmSound.h"

#include "platformSpeech/SpeechControl.h"

namespace {

// What the control takes: always 1 first, then the queue mode, then the voice ("NULL": its own).
constexpr long kSpeakFlags = 1;
constexpr long kQueueMode = 1;
constexpr long kReplaceMode = 2;
const char *const kOwnVoice = "NULL";

} // namespace

QAlarmSound::QAlarmSound(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("QAlarmSound"));
    resize(400, 300);
}

QAlarmSound::~QAlarmSound()
{
    // The control goes before the widget that holds it.
    m_control.reset();
}

void QAlarmSound::SetControl(std::unique_ptr<platform::SpeechControl> control) { m_control = std::move(control); }

platform::SpeechControl *QAlarmSound::Control()
{
    if (!m_control)
        m_control = platform::CreateSpeechControl();
    return m_control.get();
}

bool QAlarmSound::HasEngine()
{
    platform::SpeechControl *control = Control();
    return control && control->IsHaveTTS() == 1;
}

void QAlarmSound::SpeakText(const QString &text, bool single)
{
    if (!HasEngine())
        return;
    m_control->SpeakText(text, kSpeakFlags, single ? kReplaceMode : kQueueMode, QLatin1String(kOwnVoice));
}

void QAlarmSound::StopSpeak()
{
    if (!HasEngine())
        return;
    m_control->SpeakText(QString(), kSpeakFlags, kQueueMode, QLatin1String(kOwnVoice));
}
