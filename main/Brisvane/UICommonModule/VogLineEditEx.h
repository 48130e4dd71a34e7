#pragma once

#include "VogGUI/VogLineEdit.h"

class QLabel;

namespace UICommonMdl {

// The kit's line edit marked as a required field: a red star inside its left edge, the text
// starting after it.
class VogLineEditEx : public VogGUI::VogLineEdit
{
    Q_OBJECT
public:
    explicit VogLineEditEx(QWidget *parent = nullptr);

    QLabel *StarLabel() const { return m_pStar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_pStar;
};

} // namespace UICommonMdl
