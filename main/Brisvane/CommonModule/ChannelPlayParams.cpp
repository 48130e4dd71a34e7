#include "ChannelPlayParams.h"

ChannelPlayParams_t::ChannelPlayParams_t()
{
    // Registered on first use, before any value can be queued into a signal.
    static const int registered = qRegisterMetaType<ChannelPlayParams_t>("ChannelPlayParams");
    Q_UNUSED(registered);
}
