#pragma once

#include "Browser/PageReply.h"

#include <QDialog>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWebEngineCertificateError>

class CBrowser;
class FramelessHelper;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

// A frameless dialog that shows one platform page in a view of its own under a slim title strip:
// the message centre next to the title bar (mode 0) or the snapshot editor (mode 1). The page talks
// to the dialog through its own channel; results go to the owner's main page (the reply view) or
// to the owner by signal.
class QWebDlg : public QDialog
{
    Q_OBJECT

public:
    // The page methods each mode accepts.
    enum Mode
    {
        MessageMode = 0,
        EditPictureMode = 1
    };

    explicit QWebDlg(QWidget *parent = nullptr);
    ~QWebDlg() override;

    void SetTitle(const QString &title);
    // The view that receives the edited picture ("SendEditPicData"); not owned.
    void SetReplyView(CBrowser *view);
    CBrowser *GetWebView() const;
    // Hands the text to this dialog's own page.
    void SendToWeb(const QString &text);

    // Hidden strip: the pop-up form, which cannot be dragged.
    void SetTitleHidden(bool hidden);
    bool IsTitleHidden() const;

    void SetDlgMode(int mode);
    int GetDlgMode() const;

    // Asks the page to drop its picture; the page then answers with the call that closes us.
    void SendClearPicData();

signals:
    // The message page asked the client to open a message (sent after the dialog is hidden).
    void sgnSendMessageInfo(int type, const QString &id);

public slots:
    bool OnHandleCertificateError(const QWebEngineCertificateError &certificateError);
    void OnRPCcall(CBrowser *view, const QString &text);
    void OnHideDlig();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void RPCCallHandler(const QJsonObject &call);
    void SendEditPicData(const QJsonObject &params);

    QWidget *pTitleWidget = nullptr;
    QWidget *m_pBaseWidget = nullptr;
    QLabel *pTitleLab = nullptr;
    QToolButton *pCloseBtn = nullptr;
    QHBoxLayout *m_pTitleLayout = nullptr;
    QVBoxLayout *m_pBaseLayout = nullptr;
    QVBoxLayout *m_pMainLayout = nullptr;
    CBrowser *pWebView = nullptr;
    // Guarded: the edit-picture dialog has no parent and may outlive the main page.
    // The main page the dialog answers; its counter numbers the notices to both pages.
    PageReply m_reply;
    FramelessHelper *m_pFramelessHelper = nullptr;
    bool m_bTitleHidden = false;
    int m_nMode = MessageMode;
};
