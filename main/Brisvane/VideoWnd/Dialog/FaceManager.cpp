#include "VideoWnd/Dialog/FaceManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"
#include "CommonModule/SkinStyleSheet.h"
#include "vbl/DPrintLog.h"

FaceManager::FaceManager(QWidget *parent, CBrowser *page, int module)
    : VideoManager(parent, page, module)
{
    SetModuleType(4);
    SetViewName("faceCompare");
    connect(this, &VideoManager::sgnFacePicInfo, this, &FaceManager::OnFaceManagerRPCCallHandler);
    setObjectName("FaceManager");
    const QString styleSheet = SkinStyleSheet::Read(objectName());
    if (!styleSheet.isEmpty())
        setStyleSheet(styleSheet);
}

FaceManager::~FaceManager() = default;

void FaceManager::OnFaceManagerRPCCallHandler(const QJsonObject &params, const QString &method)
{
    Q_UNUSED(params);
    VBL_WARNING("%s not served: face dialogs not available yet", method.toUtf8().constData());
}

bool FaceManager::eventFilter(QObject *watched, QEvent *event) { return VideoManager::eventFilter(watched, event); }

void FaceManager::RegisterPageCalls(PageRouter &router, ModuleSlot<FaceManager> &slot)
{
    RegisterVideoCalls(
        router, PageModule::Face, [&slot]() -> VideoManager * { return slot.Get(); }, 4);
    RegisterDisconnectCall(router, PageModule::Face, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
    router.Add(
        { "DecodePic", "OpenSnapDialog", "PutSnapList", "SetSnapDialogSize" }, [&slot](const PageCall::Call &call) {
            slot.Get()->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        });
}
