#pragma once

#include "VogGUI/VogDialog.h"

class QLabel;
class QSlider;

namespace VogGUI {
class VogPushButton;
}

// The colour dialog of the active pane: brightness, contrast, saturation and hue, each 0..128
// with 64 neutral. Every change is sent at once; the view applies it to the pane's player.
class QVideoColorAdjustCtrl : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    static constexpr int kNeutral = 64;

    explicit QVideoColorAdjustCtrl(QWidget *parent = nullptr);

    // Sets sliders and labels; a slider that moves sends the values as a user's move would.
    void SetValues(int brightness, int contrast, int saturation, int hue);

signals:
    void SignalColorValueChange(int brightness, int contrast, int saturation, int hue);

public slots:
    void OnBnClickedDefault();
    void OnSliderValueChange(int value);

private:
    void SetupForm(QWidget *form);
    void ShowValues();

    QSlider *m_sliderbright = nullptr;
    QSlider *m_sliderContrast = nullptr;
    QSlider *m_sliderSatura = nullptr;
    QSlider *m_slidertone = nullptr;
    QLabel *m_labBrightness = nullptr;
    QLabel *m_labContrast = nullptr;
    QLabel *m_labSaturation = nullptr;
    QLabel *m_labTonality = nullptr;
    VogGUI::VogPushButton *m_BtnDefault = nullptr;
};
