#pragma once

#include "TV-Matrix/Composition/CompositionRecords.h"

#include "KeltoLogic/KeltoLogicTypes.h"
#include "VogGUI/VogLineEdit.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QWidgetNormalWnd;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// The composition canvas: a grid of 120 x 96 pixel units on which the user lays out the screens
// of one TV wall, selects, moves, resizes, renames and deletes them, fuses blocks of them into one
// picture, binds each to an output of one decoder, and saves the wall to the wall module.
//
// Each screen is a child cell holding its own record; fused screens are records the canvas
// paints. Screens and fused screens take their ids from one counter, so an id names one thing.
// Refusals are the kit's information boxes; a placement, move or resize that would collide or
// outgrow 4000 x 3000 is dropped or undone silently.
class QtMatrixWidgetCompostition : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        StateIdle = 0,
        StatePlacing = 1,
        StateDragging = 2,
        StateBand = 4
    };

    explicit QtMatrixWidgetCompostition(QWidget *parent = nullptr);
    ~QtMatrixWidgetCompostition() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);
    // Prepares rows x columns templates that the next left press places.
    void CreateLayout(int rows, int columns);
    void Fuse();
    void Unfuse();
    void ClearAll();
    bool HasOverlap() const;
    bool HasScreens() const { return !m_mapCells.isEmpty(); }
    // The physical pictures: cells and fused screens, less the fused screens' members.
    int ScreenCount() const;
    bool FusedMembersBound() const;
    void SetBindStep(bool binding);
    void AddUsedBigScreen(const QStringList &deviceIds) { m_listUsedBigScreens = deviceIds; }
    // Whether the decoder shows each screen's number on the screen itself.
    void ShowScreenId(bool show);
    // Sends the composed wall to the wall module, as a new wall or the edited one; false (with the
    // reason said) when nothing was sent.
    bool Save(const QString &name, bool reserved, bool useNow);
    // The wall record Save sends, and its decoder; false (reason said) for a screen name refused.
    bool BuildWallRecord(const QString &name, bool useNow, KeltoLogic::VideoWallSingleWall_t *wall, qint64 *device);

    // Loads a stored wall for editing.
    void SetTVWallInfo(const TVWallInfo &info, int wallId);
    // Reads the wall out, as fractions of the canvas's current size.
    void GetTVWallInfo(TVWallInfo &info);

    // What tests and the wizard's steps read.
    QWidgetNormalWnd *Cell(int id) const { return m_mapCells.value(id); }
    QList<int> CellIds() const { return m_mapCells.keys(); }
    const QMap<int, QTCONNECTWND_INFO> &FusedScreens() const { return m_mapFused; }
    int State() const { return m_nState; }
    bool IsEditMode() const { return m_bEditMode; }
    int TemplateCount() const { return m_listTemplates.size(); }
    VogGUI::VogLineEdit *RenameEditor() const { return m_pRenameEdit; }

signals:
    void sgnPointPosNeedToShow(QPoint pointShow);
    void sgnScreenInfoChanged();

