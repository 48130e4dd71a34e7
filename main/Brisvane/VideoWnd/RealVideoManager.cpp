#include "VideoWnd/RealVideoManager.h"

#include "Browser/ModuleSlot.h"
#include "Browser/PageRouter.h"

#include "Browser/CBrowser.h"
#include "Browser/RpcEnvelope.h"
#include "CommonModule/CircleDisplayConfig.h"
#include "CommonModule/DataFormatTrans.h"
#include "vbl/DPrintLog.h"

#include <QJsonDocument>

namespace {
// Space below the panes: the 40-pixel tool bar and the 100-pixel plan bar.
constexpr int kBarsHeight = 140;
} // namespace

RealVideoManager::RealVideoManager(QWidget *parent, CBrowser *page)
    : VideoManager(parent, page, 10)
{
    qRegisterMetaType<CircleDisplayConfig_t *>("CircleDisplayConfig_t*");
    m_pDataFormatTrans = new DataFormatTrans();
    m_pDataFormatTrans->setParent(this);

    // Window count -> standard layout: 1 | 2-4 | 5-6 | 7-8 | 9 | 10-13 | 14-16 | 17-20 | 21-25 |
    // 26-36 | 37-49 | 50-64.
    const int upper[] = { 1, 4, 6, 8, 9, 13, 16, 20, 25, 36, 49, 64 };
    int layout = 0;
    for (int windows = 1; windows <= kMaxPanes; ++windows) {
        while (windows > upper[layout])
            ++layout;
        m_layoutTable[windows - 1] = layout;
    }
    UpdateLayout(true);
}

RealVideoManager::~RealVideoManager() = default;

int RealVideoManager::LayoutForWindows(int windowCount) const
{
    if (windowCount < 1 || windowCount > kMaxPanes)
        return -1;
    return m_layoutTable[windowCount - 1];
}

void RealVideoManager::RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params)
{
    Q_UNUSED(id);
    Q_UNUSED(async);
    const QString text = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
    // A repeated configuration leaves a running tour untouched.
    if (text == m_strLastConfig)
        return;
    VBL_PROGRESS("CircleDisplayConfig data has change");
    m_strLastConfig = text;
    StopCircleDisplay();
    m_pConfig = m_pDataFormatTrans->ParseCircleDisplayConfig(params);
    if (method != "CircleDisplayConfig")
        return;
    emit sgnCircleConfigDataUpdate(m_pConfig.get());
}

void RealVideoManager::ShowPlanBar()
{
    // The plan bar and the no-plan tips arrive with the tour work.
    GetCircleDisplayConfig();
    show();
}

void RealVideoManager::GetCircleDisplayConfig()
{
    if (!m_reply.View()) {
        VBL_FAILURE("m_pBrowser is NULL");
        return;
    }
    m_reply.Notify("GetCircleDisplayConfig");
}

void RealVideoManager::onJumpToMissonConfig()
{
    if (!m_reply.View()) {
        VBL_FAILURE("m_pBrowser is NULL");
        return;
    }
    const QJsonObject params { { "menuPath", "/basic/#/client/wheelPatrolConfig" } };
    m_reply.Notify("MenuClicked", params);
}

void RealVideoManager::StopCircleDisplay()
{
    // No tour runs before the tour engine exists.
}

void RealVideoManager::SetContextMenuPolicy()
{
    // Applies to the pane widgets, which arrive with the live-view work.
}

void RealVideoManager::DisconnectPaneSignals()
{
    // Applies to the pane widgets, which arrive with the live-view work.
}

QRectF RealVideoManager::GetVideoAreaRect(bool withBars)
{
    QRect area = rect();
    if (withBars)
        area.setHeight(area.height() - kBarsHeight);
    return QRectF(area.adjusted(1, 1, -1, -2));
}

void RealVideoManager::UpdateLayout(bool withBars) { LayoutPlayWnds(GetVideoAreaRect(withBars), -1); }

void RealVideoManager::RegisterPageCalls(PageRouter &router, ModuleSlot<RealVideoManager> &slot)
{
    router.Add(QStringLiteral("CircleDisplayConfig"), [&slot](const PageCall::Call &call) {
        RealVideoManager *view = slot.Get();
        view->RPCCallHandler(call.method, call.id, call.async, call.params.toObject());
        view->SetMenuModule(1);
    });
    RegisterDisconnectCall(router, PageModule::Playback, [&slot](const QString &deviceId, int channel) {
        if (VideoManager *view = slot.Find())
            view->OnDeviceDisconnected(deviceId, channel);
    });
}
