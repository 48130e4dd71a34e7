#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QList>
#include <QWidget>

class IPrepointPanel;
class QLabel;
class QStackedWidget;
class QToolButton;

// One line of the PTZ panel's preset list: number and name, and buttons to rename, delete and go
// to the preset. Its requests leave through sgnPrepointEdit (2 rename, 3 add, 4 overwrite a
// number, 5 delete, 6 locate), which the panel connects. While a cruise runs it refuses all.
class PrepointWidget : public QWidget
{
    Q_OBJECT
public:
    PrepointWidget(QWidget *parent, const QList<Prepoint_Info_t> &presets);

    void SetPrepointInfo(const Prepoint_Info_t &info, bool isNew);
    Prepoint_Info_t GetPrepointInfo() const { return m_info; }
    QString GetPointCode() const { return m_info.pointCode; }
    // Must be bound before the row is shown.
    void SetPtzPanel(IPrepointPanel *panel) { m_pPanel = panel; }
    void SetEditable(bool editable);
    // Back to the preset as it was before the latest rename.
    void RestorePrepoint();

signals:
    void sgnPrepointEdit(Prepoint_Info_t &info, int type);
    void sgnPrepointEditPrivate(int type);

public slots:
    void OnBtnClick(int type);
    void OnPrepointCtrl(Prepoint_Info_t &info);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void ShowLabel(const Prepoint_Info_t &info);

    Prepoint_Info_t m_info;
    Prepoint_Info_t m_saved;
    QList<Prepoint_Info_t> m_presets;
    bool m_bNew = false;
    bool m_bEditable = true;
    IPrepointPanel *m_pPanel = nullptr;
    QStackedWidget *m_pStacked = nullptr;
    QWidget *m_pPage = nullptr;
    QLabel *m_pName = nullptr;
    QToolButton *m_pModify = nullptr;
    QToolButton *m_pDelete = nullptr;
    QToolButton *m_pLocate = nullptr;
};