public slots:
    void OnHandleWnd(int handletype, int nWndId, QPoint qpos, int buttonType, bool bCtrlPressed);
    void OnMoveWnd(int nType, int nWndId, QPoint point, bool bCtrlPressed);
    void OnRightMenuAction(int nType, int nWndID);
    void OnBindDevice(int nWinId, QString strDevice, QString strChannel, long device, long channel);
    void OnShowCoalitionTitleTip(int coalitionID);
    void OnFinishRename();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Ids: one counter for screens and fused screens, one for the fused screens' default names.
    static int TakeNext(int &counter);
    void RaiseCounter(int id);
    void Say(const QString &text) const;

    // Cells.
    QWidgetNormalWnd *CreateCell(const QTSCREENTSHOW_INFO &info);
    // Moves a cell and keeps its record's rectangle with it (also while the canvas is hidden).
    static void PlaceCell(QWidgetNormalWnd *cell, const QRect &rect);
    QTSCREENTSHOW_INFO *Info(int id) const;
    QList<int> SelectedIds() const;
    void SelectOnly(int id);
    void SelectFusedMembers(int fusedId, bool selected);
    void SetCellSelected(int id, bool selected);
    void MoveCells(const QList<int> &ids, const QPoint &offset);
    void SnapCells(const QList<int> &ids);
    // Whether the cells collide with a cell outside them or a fused screen that is not theirs, or
    // a fused screen of theirs covers a cell outside them.
    bool Collides(const QList<int> &ids) const;
    // Grows the canvas for the rectangle; false when it would have to reach 4000 x 3000 (the canvas
    // is then left as it was).
    bool GrowFor(const QRect &rect, bool limited);
    void ShowCorners(const QRect &rect);
    void UpdateFusedRects(const QList<int> &ids);
    QRect BoundsOf(const QList<int> &ids) const;

    // Placing templates.
    QRect TemplateBounds(const QPoint &at) const;
    void PlaceTemplates(const QPoint &pressed);
    void DropTemplates();

    // Fused screens.
    // Why the selection cannot be fused (the count, an unselected or overlapping cell, the shape,
    // a gap), or an empty text when it can.
    QString FuseRefusal(const QList<int> &selected, const QList<QRect> &rects, const QRect &outer) const;
    // False (nothing made) when the rectangle holds no cell or more than 400.
    bool CreateFused(int id, const QRect &rect, const QString &name, bool fromStoredWall);
    void DissolveFused(int id);
    void TakeSnapshot();
    void RenumberFromSnapshot();
    void MergeMemberBinding(QTSCREENTSHOW_INFO *member, QTCONNECTWND_INFO *fused, QString *fixedDevice);

    // Renaming.
    void StartRename(const QRect &around, const QString &text, const QString &title);
    void BeginRename();
    void CloseRenameEditor();

    // Binding.
    void RefreshDevices();
    KeltoLogic::DeviceInfo_t DeviceRecord(qint64 id) const;
    QString DeviceModel(qint64 id) const;
    bool IsScreenCapable(qint64 id) const;
    void BindScreen(int id, const QString &deviceName, const QString &outputName, qint64 device, int output);
    void CancelBinding(int id);
    // The saved name check of one screen entry; false (reason said) when refused.
    bool CheckName(const QString &wallName, qint64 device) const;
    bool DiffersFromStored(qint64 device, const KeltoLogic::VideoWallSingleWall_t &wall) const;
    void RestoreBindings();

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    QMap<int, QWidgetNormalWnd *> m_mapCells;
    QMap<int, QTCONNECTWND_INFO> m_mapFused;
    int m_nIdCounter = -1;
    int m_nFusedCounter = -1;
    QList<QPair<int, QRect>> m_listSnapshot;
    QList<QTSCREENTSHOW_INFO> m_listTemplates;
    int m_nTemplateRows = 0;
    int m_nTemplateColumns = 0;
    int m_nState = StateIdle;
    QPoint m_ptLastPress;
    QPoint m_ptBandOrigin;
    QPoint m_ptHover;
    QRect m_rcBand;
    int m_nCellWidth;
    int m_nCellHeight;
    int m_nZoom = 1;
    QMap<qint64, KeltoLogic::DeviceInfo_t> m_mapDevices; // by the whole 64-bit id
    QStringList m_listUsedBigScreens;
    bool m_bEditMode = false;
    int m_nEditWallId = 0;
    bool m_bMoved = false;
    bool m_bBindStep = false;
    // The pressed cell, and where every cell was at the press, to move a refused drag back.
    int m_nPressedId = -1;
    QMap<int, QRect> m_mapPressGeometry;

    // The rename editor and what it names.
    QPointer<VogGUI::VogLineEdit> m_pRenameEdit;
    QRect m_rcRename;
    int m_nRenameScreen = -1; // an ordinary screen (or the one member of a fused screen)
    int m_nRenameFused = -1; // a fused screen
    QString m_strRenameOld; // the text the editor opened with
};
