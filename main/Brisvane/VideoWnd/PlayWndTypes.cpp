#include "VideoWnd/PlayWndTypes.h"

PTZ3DLocationParam::PTZ3DLocationParam()
{
    // Panes emit it by value, also across queued connections of the PTZ subsystem.
    static const int registered = qRegisterMetaType<PTZ3DLocationParam>("PTZ3DLocationParam");
    Q_UNUSED(registered);
}
