#pragma once

#include <QFileDialog>
#include <QString>

class QWidget;

// The client's folder and file choosers. Where Qt draws its own dialog, the detail view's size,
// kind and date columns take the width of what they show, so that a date shows whole.
class FileDialogs
{
public:
    // The chosen path, or an empty text when the user cancelled.
    static QString ExistingFolder(QWidget *parent, const QString &caption, const QString &start);
    static QString OpenFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter);
    static QString SaveFile(QWidget *parent, const QString &caption, const QString &start, const QString &filter);

    // A dialog of that mode as the choosers show it; the caller owns it.
    static QFileDialog *Make(QWidget *parent, const QString &caption, const QString &start, QFileDialog::FileMode mode,
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen, const QString &filter = QString());

private:
    static QString Run(QFileDialog *dialog);
};
