#pragma once

#include "Browser/RpcEnvelope.h"
#include "VideoWnd/VideoManager.h"

#include <QJsonObject>
#include <QString>
#include <QWebEngineCertificateError>

class NVogDialog;

// The face-comparison view (module 4): a video view that also owns the snapshot dialog (type
// "snap") and the match dialog (any other type), each with a platform page of its own. The view
// opens, sizes and hides them, relays the snapshot lists between the main page and the dialog
// pages, and decrypts face pictures for the dialog pages. Its messages number from a counter of
// its own, apart from the other video views.
class FaceManager : public VideoManager
{
    Q_OBJECT
public:
    // The video calls of face comparison (module 4) and its picture and snapshot calls.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<FaceManager> &slot);
    FaceManager(QWidget *parent, CBrowser *page, int module);
    ~FaceManager() override;

    // The dialog page calls: the page argument is not used, answers go by "type".
    void DlgRPCCallHandler(CBrowser *page, QJsonObject call);
    // The face-picture decryption of the dialog pages (the same as the video views').
    static int DecodePicture(
        const unsigned char *data, int length, const char *deviceId, unsigned char *output, int &outputLength);

    NVogDialog *GetSnapDialog() const { return m_pSnapDlg; }
    NVogDialog *GetMatchDialog() const { return m_pMatchDlg; }
    CBrowser *GetSnapPage() const { return m_pSnapPage; }
    CBrowser *GetMatchPage() const { return m_pMatchPage; }
    // The snapshot dialog's fixed size; the match dialog takes the page's size plus its title bar.
    static constexpr int kSnapWidth = 770;
    static constexpr int kSnapHeight = 433;
    static constexpr int kTitleBarHeight = 33;

public slots:
    void OnHandleCertificateError(const QWebEngineCertificateError &error);
    void OnDlgRPCcall(CBrowser *page, const QString &text);
    void OnFaceManagerRPCCallHandler(const QJsonObject &params, const QString &method);
    void OnPopupInfoDlg(QString url, QString type);
    void OnSendSnapPicDlgToWebCmd();
    void OnSendMatchPicDlgToWebCmd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One dialog with its page view; the slot reports the dialog's close button.
    NVogDialog *BuildDialog(const char *widgetName, CBrowser *&page, void (FaceManager::*onClose)());
    void CentreDialog(QWidget *dialog);
    // The page that a "type" chooses: "snap" the snapshot page, anything else (or, when
    // matchOnly, only "match") the match page.
    CBrowser *PageOfType(const QString &type, bool matchOnly) const;
    // Sends to a dialog page, held until the page's script listens.
    void SendToDialogPage(CBrowser *page, const QString &text);
    QString Notice(const QString &method, const QJsonObject &params);
    void DecodePicForDialog(const QJsonObject &params);

    NVogDialog *m_pSnapDlg = nullptr;
    NVogDialog *m_pMatchDlg = nullptr;
    CBrowser *m_pSnapPage = nullptr;
    CBrowser *m_pMatchPage = nullptr;
    bool m_bSnapPageUnloaded = true;
    bool m_bMatchPageUnloaded = true;
    RpcEnvelopeCounter m_counter;
};
