/*
 * Lays out four sliders with value labels and a default button, and reports all four values
 * together whenever one slider moves. The sliders hold the state: labels and signals are read back
 * from them, so no second copy can drift apart. Moves by the user and by SetValues take the same
 * path through OnSliderValueChange.
 */
#include "VideoWnd/QVideoColorAdjustCtrl.h"

#include "CommonModule/SkinStyleSheet.h"
#include "VogGUI/VogPushButton.h"

#include <QLabel>
#include <QSlider>

namespace {

// Twice kNeutral, which puts the neutral 64 exactly in the middle of the slider.
constexpr int kMaxValue = 128;

QLabel *MakeLabel(QWidget *form, const char *name, const QRect &geometry, const QString &text = QString())
{
    auto *label = new QLabel(text, form);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    return label;
}

QSlider *MakeSlider(QWidget *form, const char *name, int y)
{
    auto *slider = new QSlider(Qt::Horizontal, form);
    slider->setObjectName(QLatin1String(name));
    slider->setGeometry(120, y, 185, 21);
    // The range also clamps values set from code: setValue(200) leaves the slider, and so its
    // label, at 128.
    slider->setRange(0, kMaxValue);
    // Qt's default page step is 10; with 1, a page move changes the value by a single unit.
    slider->setPageStep(1);
    return slider;
}

QLabel *MakeValueLabel(QWidget *form, const char *name, int y)
{
    QLabel *label = MakeLabel(form, name, QRect(310, y, 54, 12));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

QVideoColorAdjustCtrl::QVideoColorAdjustCtrl(QWidget *parent)
    : VogGUI::VogDialog(parent, Qt::WindowFlags(1))
{
    resize(386, 311);
    SetTitle(tr("Video Adjust"));
    auto *form = new QWidget(GetCentralWidget());
    form->setFixedSize(386, 281);
    SetupForm(form);
    AddCentralWidget(form);

    // Runs after SetupForm, which creates the sliders, and before the connections, so opening the
    // dialog sends no colour change.
    SetValues(kNeutral, kNeutral, kNeutral, kNeutral);
    for (QSlider *slider : { m_sliderbright, m_sliderContrast, m_sliderSatura, m_slidertone })
        connect(slider, &QSlider::valueChanged, this, &QVideoColorAdjustCtrl::OnSliderValueChange);
    connect(m_BtnDefault, &QPushButton::clicked, this, &QVideoColorAdjustCtrl::OnBnClickedDefault);

    setObjectName("QVideoColorAdjustCtrl");
    const QString sheet = SkinStyleSheet::Read(objectName());
    // An empty result leaves the style sheet already in force untouched.
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}

void QVideoColorAdjustCtrl::SetupForm(QWidget *form)
{
    MakeLabel(form, "label_2", QRect(40, 40, 75, 15), tr("Brightness"));
    MakeLabel(form, "label_3", QRect(40, 91, 75, 15), tr("Contrast"));
    MakeLabel(form, "label_4", QRect(40, 139, 75, 15), tr("Saturation"));
    MakeLabel(form, "label_5", QRect(40, 187, 75, 15), tr("Tonality"));
    m_sliderbright = MakeSlider(form, "m_sliderbright", 43);
    m_sliderContrast = MakeSlider(form, "m_sliderContrast", 91);
    m_sliderSatura = MakeSlider(form, "m_sliderSatura", 139);
    m_slidertone = MakeSlider(form, "m_slidertone", 187);
    m_BtnDefault = new VogGUI::VogPushButton(form);
    m_BtnDefault->setObjectName("m_BtnDefault");
    m_BtnDefault->setGeometry(290, 240, 80, 24);
    m_BtnDefault->setText(tr("Default"));
    m_labBrightness = MakeValueLabel(form, "labBrightness", 45);
    m_labContrast = MakeValueLabel(form, "labContrast", 94);
    m_labSaturation = MakeValueLabel(form, "labSaturation", 142);
    m_labTonality = MakeValueLabel(form, "labTonality", 190);
}

void QVideoColorAdjustCtrl::ShowValues()
{
    m_labBrightness->setText(QString::number(m_sliderbright->value()));
    m_labContrast->setText(QString::number(m_sliderContrast->value()));
    m_labSaturation->setText(QString::number(m_sliderSatura->value()));
    m_labTonality->setText(QString::number(m_slidertone->value()));
}

// Once connected, each slider that really moves sends a signal at once, with the later sliders
// still at their old values. Going from 64, 64, 64, 64 to 10, 20, 64, 64 sends (10, 64, 64, 64)
// and then (10, 20, 64, 64).
void QVideoColorAdjustCtrl::SetValues(int brightness, int contrast, int saturation, int hue)
{
    m_sliderbright->setValue(brightness);
    m_sliderContrast->setValue(contrast);
    m_sliderSatura->setValue(saturation);
    m_slidertone->setValue(hue);
    // Needed for the case where no slider signal ran, as in the constructor, where the labels
    // would otherwise stay empty.
    ShowValues();
}

void QVideoColorAdjustCtrl::OnSliderValueChange(int value)
{
    // The argument doesn't say which slider moved, so all four are read again.
    Q_UNUSED(value);
    ShowValues();
    emit SignalColorValueChange(
        m_sliderbright->value(), m_sliderContrast->value(), m_sliderSatura->value(), m_slidertone->value());
}

void QVideoColorAdjustCtrl::OnBnClickedDefault()
{
    // Sliders away from neutral already send their own signals here, before the final one below.
    SetValues(kNeutral, kNeutral, kNeutral, kNeutral);
    // Sent again even when nothing moved, so the pane is surely back at neutral.
    emit SignalColorValueChange(kNeutral, kNeutral, kNeutral, kNeutral);
}
