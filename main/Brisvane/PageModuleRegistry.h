#pragma once

#include "Browser/ModuleSlot.h"

class CKessorManager;
class CPublicManager;
class CRemoteDoorPreviewWnd;
class CVideoInspectShopManager;
class DecodeDevWidget;
class FaceManager;
class LogisticsInfoTracingManager;
class PageHost;
class PageRouter;
class QCarDetailInfoDlg;
class RealVideoManager;
class RecordManager;
class VideoWallWidget;

// The module objects that take page calls, each in the slot that makes it when a call first
// needs it. The main window owns one; its slots refer to the window's own members.
struct PageModuleRegistry
{
    ModuleSlot<CVideoInspectShopManager> inspectShop;
    ModuleSlot<RecordManager> record;
    ModuleSlot<RealVideoManager> realVideo;
    ModuleSlot<FaceManager> face;
    ModuleSlot<CKessorManager> kessor;
    ModuleSlot<LogisticsInfoTracingManager> logisticsTrace;
    ModuleSlot<LogisticsInfoTracingManager> videoTrace;
    ModuleSlot<CRemoteDoorPreviewWnd> doorPreview;
    // The pages of the logic library exist while the library does; nothing makes them on demand.
    ModuleSlot<VideoWallWidget> videoWall;
    ModuleSlot<DecodeDevWidget> decoder;
    ModuleSlot<QCarDetailInfoDlg> carDetail;
    ModuleSlot<CPublicManager> publicManager;
    // The main window, for the calls that need it (none without).
    PageHost *host = nullptr;

    // Adds every module object's own page calls to the router. Inspection goes first: where a
    // method is also the window's ("CustomMessageToClient"), the module takes it before the window.
    void RegisterPageCalls(PageRouter &router);
};
