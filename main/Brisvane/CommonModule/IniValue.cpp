#include "CommonModule/IniValue.h"

#include <QSettings>
#include <QStringList>
#include <QTextCodec>

#include <algorithm>

bool IniValue::ToFlag(const QVariant &value)
{
    // Exactly these texts: stored files rely on " false" (a blank kept in quotes) reading as true.
    const QString text = ToText(value);
    return !(
        text.isEmpty() || text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
}

int IniValue::ToInt(const QVariant &value)
{
    bool ok = false;
    const int number = ToText(value).trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

double IniValue::ToDouble(const QVariant &value)
{
    bool ok = false;
    const double number = ToText(value).trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

QString IniValue::ToText(const QVariant &value)
{
    // An unquoted value with commas comes back from QSettings as a list of its pieces; a piece that
    // starts with "@" makes it a list of variants instead, which a rewrite turns into a list of texts.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    if (value.type() == QVariant::List) {
        QStringList pieces;
        for (const QVariant &piece : value.toList())
            pieces << piece.toString();
        return pieces.join(QLatin1Char(','));
    }
    return value.toString();
}

QString IniValue::FlagText(bool flag) { return flag ? QStringLiteral("true") : QStringLiteral("false"); }

void IniValue::KeepBeyondBasicPlane(QSettings &settings)
{
    const auto beyond = [](const QString &text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
    };
    const QStringList keys = settings.allKeys();
    const bool found = std::any_of(keys.begin(), keys.end(),
        [&](const QString &key) { return beyond(key) || beyond(ToText(settings.value(key))); });
    if (found)
        settings.setIniCodec(static_cast<QTextCodec *>(nullptr));
}
