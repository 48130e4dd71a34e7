#pragma once

#include "VideoWnd/RecordManager.h"

#include <QJsonObject>

// The point-of-sale view (module 7): serves the cash-register page and opens the ticket dialog
// with the receipt page and the recording around the sale. The ticket dialog arrives with the
// point-of-sale work.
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

public slots:
    void OnLinkVideoDlgClose();

private:
    QString m_strZylToken;
};
