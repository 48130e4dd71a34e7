#pragma once

#include <QWidget>

class PixmapButtonEx;
class QScrollArea;
class QtMatrixWidgetCompostition;
class TVWallInfo;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// Step 2 of the wall wizard: the composition canvas in a scroll area with the layout tool bar
// under it (presets of 1, 4, 9 and 16 screens, a grid of the user's size, clear all, fuse and
// unfuse). It checks the layout before the wizard binds, and reads and writes the wall's view
// size and scale around the canvas's own record.
class QtMatrixWndComposition : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxScreens = 80;
    // The room of the tool bar's row under the scroll area.
    static constexpr int kToolbarHeight = 45;

    QtMatrixWndComposition(QWidget *parent, qint64 deviceId);

    void Init(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);
    // False (after telling the user) for overlapping screens, more than 80 screens or none.
    bool CheckLayout();
    // False (after telling the user) while a member of a fused screen has no output.
    bool CheckFusedBound();
    bool Commit(const QString &name, bool singleWall, bool useNow);
    void SetBindStep(bool binding);
    void ShowScreenIds(bool show);
    void HideToolbar();
    void ShowToolbar();
    void LoadWall(const TVWallInfo &info, int wallId);
    void SaveWall(TVWallInfo &info);

    QtMatrixWidgetCompostition *Canvas() const { return m_pCanvas; }
    QScrollArea *ScrollArea() const { return m_ScrollArea; }
    qint64 DeviceId() const { return m_nDeviceId; }

signals:
    void sgnScreenInfoChangeEx();

public slots:
    void OnBtnClicked();
    void OnShowPointPos(QPoint point);
    void OnScreenInfoChangedEx();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    static void Say(const QString &text);
    QList<PixmapButtonEx *> ToolbarButtons() const;

    QtMatrixWidgetCompostition *m_pCanvas = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    qint64 m_nDeviceId;

    QScrollArea *m_ScrollArea;
    PixmapButtonEx *m_btnAdd1;
    PixmapButtonEx *m_btnAdd4;
    PixmapButtonEx *m_btnAdd9;
    PixmapButtonEx *m_btnAdd16;
    PixmapButtonEx *m_btnAddUserDefine;
    PixmapButtonEx *m_btnUnfuse;
    PixmapButtonEx *m_btnFuse;
    PixmapButtonEx *m_btnClearAll;
};
