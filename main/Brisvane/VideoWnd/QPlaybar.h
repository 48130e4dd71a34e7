#pragma once

#include <QLabel>
#include <QMap>
#include <QString>
#include <QWidget>

class JWPushButton;
class QGroupBox;
class QPushButton;
class QSliderX;
class QToolButton;
struct PlayWndInfo;

// The view tool bar under the pane grid. It does no work of its own: clicks go to the view as
// button ids, the split slider's moves as layout entries (12 + slider position). The view picks
// the visible buttons with a mode and redraws the active pane's state on them.
class QPlaybar : public QWidget
{
    Q_OBJECT
public:
    explicit QPlaybar(QWidget *parent = nullptr);
    ~QPlaybar() override;

    int GetMode() const { return m_nMode; }
    void SetViewName(const QString &name);
    QString GetViewName() const { return m_strViewName; }

    void SetSplitCount(int position, int count) { m_splitCounts.insert(position, count); }
    int GetSplitCount(int position) const { return m_splitCounts.value(position, 0); }
    void UpdateSplitTips();
    // Moving the slider to another position emits sgnSlipChanged with that position's entry.
    void SetSplitValue(int position);
    int GetSplitValue() const;

    // The active pane's state on the buttons.
    void UpdateState(const PlayWndInfo &info);
    void SetOverTurnEnabled(bool enabled);
    void SetResolutionText(const QString &text);
    QPoint MapToGlobal(const QPoint &p) const;
    QPoint GetDownloadButtonPos() const;

    // The speed label's text for a play speed.
    static QString SpeedText(float speed);
    QLabel *SplitTip() { return &m_splitTip; }

signals:
    void sgnButtonClicked(int id);
    void sgnSlipChanged(int entry);

public slots:
    void OnButtonClicked();
    void OnSlipClicked();
    void OnSplitValueChanged(int value);
    void SetMode(int mode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Form;

    void BuildForm();
    void ApplySkin();
    void ShowSplitTip(int value);
    // The slider value under a pointer at x, or -1 when x lies outside the slider.
    int SliderValueUnder(const QPoint &pos) const;
    void SetRecordSourceText(int recordSource);
    // The form's spacing where the bar has room for its shown buttons, less where it has not.
    void FitSpacing();
    void SetButtonImages(QWidget *button, const QString &normal, const QString &hover, const QString &pressed,
        const QString &disabled = QString(), bool whiteText = false);

    bool m_bRecordWidgetShown = false;
    Form *m_pForm = nullptr;
    int m_nMode = 0;
    QLabel m_splitTip;
    QMap<int, int> m_splitCounts;
    QSliderX *m_pSplitSlider = nullptr;
    QString m_strViewName;
    // What UpdateState last showed: the same state again changes nothing on the bar.
    struct ShownState
    {
        bool soundOpen, recording, talking, paused;
        int definitionMode, recordSource;
        float speed;
        bool operator==(const ShownState &o) const
        {
            return soundOpen == o.soundOpen && recording == o.recording && talking == o.talking && paused == o.paused
                && definitionMode == o.definitionMode && recordSource == o.recordSource && speed == o.speed;
        }
    };
    ShownState m_shownState {};
    bool m_bStateShown = false;
};
