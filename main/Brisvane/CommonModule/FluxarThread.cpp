/*
 * Reads the media library's settings from the local configuration, hands them to the library on a
 * worker thread and then signals that it is ready.
 */
#include "FluxarThread.h"

#include "CommonModule/LocalConfig.h"
#include "Fluxar/IFluxar.h"
#include "vbl/DPrintLog.h"

FluxarThread::FluxarThread(QObject *parent)
    : QThread(parent)
{
}

FluxarThread::~FluxarThread()
{
    // run() starts no event loop, so it is wait() that holds destruction back until the set-up has
    // returned.
    quit();
    wait();
}

void FluxarThread::run()
{
    const LocalConfig *config = LocalConfig::Instance();
    const ZylOpenAddress address = config->GetZylOpenAddress();
    // Named copies keep the constData() pointers below valid during the library calls.
    const QByteArray host = address.host.toLocal8Bit();
    const bool logFlag = config->GetLogFlag();
    const QByteArray deviceMap = config->GetDeviceMap().toLocal8Bit();
    const QByteArray audioDevice = config->GetAudioDevice().toLocal8Bit();

    VBL_PROGRESS("init media library, open-API %s:%d, log %d", host.constData(), address.port, int(logFlag));
    Fluxar::IFluxar *library = Fluxar::IFluxar::GetInstance();
    library->SetDeviceMap(deviceMap.constData());
    library->SetAudioDevice(audioDevice.constData());
    library->InitApi(host.constData(), address.port, "", logFlag);
    VBL_PROGRESS("media library ready");

    emit sgnInitFluxarFinshed(true);
}
