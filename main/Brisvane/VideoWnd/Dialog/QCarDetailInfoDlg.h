#pragma once

#include <QJsonObject>
#include <QWidget>

class CBrowser;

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
    void ShowCarRecord(const QJsonObject &params);

    CBrowser *Browser() const { return m_pBrowser; }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }

public slots:
    void onFullScreenWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    CBrowser *m_pBrowser = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QString m_strToken;
    QString m_strZylToken;
};
