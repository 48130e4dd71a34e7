#pragma once

#include "Browser/PageReply.h"
#include <QJsonObject>
#include <QWidget>

class CarRecord;
class CBrowser;
class CCarRecordManager;
class FramelessHelper;
class PageRouter;
class QCarDetailInfoWidget;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
template <class T> class ModuleSlot;

namespace Fluxar {
class IFluxar;
}

// The vehicle record dialog: one stay of a vehicle, live while the vehicle is still there and
// played from entry to exit once it has left, beside a table of the record's fields.
class QCarDetailInfoDlg : public QWidget
{
    Q_OBJECT
public:
    // The video stack's pages.
    static constexpr int kLivePage = 0;
    static constexpr int kPlaybackPage = 1;

    explicit QCarDetailInfoDlg(QWidget *parent = nullptr);
    ~QCarDetailInfoDlg() override;

    // Both must be given, else nothing is bound.
    void SetMediaLibrary(CBrowser *page, Fluxar::IFluxar *library);
    // Both views let the library go; the owner calls it before the library is released.
    void ReleaseMediaLibrary();
    virtual int CreatePlayWnds(int count);
    // -1 when either view refuses the split.
    int SetSplit(int count, bool relayout);
    void SetUserToken(const QString &token, const QString &zylToken);
    // Fills the table and shows the stay: live on page 0 while it lasts, else its playback on
    // page 1; the dialog is application-modal.
    virtual void ShowCarRecord(const QJsonObject &params);
    // "CarManagerDetail".
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<QCarDetailInfoDlg> &slot);

    CBrowser *Browser() const { return m_reply.View(); }
    Fluxar::IFluxar *MediaLibrary() const { return m_pFluxar; }
    QString GetToken() const { return m_strToken; }
    QString GetZylToken() const { return m_strZylToken; }
    const CarRecord &GetCarRecord() const { return *m_pCarRecord; }
    CCarRecordManager *GetLiveView() const { return m_pLiveView; }
    CCarRecordManager *GetPlaybackView() const { return m_pPlaybackView; }
    QCarDetailInfoWidget *GetInfoWidget() const { return m_pInfoWidget; }
    QStackedWidget *GetVideoStack() const { return m_pVideoStack; }
    QPushButton *GetMaxButton() const { return m_pMaxBtn; }
    QPushButton *GetCloseButton() const { return m_pCloseBtn; }

public slots:
    void onFullScreenWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void InitUI();
    void BuildForm();
    void LoadStyleSheet();

    PageReply m_reply;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QString m_strToken;
    QString m_strZylToken;
    CarRecord *m_pCarRecord = nullptr;
    CCarRecordManager *m_pPlaybackView = nullptr;
    CCarRecordManager *m_pLiveView = nullptr;
    FramelessHelper *m_pFramelessHelper = nullptr;
    QSplitter *m_pSplitter = nullptr;
    // The form "mCarDetailInfoDlg".
    QWidget *m_pTitleWidget = nullptr;
    QLabel *m_pTitleLab = nullptr;
    QPushButton *m_pMaxBtn = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QWidget *m_pBaseWidget = nullptr;
    QStackedWidget *m_pVideoStack = nullptr;
    QCarDetailInfoWidget *m_pInfoWidget = nullptr;
};
