#pragma once

#include <QString>

// Where the current skin lives and how a widget finds its own style sheet there: the file named
// after the widget's object name with ".qss", read whole as Latin-1 text.
class SkinStyleSheet
{
public:
    // The working directory, "/Skin/" and the skin name of the widget kit.
    static QString Folder();
    // The full path of a file of the current skin.
    static QString FilePath(const QString &fileName);
    // The style sheet named after objectName, or an empty text when the skin has none.
    static QString Read(const QString &objectName);
    // A path relative to the working directory, for url() in style sheets.
    static QString RelativeUrl(const QString &fileName);
    // The style sheet of a tool-bar button drawn by pictures of the skin: the picture is the whole
    // button (no padding of the application's button style narrows a caption such as "SD"), one
    // picture per state; an empty disabled picture leaves that state to the normal rule.
    // buttonClass is the selector ("QPushButton", "QToolButton").
    static QString ButtonImages(const QString &buttonClass, const QString &normal, const QString &hover,
        const QString &pressed, const QString &disabled, bool whiteText);
};
