#pragma once

#include <KeltoLogic/KeltoLogicTypes.h>
#include <VogGUI/VogDialog.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QRect>
#include <QString>

#include <cstdint>

class QCheckBox;
class QPushButton;
class VideoWallScreenSwitch;
namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// Lets the user pick physical screens of one wall and switch them on or off on the decoder. Each
// screen of the wall shows as a tile per grid cell it covers; "All" picks the whole wall.
class VideoWallScreenSwitchDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    VideoWallScreenSwitchDlg(std::int64_t deviceId, int wallId, QWidget *parent = nullptr);
    ~VideoWallScreenSwitchDlg() override;

    // Reads the wall from the wall module and lays out its tiles; clears the selection. The
    // modules stay the caller's.
    void Init(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *orgLogic);

    // The grid the wall's screens cover: first column and row, and the column and row counts
    // (x, y, width, height). Screens with inverted cells, units of zero or cells outside 0..9999
    // are left out; a wall with no other screens gives an empty rectangle.
    static QRect GetGridBounds(const KeltoLogic::VideoWallSingleWall_t &wall);

    // Where each tile of the wall goes in a tile area of that size: a tile per grid cell of each
    // screen, numbered row by row within its screen, in the order of the wall's screens; at most
    // 4096 tiles.
    struct TilePlace
    {
        QString screenId;
        int number = 0;
        QRect rect;
    };
    static QList<TilePlace> LayoutTiles(const KeltoLogic::VideoWallSingleWall_t &wall, const QSize &area);

    // The selected tiles as (screen id, tile number), in the order they were picked.
    QList<QPair<QString, int>> Selection() const { return m_selection; }
    // The tiles of one screen, in number order.
    QList<VideoWallScreenSwitch *> Tiles(const QString &screenId) const { return m_tiles.value(screenId); }

public slots:
    void OnEnablePower(bool bEnable);
    void OnCheckAll();
    void OnBtnCloseSelected();
    void OnBtnOpenSelected();

private:
    void BuildForm();
    void ClearTiles();
    void SwitchSelected(bool on);

    std::int64_t m_deviceId = -1;
    int m_wallId = -1;
    KeltoLogic::IVideoWallLogic *m_wallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_orgLogic = nullptr;
    KeltoLogic::VideoWallSingleWall_t m_wall;
    QMap<QString, QList<VideoWallScreenSwitch *>> m_tiles;
    QList<QPair<QString, int>> m_selection;

    QWidget *m_tileArea = nullptr;
    QCheckBox *m_checkAll = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_openButton = nullptr;
};
