#pragma once

// A speech control that speaks nothing and records every call, for tests of the alarm voice. The
// ball owns the control; the test keeps the shared record.

#include "platformSpeech/SpeechControl.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <memory>

struct SpeechCall
{
    QString text;
    long flags = 0;
    long mode = 0;
    QString voice;

    bool operator==(const SpeechCall &other) const
    {
        return text == other.text && flags == other.flags && mode == other.mode && voice == other.voice;
    }
};

Q_DECLARE_METATYPE(SpeechCall)

struct SpeechRecord
{
    // What IsHaveTTS answers.
    int haveTts = 1;
    int availabilityChecks = 0;
    QList<SpeechCall> calls;
};

class RecordingSpeechControl : public platform::SpeechControl
{
public:
    explicit RecordingSpeechControl(std::shared_ptr<SpeechRecord> record)
        : m_record(std::move(record))
    {
    }

    int IsHaveTTS() override
    {
        ++m_record->availabilityChecks;
        return m_record->haveTts;
    }

    void SpeakText(const QString &text, long flags, long mode, const QString &voice) override
    {
        m_record->calls.append(SpeechCall { text, flags, mode, voice });
    }

private:
    std::shared_ptr<SpeechRecord> m_record;
};

inline char *toString(const SpeechCall &call)
{
    return qstrdup(QStringLiteral("(\"%1\", %2, %3, \"%4\")")
                       .arg(call.text)
                       .arg(call.flags)
                       .arg(call.mode)
                       .arg(call.voice)
                       .toUtf8()
                       .constData());
}
