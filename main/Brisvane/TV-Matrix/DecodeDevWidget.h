#pragma once

#include "Browser/PageReply.h"
#include "KeltoLogic/IKeltoLogic.h"
#include "TV-Matrix/TabDevice_t.h"
#include "VogGUI/struTreeViewData.h"

#include <QJsonObject>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <optional>

class CBrowser;
class DevAddTableview;
class PageRouter;
class QPushButton;
class QReplaceEmptyWithNA;
class QStandardItemModel;
class WaitingWidget;
template <class T> class ModuleSlot;

namespace KeltoLogic {
class IOrganizationLogic;
}

// The decoder page: the decoders of the store the web page shows, kept in step with the
// organisation module of the logic library. A store change announced by the page removes every
// decoder from the module and adds the announced ones again; the user adds, changes, deletes,
// logs decoders in and out here, and the page tells the web page each outcome.
//
// The module answers on its own thread; ResponseEvent and NotifyEvent only copy what they need
// into queued signals, and everything else runs on the GUI thread. Which page operation an
// answer belongs to is told by the operation state and by the device the operation is waiting
// for: an add by its address and port until the module names its id, a modify by its id.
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

    // Table columns.
    enum Column
    {
        ColNo = 0,
        ColName = 1,
        ColIP = 2,
        ColType = 3,
        ColModel = 4,
        ColPort = 5,
        ColChannels = 6,
        ColOperate = 7,
        ColOnline = 8,
        ColRecord = 9,
        ColDisk = 10,
        ColSerial = 11,
        ColMac = 12,
        ColumnCount = 13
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
    // Removes every table row; the page's decoder list stays.
    void ClearDeviceTable();
    // The next "DecoderInfo" counts as a store change, also for the store shown before.
    void ClearStoreID()
    {
        m_strStoreId.clear();
        UpdateEmptyText();
    }
    QString StoreId() const { return m_strStoreId; }
    QString StoreName() const { return m_strStoreName; }

    // Set by the manual add dialog just before it asks the module to add (Adding) or modify
    // (Modifying) a decoder. A new state forgets the devices the previous one waited for.
    void SetOperateState(int state);
    int GetOperateState() const { return m_nOperateState; }
    // The device an Adding state waits for: its address and port as handed to the module. Several
    // adds may wait at once (the dialog's add-and-continue).
    void SetPendingAdd(const QString &ip, int port);
    // The device a Modifying state waits for.
    void SetPendingModify(std::int64_t id);

    // The decoders as the web page knows them.
    const QVector<TabDevice_t> &DecoderList() const { return m_vecDecoders; }
    WaitingWidget *WaitingDialog() const;
    QString ModifiedWebDataId() const { return m_strModifyWebDataId; }

    // Short name of an organisation device kind; "N/A" for kind 17 and unknown kinds.
    static QString GetDeviceTypeName(int kind);
    static QString SerialOrNA(const QString &serial);
    // The tool tip of a channel-count text: one line per count, with its name.
    static QString FormatChannelTip(const QString &text);

    // Organisation module callbacks (library thread).
    int ResponseEvent(const KeltoLogic::LogicMessage &message) override;
    int NotifyEvent(const KeltoLogic::LogicMessage &message) override;

signals:
    void SignalAddDevResponse(int iResult, int64_t iDevID, QString strName, QString strIP, int iPort);
    void SignalModifyDevResponse(int iResult, int64_t iDevID, QString strName, QString strIP, int iPort, int iConnect);
    void SignalDelDevResponse(int iResult, int64_t iDevID);
    void SignalUpdateDeviceOnlineStatus(int64_t iDevID, bool bOnline, int iErrorCode, int leftTimes);
    void SignalUpdateDeviceInfo(TabDevice_t stuDevice);
    void SignalReplyAddResult(int64_t iDevID);

protected slots:
    void OnDealWithAddDevResponse(int iResult, int64_t iDevID, QString strName, QString strIP, int iPort);
    void OnDealWithModifyDeviceResponse(
        int iResult, int64_t iDevID, QString strName, QString strIP, int iPort, int iConnect);
    void OnDealWithDelDevResponse(int iResult, int64_t iDevID);
    void OnUpdateDeviceOnlineStatus(int64_t iDevID, bool bOnline, int iErrorCode, int leftTimes);
    void OnUpdateDeviceInfo(TabDevice_t stuDevice);
    void OnReplyAddResult(int64_t iDevID);
    void OnAddDecode();
    void OnOperateBtnClicked(const QModelIndex &miItem, VogGUI::struTreeViewData::VogItemDataRole enumItemRole);
    void OnRowDoubleClicked(int iRow);
    void OnBatchDecode();
    void OnBatchAddDecodeDevFinish();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The empty table's text: which shop to pick, or that the picked one has no decoders.
    void UpdateEmptyText();
    struct PendingAdd
    {
        QString ip;
        int port = 0;
        std::int64_t id = -1; // named by the module's add answer
    };

    // ---- the store and the page's list (DecodeDevWidget.cpp) ----
    void SyncStore(const QJsonObject &params);
    void TakeWebDataId(const QJsonObject &params);
    void DeleteAllDecoders();
    bool AddDecodeDev(const QString &name, const QString &ip, int port, const QString &user, const QString &password);
    // 0 none, 1 the name is taken, 2 the address and port are.
    int CheckDuplicate(const QString &name, const QString &ip, int port) const;
    // The web page's record id of the decoder at that address and port; none when the list has no
    // entry there that the page has named.
    std::optional<QString> FindWebDataId(const QString &ip, int port) const;
    // Whether the page's list holds a decoder at that address and port.
    bool InDecoderList(const QString &ip, int port) const;
    void ReplyAddDecoderInfo(const TabDevice_t &device);
    void ReplyModifyDecoderDev(const TabDevice_t &device);
    void ReplyDelDecoderDev(const QString &ip, int port);
    void RequestDecodeID(const QString &ip, int port);
    // A synchronisation's add was answered, well or not (or refused before it reached the module).
    void CountSyncAddAnswer();

    // ---- the table (DecodeDevWidgetTable.cpp) ----
    void BuildTable();
    void AddDeviceRow(const TabDevice_t &device);
    void UpdateDeviceRow(int modelRow, const TabDevice_t &device);
    void UpdateRowOnlineState(int modelRow, bool online, int errorCode, int leftTimes);
    void UpdateRowAddress(int viewRow, const QString &name, const QString &ip, int port, int connectKind);
    void RenumberRows();
    // Rows by device id: in the model's order, or in the view's.
    int FindModelRow(std::int64_t id) const;
    int FindViewRow(std::int64_t id) const;
    std::int64_t ViewRowDeviceId(int viewRow) const;
    // The real address of a view row (the "IP" cell's first sort key) and its port (0 when empty).
    QString ViewRowIP(int viewRow) const;
    int ViewRowPort(int viewRow) const;
    bool ViewRowOnline(int viewRow) const;

    // ---- operations and the module's reports (DecodeDevWidgetEvents.cpp) ----
    void ManualLoginOrLogout(int viewRow);
    void DeleteDecoder(int viewRow);
    // An add or modify this page waits for is over for that device: the state returns to Idle
    // once nothing is left to wait for.
    void FinishPending(std::int64_t id);
    bool IsPendingAdd(std::int64_t id) const;
    bool IsPendingModify(std::int64_t id) const;

    KeltoLogic::IOrganizationLogic *m_pOrganization = nullptr;
    PageReply m_reply;
    QPushButton *m_pBtnAdd = nullptr;
    DevAddTableview *m_pTableView = nullptr;
    QStandardItemModel *m_pModel = nullptr;
    QReplaceEmptyWithNA *m_pProxy = nullptr;
    // Made over the page's parent, which may go first.
    QPointer<WaitingWidget> m_pWaiting;
    int m_nOperateState = Idle;
    QString m_strStoreId;
    QString m_strStoreName;
    QString m_strModifyWebDataId;
    QVector<TabDevice_t> m_vecDecoders;
    int m_nAddTotal = 0;
    int m_nAddCount = 0;
    int m_nDeleteTotal = 0;
    int m_nDeleteCount = 0;
    QString m_strProductName;
    QVector<PendingAdd> m_pendingAdds;
    std::int64_t m_iPendingModifyId = -1;
};
