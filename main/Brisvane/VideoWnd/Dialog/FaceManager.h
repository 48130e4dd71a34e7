#pragma once

#include "VideoWnd/VideoManager.h"

// The face-comparison view (module 4): a video view that also relays the page's snapshot and
// match dialogs. The two dialogs and their pages arrive with the face-comparison work.
class FaceManager : public VideoManager
{
    Q_OBJECT
public:
    // The video calls of face comparison (module 4) and its picture and snapshot calls.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<FaceManager> &slot);
    FaceManager(QWidget *parent, CBrowser *page, int module);
    ~FaceManager() override;

public slots:
    void OnFaceManagerRPCCallHandler(const QJsonObject &params, const QString &method);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
