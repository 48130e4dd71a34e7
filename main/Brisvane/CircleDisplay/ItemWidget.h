#pragma once

#include <QString>
#include <QWidget>

class ItemWidget;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

// One tile of the plan bar: a plan or a task of the configuration.
struct ItemInfo_t
{
    QString id;
    QString type; // "task", "timingPlan" or "immediatePlan"
    QString name;
    qint64 createTime = 0;
    ItemWidget *widget = nullptr; // the tile; owned by the list
};

// A plan or task as a tile: its kind's icon and its name. A click on an idle tile starts the item;
// a running tile shows a suspend/continue button and a stop button and takes the edition's
// colours.
class ItemWidget : public QWidget
{
    Q_OBJECT
public:
    enum State
    {
        Running = 0,
        Suspended = 1,
        Idle = 2
    };

    explicit ItemWidget(QWidget *parent = nullptr);

    void SetItemInfo(const ItemInfo_t &info);
    // Keeps the full name as the tooltip and shows as much of it as the tile has room for.
    void SetItemName(const QString &name);
    void SetItemState(int state);
    // The tile of the item that ran before another started: a running one asks for its stop, then
    // it goes back to idle.
    void ResetItem();

    QString ItemId() const { return m_id; }
    QString FullName() const { return m_name; }
    bool IsRunning() const { return m_running; }
    bool IsSuspended() const { return m_suspended; }
    int State() const { return m_running ? (m_suspended ? Suspended : Running) : Idle; }
    QLabel *NameLabel() const { return m_pName; }
    QLabel *IconLabel() const { return m_pIcon; }
    QPushButton *SuspendButton() const { return m_pSuspendBtn; }
    QPushButton *StopButton() const { return m_pStopBtn; }
    QFrame *Frame() const { return m_pFrame; }
    // The frame's style of a running tile for the program edition ("NimbrelBase",
    // "NimbrelCommunity", "NimbrelSeravo"; any other takes the first).
    static QString RunningFrameStyle(const QString &program);

signals:
    void sgnPlanCtrlBtnclicked(const QString &itemID, const QString &command);

public slots:
    void onStopBtnclicked();
    void onSuspendBtnclicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void SetSuspendButton(const QString &picture, const QString &tip);
    void ShowIdle(const QString &suspendTip);
    // The width the name label has beside the icon and the buttons shown.
    int NameWidth() const;
    void ShowName();

    QString m_id;
    QString m_name;
    bool m_running = false;
    bool m_suspended = false;
    QFrame *m_pFrame = nullptr;
    QHBoxLayout *m_pFrameLayout = nullptr;
    QLabel *m_pIcon = nullptr;
    QLabel *m_pName = nullptr;
    QPushButton *m_pSuspendBtn = nullptr;
    QPushButton *m_pStopBtn = nullptr;
};
