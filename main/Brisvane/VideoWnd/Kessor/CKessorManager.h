#pragma once

#include "VideoWnd/RecordManager.h"

#include <QJsonObject>

class CTicketsLinkVideo;

// The point-of-sale view (module 7): serves the cash-register page and opens the ticket dialog
// with the receipt page and the recording around the sale, one dialog at a time.
class CKessorManager : public RecordManager
{
    Q_OBJECT
public:
    CKessorManager(QWidget *parent, CBrowser *page);
    ~CKessorManager() override;

    // Only the consumer-cloud token is used by this view.
    void SetUserToken(const QString &token, const QString &zylToken);
    QString GetUserZylToken() const { return m_strZylToken; }
    virtual void OnPosTicketLinkVideoInfo(const QJsonObject &params);
    // The video calls of point-of-sale linkage (module 7) and "PosTicketLinkVideoInfo".
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<CKessorManager> &slot);

    // ---- point-of-sale ticket linkage ----
    // A ticket call's params as the channel record of the link view; the receipt id apart.
    static RecordLinkInfo ReadTicket(const QJsonObject &params, QString *receiptId);
    CTicketsLinkVideo *GetTicketDialog() const { return m_pTicketDialog; }
    // The ticket dialog's players come from the same library: it goes first, at once.
    void ReleaseMediaLibrary();
    // ---- end of point-of-sale ticket linkage ----

public slots:
    void OnLinkVideoDlgClose();

private:
    QString m_strZylToken;
    // ---- point-of-sale ticket linkage ----
    CTicketsLinkVideo *m_pTicketDialog = nullptr;
    // ---- end of point-of-sale ticket linkage ----
};
