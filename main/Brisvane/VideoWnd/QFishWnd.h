#pragma once

#include <QHash>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// The fish-eye panel of the shop-inspection screen: a collapsible title row, three mount tabs
// (ceiling, wall, floor) and per mount a grid of show-mode buttons. It reports the user's choice
// and follows the mount and show mode of the active pane of the view it serves.
class QFishWnd : public QWidget
{
    Q_OBJECT
public:
    explicit QFishWnd(QWidget *parent = nullptr);
    ~QFishWnd() override;

    bool IsExpanded() const { return m_bExpanded; }
    int CurrentMount() const { return m_nCurMount; }

signals:
    void sgnShow(bool bExpanded);
    void sgnFishEyeModelChanged(bool bOpen, int nMountMode, int nShowMode);

public slots:
    void OnSetCurWndFishModel(int nMuntMode, int nShowMode);
    void OnCeilBtnPressed();
    void OnWallBtnPressed();
    void OnFloorBtnPressed();
    void OnShowModeBtnPressed();
    void OnShow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum TabLook
    {
        LookUnselected,
        LookSelected,
        LookSelectedActive
    };

    void BuildForm();
    QWidget *BuildModePage(int mount, const QString &pageName, const QString &layoutName, const QString &gridName);
    void PressMountTab(int mount);
    void SetTabLook(int mount, TabLook look);
    void SetPagesEnabled(bool enabled);
    QPushButton *MountTab(int mount) const;

    QWidget *m_pWidgetTitle = nullptr;
    QLabel *m_pLabelTitle = nullptr;
    QCheckBox *m_pChkShow = nullptr;
    QWidget *m_pWidgetMountMode = nullptr;
    QWidget *m_pWidgetShowMode = nullptr;
    QPushButton *m_pRbCeil = nullptr;
    QPushButton *m_pRbWall = nullptr;
    QPushButton *m_pRbFloor = nullptr;
    QStackedWidget *m_pStackedWidget = nullptr;
    QButtonGroup *m_pModeGroups[3] = { nullptr, nullptr, nullptr };
    QHash<QAbstractButton *, int> m_modeCodes;

    bool m_bExpanded = false;
    int m_nCurMount = 0;
};
