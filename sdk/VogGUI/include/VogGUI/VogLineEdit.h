#pragma once

#include <QLineEdit>

namespace VogGUI {

// The kit's line edit: a plain QLineEdit that the skin's style sheet dresses by object name.
class VogLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VogLineEdit(QWidget *parent = nullptr);
};

} // namespace VogGUI
