#pragma once

#include <string>

// A channel dropped on the wall in the page ("BindVideotoVideoWall"): which stream to bind to the
// selected wall window, and the account the decoder fetches it with. Texts are 8-bit (UTF-8), as
// the wall logic takes them. The password lives in memory only: it is never logged or written.
struct VideoWallBindRequest
{
    std::string channelName;
    std::string deviceId;
    std::string zylToken;
    std::string streamMode = "encrypt";
    std::string userName;
    std::string password; // the session's password, after the user name
    std::string extraText;
    int channelId = 0;
    int mode = 1;
    int online = 0;
};
