/*
 * Keeps, for each method name, handlers bound to a module number and handlers for any module, and
 * runs the matching ones in the caller's thread during Route.
 */
#include "Browser/PageRouter.h"

void PageRouter::Add(const QString &method, Handler handler) { m_routes[method].any.append(std::move(handler)); }

void PageRouter::Add(std::initializer_list<const char *> methods, const Handler &handler)
{
    for (const char *method : methods)
        Add(QString::fromLatin1(method), handler);
}

void PageRouter::Add(const QString &method, PageModule module, Handler handler)
{
    m_routes[method].byModule[static_cast<int>(module)].append(std::move(handler));
}

void PageRouter::Add(std::initializer_list<const char *> methods, PageModule module, const Handler &handler)
{
    for (const char *method : methods)
        Add(QString::fromLatin1(method), module, handler);
}

bool PageRouter::Route(const PageCall::Call &call) const
{
    // The iterator points into m_routes while handlers run, so a handler must not call Add.
    const auto routes = m_routes.constFind(call.method);
    if (routes == m_routes.constEnd())
        return false;
    bool served = false;
    if (!routes->byModule.isEmpty()) {
        // A module without handlers yields an empty list: with one handler under Playback (1) and
        // none in 'any', a call for module 5 returns false although Knows is true.
        for (const Handler &handler : routes->byModule.value(PageCall::ModuleOf(call))) {
            handler(call);
            served = true;
        }
    }
    for (const Handler &handler : routes->any) {
        handler(call);
        served = true;
    }
    return served;
}

bool PageRouter::Knows(const QString &method) const { return m_routes.contains(method); }
