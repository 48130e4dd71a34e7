#pragma once

#include <QThread>

// Sets the media library up off the GUI thread: its initialisation takes long enough to freeze
// the window. Reports once, when the library is ready.
class FluxarThread : public QThread
{
    Q_OBJECT
public:
    explicit FluxarThread(QObject *parent = nullptr);
    // Asks the thread to quit and waits for it, without a time limit.
    ~FluxarThread() override;

signals:
    // Emitted once from the thread when the library's set-up has returned; always true, since
    // the library reports no failure of its set-up.
    void sgnInitFluxarFinshed(bool);

protected:
    void run() override;
};
