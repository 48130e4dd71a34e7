#pragma once

#include "VogGUI/VogDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a device's account after the device refused the stored one (or when none is stored);
// hands the typed account and password back to the PTZ panel. Shown without blocking; Return
// submits, Cancel hides it.
class DevInfoDlg : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    DevInfoDlg(QWidget *parent, const QString &deviceId, const QString &account, const QString &password);

    void SetDeviceInfo(const QString &deviceId, const QString &account, const QString &password);
    QString GetAccount() const { return m_strAccount; }
    QString GetPassword() const { return m_strPassword; }

signals:
    void sgnSetDeviceInfo(QString &strUserName, QString &strPassword);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm(QWidget *central);
    void Submit();

    QLabel *m_pTip = nullptr;
    QLabel *m_pLabDeviceId = nullptr;
    QLineEdit *m_pUserEdit = nullptr;
    QLineEdit *m_pPasswordEdit = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QString m_strDeviceId;
    QString m_strAccount;
    QString m_strPassword;
};
