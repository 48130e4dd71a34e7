#pragma once

#include "CircleDisplay/PlanOrTaskMessage.h"
#include "CommonModule/ChannelPlayParams.h"
#include "CommonModule/CircleDisplayConfig.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class WndDisplayTask;

// A tour task: a layout of windowsum panes, every pane stepping through its own channels. Starting
// it announces the layout (sgnCircleMessage); in pane mode one window loop per window with channels
// then drives its pane. In message mode (the video wall's) the task runs no loops: start and stop
// only announce themselves.
class CircleDisplayTask : public QObject
{
    Q_OBJECT
public:
    enum Mode
    {
        PaneMode = 0,
        MessageMode = 1
    };

    explicit CircleDisplayTask(QObject *parent = nullptr);
    ~CircleDisplayTask() override;

    // 0, or -1 for a null record.
    int CreateCircleDisplayTask(const CircleDisplayTaskInfo_t *record, int mode);
    // "start", "suspend", "continue" or "stop".
    void CircleDisplayTaskCtrl(const QString &command);
    void StartTask();
    void StopTask();
    void SuspendTask();
    void ContinueTask();

    QString Name() const { return m_name; }
    int WindowSum() const { return m_windowSum; }
    int Mode() const { return m_mode; }
    const QList<WndDisplayTask *> &WindowLoops() const { return m_loops; }

signals:
    void sgnOpenVideoByCircleDisplay(const ChannelPlayParams_t &params);
    void sgnStopTask();
    void sgnCircleMessage(const PlanOrTaskMessage &message);

private:
    QString m_name;
    int m_windowSum = 0;
    QList<WndDisplayTask *> m_loops;
    QMap<int, QList<CircleDisplayChannel_t>> m_channels;
    int m_mode = PaneMode;
};
