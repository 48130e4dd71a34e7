/*
 * Process-wide text settings behind a single mutex. Each setter and getter locks it for one
 * access, so threads may call them freely, but two calls in a row are not atomic together.
 */
#include "VogGUI/VogGlobal.h"

#include <QMutex>

namespace VogGUI {

namespace {
struct Globals
{
    QMutex mutex;
    QString program;
    QString language;
    QString skin;
};
Globals &G()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation.
    static Globals g;
    return g;
}
} // namespace

void SetProgramType(const QString &program)
{
    QMutexLocker lock(&G().mutex);
    G().program = program;
}

QString GetProgramType()
{
    QMutexLocker lock(&G().mutex);
    return G().program;
}

void SetLanguage(const QString &language)
{
    QMutexLocker lock(&G().mutex);
    G().language = language;
}

QString GetLanguage()
{
    QMutexLocker lock(&G().mutex);
    return G().language;
}

void SetSkinVersion(const QString &skin)
{
    QMutexLocker lock(&G().mutex);
    G().skin = skin;
}

QString GetSkinVersion()
{
    QMutexLocker lock(&G().mutex);
    return G().skin;
}

} // namespace VogGUI
