#pragma once

#include <string>

// A channel dropped on the wall in the page ("BindVideotoVideoWall"): which stream to bind to the
// selected wall window. Texts are 8-bit (UTF-8), as the wall logic takes them.
struct VideoWallBindRequest
{
    std::string channelName;
    std::string deviceId;
    std::string zylToken;
    std::string streamMode = "encrypt";
    std::string spareText; // a spare text of the session's user record
    std::string userName;
    std::string extraText;
    int channelId = 0;
    int mode = 1;
    int online = 0;
};
