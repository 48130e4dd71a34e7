#pragma once

#include <string>

namespace KeltoLogic {

// One channel of a device as the device object knows it; the holder releases it.
class IChannel
{
public:
    virtual int GetKind() const = 0; // ChannelKind
    virtual int GetNumber() const = 0; // from 0, per kind
    // Whether it is one of a decoder's own inputs (a source plugged into the decoder) rather than
    // a channel reached over the network.
    virtual bool IsLocalInput() const = 0;
    virtual void Release() = 0;

protected:
    virtual ~IChannel() = default;
};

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
    // The channel of that kind and number, for the caller to Release; null when the device has none.
    virtual IChannel *GetChannel(int nKind, int nNumber) const = 0;
    virtual void Release() = 0;

protected:
    virtual ~IDevice() = default;
};

} // namespace KeltoLogic

namespace KeltoLogic {

// The device object of a camera (type 1) is also one of these.
class IDeviceIPC : public IDevice
{
public:
    // The video streams the camera encodes: its main stream and its assist streams.
    virtual int GetStreamCount() const = 0;
};

} // namespace KeltoLogic
