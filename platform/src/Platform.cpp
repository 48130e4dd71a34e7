#include "platform/Platform.h"

#include <QSettings>
#include <QStandardPaths>
#include <sys/utsname.h>

namespace platform {

bool QueryNearestMonitor(MonitorSizes &sizes)
{
    // Before the application object exists Qt cannot be asked; X11 applies no scaling of its
    // own, so the logical and physical sizes agree. The scale factor Qt would use comes from
    // QT_SCALE_FACTOR when the user sets one.
    const QByteArray env = qgetenv("NIMBREL_SCREEN_SIZE"); // "WxH", used where no display is asked
    if (!env.isEmpty()) {
        const QList<QByteArray> parts = env.split('x');
        if (parts.size() == 2) {
            sizes.physicalWidth = parts[0].toInt();
            sizes.physicalHeight = parts[1].toInt();
            bool ok = false;
            const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
            const double factor = ok && scale > 0 ? scale : 1.0;
            sizes.logicalWidth = int(sizes.physicalWidth / factor);
            sizes.logicalHeight = int(sizes.physicalHeight / factor);
            return sizes.logicalWidth > 0;
        }
    }
    return false;
}

bool IsLargeScreen(const MonitorSizes &sizes)
{
    if (sizes.logicalWidth <= 0 || sizes.logicalHeight <= 0)
        return false;
    const double scale = double(sizes.physicalWidth) / double(sizes.logicalWidth);
    if (sizes.physicalWidth < scale * 1280.0 || sizes.physicalHeight < scale * 800.0)
        return false;
    return true;
}

void SetProcessDpiAware()
{
}

void PreloadCryptoProvider(bool)
{
}

bool Is64BitOperatingSystem()
{
    struct utsname info;
    if (uname(&info) != 0)
        return sizeof(void *) == 8;
    const QByteArray machine(info.machine);
    return machine.contains("64") || machine == "s390x";
}

static QSettings *UserStore(const QString &program)
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, program, program);
}

QVariant ReadUserValue(const QString &program, const QString &name)
{
    QScopedPointer<QSettings> store(UserStore(program));
    return store->value(name);
}

void WriteUserValue(const QString &program, const QString &name, const QVariant &value)
{
    QScopedPointer<QSettings> store(UserStore(program));
    store->setValue(name, value);
    store->sync();
}

bool GetObjectFilter::nativeEventFilter(const QByteArray &, void *, long *)
{
    return false;
}

QString LogFileName(const QTime &time)
{
    return QString::asprintf("log/%02d-%02d-%02d", time.hour(), time.minute(), time.second());
}

QString WebCacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

} // namespace platform
