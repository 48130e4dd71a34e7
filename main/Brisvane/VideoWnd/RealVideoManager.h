#pragma once

#include "CommonModule/CircleDisplayConfig.h"
#include "VideoWnd/VideoManager.h"

#include <memory>

class DataFormatTrans;

Q_DECLARE_METATYPE(CircleDisplayConfig_t *)

// The live page of the video tour (module 10): its panes are opened by the tour engine, not by
// page calls. It asks the page for the tour configuration, parses it, and offers the way from the
// tour to the record view. The tour manager and the plan bar arrive with the tour work.
class RealVideoManager : public VideoManager
{
    Q_OBJECT
public:
    RealVideoManager(QWidget *parent, CBrowser *page);
    ~RealVideoManager() override;

    // "CircleDisplayConfig": a new tour configuration (an unchanged one is ignored). No reply.
    void RPCCallHandler(const QString &method, int id, bool async, const QJsonObject &params) override;
    // "CircleDisplayConfig": the tour configuration of the live page.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<RealVideoManager> &slot);
    void ShowPlanBar();
    void StopCircleDisplay();
    void SetTokens(const QString &token, const QString &zylToken) { VideoManager::SetTokens(token, zylToken); }
    void SetTitleStrings(const QString &token, const QString &zylToken) { SetTokens(token, zylToken); }
    void SetContextMenuPolicy();
    void DisconnectPaneSignals();
    // Asks the page for the tour configuration; it arrives as the call "CircleDisplayConfig".
    void GetCircleDisplayConfig();

    QRectF GetVideoAreaRect(bool withBars) override;
    void UpdateLayout(bool withBars) override;

    // The configuration parsed from the last call; owned by the page.
    CircleDisplayConfig_t *CircleDisplayConfig() const { return m_pConfig.get(); }
    // Standard layout used for a tour of windowCount windows.
    int LayoutForWindows(int windowCount) const;

public slots:
    // Opens the page's tour configuration route.
    void onJumpToMissonConfig();

signals:
    void sgnCircleConverToRecord();
    void sgnCircleConfigDataUpdate(CircleDisplayConfig_t *config);

private:
    DataFormatTrans *m_pDataFormatTrans = nullptr;
    QString m_strLastConfig;
    std::unique_ptr<CircleDisplayConfig_t> m_pConfig;
    int m_layoutTable[kMaxPanes] = {};
};
