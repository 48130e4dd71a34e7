#pragma once

#include <string>

namespace KeltoLogic {

// A device as the organisation module knows it at the moment it is handed out: a copy that does
// not change. The holder releases it (Release) when done; the one an event (1038) carries is
// valid during that callback only and is not released by the observer.
class IDevice
{
public:
    virtual int GetType() const = 0; // the organisation's device type
    virtual std::string GetName() const = 0;
    virtual std::string GetAddress() const = 0;
    virtual int GetPort() const = 0;
    virtual std::string GetUserName() const = 0;
    virtual std::string GetPassword() const = 0;
    virtual bool IsOnline() const = 0;
    // Channels of a kind (ChannelKind): video inputs, decoder outputs, alarm inputs and outputs, doors.
    virtual int GetChannelCount(int nKind) const = 0;
    // Whether the video input of that number (from 0) has a picture.
    virtual bool IsChannelPresent(int nChannel) const = 0;
    virtual std::string GetSerialNumber() const = 0;
    virtual std::string GetModel() const = 0;
    virtual bool GetFeatureFlag() const = 0;
    virtual void Release() = 0;

protected:
    virtual ~IDevice() = default;
};

} // namespace KeltoLogic
