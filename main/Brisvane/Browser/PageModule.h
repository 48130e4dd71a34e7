#pragma once

// The "module" numbers by which the page routes its video and placement calls to a view.
enum class PageModule : int
{
    InspectShop = 0, // shop inspection (also a call with no usable number)
    Playback = 1,
    Face = 4, // face comparison
    VideoWall = 5,
    Decoder = 6,
    Kessor = 7, // point-of-sale linkage
    DoorStation = 9, // remote door preview
    LogisticsTrace = 12,
    VideoTrace = 15,
};
