#pragma once

#include "AlarmManage/AlarmLink/AlarmLinkRecords.h"

#include <QMap>
#include <QNetworkReply>
#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QRadioButton;
class QRedeployBoxWgt;
class QRedeploySearchBox;
class QStandardItemModel;
class QTableView;
class QTextEdit;
class QVBoxLayout;

// The right-hand column of the alarm linkage dialog: the alarm's facts as a two-column table
// and, while the alarm waits, the handling (state, explanation, whether it is cleared) or a
// redeployment to a user of the store picked from the platform's list.
class QEventInfoWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kExplanationLength = 150;
    // Seconds that must pass after a redeployment before the next one is sent.
    static constexpr int kRedeployGapSeconds = 2;

    explicit QEventInfoWidget(QWidget *parent = nullptr);

    void SetProductName(const QString &productName) { m_strProductName = productName; }
    void SetToken(const QString &token) { m_strToken = token; }
    void SetAlarmInfo(const AlarmInfo_t &info, bool loadUsers);
    void GetUserListRequest(const AlarmInfo_t &info);
    // The handling result the controls hold.
    AlarmInfo_t CollectAlarmInfo() const;

    QStandardItemModel *Model() const { return m_pModel; }
    QRedeployBoxWgt *RedeployBox() const { return m_pRedeployBox; }
    QMap<QString, QString> UserMap() const { return m_userMap; }

signals:
    void sgnAlarmInfo(AlarmInfo_t info);
    void sgnRedeployInfo(AlarmRedeployInfo_t info);
    void sgnCloseDlg();
    void sgnCloseSound();

public slots:
    void OnTextEditTextChanged();
    void OnToolTip(const QModelIndex &index);
    void OnSearchClicked(const QString &text, bool typing);
    void OnSearchClear();
    void OnRedeployClicked(bool checked);
    void OnUserListHttpError(QNetworkReply::NetworkError error);
    void OnUserListFinshedReply();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildForm();
    void AddRow(const QString &label, const QString &value);
    void Confirm();
    void ClearSearch();
    void PlaceRedeployBox();

    QVBoxLayout *m_pLayout = nullptr;
    QTableView *m_pTableView = nullptr;
    QWidget *m_pProcessArea = nullptr;
    QWidget *m_pStateButtons = nullptr;
    QLabel *m_pStateLab = nullptr;
    QRadioButton *m_pDoBtn = nullptr;
    QRadioButton *m_pIgnoreBtn = nullptr;
    QRadioButton *m_pDistortBtn = nullptr;
    QRadioButton *m_pRedeployBtn = nullptr;
    QRedeploySearchBox *m_pSearchBox = nullptr;
    QWidget *m_pExplainWidget = nullptr;
    QLabel *m_pExplainLab = nullptr;
    QTextEdit *m_pExplainEdit = nullptr;
    QWidget *m_pClearUpWidget = nullptr;
    QLabel *m_pClearUpLabel = nullptr;
    QCheckBox *m_pClearUpCheckBox = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;

    QString m_strProductName;
    QStandardItemModel *m_pModel = nullptr;
    QRedeployBoxWgt *m_pRedeployBox = nullptr;
    QMap<QString, QString> m_userMap;
    QNetworkAccessManager *m_pNetwork = nullptr;
    QNetworkReply *m_pReply = nullptr;
    QString m_strToken;
    // When the last redeployment went out; none yet.
    qint64 m_lastRedeploySecs = -1;
};
