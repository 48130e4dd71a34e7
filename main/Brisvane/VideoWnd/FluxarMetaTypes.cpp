/*
 * Registers three media types by name for use in queued signals.
 */
#include "VideoWnd/FluxarMetaTypes.h"

void RegisterFluxarMetaTypes()
{
    qRegisterMetaType<Param>("Param");
    qRegisterMetaType<TalkParam>("TalkParam");
    qRegisterMetaType<Fluxar::IMediaObserver::MediaParam>("MediaParam");
}
