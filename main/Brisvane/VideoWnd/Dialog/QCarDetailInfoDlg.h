#pragma once

#include "Browser/PageReply.h"
#include <QJsonObject>
#include <QWidget>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;

namespace Fluxar {
class IFluxar;
}

// The vehicle record dialog: one stay of a vehicle with its entry and exit recordings. Its two
// record views and the record table arrive with the vehicle-record work.
class QCarDetailInfoDlg : public QWidget
{
    Q_OBJECT
public:
    explicit QCarDetailInfoDlg(QWidget *parent = nullptr);
    ~QCarDetailInfoDlg() override;

    // Both must be given, else nothing is bound.
    void SetMediaLibrary(CBrowser *page, Fluxar::IFluxar *library);
    virtual int CreatePlayWnds(int count);
    int SetSplit(int count, bool relayout);
    void SetUserToken(const QString &token, const QString &zylToken);
    virtual void ShowCarRecord(const QJsonObject &params);
    // "CarManagerDetail".
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<QCarDetailInfoDlg> &slot);

    CBrowser *Browser() const { return m_reply.View(); }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }

public slots:
    void onFullScreenWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PageReply m_reply;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QString m_strToken;
    QString m_strZylToken;
};
