#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class TVThumbNail;

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// The video-wall page's strip of wall cards behind the button that adds a wall. It owns the
// cards, relays their selection, and answers the page's lookups by wall (device id and wall id,
// both must match) or by position in the order the cards were added.
class VideoWallThumbnailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoWallThumbnailWidget(QWidget *parent = nullptr);
    ~VideoWallThumbnailWidget() override;

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);

    void AddThumbnail(std::int64_t deviceId, int wallId, bool enabled);
    void RemoveThumbnail(std::int64_t deviceId, int wallId);
    void SetThumbnailEnable(std::int64_t deviceId, int wallId, bool enabled);
    bool HasThumbnail(std::int64_t deviceId, int wallId) const;

    // Outputs untouched when no card is selected.
    void GetSelectedWall(std::int64_t &deviceId, int &wallId) const;
    bool GetSelectedWallInfo(std::int64_t &deviceId, int &wallId, QString &name) const;
    bool GetEnabledWall(std::int64_t &deviceId, int &wallId, QString &name) const;
    bool IsWallSelected(std::int64_t deviceId, int wallId) const;
    bool IsSelectedWallEnabled() const;
    void SelectWall(std::int64_t deviceId, int wallId);
    void ClearSelection();
    // Appends the wall ids of that device's cards, in card order.
    void GetDeviceWallIds(std::int64_t deviceId, QList<int> &wallIds) const;
    void SetWallName(std::int64_t deviceId, int wallId, const QString &name);
    void UpdateThumbnail(std::int64_t deviceId, int wallId);

    bool GetWallAt(int index, std::int64_t &deviceId, int &wallId) const;
    bool IsSelectedAt(int index) const;
    bool IsEnabledAt(int index) const;
    void SelectAt(int index);
    QString WallNameAt(int index) const;
    int Count() const;

    // The card at that position; null past the end.
    TVThumbNail *ThumbnailAt(int index) const;
    QPushButton *AddButton() const { return m_btnAddVideoWall; }

signals:
    void SignalTVWallShow(int64_t iDevID, int iLayoutID, QString strVideoWallName);
    void SignalBtnAddVideoWallClicked();

public slots:
    void OnSeleceVideoWall(int64_t iDevID, int iLayoutID, QString strVideoWallName);

private:
    void SetupUi();
    void LoadStyle();
    TVThumbNail *Find(std::int64_t deviceId, int wallId) const;
    TVThumbNail *FirstSelected() const;

    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_row = nullptr;
    QPushButton *m_btnAddVideoWall = nullptr;
    QSpacerItem *m_trailingSpacer = nullptr;

    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
    QList<TVThumbNail *> m_thumbnails;
};
