#pragma once

#include "Browser/PageCall.h"

#include <QJsonArray>
#include <QMap>
#include <QString>

class QMenuButton;

// The route of the platform's first page: its tab cannot be closed and always sits at the left end.
inline const QString kFirstPageMenuPath = QStringLiteral("/client/firstPagePc");

// One platform menu of the login answer. The login handler fills the first four members; the title
// bar owns the last two (its tab button and whether that tab is open).
struct MenuInfo
{
    QString menuName;
    QString menuPath;
    bool menuNavigation = false;
    bool bFirstPage = false;
    QMenuButton *pMenuBtn = nullptr;
    bool bOpened = false;
};

// The menus of a login, keyed by menu path.
using MenuInfoMap = QMap<QString, MenuInfo>;

// The menus of the login answer's "menuList", the first page's marked.
inline MenuInfoMap MenuInfoMapFrom(const QJsonArray &list)
{
    MenuInfoMap menus;
    for (const QJsonValue &item : list) {
        const QJsonObject entry = item.toObject();
        MenuInfo menu;
        menu.menuName = PageCall::TextOf(entry, "menuName");
        menu.menuPath = PageCall::TextOf(entry, "menuPath");
        menu.menuNavigation = PageCall::BoolOf(entry, "menuNavigation");
        menu.bFirstPage = menu.menuPath == kFirstPageMenuPath;
        menus.insert(menu.menuPath, menu);
    }
    return menus;
}
