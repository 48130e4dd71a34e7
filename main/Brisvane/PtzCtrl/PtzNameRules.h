#pragma once

#include <QRegularExpression>
#include <QString>

class QLineEdit;

// What the PTZ editors accept as a preset or cruise number and name; one place for the preset
// dialog and the cruise editor.
namespace PtzNameRules {

const int kMaxNameLength = 20;

// Digits only; an empty field is still being typed.
inline QRegularExpression NumberPattern() { return QRegularExpression(QStringLiteral("^[0-9]*$")); }

// Letters and digits of any script, the underscore, the hyphen, '@', '#' and the parentheses.
// The hyphen is escaped: unescaped between '_' and '@' it would make a reversed range, which
// refuses every text.
inline QRegularExpression NamePattern()
{
    return QRegularExpression(
        QStringLiteral("^[a-zA-Z0-9_\\-@#()\\w]+$"), QRegularExpression::UseUnicodePropertiesOption);
}

// Makes the field take only what the name pattern allows and say so at the field whenever it
// leaves out a character typed or pasted: a blank left out without a word made "Till view" a
// preset "Tillview".
void KeepToNamePattern(QLineEdit *field);

// The characters the platform cannot keep in a name: \ % " & < > ' ^
inline bool HasForbiddenCharacter(const QString &name)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\%\"&<>'^]"));
    return name.contains(forbidden);
}

} // namespace PtzNameRules
