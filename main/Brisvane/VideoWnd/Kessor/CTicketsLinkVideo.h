#pragma once

#include "VogGUI/VogDialog.h"

#include <QString>

class CBrowser;
class PosLinkManager;
class QWidget;
struct RecordLinkInfo;
namespace Fluxar {
class IFluxar;
}

// The ticket dialog: the recording around a sale on the left, the receipt's platform page on the
// right. It only reports its close button; the point-of-sale view deletes it.
class CTicketsLinkVideo : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit CTicketsLinkVideo(QWidget *parent);
    ~CTicketsLinkVideo() override;

    void SetMediaLibrary(Fluxar::IFluxar *library, const QString &zylToken);
    void CreateLinkView();
    void LoadReceipt(const QString &id);
    // -1 without a link view, else 0; the recording opens when the search answers.
    int PlayTicket(const RecordLinkInfo &ticket);

    // The receipt page's address for an id on the given platform base.
    static QString ReceiptUrl(const QString &platformUrl, const QString &id);

    PosLinkManager *GetLinkView() const { return m_pLinkView; }
    CBrowser *GetTicketInfo() const { return m_pTicketInfo; }
    QWidget *GetVideoArea() const { return m_pVideoArea; }

signals:
    void sgnDlgClose();

protected slots:
    void OnCloseBtmClicked() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void BuildForm();

    QWidget *m_pForm = nullptr;
    QWidget *m_pVideoArea = nullptr; // "TicketLinkVideo"
    CBrowser *m_pTicketInfo = nullptr; // "TicketInfo"
    PosLinkManager *m_pLinkView = nullptr;
    Fluxar::IFluxar *m_pFluxar = nullptr;
    QString m_strPlatformUrl;
};
