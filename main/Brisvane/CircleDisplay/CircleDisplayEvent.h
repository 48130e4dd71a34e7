#pragma once

#include "CommonModule/ChannelPlayParams.h"

#include <QObject>

// The process-wide hub of the video tour: every channel step of a running tour reaches the live
// page's panes through sgnPreparePlayParamsMsg, and the live page reports back whether a pane's
// pre-opened stream is ready. All its connections are direct (GUI thread).
class CircleDisplayEvent : public QObject
{
    Q_OBJECT
public:
    // Created on the first call; never null, never freed.
    static CircleDisplayEvent *Instance();

    void PostPreparePlayParams(const ChannelPlayParams_t &params);

signals:
    void sgnPreparePlayParamsMsg(const ChannelPlayParams_t &params);
    void sgnPreVideoPlayComplete(int wndID);
    void sgnPreVideoPlayFailed(int wndID);

private:
    CircleDisplayEvent() = default;
};
