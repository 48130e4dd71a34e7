#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

// The view tool bar under the pane grid. It does no work of its own: clicks go to the view as
// button ids, the split slider's moves as layout entries (12 + slider position). This is the
// bar's state and interface; its buttons come with the tool-bar work.
class QPlaybar : public QWidget
{
    Q_OBJECT
public:
    explicit QPlaybar(QWidget *parent = nullptr);

    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    void SetViewName(const QString &name) { m_strViewName = name; }
    QString GetViewName() const { return m_strViewName; }

    void SetSplitCount(int position, int count) { m_splitCounts.insert(position, count); }
    int GetSplitCount(int position) const { return m_splitCounts.value(position, 0); }
    void UpdateSplitTips();
    // Moving the slider to another position emits sgnSlipChanged with that position's entry.
    void SetSplitValue(int position);
    int GetSplitValue() const { return m_nSplitValue; }

signals:
    void sgnButtonClicked(int id);
    void sgnSlipChanged(int entry);

private:
    int m_nMode = 0;
    QMap<int, int> m_splitCounts;
    int m_nSplitValue = 0;
    QString m_strViewName;
};
