#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QWidget>

class QLabel;
class QPushButton;

// One line of the PTZ panel's cruise list: the cruise's name, a delete button and a two-state
// start/stop button. Every action leaves through sgnCruiseEdit (13 start or stop by the record's
// running flag, 38 delete). A running cruise cannot be deleted.
class CruiseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CruiseWidget(QWidget *parent);

    void SetCruiseInfo(const Cruiset_Info_t &info) { m_info = info; }
    Cruiset_Info_t GetCruiseInfo() const { return m_info; }
    void UpdateCruiseName();
    // Hides the delete button for good when false.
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
    Cruiset_Info_t m_info;
    bool m_bEditable = true;
    QLabel *m_pName = nullptr;
    QPushButton *m_pDelete = nullptr;
    QPushButton *m_pStart = nullptr;
};
