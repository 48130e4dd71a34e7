#pragma once

#include <QDateTimeEdit>

namespace VogGUI {

// The kit's date and time field: "yyyy-MM-dd HH:mm:ss", with a calendar pop-up for the day.
class VogDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit VogDateTimeEdit(QWidget *parent = nullptr);
};

} // namespace VogGUI
