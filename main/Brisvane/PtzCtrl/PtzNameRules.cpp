/*
 * Attaches the name pattern to a line edit together with a hint, so that refused input is
 * explained where it was typed.
 */
#include "PtzCtrl/PtzNameRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolTip>

namespace PtzNameRules {

void KeepToNamePattern(QLineEdit *field)
{
    // The field is the validator's parent and the context of the connection, so both end with it.
    field->setValidator(new QRegularExpressionValidator(NamePattern(), field));
    QObject::connect(field, &QLineEdit::inputRejected, field, [field] {
        QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())),
            QCoreApplication::translate("PtzNameRules", "A name takes only letters, digits and _ - @ # ( )"), field);
    });
}

} // namespace PtzNameRules
