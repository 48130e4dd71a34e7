#include "VideoWnd/Dialog/FaceManager.h"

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

void FaceManager::OnFaceManagerRPCCallHandler(QJsonObject &params, QString &method)
{
    Q_UNUSED(params);
    VBL_WARNING("%s not served: face dialogs not available", method.toUtf8().constData());
}

bool FaceManager::eventFilter(QObject *watched, QEvent *event) { return VideoManager::eventFilter(watched, event); }
