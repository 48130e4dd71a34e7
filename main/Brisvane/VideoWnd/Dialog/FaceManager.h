#pragma once

#include "VideoWnd/VideoManager.h"

// The face-comparison view (module 4): a video view that also relays the page's snapshot and
// match dialogs. The two dialogs and their pages arrive with the face-comparison work.
class FaceManager : public VideoManager
{
    Q_OBJECT
public:
    FaceManager(QWidget *parent, CBrowser *page, int module);
    ~FaceManager() override;

public slots:
    void OnFaceManagerRPCCallHandler(QJsonObject &params, QString &method);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
