#include "VideoWnd/QVideoColorAdjustCtrl.h"

#include "CommonModule/SkinStyleSheet.h"

QVideoColorAdjustCtrl::QVideoColorAdjustCtrl(QWidget *parent)
    : VogGUI::VogDialog(parent)
{
    resize(386, 311);
    SetTitle(tr("Video Adjust"));
    setObjectName("QVideoColorAdjustCtrl");
    const QString sheet = SkinStyleSheet::Read(objectName());
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}

void QVideoColorAdjustCtrl::SetValues(int brightness, int contrast, int saturation, int hue)
{
    m_nBrightness = brightness;
    m_nContrast = contrast;
    m_nSaturation = saturation;
    m_nHue = hue;
}
