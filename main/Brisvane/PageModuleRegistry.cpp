/*
 * Gives the page router each module's calls by handing the module class's static
 * RegisterPageCalls() the router and the matching slot. No module object is used here directly;
 * only the slots are passed on. The calls run in the order written.
 */
#include "PageModuleRegistry.h"

#include "Browser/PageRouter.h"
#include "PublicManager/CPublicManager.h"
#include "TV-Matrix/DecodeDevWidget.h"
#include "TV-Matrix/VideoWall/VideoWallWidget.h"
#include "UICommonModule/RemoteDoorPreview/CRemoteDoorPreviewWnd.h"
#include "VideoInspectShop/CVideoInspectShopManager.h"
#include "VideoWnd/Dialog/FaceManager.h"
#include "VideoWnd/Dialog/LogisticsInfoTracingManager.h"
#include "VideoWnd/Dialog/QCarDetailInfoDlg.h"
#include "VideoWnd/Kessor/CKessorManager.h"
#include "VideoWnd/RealVideoManager.h"
#include "VideoWnd/RecordManager.h"

void PageModuleRegistry::RegisterPageCalls(PageRouter &router)
{
    CVideoInspectShopManager::RegisterPageCalls(router, inspectShop);
    RecordManager::RegisterPageCalls(router, record);
    RealVideoManager::RegisterPageCalls(router, realVideo);
    FaceManager::RegisterPageCalls(router, face);
    CKessorManager::RegisterPageCalls(router, kessor);
    // The same class is registered twice, so the PageModule value is what tells the two apart and
    // has to stay paired with its own slot.
    LogisticsInfoTracingManager::RegisterPageCalls(router, PageModule::LogisticsTrace, logisticsTrace);
    LogisticsInfoTracingManager::RegisterPageCalls(router, PageModule::VideoTrace, videoTrace);
    CRemoteDoorPreviewWnd::RegisterPageCalls(router, doorPreview);
    // This registration also takes the host pointer, which is null unless the owner has set it.
    VideoWallWidget::RegisterPageCalls(router, videoWall, host);
    DecodeDevWidget::RegisterPageCalls(router, decoder);
    QCarDetailInfoDlg::RegisterPageCalls(router, carDetail);
    CPublicManager::RegisterPageCalls(router, publicManager);
}
