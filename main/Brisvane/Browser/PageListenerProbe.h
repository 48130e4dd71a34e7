#pragma once

#include <QObject>
#include <QStringList>

class CBrowser;

// Tells when the script of the page in a view has set up its side of the web channel, so that a
// text sent to the page from then on reaches its listeners. A text sent before that is lost: the
// channel passes a notice on only to listeners already connected, and a page connects its
// listeners in the start-up callback of its channel, after the page has loaded.
//
// The probe is published on the view's channel as one more object with a single read-only
// property. Once a page's channel client has started, the probe announces a change of that
// property; the channel reads the property to pass the change on only after the page's start-up
// callback has run (the client reports itself idle then), and that read is the sign.
class PageListenerProbe : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int listening READ Listening NOTIFY sgnChanged)

public:
    // The probe of the view (made and published on first use; a child of the view).
    static PageListenerProbe *Of(CBrowser *view);

    // True once the page listens; stays true for the life of the view.
    bool IsListening() const { return m_bListening; }

    // Sends the text to the view's page (CBrowser::response) at once when the page listens and
    // nothing is held; otherwise holds it and sends all held texts, in order, once it listens.
    void Deliver(const QString &text);
    // Forgets the texts still held (they belonged to what has ended).
    void DropHeld() { m_held.clear(); }
    int HeldCount() const { return m_held.size(); }

signals:
    // Emitted once, queued, when the page listens.
    void sgnListening();
    // For the channel only.
    void sgnChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;

private:
    explicit PageListenerProbe(CBrowser *view);
    int Listening() const;
    void SendHeld();

    CBrowser *m_view = nullptr;
    QStringList m_held;

    // The page's channel client has started and a change has been announced to it.
    bool m_bAnnounced = false;
    mutable bool m_bListening = false;
};
