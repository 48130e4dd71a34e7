/*
 * Describes the machine by hardware address, Windows version name and bitness. The public queries
 * fetch raw facts from Qt or the platform layer; PickMacAddress and OsVersionNameForCode turn them
 * into the reported texts and depend on their arguments alone, so they can be run with made-up
 * input.
 */
#include "CommonModule/MachineIdentity.h"

#include "platform/Platform.h"

#include <QNetworkInterface>
#include <QRegularExpression>

bool MachineIdentity::GetMacAddress(QString &address, bool withColons)
{
    QList<Interface> interfaces;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &entry : all) {
        Interface item;
        item.hardwareAddress = entry.hardwareAddress();
        // Either sign is enough: the interface's flag or its type.
        item.isLoopback
            = entry.flags().testFlag(QNetworkInterface::IsLoopBack) || entry.type() == QNetworkInterface::Loopback;
        interfaces << item;
    }
    return PickMacAddress(interfaces, address, withColons);
}

bool MachineIdentity::PickMacAddress(const QList<Interface> &interfaces, QString &address, bool withColons)
{
    // Matches any hex digit but 0, so "00:00:00:00:00:00" is passed over while "00:00:00:00:00:01"
    // counts as real.
    static const QRegularExpression nonZero(QStringLiteral("[1-9A-Fa-f]"));
    for (const Interface &item : interfaces) {
        if (item.isLoopback || item.hardwareAddress.isEmpty() || !item.hardwareAddress.contains(nonZero))
            continue;
        // For example "0a:1b:2c:3d:4e:5f" becomes "0A:1B:2C:3D:4E:5F", or "0A1B2C3D4E5F" without
        // colons.
        address = item.hardwareAddress.toUpper();
        if (!withColons)
            address.remove(QLatin1Char(':'));
        return true;
    }
    // The address is overwritten on failure too, so the caller gets a text of the usual length and
    // only the return value tells the difference.
    address = withColons ? QStringLiteral("00:00:00:00:00:00") : QStringLiteral("000000000000");
    return false;
}

QString MachineIdentity::GetOsVersionName() { return OsVersionNameForCode(platform::WindowsVersionCode()); }

QString MachineIdentity::OsVersionNameForCode(int code)
{
    // Codes are compared whole, not as bit masks: 0x00c0 gives "WV_WINDOWS10" although it shares
    // bits with the 0x00f0 of "WV_NT_based".
    switch (code) {
    case 0x0001:
        return QStringLiteral("WV_32s");
    case 0x0002:
        return QStringLiteral("WV_95");
    case 0x0003:
        return QStringLiteral("WV_98");
    case 0x0004:
        return QStringLiteral("WV_Me");
    case 0x000f:
        return QStringLiteral("WV_DOS_based");
    case 0x0010:
        return QStringLiteral("WV_NT");
    case 0x0020:
        return QStringLiteral("WV_2000");
    case 0x0030:
        return QStringLiteral("WV_XP");
    case 0x0040:
        return QStringLiteral("WV_2003");
    case 0x0080:
        return QStringLiteral("WV_VISTA");
    case 0x0090:
        return QStringLiteral("WV_WINDOWS7");
    case 0x00a0:
        return QStringLiteral("WV_WINDOWS8");
    case 0x00b0:
        return QStringLiteral("WV_WINDOWS8_1");
    case 0x00c0:
        return QStringLiteral("WV_WINDOWS10");
    case 0x00f0:
        return QStringLiteral("WV_NT_based");
    case 0x0100:
        return QStringLiteral("WV_CE");
    case 0x0200:
        return QStringLiteral("WV_CENET");
    case 0x0300:
        return QStringLiteral("WV_CE_5");
    case 0x0400:
        return QStringLiteral("WV_CE_6");
    case 0x0f00:
        return QStringLiteral("WV_CE_based");
    default:
        return QStringLiteral("WV_None");
    }
}

bool MachineIdentity::IsOs64Bit() { return platform::Is64BitOperatingSystem(); }
