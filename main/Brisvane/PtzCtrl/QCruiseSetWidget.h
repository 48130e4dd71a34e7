#pragma once

#include "PtzCtrl/NewPtzCtrl/PtzTypes.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class CruisePointWidget;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPtzControlEx2;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The form in which the user composes one cruise of a channel: a named, numbered tour of at least
// two of the channel's presets, in the order in which they were checked. OK hands the cruise to the
// cruise handler (sgnAddPrepointToCruise, connected straight to the panel's sgnCruiseControl), which
// programs the camera, reads the editor back and sends the platform request; the platform's answer
// comes back to OnGetHttpCruiseInfoResult.
//
// The editor lives in a dialog that is deleted when closed. While the platform request it sent is on
// its way, OK hides the dialog instead of closing it, so that the answer still finds the editor; the
// answer, or kReplyWaitMs without one, closes it.
class QCruiseSetWidget : public QWidget
{
    Q_OBJECT
public:
    static const int kAddCruise = 1000;
    static const int kEditCruise = 1001;
    static const int kReplyWaitMs = 20000;

    QCruiseSetWidget(QWidget *parent, bool bAddCruise);

    // Builds the dialog around a new editor: modal, deleted when closed, its close following
    // sgnCloseDialog, the editor's requests going out as the panel's. The caller connects the rest.
    static QCruiseSetWidget *OpenInDialog(QWidget *dialogParent, const QString &title, bool bAddCruise,
        const QList<Prepoint_Info_t> &presets, const Cruiset_Info_t &info, QPtzControlEx2 *panel);

    // Set-up, once each, in this order.
    void SetPrepointList(const QList<Prepoint_Info_t> &presets);
    void SetCruiseInfo(const Cruiset_Info_t &info);
    void SetPtzPanel(QPtzControlEx2 *panel);

    bool IsAddCruise() const { return m_bAddCruise; }
    Cruiset_Info_t GetCruiseInfo() const { return m_info; }
    // The rows of the cruise, top to bottom.
    QList<CruisePointWidget *> PointRows() const;

    // What the cruise handler reads and writes while it stores the cruise.
    // The number of presets in checking order; the record then takes the chosen presets.
    int GetSelectedPointCount();
    // The preset number of the index-th checked preset; -1 when there is none or it is no number.
    int GetSelectedPointNumber(int index) const;
    // The index-th checked preset, at position index + 1.
    void FillPointOrder(int index, QMap<int, Prepoint_Info_t> &out) const;
    void SetSelectedPoints(const QMap<int, Prepoint_Info_t> &points) { m_selected = points; }
    QMap<int, Prepoint_Info_t> GetSelectedPoints() const { return m_selected; }
    QString GetCruiseName() const;
    QString GetCruiseNumber() const;
    // Takes the chosen presets and the name into the record; false, with a notice and the editor
    // closed, when the record has no platform id.
    bool CommitCruiseName();
    void UpdateCruiseInfo(const Cruiset_Info_t &info) { m_info = info; }
    // A notice; closes the editor when asked. A failure that keeps it open also keeps OK from
    // closing it.
    void ShowFailure(bool close, const QString &text);
    // The handler sent the platform request whose answer this editor waits for.
    void WaitForReply();
    bool IsWaitingForReply() const { return m_bWaitingReply; }

signals:
    void sgnCruiseEdit(Cruiset_Info_t &info, int type);
    void sgnCloseDialog();
    void sgnSetCruiseInfo(Cruiset_Info_t &info);
    void sgnCruiseSqlIDchanged(Cruiset_Info_t &info);
    void sgnAddPrepointToCruise(QCruiseSetWidget *pCruiseSetWidget, Cruiset_Info_t &info, int bAddCruise);

public slots:
    void OnGetHttpCruiseInfoResult(QString reply);
    void OnBtnOk(bool checked = false);
    void OnBtnCancel(bool checked = false);
    void OnSelectAllCheckBox(int state);
    void OnDeleteAllSelectedPrepoint(bool checked = false);
    void OnEditChanged(const QString &text);
    void OnSelectPrepointStateChanged(int state);
    void OnCruisePointWidgetDelete(int id);

private:
    void BuildForm();
    void Notice(const QString &text);
    CruisePointWidget *AddPointRow(const Prepoint_Info_t &preset, QCheckBox *box);
    void DropPointRow(CruisePointWidget *row);
    QCheckBox *BoxOfCode(const QString &pointCode) const;
    void HandleReply(const QString &reply);
    void EndWait();

    Cruiset_Info_t m_info;
    bool m_bAddCruise = true;
    QList<Prepoint_Info_t> m_presets;
    QList<QCheckBox *> m_boxes;
    QMap<int, Prepoint_Info_t> m_selected; // chosen presets by id
    QList<Prepoint_Info_t> m_order; // chosen presets in checking order
    QMap<int, CruisePointWidget *> m_rows; // by preset id
    QString m_strName;
    QString m_strNumber;
    QPointer<QPtzControlEx2> m_pPanel;
    bool m_bKeepOpen = false;
    bool m_bWaitingReply = false;
    QTimer m_replyTimer;

    QLineEdit *m_pNumEdit = nullptr;
    QLineEdit *m_pNameEdit = nullptr;
    QCheckBox *m_pChkAll = nullptr;
    QPushButton *m_pBtnDeleteAll = nullptr;
    QListWidget *m_pListWidget = nullptr;
    QScrollArea *m_pScrollArea = nullptr;
    QVBoxLayout *m_pPointList = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
};
