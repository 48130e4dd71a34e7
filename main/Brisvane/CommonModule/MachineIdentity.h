#pragma once

#include <QList>
#include <QString>

// What the client tells the platform about the machine it runs on: its network hardware
// address, the name of its Windows version and its bitness. The login line of the usage
// report and the page's identity query both report these.
class MachineIdentity
{
public:
    // One network interface as the system lists it.
    struct Interface
    {
        QString hardwareAddress; // hex pairs joined by ':' as the system formats them, or empty
        bool isLoopback = false;
    };

    // The hardware address of the first interface that has a real one, as six colon-separated
    // upper-case hex pairs ("AA:BB:CC:DD:EE:FF") or without the colons; "00:00:00:00:00:00" (or
    // "000000000000") and false when none has one.
    static bool GetMacAddress(QString &address, bool withColons);
    // The same choice over a given list of interfaces, in the order given. Loopback interfaces
    // and all-zero addresses are passed over: Linux lists its loopback first with a zero
    // address, which would make every machine look alike.
    static bool PickMacAddress(const QList<Interface> &interfaces, QString &address, bool withColons);

    // The Windows version's name in the platform's vocabulary ("WV_WINDOWS10"); "WV_None" on
    // other systems.
    static QString GetOsVersionName();
    // The name of a QSysInfo Windows version code; "WV_None" for a code it does not know.
    static QString OsVersionNameForCode(int code);

    // Whether the operating system is 64-bit, whatever the client's own bitness. Asked anew on
    // every call.
    static bool IsOs64Bit();
};
