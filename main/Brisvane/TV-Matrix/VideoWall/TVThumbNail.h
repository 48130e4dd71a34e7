#pragma once

#include "TV-Matrix/Composition/CompositionRecords.h"

#include "KeltoLogic/KeltoLogicTypes.h"
#include "vbl/DMutex.h"

#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>

class PixmapButtonEx;
class QLabel;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

namespace VogGUI {
class VogSwitchButton;
} // namespace VogGUI

// One TV wall as a card of the video-wall page's strip: the wall's screens drawn small, its name,
// an enable switch, and buttons that open the wall in the composition dialog or delete it. A click
// on the drawn screens selects the wall. Every change goes to the wall module; its answers reach the
// page, which updates the card.
class TVThumbNail : public QWidget
{
    Q_OBJECT
public:
    explicit TVThumbNail(QWidget *parent = nullptr);
    ~TVThumbNail() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);
    void InitWall(std::int64_t deviceId, int wallId, bool enabled);
    // Follows the wall module's answer: the switch without a request of its own, and the screen area
    // that takes the click. Another wall's ids change nothing.
    void SetWallEnable(std::int64_t deviceId, int wallId, bool enabled);

    bool IsSelected() const;
    void SetSelected(bool selected);
    QString GetWallName() const;
    void SetWallName(const QString &name);
    bool IsWallEnabled() const;
    void UpdateScreenSplit();

    std::int64_t GetDeviceId() const { return m_nDeviceId; }
    int GetWallId() const { return m_nWallId; }

    // The wall as the composition dialog edits it. False, leaving the record as it was, when the
    // organisation module does not know the device.
    static bool BuildTVWallInfo(std::int64_t deviceId, const KeltoLogic::VideoWallSingleWall_t &wall,
        KeltoLogic::IOrganizationLogic *organization, TVWallInfo &info);
    // The outlines of the wall's physical screens in an area of that size; none for a wall that has
    // nothing to draw (no screens, zero-sized units, inverted cells).
    static QVector<QRect> ScreenOutlines(const KeltoLogic::VideoWallSingleWall_t &wall, int width, int height);

signals:
    void SignalTVWallShow(int64_t iDevID, int iLayoutID, QString strVideoWallName);

public slots:
    void OnBtnClicked();
    void OnToolBtnClicked(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetupUi();
    void DrawScreenSplit();
    // Opens the composition dialog on the wall, modally.
    void EditWall(std::int64_t deviceId, const KeltoLogic::VideoWallSingleWall_t &wall);
    // The wall's record, or an empty one when the module does not know it.
    KeltoLogic::VideoWallSingleWall_t FetchWall() const;
    void ShowName(const QString &name);

    QLabel *m_screenSplit = nullptr;
    QLabel *m_tvwallName = nullptr;
    VogGUI::VogSwitchButton *m_tvwallEnable = nullptr;
    PixmapButtonEx *m_modify = nullptr;
    PixmapButtonEx *m_deleteTv = nullptr;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    std::int64_t m_nDeviceId = 0;
    int m_nWallId = 0;
    bool m_bSelected = false;
    vbl::DMutex m_mutex;
    QString m_strWallName;
    bool m_bConnected = false;
};
