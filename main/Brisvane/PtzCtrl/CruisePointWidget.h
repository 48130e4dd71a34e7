#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One preset of the cruise being composed in the cruise editor: its name and a delete button.
// The stay-time field is kept hidden with the fixed text "Default": the camera dwells as it likes.
class CruisePointWidget : public QWidget
{
    Q_OBJECT
public:
    // The check box is the preset's box in the editor's list; the row clears it when deleted.
    CruisePointWidget(QWidget *parent, QCheckBox *checkBox);

    void SetPrepointInfo(const Prepoint_Info_t &info);
    Prepoint_Info_t GetPrepointInfo() const { return m_info; }
    void SetPointText(const QString &text);
    QString PointText() const { return m_strText; }

signals:
    void sgnDeleteWidget(int id);

public slots:
    void OnDeleteWidget(bool checked = false);

private:
    Prepoint_Info_t m_info;
    QString m_strText;
    QPointer<QCheckBox> m_pCheckBox;
    QLabel *m_pName = nullptr;
    QLineEdit *m_pStay = nullptr;
    QPushButton *m_pDelete = nullptr;
};
