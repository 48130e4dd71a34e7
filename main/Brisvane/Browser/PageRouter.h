#pragma once

#include "Browser/PageCall.h"
#include "Browser/PageModule.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

// The one table of page calls: a method name (and, for the methods the page routes by its
// "module" member, a module number) to the handlers that serve it. Each module object adds its
// own methods; the main window adds the calls that are its own. Nothing here creates a module:
// handlers reach theirs through a ModuleSlot.
class PageRouter
{
public:
    using Handler = std::function<void(const PageCall::Call &call)>;

    // Handlers of one method, run in the order added, whatever the call's module.
    void Add(const QString &method, Handler handler);
    void Add(std::initializer_list<const char *> methods, const Handler &handler);
    // Handlers of one method for one module number (PageCall::ModuleOf); a call for a module
    // nobody added goes to no module handler.
    void Add(const QString &method, PageModule module, Handler handler);
    void Add(std::initializer_list<const char *> methods, PageModule module, const Handler &handler);

    // Runs the handlers of the call: its module's first, then those of every module. False when
    // no handler ran.
    bool Route(const PageCall::Call &call) const;
    // True when the method has a handler of any kind.
    bool Knows(const QString &method) const;

private:
    struct Routes
    {
        QHash<int, QList<Handler>> byModule;
        QList<Handler> any;
    };
    QHash<QString, Routes> m_routes;
};
