#pragma once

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
