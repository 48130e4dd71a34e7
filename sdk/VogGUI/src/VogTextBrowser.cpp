/*
 * Frameless text browser in which a clicked link only emits anchorClicked.
 */
#include "VogGUI/VogTextBrowser.h"

namespace VogGUI {

VogTextBrowser::VogTextBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
}

} // namespace VogGUI
