#pragma once

#include "VogGUI/VogDialog.h"

// The colour dialog of the active pane: brightness, contrast, saturation and hue, 64 neutral.
class QVideoColorAdjustCtrl : public VogGUI::VogDialog
{
    Q_OBJECT
public:
    explicit QVideoColorAdjustCtrl(QWidget *parent = nullptr);

    void SetValues(int brightness, int contrast, int saturation, int hue);

signals:
    void SignalColorValueChange(int brightness, int contrast, int saturation, int hue);

private:
    int m_nBrightness = 64;
    int m_nContrast = 64;
    int m_nSaturation = 64;
    int m_nHue = 64;
};
