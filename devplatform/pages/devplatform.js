// The demo platform's single-page application: login page, main page and web-dialog page.
// It talks to the client over the web channel exactly as the platform's pages do: calls go out
// through server.RPCCall(text) as {"method", "params", "id", "async"}, and every reply or push
// arrives on server.RPCNotify.
//
// Tests drive it through window.devplatform (see the functions below), e.g.
//   devplatform.login('demo', 'demo')        devplatform.switchModule('/basic/#/client/videoPlayBack')
//   devplatform.countReceived('GetMac')      devplatform.lastSent('NotifyLoginSucc')
// Plain ES2017 only: the client's browser engine is Chromium 87.
(function () {
    'use strict';

    const FIRST_PAGE = '/client/firstPagePc';
    const LOGIN_ROUTE = '/#/login?isFromC=1';
    const SESSION_KEY = 'devplatform.session';
    const LOG_LIMIT = 500;
    const LOG_TEXT_LIMIT = 4000;

    // Routes the client shows with native views over the page.
    const NATIVE_ROUTES = {
        '/basic/#/client/videoPlayBack': 'The client shows its live and playback views here.',
        '/evaluation/#/client/videoShop': 'The client shows its shop-inspection view here.',
        '/face/#/client/realTimeCompare': 'The client shows its face-comparison view here.',
        '/device/#/client/cashRegister': 'The client shows its point-of-sale view here.',
        '/device/#/client/videoWall': 'The client shows its video-wall page here.',
        '/device/#/client/decompilerManage': 'The client shows its decoder page here.',
        '/#/client/noPage': 'The client shows its download centre here.'
    };

    const dp = {
        ready: false, // the web channel is up
        sent: [], // every text handed to RPCCall, in order
        received: [], // {text, message, at} for every RPCNotify, in order
        loginState: 'idle', // 'pending', 'loggedIn', 'failed'
        autoWebInited: true, // send "WebInited" once the channel is up (not on the web dialogs' page)
        autoCloseApp: true, // answer "ExitApp" with "CloseApp"
        autoFollowMenus: true, // answer "MenuClicked" by switching to its route
        autoUnread: true, // answer "SendGetUnReadMsgCmd" with "GetUnreadMsg"
        unreadCounts: { alarmNum: '2', eventNum: '1', reformNum: '0' },
        productName: 'Demo Retail Cloud',
        lastLocalConfig: null // params of the latest "GetLocalConfig"
    };
    window.devplatform = dp;

    let server = null;
    let nextId = 1;
    const pending = []; // texts sent before the channel was up

    function byId(id) {
        return document.getElementById(id);
    }

    // ---- session kept across page loads (the client's dialogs load the same origin) ----

    function loadSession() {
        try {
            const text = window.localStorage.getItem(SESSION_KEY);
            return text ? JSON.parse(text) : null;
        } catch (e) {
            return null;
        }
    }

    function storeSession(answer) {
        try {
            window.localStorage.setItem(SESSION_KEY, JSON.stringify(answer));
        } catch (e) {
            // Storage may be off; the page then simply forgets the session on reload.
        }
    }

    function clearSession() {
        try {
            window.localStorage.removeItem(SESSION_KEY);
        } catch (e) {
            // See storeSession.
        }
    }

    // ---- traffic log ----

    function masked(text) {
        return text.replace(/("password"\s*:\s*")((?:[^"\\]|\\.)*)(")/g, '$1***$3');
    }

    function appendLog(direction, text) {
        const log = byId('log');
        if (!log)
            return;
        const item = document.createElement('li');
        item.className = direction;
        let shown = masked(text);
        if (shown.length > LOG_TEXT_LIMIT)
            shown = shown.slice(0, LOG_TEXT_LIMIT) + ' … (' + text.length + ' characters)';
        item.textContent = (direction === 'in' ? '← ' : '→ ') + shown;
        log.insertBefore(item, log.firstChild);
        while (log.childNodes.length > LOG_LIMIT)
            log.removeChild(log.lastChild);
    }

    function setChannelState(text) {
        const label = byId('channelState');
        if (label)
            label.textContent = text;
    }

    // ---- calls to the client ----

    function deliver(text) {
        if (server)
            server.RPCCall(text);
        else
            pending.push(text);
    }

    // Sends one call in the page envelope; returns the text sent.
    dp.send = function (method, params, async) {
        const text = JSON.stringify({
            method: method,
            params: params === undefined ? {} : params,
            id: nextId++,
            async: async === undefined ? false : !!async
        });
        return dp.sendRaw(text);
    };

    // Hands a text to RPCCall unchanged (also malformed ones, for the dispatcher's checks).
    dp.sendRaw = function (text) {
        dp.sent.push(text);
        appendLog('out', text);
        deliver(text);
        return text;
    };

    dp.webInited = function () {
        return dp.send('WebInited', {});
    };
    dp.readLocalConfig = function () {
        return dp.send('LocalConfig', { isRead: true });
    };
    // Saves the given settings (the eleven keys of "GetLocalConfig"); without an argument the
    // latest ones the client sent.
    dp.saveLocalConfig = function (settings) {
        const params = Object.assign({}, settings || dp.lastLocalConfig || {});
        params.isRead = false;
        return dp.send('LocalConfig', params);
    };
    dp.switchModule = function (menuPath) {
        goTo(menuPath);
        return dp.send('NotifySwitchMoudle', { menuPath: menuPath });
    };
    dp.closeApp = function () {
        return dp.send('CloseApp', {});
    };
    dp.openUrl = function (url) {
        return dp.send('OpenUrl', { url: url });
    };
    dp.linkMessage = function (content, messageID) {
        return dp.send('LinkMessageNotify', { content: content, messageID: messageID });
    };
    dp.newMessage = function () {
        return dp.send('NewMessage', {});
    };
    dp.toast = function (content) {
        return dp.send('VogMessageNotify', { content: content });
    };

    // Logs in through the platform's login service; on success hands the client the whole
    // answer as "NotifyLoginSucc" (members of 'overrides' replace the answer's), then the user
    // information as "LoginUserInfo", and opens the first page. Progress is in loginState.
    dp.login = function (userName, password, overrides) {
        dp.loginState = 'pending';
        setLoginError('');
        fetch('/devplatform/login', {
            method: 'POST',
            headers: { 'Content-Type': 'application/json' },
            body: JSON.stringify({ userName: String(userName), password: String(password) })
        })
            .then(function (reply) {
                return reply.json();
            })
            .then(function (body) {
                if (!body || body.success !== true || !body.data) {
                    dp.loginState = 'failed';
                    setLoginError(body && body.msg ? body.msg : 'Login failed.');
                    return;
                }
                const answer = Object.assign({}, body.data, overrides || {});
                storeSession(answer);
                dp.send('NotifyLoginSucc', answer);
                dp.send('LoginUserInfo', {
                    userName: answer.userName,
                    password: String(password),
                    productName: dp.productName,
                    baseProductType: 1,
                    instructionsUrl: '/help/#/client/userGuide'
                });
                dp.loginState = 'loggedIn';
                dp.switchModule(FIRST_PAGE);
            })
            .catch(function () {
                dp.loginState = 'failed';
                setLoginError('The platform cannot be reached.');
            });
        return true;
    };

    dp.logout = function () {
        const session = loadSession();
        dp.send('NotifyLoginOut', {});
        if (session && typeof session.token === 'string') {
            fetch('/devplatform/logout', {
                method: 'POST',
                headers: { 'Content-Type': 'application/json' },
                body: JSON.stringify({ token: session.token })
            }).catch(function () {});
        }
        clearSession();
        dp.loginState = 'idle';
        goTo(LOGIN_ROUTE);
        return true;
    };

    // ---- what the client sends ----

    dp.countReceived = function (method) {
        return dp.received.filter(function (entry) {
            return entry.message && entry.message.method === method;
        }).length;
    };
    // The latest message of that method (the whole envelope), or null.
    dp.lastReceived = function (method) {
        for (let i = dp.received.length - 1; i >= 0; --i) {
            const message = dp.received[i].message;
            if (message && message.method === method)
                return message;
        }
        return null;
    };
    // The latest call of that method this page sent (the whole envelope), or null.
    dp.lastSent = function (method) {
        for (let i = dp.sent.length - 1; i >= 0; --i) {
            try {
                const message = JSON.parse(dp.sent[i]);
                if (message && message.method === method)
                    return message;
            } catch (e) {
                // A raw text that is no JSON.
            }
        }
        return null;
    };
    dp.sentMethods = function () {
        return dp.sent.map(function (text) {
            try {
                return JSON.parse(text).method;
            } catch (e) {
                return null;
            }
        });
    };
    dp.route = function () {
        return currentRoute();
    };
    dp.view = function () {
        return viewOf(currentRoute());
    };
    dp.clear = function () {
        dp.sent.length = 0;
        dp.received.length = 0;
        const log = byId('log');
        if (log)
            log.textContent = '';
    };

    function onNotify(text) {
        let message = null;
        try {
            message = JSON.parse(text);
        } catch (e) {
            message = null;
        }
        dp.received.push({ text: text, message: message, at: Date.now() });
        appendLog('in', text);
        if (!message || typeof message.method !== 'string')
            return;
        const params = message.params && typeof message.params === 'object' ? message.params : {};
        switch (message.method) {
        case 'ExitApp':
            if (dp.autoCloseApp)
                dp.closeApp();
            break;
        case 'MenuClicked':
            if (dp.autoFollowMenus && typeof params.menuPath === 'string')
                dp.switchModule(params.menuPath);
            break;
        case 'SendGetUnReadMsgCmd':
            if (dp.autoUnread)
                dp.send('GetUnreadMsg', Object.assign({}, dp.unreadCounts));
            break;
        case 'ToRoute':
            if (typeof params.route === 'string')
                goTo(params.route);
            break;
        case 'GetLocalConfig':
            dp.lastLocalConfig = params;
            break;
        case 'GetMac':
            showClientInfo(params);
            break;
        case 'GetStoreName':
            if (typeof params.storeName === 'string' && params.storeName)
                byId('shopName').textContent = params.storeName;
            break;
        default:
            break;
        }
    }

    function showClientInfo(params) {
        byId('clientInfo').textContent = 'Client ' + params.version + ' on ' + params.sysVersion + ' (' + params.sysBit
            + '-bit), ' + params.macAddr;
    }

    // ---- routes and views ----

    function currentRoute() {
        return window.location.pathname + window.location.hash;
    }

    // The hash decides: "#/login..." is the login page, "#/noPage..." the web dialogs' page, and
    // every other route (a menu path, the first page, a dialog's route) the main page.
    function viewOf(route) {
        const hash = route.indexOf('#') >= 0 ? route.slice(route.indexOf('#')) : '';
        if (hash.indexOf('#/login') === 0)
            return 'login';
        if (hash.indexOf('#/noPage') === 0)
            return 'dialog';
        return 'main';
    }

    function goTo(route) {
        if (route !== currentRoute())
            window.history.pushState(null, '', route);
        render();
    }

    function setLoginError(text) {
        const label = byId('loginError');
        if (label)
            label.textContent = text;
    }

    function menusOf(session) {
        return session && Array.isArray(session.menuList) ? session.menuList : [];
    }

    function renderMenus(session, route) {
        const nav = byId('menuList');
        nav.textContent = '';
        menusOf(session).forEach(function (menu, index) {
            const button = document.createElement('button');
            button.type = 'button';
            button.id = 'menu-' + index;
            button.className = 'menu' + (menu.menuPath === route ? ' current' : '');
            button.textContent = menu.menuName;
            button.setAttribute('data-menu-path', menu.menuPath);
            button.addEventListener('click', function () {
                dp.switchModule(menu.menuPath);
            });
            nav.appendChild(button);
        });
    }

    function render() {
        const route = currentRoute();
        const view = viewOf(route);
        byId('loginView').hidden = view !== 'login';
        byId('mainView').hidden = view !== 'main';
        byId('dialogView').hidden = view !== 'dialog';
        if (view === 'login') {
            clearSession();
            return;
        }
        if (view !== 'main')
            return;
        const session = loadSession();
        byId('userLabel').textContent = session ? session.userName + ' (' + session.userType + ')' : 'Not logged in';
        if (session && session.logoName)
            byId('shopName').textContent = session.logoName;
        renderMenus(session, route);
        const menu = menusOf(session).filter(function (entry) {
            return entry.menuPath === route;
        })[0];
        byId('routeTitle').textContent = menu ? menu.menuName : 'Page';
        byId('route').textContent = route;
        byId('routeNote').textContent = NATIVE_ROUTES[route] || 'A page of the platform.';
    }

    // ---- wiring ----

    function bind(id, handler) {
        byId(id).addEventListener('click', handler);
    }

    function wire() {
        byId('loginForm').addEventListener('submit', function (event) {
            event.preventDefault();
            dp.login(byId('userName').value, byId('password').value);
        });
        bind('btnLogout', dp.logout);
        bind('btnWebInited', dp.webInited);
        bind('btnLocalConfigRead', dp.readLocalConfig);
        bind('btnLocalConfigSave', function () {
            dp.saveLocalConfig();
        });
        bind('btnNewMessage', dp.newMessage);
        bind('btnCloseApp', dp.closeApp);
        bind('btnOpenUrl', function () {
            dp.openUrl(byId('openUrlInput').value);
        });
        bind('btnLinkMessage', function () {
            dp.linkMessage(byId('linkContent').value, byId('linkMessageId').value);
        });
        bind('btnToast', function () {
            dp.toast(byId('toastContent').value);
        });
        bind('btnSendRaw', function () {
            dp.sendRaw(byId('rawCall').value);
        });
        bind('btnClearLog', dp.clear);
        const toggles = { chkAutoCloseApp: 'autoCloseApp', chkAutoFollowMenus: 'autoFollowMenus', chkAutoUnread: 'autoUnread' };
        Object.keys(toggles).forEach(function (id) {
            byId(id).addEventListener('change', function () {
                dp[toggles[id]] = byId(id).checked;
            });
        });
        window.addEventListener('popstate', render);
        window.addEventListener('hashchange', render);
    }

    function connect() {
        if (typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') {
            setChannelState('No client channel: calls are only listed here.');
            return;
        }
        new QWebChannel(qt.webChannelTransport, function (channel) {
            const published = channel.objects.server;
            if (!published) {
                setChannelState('The client published no "server" object.');
                return;
            }
            server = published;
            server.RPCNotify.connect(onNotify);
            dp.ready = true;
            setChannelState('Connected to the client.');
            while (pending.length)
                server.RPCCall(pending.shift());
            // The web dialogs' page is not the platform's main page: it does not announce itself.
            if (dp.autoWebInited && viewOf(currentRoute()) !== 'dialog')
                dp.webInited();
        });
    }

    wire();
    render();
    connect();
})();
