#pragma once

#include <QAbstractButton>

namespace VogGUI {

// The kit's on/off switch: a checkable button drawn as a track with a knob, 36 x 18 unless
// sized otherwise. It reports through the button's toggled(bool) and clicked(bool).
class VogSwitchButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit VogSwitchButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace VogGUI
