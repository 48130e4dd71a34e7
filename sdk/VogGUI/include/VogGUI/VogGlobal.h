/*
 * Declares set and get pairs for three strings: program type, language and skin version.
 */
#pragma once

#include <QString>

namespace VogGUI {

void SetProgramType(const QString &program);
QString GetProgramType();

void SetLanguage(const QString &language);
QString GetLanguage();

void SetSkinVersion(const QString &skin);
QString GetSkinVersion();

} // namespace VogGUI
