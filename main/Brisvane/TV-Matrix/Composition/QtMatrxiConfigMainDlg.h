#pragma once

#include <QStringList>
#include <QWidget>

namespace KeltoLogic {
class IOrganizationLogic;
class IVideoWallLogic;
} // namespace KeltoLogic

// The video-wall page's entry to composing walls: it keeps the two logic modules and opens the
// wall wizard for a new wall, offering the names of every stored wall so that the new one differs.
// Its own list form is built but never shown; new walls take their numbers from a counter that
// starts before 0 and only grows.
class QtMatrxiConfigMainDlg : public QWidget
{
    Q_OBJECT
public:
    explicit QtMatrxiConfigMainDlg(QWidget *parent = nullptr);

    void SetLogic(KeltoLogic::IVideoWallLogic *wallLogic, KeltoLogic::IOrganizationLogic *organization);
    void ClearLogic();
    // Runs the wizard for a new wall, modal over the parent; returns when it closes.
    void AddTVWall(QWidget *parent);

    void GetWallNames(QStringList &names) const;
    int NextWallNumber();

    KeltoLogic::IVideoWallLogic *WallLogic() const { return m_pWallLogic; }
    KeltoLogic::IOrganizationLogic *OrganizationLogic() const { return m_pOrgLogic; }

private:
    int m_nWallCounter = -1;
    KeltoLogic::IVideoWallLogic *m_pWallLogic = nullptr;
    KeltoLogic::IOrganizationLogic *m_pOrgLogic = nullptr;
};
