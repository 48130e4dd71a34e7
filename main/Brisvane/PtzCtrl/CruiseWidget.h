#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPtzControlEx2;
class QPushButton;

// One line of the PTZ panel's cruise list: the cruise's name, a button that opens the cruise editor
// on it, a delete button and a two-state start/stop button. Every action leaves through
// sgnCruiseEdit (13 start or stop by the record's running flag, 38 delete, 1001 the editor saved
// it). A running cruise can be neither modified nor deleted.
class CruiseWidget : public QWidget
{
    Q_OBJECT
public:
    // The channel's presets are those the editor offers.
    explicit CruiseWidget(QWidget *parent, const QList<Prepoint_Info_t> &presets = QList<Prepoint_Info_t>());

    void SetCruiseInfo(const Cruiset_Info_t &info) { m_info = info; }
    Cruiset_Info_t GetCruiseInfo() const { return m_info; }
    void UpdateCruiseName();
    void SetPtzPanel(QPtzControlEx2 *panel);
    // Hides the modify and delete buttons for good when false.
    void SetEditable(bool editable);
    // Shows the state; unless silent, the start or stop is also requested as by a click.
    void SetCruiseState(bool running, bool silent);

signals:
    void sgnCruiseEdit(Cruiset_Info_t &info, int type);

public slots:
    void OnPlayCruise(bool checked);
    void OnCruiseEdit(Cruiset_Info_t &info, int type);
    void OnSetCrueisetInfo(Cruiset_Info_t &stuCrueisetInfo) { m_info = stuCrueisetInfo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void OpenEditor();

    Cruiset_Info_t m_info;
    QList<Prepoint_Info_t> m_presets;
    bool m_bEditable = true;
    QPointer<QPtzControlEx2> m_pPanel;
    QLabel *m_pName = nullptr;
    QPushButton *m_pEdit = nullptr;
    QPushButton *m_pDelete = nullptr;
    QPushButton *m_pStart = nullptr;
};
