#pragma once

#include <QDateTime>
#include <QPoint>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The "Cloud head operation" bar of a PTZ dock: a foldable title strip over a round direction pad
// with a local-control check box in its middle and a speed slider. A press in a sector of the pad
// starts a move in that direction, its release stops it; the bar itself talks to no device.
class QPtzWnd : public QWidget
{
    Q_OBJECT
public:
    explicit QPtzWnd(QWidget *parent = nullptr);
    ~QPtzWnd() override;

    void SetShow(bool shown);

    bool IsShown() const { return m_bShow; }
    int Speed() const { return m_nSpeed; }
    bool IsFourDirection() const { return m_bFourDirection; }

signals:
    void sgnShow(bool shown);
    void sgnPtzBtnClick(int direction, int action, int speed);
    void sgnLocalEnabled(bool enabled);

public slots:
    void OnShow(int state);
    void OnSliderValueChanged(int value);
    void OnTitleBtnClicked(bool checked);
    void OnVideoChange(const QString &kind);
    void OnSetPtzDisabled(bool disabled);
    void OnLocationCheckBoxChanged(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Sector
    {
        int direction = -1; // sgnPtzBtnClick code; -1 outside the ring or on a boundary
        int status = 0; // "ptzStatus" while pressed
    };

    void BuildForm();
    // The sector of a pad point for the current pad kind.
    Sector SectorAt(const QPoint &point) const;
    static bool InRing(const QPoint &point);
    void SetPadStatus(int status);
    int IdleStatus() const { return m_bFourDirection ? 9 : 0; }
    bool PadPressed() const;
    void PressAt(const QPoint &point);
    void Release();
    void SetPadVisible(bool visible);

    QPushButton *m_pTitleBtn = nullptr;
    QWidget *m_pWidgetTitle = nullptr;
    QLabel *m_pLabelTitle = nullptr;
    QCheckBox *m_pChkShow = nullptr;
    QWidget *m_pWidgetClient = nullptr;
    QWidget *m_pPtzBg = nullptr;
    QCheckBox *m_pBtnCenter = nullptr;
    QLabel *m_pLabelStep = nullptr;
    QSlider *m_pSlider = nullptr;
    QLabel *m_pLabelNum = nullptr;

    bool m_bShow = false;
    int m_nSpeed = 4;
    bool m_bFourDirection = false;
    QPoint m_pressPoint;
    QDateTime m_lastPress;
    QDateTime m_lastRelease;
    // The direction the running move was started with: its stop goes to the same direction,
    // wherever the pointer is let go or leaves the ring.
    int m_nStartedDirection = -1;
};
