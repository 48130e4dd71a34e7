#pragma once

#include <QTextBrowser>

namespace VogGUI {

// The kit's text browser: read-only rich text that the skin's style sheet dresses by object
// name. Links are not followed, so a text from outside cannot open anything.
class VogTextBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit VogTextBrowser(QWidget *parent = nullptr);
};

} // namespace VogGUI
