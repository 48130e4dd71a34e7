#pragma once

#include "KeltoLogic/IKeltoLogic.h"

#include <QJsonObject>
#include <QWidget>

class CBrowser;
class PageRouter;
template <class T> class ModuleSlot;
class QPushButton;

namespace KeltoLogic {
class IOrganizationLogic;
}

// The decoder page: the decoders of the store the web page shows, kept in step with the
// organisation module. The decoder table, the manual add dialog and the synchronisation arrive
// with the decoder work; the page keeps its store, product name and observer registration.
class DecodeDevWidget : public QWidget, public KeltoLogic::IKeltoLogicObserver
{
    Q_OBJECT
public:
    enum OperateState
    {
        Idle = 0,
        Syncing = 1,
        Adding = 2,
        Deleting = 3,
        Modifying = 4
    };

    explicit DecodeDevWidget(QWidget *parent = nullptr);
    ~DecodeDevWidget() override;

    void SetLogic(KeltoLogic::IOrganizationLogic *organization, CBrowser *page);
    void SetProductName(const QString &name) { m_strProductName = name; }
    void ClearProductName() { m_strProductName.clear(); }
    QString ProductName() const { return m_strProductName; }
    // "DecoderInfo" and "webDataId"; other methods are ignored.
    virtual void OnDecoderInfo(const QString &method, const QJsonObject &params);
    // "DecoderInfo" and "webDataId", for a page that exists.
    static void RegisterPageCalls(PageRouter &router, ModuleSlot<DecodeDevWidget> &slot);
    void ClearDeviceTable();
    void ClearStoreID() { m_strStoreId.clear(); }
    QString StoreId() const { return m_strStoreId; }
    QString StoreName() const { return m_strStoreName; }
    void SetOperateState(int state) { m_nOperateState = state; }
    int GetOperateState() const { return m_nOperateState; }

    // Organisation module callbacks (library thread).
    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    CBrowser *m_pBrowser = nullptr;
    QPushButton *m_pBtnAdd = nullptr;
    int m_nOperateState = Idle;
    QString m_strStoreId;
    QString m_strStoreName;
    QString m_strProductName;
};
