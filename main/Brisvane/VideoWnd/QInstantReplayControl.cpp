#include "VideoWnd/QInstantReplayControl.h"

QInstantReplayControl::QInstantReplayControl(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("QInstantReplayControl");
}
