#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// The picture-flip state of the channels the library has reported, for the whole process, so
// that a channel's state is asked of the library once. GUI thread only.
class FrameReverseRegistry
{
public:
    static FrameReverseRegistry *Instance();

    // -1 for a channel never reported, else 0 (normal) or 1 (flipped).
    int GetState(const QString &deviceId, int channel) const;
    void SetState(const QString &deviceId, int channel, int state);

private:
    FrameReverseRegistry() = default;
    QMap<QPair<QString, int>, int> m_states;
};
