#pragma once

// The media library's notification records as Qt value types, so that observer callbacks on the
// library's threads can hand copies to the GUI thread in queued signals.

#include "Fluxar/FluxarObserver.h"

#include <QMetaType>

using MediaParam = Fluxar::IMediaObserver::MediaParam;

Q_DECLARE_METATYPE(Param)
Q_DECLARE_METATYPE(TalkParam)
Q_DECLARE_METATYPE(Fluxar::IMediaObserver::MediaParam)

// Registers "Param", "TalkParam" and "MediaParam"; safe to call repeatedly.
void RegisterFluxarMetaTypes();
