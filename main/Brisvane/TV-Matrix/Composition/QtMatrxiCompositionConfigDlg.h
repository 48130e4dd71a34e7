#pragma once

#include "TV-Matrix/Composition/CompositionRecords.h"

#include "KeltoLogic/IKeltoLogic.h"
#include "VogGUI/VogDialog.h"

#include <QPixmap>
#include <QStringList>

class PixmapButtonEx;
class QFrame;
class QLabel;
class QTreeWidgetCtrlEx;
class QtMatrixCompositionBaseInfo;
class QtMatrixWndComposition;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace VogGUI {
class VogCheckBox;
class VogPushButton;
} // namespace VogGUI

// The wall wizard: step 1 names the TV wall, step 2 lays its screens out on the composition
// canvas and binds them to decoder outputs dragged from the organisation tree. "Finish" hands the
// wall to the canvas, which sends it to the wall module as a new or an edited wall; the dialog is
// accepted when it was sent. A decoder of type 7 without free window layout goes the direct way:
// one page with the name and the canvas, "Finish" at once.
//
// Mode 0 composes a new wall, mode 1 edits a stored one of the given decoder.
class QtMatrxiCompositionConfigDlg : public VogGUI::VogDialog, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    enum Mode
    {
        ModeNew = 0,
        ModeEdit = 1
    };

    explicit QtMatrxiCompositionConfigDlg(QWidget *parent = nullptr);
    QtMatrxiCompositionConfigDlg(QWidget *parent, qint64 deviceId, int mode);
    ~QtMatrxiCompositionConfigDlg() override;

    // Builds both steps; once, before exec.
    void Init(qint64 deviceId, bool edit, KeltoLogic::IVideoWallLogic *wallLogic,
        KeltoLogic::IOrganizationLogic *organization);
    void Init(qint64 deviceId, int mode, KeltoLogic::IVideoWallLogic *wallLogic,
        KeltoLogic::IOrganizationLogic *organization);
    // The names of the walls that exist: the new name must differ from them.
    void SetExistingNames(const QStringList &names);
    // Copies the record; unless the layout is kept, loads its screens under the wall id and its name.
    void SetTVWallInfo(const TVWallInfo &info, int wallId, bool keepLayout);
    void GetTVWallInfo(TVWallInfo &info);

    // Switches to step 1 or 2; false, changing nothing, when the checks before step 2 refuse.
    bool SwitchStep(int step);

    int CurrentStep() const { return m_nCurrentStep; }
    bool IsDirectMode() const { return m_bDirectMode; }
    qint64 DeviceId() const { return m_nDeviceId; }
    QtMatrixCompositionBaseInfo *NameStep() const { return m_pBaseInfo; }
    QtMatrixWndComposition *LayoutStep() const { return m_pWndComposition; }
    QTreeWidgetCtrlEx *TreeFrame() const { return m_pTreeFrame; }

    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void sgnScreenInfoChangeStep();
    void sgnBtnFinish();
    void sgnSendTVWallInfo(int deviceId, int spare);

public slots:
    void OnBtnClicked();
    void OnSendTVWallInfo(int deviceId, int spare);

protected slots:
    void OnCloseBtmClicked() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowDirectLayout();
    void OnFinish();
    // Asks before the configuration is thrown away; rejects on OK.
    void AskDiscard();
    // The step number frame (x 0 inactive, x 24 active) of a step picture.
    static QPixmap StepFrame(const QPixmap &strip, bool active);
    void PlaceTabs();
    void PlaceScreenIdButtons(int x, int y);

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    qint64 m_nDeviceId = 0;
    int m_nMode = ModeNew;
    int m_nSpare = 0;
    int m_nCurrentStep = 0;
    bool m_bDirectMode = false;
    TVWallInfo m_wallInfo;
    QPixmap m_pixStep1;
    QPixmap m_pixStep2;

    QLabel *m_pLabelStep1 = nullptr;
    QLabel *m_pLabelStep2 = nullptr;
    PixmapButtonEx *m_btnStep1 = nullptr;
    PixmapButtonEx *m_btnStep2 = nullptr;
    QFrame *m_pLine = nullptr;
    QFrame *m_pLine1 = nullptr;
    QtMatrixCompositionBaseInfo *m_pBaseInfo = nullptr;
    QtMatrixWndComposition *m_pWndComposition = nullptr;
    QTreeWidgetCtrlEx *m_pTreeFrame = nullptr;
    VogGUI::VogPushButton *m_btnCancel = nullptr;
    VogGUI::VogPushButton *m_btnNextStep = nullptr;
    VogGUI::VogPushButton *m_btnPreStep = nullptr;
    VogGUI::VogPushButton *m_btnScreenIdShow = nullptr;
    VogGUI::VogPushButton *m_btnHideScreenId = nullptr;
    VogGUI::VogPushButton *m_btnFinish = nullptr;
    VogGUI::VogCheckBox *m_pCheckUseNow = nullptr;
};
