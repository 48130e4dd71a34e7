#pragma once

#include <QStringList>

#include <memory>

class QApplication;

namespace Update {

class CUpdate;

// The updater's start, step by step; main() only calls RunUpdater.

// Application attributes that must be set before the application object exists.
void SetApplicationAttributes();

// The program folder becomes the current directory and gives the plug-in path and the window
// icon; names, translations, the kit's style sheet and the font follow.
void PrepareApplication(QApplication &app);

// The two translation files of "Type/Language"; a file that does not load is left out.
void LoadTranslators(QApplication &app);

// The kit's "*.CSS" files of "Skin/DustyBlue/VogGUI/CSS/" joined as the application style sheet.
void LoadKitStyleSheet(QApplication &app);

// Checks the seven arguments (the program name not included; more are ignored) and asks the
// notice text; null after a box that ends the updater, with the client untouched. Otherwise the
// window holds the values, and for a major update the client has been ended.
std::unique_ptr<CUpdate> CreateUpdateWindow(const QStringList &arguments);

// The whole program: the event loop's result, 0 on an early end, -1 when the unpacked package
// held no installer.
int RunUpdater(int argc, char *argv[]);

} // namespace Update
