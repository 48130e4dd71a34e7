#pragma once

#include "VogGUI/VogCustomDialog.h"

#include <QByteArray>
#include <QPointer>

#include <cstdint>

class AddressLookupJob;
class DecodeDevWidget;
class QLabel;
class QTimer;
class Ui_ManulAddDevice;

namespace KeltoLogic {
class IOrganizationLogic;
}

namespace VogGUI {
class VogLineEdit;
}

// The dialog in which the user adds a decoder to the current store by hand, or changes the name,
// address, port and login of one the organisation module holds. It checks every field, refuses
// a name or an address and port another device uses and an eleventh decoder, marks the page's
// operation and hands the request to the module; the page receives the outcome.
//
// An address that is no address literal is looked up on a thread of its own (AddressLookupJob);
// the request goes once it resolved, and an answer that does not come within the look-up time
// counts as an address that does not resolve.
class ManulAddDevice : public VogGUI::VogCustomDialog
{
    Q_OBJECT
public:
    enum Mode
    {
        AddMode = 0,
        ModifyMode = 1
    };
    static constexpr int kDefaultPort = 37777;
    static constexpr int kLookupTimeoutMs = 5000;

    explicit ManulAddDevice(QWidget *parent = nullptr, int lookupTimeoutMs = kLookupTimeoutMs);
    ~ManulAddDevice() override;

    void SetStoreInfo(const QString &productName, const QString &storeName);
    void SetLogic(KeltoLogic::IOrganizationLogic *organization, DecodeDevWidget *page);
    // -1 for a new decoder; mode AddMode or ModifyMode.
    void SetDevice(std::int64_t deviceId, int mode);

    // True once every check passed and the request went to the module. An address that must be
    // looked up first gives false and goes on when the look-up has answered.
    bool AddOrModifyDevice();
    // Whether a look-up of the address is under way.
    bool IsLookingUp() const { return !m_pLookup.isNull(); }

    // Blank: nothing left once every space and ideographic space is removed.
    static bool IsBlank(const QString &text);

protected slots:
    void OnBtnAddClicked();
    void OnBtnContinuousAddClicked();
    void OnEditChanged(const QString &strInput);
    void OnEditIPChanged(const QString &strInput);
    void OnEditPortChanged(const QString &strInput);
    void OnEditUserChanged(const QString &strInput);
    void OnOnvifChecked(int state);
    void OnPrivateProtocolChecked(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Check
    {
        Refused,
        Passed,
        LookingUp
    };
    // What a submit does once its request went: close (OK) or empty the fields for the next one.
    enum class Submit
    {
        None,
        Close,
        Continue
    };

    void InitAddMode();
    void InitModifyMode();
    void ResetInput();
    void Run(Submit submit);
    Check CheckInput();
    bool SendRequest();
    int CheckDuplicate(const QString &name, const QString &address, int port, int category) const;
    void StartLookup(const QByteArray &host);
    void OnLookedUp(bool resolved);
    void ShowError(VogGUI::VogLineEdit *edit, QLabel *tip, const QString &message);
    void ClearError(VogGUI::VogLineEdit *edit, QLabel *tip, const QString &text);
    static void FocusField(VogGUI::VogLineEdit *edit);
    // The address as the module takes it: the word for this computer becomes 127.0.0.1.
    QString AddressToSend() const;

    Ui_ManulAddDevice *m_pUi;
    std::int64_t m_iDevID = -1;
    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    DecodeDevWidget *m_pPage = nullptr;
    QString m_strStoreName;
    QString m_strProductName;
    const int m_nLookupTimeoutMs;
    QPointer<AddressLookupJob> m_pLookup;
    QTimer *m_pLookupTimer;
    Submit m_waitingSubmit = Submit::None;
    QByteArray m_lookupHost;
    // The last host name a look-up found: it is not looked up again.
    QByteArray m_resolvedHost;
};
