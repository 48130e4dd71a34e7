#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// A program file held open for reading from the moment it is taken until it has been started. Checks read its
// bytes through the held handle, and the start runs that very file from the handle, never by its name: a file
// renamed over the name meanwhile is not what runs. Whoever can still write the held file itself (its owner)
// is caught by checking its bytes again just before the start.
class HeldProgram
{
public:
    // Opens the file for reading without following a link at its end; null unless it is a regular file owned
    // by the current user. Anything else (a named pipe, a device) is refused at once, before it is opened.
    static std::unique_ptr<HeldProgram> Open(const QString &path);
    ~HeldProgram();
    HeldProgram(const HeldProgram &) = delete;
    HeldProgram &operator=(const HeldProgram &) = delete;

    // The held file, open read-only; a reader seeks to where it wants to start.
    QIODevice &Contents() { return m_contents; }
    QString Path() const { return m_path; }

    // Lets the owner run the held file and starts it detached from this process, with the arguments as they are
    // (no shell) in the working folder. Fails while any program still has the file open for writing. False when
    // it did not start; nothing runs then.
    bool StartDetached(const QStringList &arguments, const QString &workingFolder);

private:
    HeldProgram(int descriptor, const QString &path);

    int m_descriptor;
    QString m_path;
    QFile m_contents;
};

} // namespace platform
