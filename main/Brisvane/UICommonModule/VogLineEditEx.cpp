#include "UICommonModule/VogLineEditEx.h"

#include <QLabel>

namespace UICommonMdl {

namespace {
// Between the star's place (5) and the text's margin (15).
constexpr int kStarWidth = 10;
}

VogLineEditEx::VogLineEditEx(QWidget *parent)
    : VogGUI::VogLineEdit(parent)
    , m_pStar(new QLabel(QStringLiteral("*"), this))
{
    setTextMargins(15, 0, 0, 0);
    m_pStar->setStyleSheet(QStringLiteral("color:red"));
    m_pStar->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_pStar->setFixedWidth(kStarWidth);
    // Clicks on the star reach the field.
    m_pStar->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VogLineEditEx::resizeEvent(QResizeEvent *event)
{
    m_pStar->setFixedHeight(height());
    m_pStar->move(5, 0);
    VogGUI::VogLineEdit::resizeEvent(event);
}

} // namespace UICommonMdl
