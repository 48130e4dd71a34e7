// The demo platform's single-page application: login page, main page and web-dialog page.
// Each route of the main page shows what that module's platform page offers: the demo shop's
// devices and channels, and buttons that make the module's page calls. The developer tools
// (raw traffic, hand-made calls) show only with "?debug=1" in the address or Ctrl+Shift+D.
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

    const DEBUG_KEY = 'devplatform.debug';
    const ACTIVITY_LIMIT = 50;

    // What each route of the main page is. "module" is the number the client routes video calls by;
    // The Files page's package of a channel's recording period (a picture task of the client).
    function recordingPackage(c) {
        return ['ExportRetentionRecord', { beginTime: today(0) + ' 09:00:00', endTime: today(0) + ' 09:05:00',
            downloadUrl: '/gateway/device/record/' + c.deviceID + '/' + c.channelID, isRelativeUrl: true }];
    }

    // "native" routes are drawn by the client itself over the page's view area ("SetWndRect").
    const MODULES = {
        '/client/firstPagePc': {
            title: 'Home', intro: 'Your shop at a glance and every module of your account.', home: true
        },
        '/basic/#/client/videoPlayBack': {
            // The client draws this view from the area's top-left corner to the window's right and
            // bottom edges: it takes the whole page beside the device list.
            title: 'Video', module: 1, native: true, devices: true, fillsWindow: true,
            intro: 'Watch any camera live or a whole shop at once. Today\'s recordings lie on the time bar under the '
                + 'video: double-click one, or pick a day in the calendar, to play it back.',
            nativeNote: 'The live and playback view of the client appears here.',
            actions: [
                { label: 'Open live', primary: true, channel: true, run: function (c) { return openVideo(1, [c], false); } },
                { label: 'Open whole shop', run: function () { return openVideo(1, onlineChannels(), true); } },
                // The recordings only, as for a camera that is off line: the client closes the pane and
                // shows the day's recordings on its time bar.
                { label: 'Today\'s recordings', channel: true, run: function (c) { return openVideo(1, [Object.assign({}, c, { isOnline: 0 })], false); } },
                { label: 'Close pane', run: function () { return ['CloseVideo', { module: 1, wndID: 0 }]; } },
                // The download centre covers its own page: its package is asked for here as well.
                // A stretch of one's own is marked on the client's time bar, which nothing there
                // announces: the page says how, beside its own download button.
                { label: 'Download recording', channel: true, run: recordingPackage,
                    hint: 'Your own stretch of a recording: click the download button on the tool bar under the video, '
                        + 'choose "Download by time", then drag along the pane\'s row of the time bar.' }
            ]
        },
        '/evaluation/#/client/videoShop': {
            // Its panes keep the cameras' proportion (the client fills each pane with its picture);
            // its buttons stand under the device list, leaving the view the page's height.
            title: 'Inspect', module: 0, native: true, devices: true, pictures: true, ptzBar: true, camerasShape: true,
            actionsBeside: true,
            intro: 'Inspect a shop through its cameras: capture what you see and record evidence.',
            nativeNote: 'The shop-inspection view of the client appears here.',
            // The client's view pages through the shop itself (its page buttons ask this page for
            // the channels); the appraisal of a shop and the questions are the page's.
            actions: [
                { label: 'Inspect channel', primary: true, channel: true, run: function (c) { return inspect([c], false); } },
                { label: 'Inspect whole shop', run: function () {
                    inspection.pageStart = 0;
                    return inspect(onlineChannels(), true);
                } },
                { label: 'Capture picture', run: function () { return ['CaptureVideoImage', {}]; } },
                { label: 'Start recording', run: function () {
                    return ['StartLocalRecord', { id: 'rec-' + Date.now(), wndID: -1 }];
                } },
                { label: 'Stop recording', run: function () { return ['StopLocalRecord', {}]; } },
                { label: 'Upload last clip', run: function () {
                    return ['UploadLocalFile', { id: 'upload-' + Date.now(), filePath: inspection.lastClip }];
                } },
                { label: 'Appraise another shop', run: function () {
                    // As if the user had started scoring the chain's other shop on this page: opening
                    // this shop's channels now asks before that appraisal is dropped.
                    inspection.appraisal = 'Quay Road';
                    return ['CustomMessageToClient', { msgPrompt: 'You are now appraising Quay Road. Inspecting a '
                        + 'channel of this shop will ask before the appraisal is dropped.', type: 'appraisalStarted' }];
                } },
                // The question the page asks before the user leaves it with an inspection begun.
                // The client's box keeps its own OK and Cancel, whatever button texts the page sends:
                // the question says what each does.
                { label: 'Ask to save a draft', run: function () {
                    return ['CustomMessageToClient', { msgPrompt: 'Save the inspection as a draft before leaving? '
                        + 'OK saves it; Cancel leaves without saving it.',
                        type: 'SwitchMenuAndSaveDraft', confirButtonText: 'Save', cancelButtonText: 'Discard' }];
                } }
            ]
        },
        '/community/#/client/accessControl': {
            // The door station's picture is a panel beside the page, not a view over it.
            // Its list holds the shop's door stations, whose cameras look down the doorway upright.
            title: 'Doors', module: 9, native: true, devices: true, doorPreview: true, doorStations: true,
            intro: 'See who is at a door: the door station\'s camera plays in a panel beside this page.',
            nativeNote: 'The door station\'s picture plays in the panel at the left; its bar snaps, talks, switches '
                + 'the stream, sets the ratio and the sound.',
            actions: [
                { label: 'Preview door station', primary: true, channel: true, run: function (c) {
                    return ['OpenVideo', { module: 9, deviceID: c.deviceID, channelID: c.channelID,
                        channelName: c.channelName, devName: c.devName }];
                } },
                { label: 'Close preview', run: function () { return ['CloseVideo', { module: 9 }]; } }
            ]
        },
        '/evaluation/#/client/patrolRecord': {
            title: 'Reports', devices: false, watermark: true,
            intro: 'Inspections done in your shops, with their scores and pictures.',
            list: {
                head: ['Date', 'Shop', 'Inspector', 'Score'],
                // The chain's inspections as devplatform keeps them, the same its export writes.
                rows: function () {
                    return (shop && Array.isArray(shop.inspections) ? shop.inspections : []).map(function (i) {
                        return [timeOfDay(i.time), i.shop, i.inspector, String(i.score)];
                    });
                }
            },
            actions: [
                { label: 'Export pictures', primary: true, run: function () {
                    return ['ExportInspectionImage', { startDate: today(-7), endDate: today(0), name: 'Inspection pictures',
                        downloadUrl: '/gateway/patrolshop/export/pictures', isRelativeUrl: true }];
                } },
                { label: 'Export records', run: function () { return ['ExporteShopRecords', { questionId: 'Q-2001', type: 1 }]; } },
                { label: 'Export failures', run: function () {
                    return ['ExportInspectionFailDetail', { startTime: Date.now() - 7 * 86400000, endTime: Date.now(),
                        storeId: ['HS-0001'], timeoffset: String(new Date().getTimezoneOffset() * 60000) }];
                } },
                { label: 'Export ranking', run: function () {
                    return ['ExportEvaluationExcel', { beginTime: today(-30), endTime: today(0), clientExport: 1, companyId: 1,
                        questionnaireId: 'Q-2001', sort: 1, userId: 1, storeIds: ['HS-0001'] }];
                } },
                { label: 'Export picture', run: function () {
                    return ['ExportSingleInspectionImage', { name: 'Harbour Street ' + new Date().toTimeString().slice(0, 5),
                        downloadUrl: '/devplatform/snapshots/1.jpg', isRelativeUrl: true }];
                } },
                { label: 'Water-marked picture', run: function () {
                    return ['SetPictureWaterMask', { uid: 'snapshot-2.jpg',
                        downloadUrl: window.location.origin + '/devplatform/snapshots/2.jpg' }];
                } }
            ]
        },
        '/alarm/#/client/infoCenter': {
            title: 'Alarms', devices: true, alarms: true,
            intro: 'Alarms and events of your shops; new ones reach the message ball on your desktop.',
            list: {
                head: ['Time', 'Kind', 'Where', 'State', 'Note'],
                // The shop's messages as devplatform keeps them, newest first, each at the time it
                // was raised: the same list Home counts and the export writes.
                rows: function () {
                    return alarmState.messages.map(function (m) {
                        const row = [timeOfDay(m.time), kindTag(m), m.where, m.stateText, m.note];
                        // The message the user opened in the message centre or on the ball.
                        row.picked = m.id === alarmState.picked;
                        return row;
                    });
                }
            },
            actions: [
                { label: 'Push test alarm', primary: true, channel: true, run: function (c) { return pushAlarm(c); } },
                { label: 'Open alarm from message centre', channel: true, run: function (c) {
                    return pushAlarm(c, true);
                } },
                { label: 'Push page alarm', run: function () { return pushPageAlarm(); } },
                { label: 'Push test event', run: function () { return pushEvent(); } },
                { label: 'Push test reform', run: function () { return pushReform(); } },
                { label: 'Send unread counts', run: function () {
                    return loadAlarms().then(function () {
                        return ['GetUnreadMsg', Object.assign({}, dp.unreadCounts)];
                    });
                } },
                // The kinds the list shows (events, alarms and rectifications) of the last week, as the
                // list has them.
                { label: 'Export to Excel', run: function () {
                    return ['ExportAlarmExcel', { timeoffset: String(new Date().getTimezoneOffset() * 60000), msgTypes: [0, 1, 7],
                        createStartTime: today(-7) + ' 00:00:00', createEndTime: today(0) + ' 23:59:59' }];
                } },
                { label: 'Play alarm clips', run: function () {
                    const clips = ['DEMO0001-1.mp4', 'DEMO0001-2.mp4', 'DEMO0101-1.mp4'].map(function (name) {
                        return window.location.origin + '/devplatform/clips/' + name;
                    });
                    return ['OpenVideoUrl', { title: 'Alarm clips · Harbour Street', url: clips[0], urlList: clips }];
                } }
            ]
        },
        '/basic/#/client/wheelPatrolConfig': {
            title: 'Tours', devices: true,
            intro: 'Tours show your cameras in turn in the live view; the client runs them.',
            list: {
                head: ['Tour', 'Kind', 'Windows', 'What runs'],
                rows: [['Shop floor', tag('event', 'Task'), '4', 'Entrance / Cash desk, Aisle 1 / Aisle 2, '
                    + 'Car park / Stock room (off line), Cash desk / Aisle 1; 10-20 s each'],
                ['Doors', tag('event', 'Task'), '2', 'Car park / Entrance, Back entrance / Aisle 2; 10-20 s each'],
                ['Every minute', tag('done', 'Immediate plan'), '', 'Shop floor 1 min, Doors 1 min, again and again'],
                ['Opening hours', tag('done', 'Timed plan'), '', 'Shop floor 08:00-20:00, Doors the rest of the day']]
            },
            actions: [
                // The same tours the client's live page gets when it asks ("GetCircleDisplayConfig").
                { label: 'Send tours to client', primary: true, run: function () { return ['CircleDisplayConfig', tourConfig()]; },
                    says: 'Tours sent: Video shows them behind the tour button at the left of its tool bar.' }
            ]
        },
        '/face/#/client/realTimeCompare': {
            title: 'Faces', module: 4, native: true, devices: true,
            intro: 'Compare the faces your cameras see with your lists, as it happens.',
            nativeNote: 'The face-comparison view of the client appears here.',
            actions: [
                { label: 'Watch channel', primary: true, channel: true, run: function (c) { return openVideo(4, [c], false); } },
                { label: 'Open snapshots', run: function () { return openFaceDialog('snap'); } },
                { label: 'Open matches', run: function () { return openFaceDialog('match'); } }
            ]
        },
        '/device/#/client/cashRegister': {
            // The point-of-sale view is a playback view: its tool bar and time bar take 140 pixels
            // under its panes, which keep the cameras' proportion.
            title: 'Tills', module: 7, native: true, devices: true, camerasShape: true, viewBarHeight: 140,
            intro: 'Receipts of your tills beside the video of the moment they were printed.',
            nativeNote: 'The point-of-sale view of the client appears here.',
            actions: [
                // The till is watched by the cash desk camera, whatever channel is chosen in the list.
                // The view opens with eight panes, where the client shows no register text: only a
                // view of one or four panes, or a picture filling the view, shows it. No page call
                // makes the view's panes fewer, so the page says how, in a line short enough to
                // leave the head's layout, and the view under it, as they are.
                { label: 'Watch till', primary: true, run: function () {
                    const till = tillChannel();
                    return till ? openVideo(7, [till], false) : null;
                },
                    says: 'What the till rings up shows at the picture\'s top right with 1 or 4 panes, or double-click it.' },
                // The till's latest receipt beside the cash desk camera's recording of its sale.
                { label: 'Link a receipt', run: function () { return linkReceipt(); } }
            ]
        },
        '/device/#/client/videoWall': {
            // The client's wall page fills the window beside the channel list; a channel chosen
            // there goes to the wall window selected in the client (or the next free one). The
            // walls are those of the shop's decoders, which this page hands the client as the
            // decoder page does: the wall works without a visit to that page.
            title: 'TV wall', module: 5, native: true, devices: true, fillsWindow: true, wallDecoders: true,
            intro: 'Put cameras on the screens of your video wall.',
            nativeNote: 'The video-wall page of the client appears here.',
            actions: [
                { label: 'Bind to wall', primary: true, channel: true, run: function (c) {
                    return ['BindVideotoVideoWall', { deviceID: c.deviceID, channelName: c.channelName, channelID: c.channelID,
                        Online: c.isOnline }];
                }, hint: 'Pick a camera and a screen or window of the wall, then bind. With a screen but no window '
                    + 'picked, a bind opens a window on its next free place: bind again to fill it.' }
            ]
        },
        '/device/#/client/decompilerManage': {
            // The client's decoder page fills the window beside the shop list: picking a shop
            // hands the client that shop's decoders with their accounts ("DecoderInfo"), and the
            // client reports what the user adds, changes and deletes there.
            title: 'Decoder', module: 6, native: true, stores: true, fillsWindow: true,
            intro: 'The decoders that drive your wall screens, shop by shop.',
            nativeNote: 'The decoder page of the client appears here.'
        },
        '/device/#/client/deviceConfig': {
            title: 'Devices', devices: true,
            intro: 'Set the time and the video stream of your shop\'s devices, or open a device\'s own settings page.',
            list: {
                head: ['Device', 'Model', 'State', 'Account'],
                rows: [['Front door NVR', 'NV-4108', 'On line', 'admin'], ['Stock room camera', 'IPC-2120', 'Off line', 'admin'],
                    ['PTZ dome (device link)', 'SD-2204', 'On line', 'admin']]
            },
            actions: [
                { label: 'Set time', primary: true, run: function () {
                    return deviceBatch('SetDevNTPInfo', { enable: true, address: 'time.harbour-street.example', port: 123,
                        tolerance: 5, updatePeriod: 60, remoteDeviceTime: { enable: true, updatePeriod: 1440 } });
                } },
                { label: 'Set video stream', run: function () {
                    return deviceBatch('SetDevVideoEncodeInfo', { bitRate: 1024, compression: 7 });
                } },
                { label: 'Open device page', channel: true, run: function (c) { return ['OpenDeviceWeb', { deviceId: c.deviceID }]; } }
            ]
        },
        '/community/#/client/callRecord': {
            // The calls themselves ring in the intercom program, which the client started beside it
            // at the login; this page keeps their record and their video.
            title: 'Calls', devices: false,
            intro: 'Door stations\' calls and their video; the intercom program the client starts at login takes the calls.',
            list: {
                head: ['Time', 'Door station', 'Shop', 'Answered by'],
                // The calls of the shop's door stations (those Doors lists), as devplatform keeps
                // them, in the order of their video below.
                rows: function () {
                    return shopCalls().map(function (call) {
                        return [timeOfDay(call.time), call.doorStation, call.shop, call.answeredBy];
                    });
                }
            },
            actions: [
                { label: 'Play call videos', primary: true, run: function () {
                    // Each call's video is its door station's camera.
                    const clips = shopCalls().map(function (call) {
                        return window.location.origin + '/devplatform/clips/' + call.clip;
                    });
                    return ['OpenVideoUrl', { title: 'Intercom calls · Harbour Street', url: clips[0] || '', urlList: clips }];
                }, says: 'The calls\' video plays in the clip player; its arrows step from one call to the next.' },
                { label: 'See the door', go: '/community/#/client/accessControl' }
            ]
        },
        '/#/client/showInfo': {
            // The title bar's user picture opens this page.
            title: 'My account',
            intro: 'The account you are logged in with and the shop it belongs to.',
            list: { rows: function () {
                const session = loadSession() || {};
                const phone = String(session.phone || '');
                return [['User name', session.userName || ''], ['Role', session.userType || ''],
                    ['Shop', shop ? shop.shopName : 'Harbour Street'],
                    ['Phone', phone.length > 7 ? phone.slice(0, 3) + '****' + phone.slice(-4) : phone],
                    ['Logged in', session.loggedInAt ? timeOfDay(session.loggedInAt) : '']];
            } },
            actions: [
                { label: 'Log out', local: function () {
                    dp.logout();
                } }
            ]
        },
        '/#/client/noPage': {
            title: 'Files', native: true, devices: true,
            intro: 'Recordings and reports you asked for, on their way to this computer.',
            nativeNote: 'The download centre of the client appears here.',
            actions: [
                { label: 'Download recording', primary: true, channel: true, run: recordingPackage },
                { label: 'Download report', run: function () {
                    return ['download', { filename: 'Harbour Street report', FileType: 'xlsx', type: 'post',
                        url: window.location.origin + '/gateway/report/shop/HS-0001', data: JSON.stringify({ shopCode: 'HS-0001' }) }];
                } },
                { label: 'Export snapshots', run: function () {
                    return ['CommonExportFile', { exportType: 0, requestType: 'POST', requestUrl: '/gateway/patrolshop/export/snapshots',
                        requestParams: JSON.stringify({ shopCode: 'HS-0001', day: today(0) }) }];
                } }
            ]
        }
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
        demoAlarmDelayMs: 4000, // after a login on the login page, one alarm is pushed this much later
        unreadCounts: { alarmNum: '0', eventNum: '0', reformNum: '0' }, // devplatform's, as last read
        productName: 'Nimbrel',
        lastLocalConfig: null // params of the latest "GetLocalConfig"
    };
    window.devplatform = dp;

    let server = null;
    let nextId = 1;
    const pending = []; // texts sent before the channel was up

    function byId(id) {
        return document.getElementById(id);
    }

    // ---- the demo shop ----

    let shop = null; // the answer of /devplatform/shop
    let selected = null; // the chosen channel: a channel description of the page calls

    function loadShop() {
        fetch('/devplatform/shop')
            .then(function (reply) {
                return reply.json();
            })
            .then(function (body) {
                if (body && body.success === true && body.data) {
                    shop = body.data;
                    render();
                }
            })
            .catch(function () {
                addActivity('The shop\'s devices cannot be loaded.', false);
            });
    }

    function sessionToken() {
        const session = loadSession();
        return session && typeof session.zylToken === 'string' ? session.zylToken : '';
    }

    // One channel as the video page calls describe it.
    function describe(device, channel) {
        return {
            wndID: -1,
            token: sessionToken(),
            deviceID: device.deviceID,
            channelID: channel.channelID,
            platForm: 1,
            isOnline: device.isOnline && channel.isOnline ? 1 : 0,
            // The road the client's PTZ commands take and what the channel can do, as the shop lists them.
            accessSource: typeof channel.accessSource === 'number' ? channel.accessSource : 1,
            devType: 1,
            channelCode: device.deviceID + '_' + channel.channelID,
            shopCode: shop ? shop.shopCode : '',
            channelName: channel.channelName,
            shopName: shop ? shop.shopName : '',
            devAbility: '',
            chnAbility: typeof channel.chnAbility === 'string' ? channel.chnAbility : '',
            deviceModel: device.deviceModel,
            devName: device.devName,
            brand: ''
        };
    }

    // The devices the current page lists: the door stations on the access-control page, the
    // cameras everywhere else.
    function listedDevices() {
        const module = MODULES[currentRoute()];
        if (!shop)
            return [];
        return module && module.doorStations ? shop.doorStations || [] : shop.devices;
    }

    function allChannels() {
        const list = [];
        listedDevices().forEach(function (device) {
            device.channels.forEach(function (channel) {
                list.push(describe(device, channel));
            });
        });
        return list;
    }

    function onlineChannels() {
        return allChannels().filter(function (c) {
            return c.isOnline === 1;
        });
    }

    // The camera over the demo till: the cash desk channel of the shop's recorder.
    function tillChannel() {
        const device = (shop ? shop.devices : []).filter(function (d) {
            return d.deviceID === RECEIPT.deviceId;
        })[0];
        const channel = device ? device.channels.filter(function (c) {
            return c.channelID === RECEIPT.channelId;
        })[0] : null;
        return device && channel ? describe(device, channel) : null;
    }

    // What the inspection page keeps: the shop it appraises ('' none), the client's latest clip,
    // the channels it last handed the client (for paging), its latest answer to the view's choice
    // of a pane, and the channel it inspected last until the client plays it.
    const inspection = { appraisal: '', lastClip: '', pageStart: 0, confirmed: null, opened: null };

    // How long the view's move to an empty pane waits for the inspected channel to play before it
    // is answered as it is (a channel that does not play leaves nothing to capture anyway).
    const INSPECTED_WAIT_MS = 15000;

    function inspect(channels, isStore) {
        const list = channels.map(function (c) {
            return Object.assign({}, c, { module: 0, appraisalShopName: inspection.appraisal,
                appraisalShopIsEdit: !!inspection.appraisal });
        });
        if (list.length) {
            clearTimeout(inspection.opened ? inspection.opened.timer : 0);
            inspection.opened = { deviceID: list[0].deviceID, channelID: list[0].channelID, shopName: list[0].shopName,
                shopCode: list[0].shopCode, wndID: -1, waiting: null, timer: 0 };
        }
        return ['OpenVideo', { module: 0, isStore: !!isStore, channels: list }];
    }

    // The view's choice of a pane ("PlayWndSelected"), confirmed with what this page appraises. The
    // view opens an inspected channel in its active pane and then moves on to the next empty one,
    // as the live views do; the page confirms the pane it inspected instead, so that capture and
    // recording take the channel the user inspects. The client selects the confirmed pane and so
    // tells of it once more: that one is not answered, or the two would confirm each other for ever.
    function answerPaneChoice(params) {
        let wndID = params.wndID | 0;
        const echo = inspection.confirmed;
        inspection.confirmed = null;
        if (echo && echo.wndID === wndID && Date.now() - echo.at < 2000)
            return;
        let shopName = params.shopName || '';
        let shopCode = params.shopCode || '';
        const opened = inspection.opened;
        if (opened && params.videoStatus === 3) {
            // A playing pane chosen: the user's choice stands.
            inspection.opened = null;
            clearTimeout(opened.timer);
        } else if (opened) {
            if (opened.wndID < 0) {
                // Not playing yet: the answer waits for the pane the client plays it in.
                opened.waiting = params;
                if (!opened.timer) {
                    opened.timer = setTimeout(function () {
                        if (inspection.opened === opened && opened.waiting) {
                            inspection.opened = null;
                            answerPaneChoice(opened.waiting);
                        }
                    }, INSPECTED_WAIT_MS);
                }
                return;
            }
            inspection.opened = null;
            clearTimeout(opened.timer);
            if (wndID !== opened.wndID) {
                wndID = opened.wndID;
                shopName = opened.shopName || '';
                shopCode = opened.shopCode || '';
            }
        }
        inspection.confirmed = { wndID: wndID, at: Date.now() };
        dp.send('PlayWndSelectedReply', { shopName: shopName, shopCode: shopCode, appraisalShopName: inspection.appraisal,
            appraisalShopIsEdit: !!inspection.appraisal, wndID: wndID });
    }

    // The inspection view reports a pane playing: the pane of the channel inspected last, and the
    // view's choice waiting for it is answered now.
    function notePanePlaying(params) {
        const opened = inspection.opened;
        if (!opened || opened.wndID >= 0 || params.status !== 3 || params.deviceID !== opened.deviceID
            || (params.channelID | 0) !== (opened.channelID | 0))
            return;
        opened.wndID = params.wndID | 0;
        if (opened.waiting) {
            const waiting = opened.waiting;
            opened.waiting = null;
            answerPaneChoice(waiting);
        }
    }

    // The client's view asks for the previous or next page of the shop's channels: as many as
    // it has panes, or none past either end.
    function answerPaging(params) {
        const all = onlineChannels();
        const count = Math.max(1, params.wndCount | 0);
        const start = inspection.pageStart + (params.order === -1 ? -count : count);
        const page = start < 0 || start >= all.length ? [] : all.slice(start, start + count);
        const call = inspect(page, true);
        call[1].isPage = true;
        if (page.length)
            inspection.pageStart = start;
        dp.send(call[0], call[1]);
    }

    function openVideo(module, channels, isStore) {
        const list = channels.map(function (c) {
            return Object.assign({}, c, { module: module });
        });
        const params = { module: module, isStore: !!isStore, channels: list };
        return ['OpenVideo', params];
    }

    // The devices the platform keeps an account for, sent as the platform does: in pages of two,
    // the last page (returned) starting the batch.
    function deviceBatch(method, settings) {
        const devices = (shop ? shop.devices : []).filter(function (d) {
            return d.userName;
        }).map(function (d) {
            return { deviceName: d.devName, deviceId: d.deviceID, isOnline: d.isOnline, userName: d.userName, password: d.password };
        });
        const total = Math.max(1, Math.ceil(devices.length / 2));
        for (let page = 1; page < total; ++page)
            dp.send(method, Object.assign({ curIndex: page, total: total, devArray: devices.slice(page * 2 - 2, page * 2) }, settings));
        return [method, Object.assign({ curIndex: total, total: total, devArray: devices.slice(total * 2 - 2) }, settings)];
    }

    // ---- the demo's alarms ----

    // The demo recordings devplatform has made so far ({begin, end} in ms, oldest first) and whether
    // it has demo video at all (null until asked).
    let recorded = null;
    const ALARM_SECONDS = 30; // an alarm's recording is searched this much on each side of its moment

    function loadRecordings() {
        return fetch('/devplatform/recordings')
            .then(function (reply) {
                return reply.json();
            })
            .then(function (body) {
                if (body && body.success === true && body.data && Array.isArray(body.data.recordings))
                    recorded = { media: !!body.data.media, spans: body.data.recordings };
                return recorded;
            })
            .catch(function () {
                return recorded;
            });
    }

    // A moment of the latest recording with 'seconds' recorded on each side: a receipt printed while
    // the till's camera recorded. Without recordings (no demo video) it is now, and its recording is
    // not found, as for a recorder that missed it.
    function recordedMoment() {
        const spans = recorded ? recorded.spans : [];
        for (let i = spans.length - 1; i >= 0; --i) {
            const span = spans[i];
            if (span.end - span.begin >= 2 * ALARM_SECONDS * 1000)
                return { time: span.end - ALARM_SECONDS * 1000, seconds: ALARM_SECONDS };
        }
        if (spans.length) {
            const last = spans[spans.length - 1];
            const half = Math.floor((last.end - last.begin) / 2000);
            return { time: last.begin + half * 1000, seconds: half };
        }
        return { time: Date.now(), seconds: ALARM_SECONDS };
    }

    // The shop's messages and their unread counts, as devplatform last listed them, and the one
    // the user opened in the message centre or on the ball (its id).
    const alarmState = { messages: [], text: '', picked: '', loads: 0 };

    // A message's kind as the lists show it; a dealt-with alarm is green.
    function kindTag(m) {
        if (m.msgType === 0)
            return tag('event', 'Event');
        if (m.msgType === 7)
            return tag('reform', 'Rectification');
        return m.state >= 2 ? tag('done', 'Alarm') : tag('alarm', 'Alarm');
    }

    function postJson(path, body) {
        return fetch(path, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) })
            .then(function (reply) {
                return reply.json();
            });
    }

    // Reads the list again; a page that shows it is drawn again when it changed.
    // Loads may answer out of order (a raise loads the list, and two raises run side by side): only
    // the answer of the latest load is drawn, or an older list could replace a newer one.
    function loadAlarms() {
        const load = ++alarmState.loads;
        return fetch('/devplatform/alarms')
            .then(function (reply) {
                return reply.json();
            })
            .then(function (body) {
                if (load !== alarmState.loads)
                    return;
                if (!body || body.success !== true || !body.data || !Array.isArray(body.data.messages))
                    return;
                const text = JSON.stringify(body.data);
                dp.unreadCounts = Object.assign({}, body.data.unread);
                if (text === alarmState.text)
                    return;
                alarmState.messages = body.data.messages;
                alarmState.text = text;
                renderAlarmViews();
            })
            .catch(function () {
                addActivity('The alarm list cannot be loaded.', false);
            });
    }

    // Draws again only what shows the list: a whole render would ask the client to place its view
    // again and reload what other pages keep.
    function renderAlarmViews() {
        const view = viewOf(currentRoute());
        if (view === 'dialog')
            renderMessageCentre();
        const module = view === 'main' ? MODULES[currentRoute()] : null;
        if (module && module.alarms)
            renderList(module.list);
        if (module && module.home)
            renderHome();
    }

    // What the client reports of an alarm reaches devplatform's list; the message ball then gets
    // the new unread counts.
    function noteAlarmAnswer(path, body) {
        postJson(path, body)
            .then(function (reply) {
                if (!reply || reply.success !== true)
                    addActivity('devplatform did not take the answer: ' + (reply ? reply.msg : 'no reply'), false);
                return loadAlarms();
            })
            .then(function () {
                dp.send('GetUnreadMsg', Object.assign({}, dp.unreadCounts));
            })
            .catch(function () {
                addActivity('The alarm list cannot be reached.', false);
            });
    }

    // "09:12" for a time of today, "Yesterday 23:40" or the date for earlier ones.
    function timeOfDay(ms) {
        const when = new Date(ms);
        const text = when.toTimeString().slice(0, 5);
        const day = new Date(when.getFullYear(), when.getMonth(), when.getDate()).getTime();
        const now = new Date();
        const today = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
        if (day === today)
            return text;
        if (today - day <= 86400000 + 3600000)
            return 'Yesterday ' + text;
        return when.toISOString().slice(0, 10) + ' ' + text;
    }

    // A spoken alarm of the chosen channel, as the alarm centre pushes it to the message ball (or,
    // from the message centre, straight to the alarm linkage dialog): the channel's live video,
    // the recording of the seconds before the alarm and two snapshots. devplatform raises it now,
    // in its list, once the channel's recording reaches this moment; "createTime" is that moment in
    // milliseconds, as text, and the linked recording is searched around it. A promise of the call.
    function pushAlarm(c, fromMsgCenter) {
        return raiseMessage({ deviceId: c.deviceID, channelId: Number(c.channelID), channelName: c.channelName })
            .then(function (message) {
                return alarmCall(c, fromMsgCenter, message);
            });
    }

    function alarmCall(c, fromMsgCenter, message) {
        const storeName = shop ? shop.shopName : '';
        const channel = { deviceId: c.deviceID, channelId: String(c.channelID), channelName: c.channelName,
            deviceName: c.devName || '', accessSource: 0 };
        const videos = [channel].concat(onlineChannels().filter(function (o) {
            return o.deviceID !== c.deviceID || o.channelID !== c.channelID;
        }).map(function (o) {
            return { deviceId: o.deviceID, channelId: String(o.channelID), channelName: o.channelName,
                deviceName: o.devName || '', accessSource: 0 };
        }));
        const pics = [1, 2].map(function (n) {
            return { alarmUrl: window.location.origin + '/devplatform/snapshots/' + n + '.jpg', deviceId: c.deviceID,
                channelId: String(c.channelID), channelName: c.channelName };
        });
        return ['MsgToFlowCircle', { msgType: 1, alarmType: 1, fromMsgCenter: !!fromMsgCenter, id: message.id,
            messageId: message.id, alarmTypeStr: 'Motion detected', storeName: storeName,
            storeId: shop ? String(shop.shopCode || '') : '', companyId: 1, deviceName: c.devName || '',
            devRemark: c.deviceModel || '', channelName: c.channelName, deviceID: c.deviceID,
            // Nobody has handled a new alarm yet: it names no handler.
            channelID: c.channelID, createTime: String(message.time), handleName: '', status: 0,
            alarmDetail: 'Motion after closing time', voiceEnable: true, voiceEnableNum: false,
            loopNum: 1, voiceContent: 'Motion detected at ' + c.channelName, videos: videos,
            records: [{ beginTime: String(message.time), deviceId: c.deviceID, channelId: String(c.channelID),
                channelName: c.channelName, deviceName: c.devName || '', recordTime: ALARM_SECONDS, streamType: 0 }],
            pics: pics }];
    }

    // The demo till's receipt: the sale its register rings up on the cash desk's live picture.
    const RECEIPT = { id: 'R-10482', deviceId: 'DEMO0001', channelId: 2, till: 'Till 1 · Cash desk',
        lines: [['Milk 1L', 1, '1.20'], ['Bread', 2, '0.90'], ['Coffee 250g', 1, '4.50']],
        total: '7.50', cash: '10.00', change: '2.50' };
    const RECEIPT_TIMES = 'devplatform.receiptTimes'; // id -> time of sale, for the receipt page

    // The receipt was printed while the cash desk camera recorded: its moment lies in the latest
    // recording. The receipt page, in a view of its own, learns the moment from this browser's storage.
    function linkReceipt() {
        return loadRecordings().then(function () {
            const moment = recordedMoment();
            try {
                const times = JSON.parse(window.localStorage.getItem(RECEIPT_TIMES) || '{}');
                times[RECEIPT.id] = moment.time;
                window.localStorage.setItem(RECEIPT_TIMES, JSON.stringify(times));
            } catch (e) {
                // Without storage the receipt page shows no time.
            }
            return ['PosTicketLinkVideoInfo', { tickettime: moment.time, deviceid: RECEIPT.deviceId,
                channelid: String(RECEIPT.channelId), id: RECEIPT.id, recordlinktime: String(moment.seconds) }];
        });
    }

    // "#/client/receiptDetail?id=...": the receipt the client's ticket dialog shows beside its video.
    function renderReceipt(route) {
        const query = route.indexOf('?') >= 0 ? route.slice(route.indexOf('?') + 1) : '';
        const id = new URLSearchParams(query).get('id') || '';
        const known = id === RECEIPT.id;
        byId('receiptMissing').hidden = known;
        byId('receiptSheet').hidden = !known;
        byId('receiptMissing').textContent = 'There is no receipt ' + id + ' on this platform.';
        if (!known)
            return;
        let time = null;
        try {
            time = JSON.parse(window.localStorage.getItem(RECEIPT_TIMES) || '{}')[id] || null;
        } catch (e) {
            time = null;
        }
        byId('receiptNo').textContent = 'Receipt ' + RECEIPT.id;
        byId('receiptWhere').textContent = (shop ? shop.shopName : 'Harbour Street') + ' · ' + RECEIPT.till;
        byId('receiptTime').textContent = time ? new Date(time).toLocaleString('en-GB') : '';
        const body = byId('receiptLines');
        body.textContent = '';
        RECEIPT.lines.forEach(function (line) {
            const row = document.createElement('tr');
            [line[0], line[1] + ' × ' + line[2], (line[1] * Number(line[2])).toFixed(2)].forEach(function (text, i) {
                const cell = document.createElement('td');
                cell.textContent = String(text);
                if (i > 0)
                    cell.className = 'amount';
                row.appendChild(cell);
            });
            body.appendChild(row);
        });
        byId('receiptTotal').textContent = RECEIPT.total;
        byId('receiptCash').textContent = RECEIPT.cash;
        byId('receiptChange').textContent = RECEIPT.change;
    }

    // A message raised now in the shop's list (a channel's alarm, or {msgType} of another kind): a
    // promise of what devplatform made of it ({id, time}), or of a message of this page alone when
    // it cannot be reached. The unread counts are those devplatform answers the raise with.
    function raiseMessage(body) {
        return postJson('/devplatform/alarms/raise', body)
            .then(function (reply) {
                if (!reply || reply.success !== true)
                    return null;
                if (reply.data.unread)
                    dp.unreadCounts = Object.assign({}, reply.data.unread);
                return reply.data.message;
            })
            .catch(function () {
                return null;
            })
            .then(function (message) {
                loadAlarms();
                return message || { id: 'X-' + Date.now(), time: Date.now() };
            });
    }

    // An alarm that the alarm linkage dialog shows as the platform's alarm page.
    function pushPageAlarm() {
        return raiseMessage({ msgType: 1000 }).then(function (message) {
            return ['MsgToFlowCircle', { msgType: 1000, fromMsgCenter: true, id: message.id, messageId: message.id,
                alarmTypeStr: 'Customer help request', storeName: shop ? shop.shopName : '',
                createTime: String(message.time), alarmContent: 'A customer asks for help at the fitting rooms.',
                status: 0 }];
        });
    }

    // The alarm page: what the client handed over, and a close button that asks it to close.
    function showAlarmParam(params) {
        byId('alarmWaiting').hidden = true;
        const body = byId('alarmFactsBody');
        body.textContent = '';
        [['Alarm', params.alarmTypeStr], ['Shop', params.storeName], ['Content', params.alarmContent],
            ['Message', params.messageId]].forEach(function (fact) {
            const row = document.createElement('tr');
            const name = document.createElement('th');
            name.textContent = fact[0];
            const value = document.createElement('td');
            value.textContent = fact[1] === undefined ? '' : String(fact[1]);
            row.appendChild(name);
            row.appendChild(value);
            body.appendChild(row);
        });
        byId('alarmFacts').hidden = false;
    }

    // An inspection event and a rectification message of the shop, raised in its list. The client
    // reports nothing back of either (an alarm's counts follow its read report), so, as the platform
    // does, the page sends the new unread counts with the message: first, so that the ball keeps the
    // message's icon, and its summary and menu count the message.
    function pushEvent() {
        return raiseMessage({ msgType: 0 }).then(function (message) {
            dp.send('GetUnreadMsg', Object.assign({}, dp.unreadCounts));
            return ['MsgToFlowCircle', { msgType: 0, fromMsgCenter: false, id: message.id, level: 1 }];
        });
    }

    function pushReform() {
        return raiseMessage({ msgType: 7 }).then(function (message) {
            dp.send('GetUnreadMsg', Object.assign({}, dp.unreadCounts));
            return ['MsgToFlowCircle', { msgType: 7, fromMsgCenter: false, id: message.id }];
        });
    }

    // A new user sees the message ball at work shortly after logging in on the login page: one
    // alarm of the shop's first on-line channel, once the demo has a recording to link it to (at a
    // first start the demo video is still being made; after 30 s it goes without one).
    function scheduleDemoAlarm() {
        const started = Date.now();
        const wait = setInterval(function () {
            if (dp.loginState === 'pending' && Date.now() - started < 30000)
                return;
            clearInterval(wait);
            if (dp.loginState !== 'loggedIn')
                return;
            setTimeout(function () {
                whenRecorded(Date.now() + 30000, function () {
                    const channel = onlineChannels()[0];
                    if (dp.loginState === 'loggedIn' && channel) {
                        pushAlarm(channel).then(function (call) {
                            if (dp.loginState === 'loggedIn')
                                dp.send.apply(null, call);
                        });
                    }
                });
            }, dp.demoAlarmDelayMs);
        }, 200);
    }

    // Calls 'then' once devplatform lists a recording, it has no demo video, or the deadline passed.
    function whenRecorded(deadline, then) {
        loadRecordings().then(function (state) {
            if (!state || !state.media || state.spans.length || Date.now() >= deadline)
                then();
            else
                setTimeout(function () {
                    whenRecorded(deadline, then);
                }, 1000);
        });
    }

    // The demo tours: two tasks whose windows show two channels each for 10 to 20 s (the stock
    // room is off line, so its window stays on its other channel), an immediate plan that rotates
    // them every minute and a timed plan that runs the first in opening hours and the second at
    // other times. On the video wall a task's window names a screen: "Doors" fits the demo NVD's
    // two screens, "Shop floor" the demo matrix's four.
    function tourChannel(window, position, deviceId, channelId, channelName, stayTime) {
        return { windowSort: window, videoSort: position, stayTime: stayTime, channelId: String(channelId),
            streamType: 2, deviceId: deviceId, accessSource: 0, channelName: channelName };
    }

    function tourConfig() {
        const shopFloor = [
            tourChannel(1, 1, 'DEMO0001', 1, 'Entrance', 10), tourChannel(1, 2, 'DEMO0001', 2, 'Cash desk', 15),
            tourChannel(2, 1, 'DEMO0001', 3, 'Aisle 1', 15), tourChannel(2, 2, 'DEMO0001', 4, 'Aisle 2', 10),
            tourChannel(3, 1, 'DEMO0003', 1, 'Car park', 20), tourChannel(3, 2, 'DEMO0002', 1, 'Stock room', 10),
            tourChannel(4, 1, 'DEMO0001', 2, 'Cash desk', 10), tourChannel(4, 2, 'DEMO0001', 3, 'Aisle 1', 15)];
        const doors = [
            tourChannel(1, 1, 'DEMO0003', 1, 'Car park', 10), tourChannel(1, 2, 'DEMO0001', 1, 'Entrance', 20),
            tourChannel(2, 1, 'DEMO0102', 1, 'Back entrance', 15), tourChannel(2, 2, 'DEMO0001', 4, 'Aisle 2', 10)];
        return {
            CircleDisplayTask: [
                { id: 'T1', name: 'Shop floor', windowsum: 4, createTime: 1717200000000, updateTime: 1717200000000,
                    videoRoundTaskDetails: shopFloor },
                { id: 'T2', name: 'Doors', windowsum: 2, createTime: 1717100000000, updateTime: 1717100000000,
                    videoRoundTaskDetails: doors }],
            CircleDisplayPlan: [
                { id: 1, name: 'Every minute', type: 1, isRemaining: 0, taskId: '', createTime: 1717300000000,
                    updateTime: 1717300000000, videoRoundPlanDetails: [{ sort: 1, taskId: 'T1', stayTime: 1 },
                        { sort: 2, taskId: 'T2', stayTime: 1 }] },
                { id: 2, name: 'Opening hours', type: 0, isRemaining: 1, taskId: 'T2', createTime: 1717250000000,
                    updateTime: 1717250000000, videoRoundPlanDetails: [{ sort: 1, taskId: 'T1',
                        startTimeStr: '08:00:00', endTimeStr: '20:00:00' }] }]
        };
    }

    // The day ('yyyy-MM-dd') that many days after 'from' (now when not given).
    function today(offsetDays, from) {
        const day = new Date((from ? from.getTime() : Date.now()) + offsetDays * 86400000);
        const two = function (n) {
            return (n < 10 ? '0' : '') + n;
        };
        return day.getFullYear() + '-' + two(day.getMonth() + 1) + '-' + two(day.getDate());
    }

    function tag(kind, text) {
        return { tag: kind, text: text };
    }

    // ---- the shops' decoders ----

    let decoderStores = null; // the platform's records: [{storeID, storeName, decoders: [...]}]
    let chosenStore = ''; // the shop whose decoders the client holds
    let nextRecord = 1001; // record ids of decoders the client adds

    function loadDecoderStores() {
        if (decoderStores)
            return;
        fetch('/devplatform/decoders')
            .then(function (reply) {
                return reply.json();
            })
            .then(function (body) {
                if (body && body.success === true && Array.isArray(body.data)) {
                    decoderStores = body.data;
                    render();
                }
            })
            .catch(function () {
                addActivity('The shops\' decoders cannot be loaded.', false);
            });
    }

    function storeOf(storeID) {
        return (decoderStores || []).filter(function (store) {
            return store.storeID === storeID;
        })[0] || null;
    }

    function recordAt(store, ip, port) {
        return store ? store.decoders.filter(function (record) {
            return record.ip === ip && record.port === port;
        })[0] || null : null;
    }

    // The video wall shows the walls of the decoders the client holds: unless they are those of
    // the shop this page is about (handed over since the login), that shop's go now. A visit to
    // Quay Road on Decoder, which has none, leaves the client no walls to show here.
    function handWallDecoders() {
        const name = shop ? shop.shopName : '';
        const chosen = chosenStore ? storeOf(chosenStore) : null;
        if (chosen && chosen.storeName === name)
            return;
        if (!decoderStores) {
            loadDecoderStores();
            return;
        }
        const store = decoderStores.filter(function (entry) {
            return entry.storeName === name;
        })[0] || decoderStores.filter(function (entry) {
            return entry.decoders.length > 0;
        })[0];
        if (store)
            pickStore(store.storeID);
    }

    // Hands the client the shop's decoders as the platform records them.
    function pickStore(storeID) {
        const store = storeOf(storeID);
        if (!store)
            return null;
        chosenStore = storeID;
        const list = store.decoders.map(function (record) {
            return { id: record.id, strName: record.strName, ip: record.ip, port: record.port,
                devUser: record.devUser, devPassword: record.devPassword };
        });
        const sent = dp.send('DecoderInfo', { storeID: store.storeID, storeName: store.storeName, InfoList: list });
        addActivity('Decoders of ' + store.storeName + ' → client (' + list.length + ')', false);
        render();
        return sent;
    }

    // What the client reports of the decoders: the platform keeps its records by them.
    function takeDecoderReply(method, params) {
        const store = storeOf(params.storeID);
        if (!store)
            return;
        if (method === 'ReplyAddDecoderInfo') {
            // A new record: its id goes back to the client for the decoder at that address.
            const record = { id: 'DEC-' + nextRecord++, strName: params.strName, ip: params.ip, port: params.port,
                devUser: params.devUser, devPassword: params.password };
            describeDecoder(record, params);
            store.decoders.push(record);
            dp.send('webDataId', { id: record.id, ip: record.ip, port: record.port, storeID: store.storeID });
        } else if (method === 'ReplyModifyDecoderDev') {
            const record = store.decoders.filter(function (entry) {
                return entry.id === params.id;
            })[0];
            if (record) {
                record.strName = params.strName;
                record.ip = params.ip;
                record.port = params.port;
                record.devUser = params.devUser;
                record.devPassword = params.password;
                describeDecoder(record, params);
            }
        } else if (method === 'ReplyDelDecoderDev') {
            store.decoders = store.decoders.filter(function (entry) {
                return entry.id !== params.id;
            });
        } else if (method === 'GetDecodeID') {
            const record = recordAt(store, params.ip, params.port);
            if (record)
                dp.send('webDataId', { id: record.id, ip: record.ip, port: record.port, storeID: store.storeID });
        }
        if (viewOf(currentRoute()) === 'main' && (MODULES[currentRoute()] || {}).stores)
            renderStores();
    }

    function describeDecoder(record, params) {
        ['strModel', 'strDVRType', 'sSerialNumber'].forEach(function (key) {
            if (typeof params[key] === 'string' && params[key] !== 'N/A')
                record[key] = params[key];
        });
    }

    function renderStores() {
        const tree = byId('deviceTree');
        tree.textContent = '';
        const stores = decoderStores || [];
        byId('deviceCount').textContent = stores.length ? String(stores.length) : '';
        stores.forEach(function (store) {
            const item = document.createElement('li');
            item.className = 'store' + (store.storeID === chosenStore ? ' selected' : '');
            item.setAttribute('data-store', store.storeID);
            const name = document.createElement('div');
            name.className = 'store-name';
            const text = document.createElement('span');
            text.textContent = store.storeName;
            const count = document.createElement('span');
            count.className = 'state';
            count.textContent = store.decoders.length === 1 ? '1 decoder' : store.decoders.length + ' decoders';
            name.appendChild(text);
            name.appendChild(count);
            item.appendChild(name);
            if (store.storeID === chosenStore) {
                const records = document.createElement('ul');
                records.className = 'records';
                store.decoders.forEach(function (record) {
                    const row = document.createElement('li');
                    row.textContent = record.strName;
                    const where = document.createElement('span');
                    where.className = 'muted small';
                    where.textContent = record.ip + ':' + record.port + (record.strModel ? ' · ' + record.strModel : '');
                    row.appendChild(where);
                    records.appendChild(row);
                });
                item.appendChild(records);
            }
            item.addEventListener('click', function () {
                pickStore(store.storeID);
            });
            tree.appendChild(item);
        });
    }

    // ---- what the user sees happen ----

    function addActivity(text, fromClient) {
        const list = byId('activity');
        if (!list)
            return;
        const empty = list.querySelector('.empty');
        if (empty)
            list.removeChild(empty);
        const item = document.createElement('li');
        const time = document.createElement('time');
        time.textContent = new Date().toTimeString().slice(0, 8);
        const what = document.createElement('span');
        what.textContent = text;
        if (fromClient)
            what.className = 'from-client';
        item.appendChild(time);
        item.appendChild(what);
        list.insertBefore(item, list.firstChild);
        while (list.childNodes.length > ACTIVITY_LIMIT)
            list.removeChild(list.lastChild);
    }

    // A client notice in words, or null for those the user need not see.
    function noticeText(message, params) {
        switch (message.method) {
        case 'VideoStatusChanged':
            return 'Pane ' + ((params.wndID | 0) + 1) + ': ' + (params.status === 3 ? 'playing ' : 'closed ')
                + (params.deviceID || '') + (params.channelID !== undefined ? ' channel ' + params.channelID : '');
        case 'GetMac':
            return 'Client ' + params.version + ' connected.';
        case 'CommonDownloadEnd':
        case 'ExportAlarmExcelEnd':
        case 'ExportInspectionImageEnd':
            return 'The client has ended the export (' + message.method + ').';
        case 'SetPictureWaterMask':
            return message.result ? 'Water-marked picture ' + params.uid + ' received.'
                : 'No water-marked picture for ' + params.uid + ': ' + params.errMsg;
        case 'GetLocalConfig':
            return 'Client settings received.';
        case 'WebP2pState':
            return params.state === 1 ? 'The device\'s page is open in your browser.' : 'The device\'s page could not be opened.';
        case 'ReturnCaptureVideoImage':
            return 'Picture captured from ' + (params.channelName || 'the pane') + '.';
        case 'StartLocalRecordReply':
            return params.status ? 'Recording pane ' + ((params.wndID | 0) + 1) + ' (at most 15 s).'
                : 'The client could not record pane ' + ((params.wndID | 0) + 1) + '.';
        case 'LocalRecordFinishedStartUpload':
            return 'Recording finished; uploading ' + params.fileLocalPath + '.';
        case 'UploadProgressNotify':
            return params.fileSize > 0 && params.currSize === params.fileSize ? 'Upload sent ' + params.fileSize + ' bytes.'
                : null;
        case 'FileUploadResultNotify':
            return params.result ? 'Uploaded to storage: ' + params.fileURL : 'The upload failed.';
        case 'ClearAppraisalShopInfo':
            return 'The appraisal ' + (params.picData ? 'of ' + params.picData + ' ' : '') + 'was dropped.';
        case 'requestNextPageChannels':
            return 'The client asks for the ' + (params.order === -1 ? 'previous' : 'next') + ' page of '
                + params.wndCount + ' channels.';
        case 'CustomMessageToWeb':
            return 'The user answered ' + (params.state === 1 ? 'OK' : 'no') + ' (' + params.type + ').';
        case 'CloseRemoteDoorPreview':
            return 'The user closed the door station\'s picture.';
        case 'GetAppraisalShopInfo':
        case 'PlayWndSelected':
            return null; // the page answers these by itself, at every pane the user picks
        case 'SendGetUnReadMsgCmd':
            return 'The message ball asked for the unread counts.';
        case 'ReplyAlarmMessage':
            return 'The alarm ' + params.messageId + ' was answered: '
                + ({ 2: 'handled', 3: 'ignored', 4: 'a false alarm' }[params.status] || 'state ' + params.status)
                + (params.sendmessage ? ' ("' + params.sendmessage + '")' : '') + '.';
        case 'RedeployAlarmMessage':
            return 'The alarm ' + params.messageId + ' was handed to another user.';
        case 'GetAlarmReadMsg':
            return params.isRead ? 'The alarm ' + params.messageId + ' was opened.' : null;
        case 'SendMessageToWeb':
            return 'The message ball opens the ' + ({ 0: 'evaluation', 1: 'alarm', 7: 'rectification' }[params.type] || 'other')
                + ' messages' + (params.id ? ' at ' + params.id : '') + '.';
        case 'GetCircleDisplayConfig':
            return 'The tour screen asked for the tours; they were sent.';
        case 'OpenPasswordInputDlg':
            return 'The video wall asks for your password.';
        case 'ReplyAddDecoderInfo':
            return 'The client added decoder ' + params.strName + ' (' + params.ip + ').';
        case 'ReplyModifyDecoderDev':
            return 'The client changed decoder ' + params.strName + ' (' + params.ip + ').';
        case 'ReplyDelDecoderDev':
            return 'The client deleted decoder ' + params.id + ' (' + params.ip + ').';
        case 'GetDecodeID':
            return 'The client asked for the record of the decoder at ' + params.ip + ':' + params.port + '.';
        case 'MenuClicked':
        case 'ToRoute':
        case 'AlarmMessageParam':
        case 'GetStoreName':
        case 'NotifyMenuNumUpdate':
        case 'CloseWindowMask':
        case 'SnapListRequest':
            return null;
        default:
            return 'Client: ' + message.method;
        }
    }

    // ---- developer tools ----

    function debugWanted() {
        if (/[?&]debug=1\b/.test(window.location.search) || /[?&]debug=1\b/.test(window.location.hash))
            return true;
        try {
            return window.sessionStorage.getItem(DEBUG_KEY) === '1';
        } catch (e) {
            return false;
        }
    }

    function showDebug(on) {
        byId('logPanel').hidden = !on;
        try {
            window.sessionStorage.setItem(DEBUG_KEY, on ? '1' : '0');
        } catch (e) {
            // Storage may be off; the switch then lasts until the page reloads.
        }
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
    // The client learns the new module before the page places the module's view: a view rect
    // for a module the client does not show yet is dropped, and the page sends each rect once.
    dp.switchModule = function (menuPath) {
        const sent = dp.send('NotifySwitchMoudle', { menuPath: menuPath });
        goTo(menuPath);
        return sent;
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
    // Hands the client the decoders of that shop, as a click on it in the shop list does.
    dp.pickStore = function (storeID) {
        return pickStore(storeID);
    };
    // The demo recordings the page knows of ({media, spans}; null until devplatform answered).
    dp.recordings = function () {
        return recorded;
    };
    // The platform's decoder records, by shop (null until loaded).
    dp.decoderStores = function () {
        return decoderStores;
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
                storeSession(Object.assign({ loggedInAt: Date.now() }, answer));
                // A new login's client holds no shop's decoders yet.
                chosenStore = '';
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
        // The appraisal begun on the inspection page was the session's: the next one starts without.
        inspection.appraisal = '';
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
        const words = noticeText(message, params);
        if (words)
            addActivity(words, true);
        const note = userNote(message, params);
        if (note)
            setNote(NOTICE_ROUTES[message.method] || lastActionRoute || currentRoute(), note);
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
            if (dp.autoUnread) {
                loadAlarms().then(function () {
                    dp.send('GetUnreadMsg', Object.assign({}, dp.unreadCounts));
                });
            }
            break;
        case 'GetAlarmReadMsg':
            if (params.isRead === true && typeof params.messageId === 'string' && params.messageId)
                noteAlarmAnswer('/devplatform/alarms/read', { messageId: params.messageId });
            break;
        case 'ReplyAlarmMessage':
            noteAlarmAnswer('/devplatform/alarms/reply', { messageId: String(params.messageId || ''),
                status: params.status, sendmessage: typeof params.sendmessage === 'string' ? params.sendmessage : '' });
            break;
        case 'RedeployAlarmMessage':
            noteAlarmAnswer('/devplatform/alarms/redeploy', { messageId: String(params.messageId || ''),
                userId: String(params.userId || ''),
                sendmessage: typeof params.sendmessage === 'string' ? params.sendmessage : '' });
            break;
        case 'ToRoute':
            if (typeof params.route === 'string')
                goTo(params.route);
            break;
        case 'GetLocalConfig':
            dp.lastLocalConfig = params;
            break;
        case 'GetCircleDisplayConfig':
            // The live page's tour screen asks for the tours each time it comes up.
            dp.send('CircleDisplayConfig', tourConfig());
            break;
        case 'ReplyAddDecoderInfo':
        case 'ReplyModifyDecoderDev':
        case 'ReplyDelDecoderDev':
        case 'GetDecodeID':
            takeDecoderReply(message.method, params);
            break;
        case 'OpenPasswordInputDlg':
            if (params.module === 5)
                openWallPassword();
            break;
        case 'GetMac':
            showClientInfo(params);
            break;
        case 'SetPictureWaterMask':
            showWaterMarked(message.result === true ? params.data : '');
            break;
        case 'SnapListRequest':
            // The face dialogs' page asks, through the client, for the snapshots of this page.
            dp.send('PutSnapList', { module: params.module, type: params.type, snapList: demoSnapshots(params.type) });
            break;
        case 'requestNextPageChannels':
            answerPaging(params);
            break;
        case 'PlayWndSelected':
            if (params.module === 14)
                answerPaneChoice(params);
            break;
        case 'VideoStatusChanged':
            if (params.module === 14)
                notePanePlaying(params);
            break;
        case 'GetAppraisalShopInfo':
            dp.send('ReplyAppraisalShopInfo', { wndID: params.wndID | 0, requesType: 0,
                appraisalShopIsEdit: !!inspection.appraisal, appraisalShopName: inspection.appraisal });
            break;
        case 'ClearAppraisalShopInfo':
            inspection.appraisal = '';
            break;
        case 'LocalRecordFinishedStartUpload':
            if (typeof params.fileLocalPath === 'string')
                inspection.lastClip = params.fileLocalPath;
            break;
        case 'ReturnCaptureVideoImage':
            showPicture('Captured picture', params.picData);
            break;
        case 'StartLocalRecordReply':
            if (params.status === true)
                showPicture('Recording title picture', params.titlePic);
            break;
        case 'AlarmMessageParam':
            showAlarmParam(params);
            break;
        case 'SendMessageToWeb':
            if (viewOf(currentRoute()) === 'main' && loadSession())
                openMessage(params);
            break;
        case 'GetStoreName':
            if (!shop && typeof params.storeName === 'string' && params.storeName)
                byId('shopName').textContent = params.storeName;
            break;
        default:
            break;
        }
    }

    // The match dialog's page size: the client keeps the snapshot dialog at its own size and gives
    // the match dialog the size its page asks for, before it opens.
    const MATCH_DIALOG = { width: 770, height: 300 };

    // The face dialogs show the platform's own dialog page, told by the client which list it is.
    function openFaceDialog(type) {
        if (type !== 'snap')
            dp.send('SetSnapDialogSize', { type: type, width: MATCH_DIALOG.width, height: MATCH_DIALOG.height });
        return ['OpenSnapDialog', { type: type, url: window.location.origin + '/face/facedialog.html', module: 4,
            id: type === 'snap' ? 1 : 'M-1' }];
    }

    // The faces the shop's cameras saw, as devplatform keeps them: the snapshots are all of them,
    // the matches those that resemble someone of the shop's lists, each with the time it was seen
    // whenever and wherever it is listed.
    function demoSnapshots(type) {
        const faces = shop && Array.isArray(shop.faces) ? shop.faces : [];
        return faces.filter(function (face) {
            return type !== 'match' || !!face.person;
        }).map(function (face) {
            const when = new Date(face.time);
            const snap = { snapId: face.snapId, time: today(0, when) + ' ' + when.toTimeString().slice(0, 8),
                channelName: face.channelName, score: face.score };
            if (type === 'match') {
                snap.person = face.person;
                snap.list = face.list;
            }
            return snap;
        });
    }

    // The shop's door stations' calls, newest first.
    function shopCalls() {
        return shop && Array.isArray(shop.calls) ? shop.calls : [];
    }

    // The pictures the client sent: each shows on its own page only (a capture or a recording's
    // title picture on the inspection page, at its top right; a water-marked one on Patrol
    // Records).
    const pictures = { capture: null, watermark: null }; // {title, src} or null

    function showWaterMarked(base64) {
        pictures.watermark = base64 ? { src: 'data:image/jpeg;base64,' + base64 } : null;
        renderPictures(MODULES[currentRoute()] || {});
    }

    function showPicture(title, base64) {
        if (typeof base64 !== 'string' || !base64)
            return;
        pictures.capture = { title: title, src: 'data:image/jpeg;base64,' + base64 };
        renderPictures(MODULES[currentRoute()] || {});
    }

    function renderPictures(module) {
        const main = viewOf(currentRoute()) === 'main';
        const capture = main && module.pictures ? pictures.capture : null;
        byId('captureCard').hidden = !capture;
        byId('capturePlace').hidden = !(main && module.pictures) || !!capture;
        if (capture && byId('capturePicture').src !== capture.src) {
            byId('captureTitle').textContent = capture.title;
            byId('capturePicture').src = capture.src;
        }
        const watermark = main && module.watermark ? pictures.watermark : null;
        byId('watermarkCard').hidden = !watermark;
        if (watermark && byId('watermarkPicture').src !== watermark.src)
            byId('watermarkPicture').src = watermark.src;
    }

    // ---- the video wall's password prompt ----

    // The client's wall page is a window over this page: the prompt's rectangle is cut out of it
    // (and the rest shaded) while the prompt shows.
    function wallPasswordMask(show) {
        const box = byId('wallPasswordCard').getBoundingClientRect();
        dp.send('SetMask', { module: 5, name: 'wallPassword', show: show, shade: show, round: 1,
            left: Math.floor(box.left), top: Math.floor(box.top), width: Math.ceil(box.width), height: Math.ceil(box.height) });
    }

    function openWallPassword() {
        byId('wallPassword').value = '';
        byId('wallPasswordCard').hidden = false;
        wallPasswordMask(true);
        byId('wallPassword').focus();
    }

    function closeWallPassword() {
        wallPasswordMask(false);
        byId('wallPasswordCard').hidden = true;
    }

    function showClientInfo(params) {
        byId('clientInfo').textContent = 'Client ' + params.version + ' on ' + params.sysVersion + ' (' + params.sysBit
            + '-bit), ' + params.macAddr;
    }

    // ---- routes and views ----

    function currentRoute() {
        return window.location.pathname + window.location.hash;
    }

    // "/help/..." is the user guide, which the client opens in the system's browser. Otherwise the
    // hash decides: "#/login..." is the login page, "#/noPage..." the web dialogs' page, and every
    // other route (a menu path, the first page, a dialog's route) the main page.
    function viewOf(route) {
        if (route.indexOf('/help/') === 0)
            return 'help';
        const hash = route.indexOf('#') >= 0 ? route.slice(route.indexOf('#')) : '';
        if (hash.indexOf('#/login') === 0)
            return 'login';
        // The web dialogs' page, and the message centre's route on it.
        if (hash.indexOf('#/noPage') === 0 || hash.indexOf('#/client/msgCenter') === 0)
            return 'dialog';
        if (hash.indexOf('#/client/businessAlarmDialog') === 0)
            return 'alarm';
        if (hash.indexOf('#/client/receiptDetail') === 0)
            return 'receipt';
        return 'main';
    }

    function goTo(route) {
        if (route !== currentRoute())
            window.history.pushState(null, '', route);
        render();
    }

    // The sign-in form after a log-out: the password stays only when the user asked for it, in
    // this page's life (it is never written anywhere); the choice itself is kept.
    const REMEMBER_KEY = 'devplatform.keepPassword';
    function keepPasswordWanted() {
        try {
            return window.localStorage.getItem(REMEMBER_KEY) === '1';
        } catch (e) {
            return false;
        }
    }

    function showLoginForm() {
        const keep = keepPasswordWanted();
        byId('keepPassword').checked = keep;
        if (!keep)
            byId('password').value = '';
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
            button.setAttribute('data-menu-path', menu.menuPath);
            const name = document.createElement('strong');
            name.textContent = menu.menuName;
            const about = document.createElement('span');
            const known = MODULES[menu.menuPath];
            about.textContent = known ? known.intro : 'A page of the platform.';
            button.appendChild(name);
            button.appendChild(about);
            button.addEventListener('click', function () {
                dp.switchModule(menu.menuPath);
            });
            nav.appendChild(button);
        });
    }

    function renderDevices(usesChannels) {
        const tree = byId('deviceTree');
        tree.textContent = '';
        const devices = listedDevices();
        byId('deviceCount').textContent = devices.length ? String(devices.length) : '';
        // A channel chosen on a page that lists other devices is no choice here.
        const listed = allChannels().some(function (c) {
            return selected && c.channelCode === selected.channelCode;
        });
        if (!listed && devices.length)
            selected = onlineChannels()[0] || allChannels()[0] || null;
        devices.forEach(function (device) {
            const item = document.createElement('li');
            item.className = 'device';
            const name = document.createElement('div');
            name.className = 'device-name';
            const dot = document.createElement('span');
            dot.className = 'dot' + (device.isOnline ? '' : ' off');
            const label = document.createElement('span');
            label.textContent = device.devName;
            name.title = device.deviceModel + (device.isOnline ? '' : ' · off line');
            name.appendChild(dot);
            name.appendChild(label);
            item.appendChild(name);
            const channels = document.createElement('ul');
            channels.className = 'channels';
            device.channels.forEach(function (channel) {
                const c = describe(device, channel);
                const row = document.createElement('li');
                row.className = 'channel' + (c.isOnline ? '' : ' off')
                    + (selected && selected.deviceID === c.deviceID && selected.channelID === c.channelID ? ' selected' : '');
                row.setAttribute('data-channel', c.channelCode);
                const cam = document.createElement('span');
                cam.className = 'cam';
                const text = document.createElement('span');
                text.textContent = channel.channelName;
                const state = document.createElement('span');
                state.className = 'state';
                state.textContent = c.isOnline ? '' : 'off line';
                row.appendChild(cam);
                row.appendChild(text);
                row.appendChild(state);
                row.addEventListener('click', function () {
                    selectChannel(c);
                });
                if (usesChannels) {
                    row.addEventListener('dblclick', function () {
                        selected = c;
                        runPrimary();
                    });
                }
                channels.appendChild(row);
            });
            item.appendChild(channels);
            tree.appendChild(item);
        });
    }

    // Marks the chosen channel without rebuilding the tree, so a double click stays on one row.
    function selectChannel(c) {
        selected = c;
        Array.prototype.forEach.call(document.querySelectorAll('#deviceTree .channel'), function (row) {
            row.classList.toggle('selected', row.getAttribute('data-channel') === c.channelCode);
        });
        const module = MODULES[currentRoute()];
        if (module) {
            renderActions(module);
            renderSelection(module);
        }
    }

    function renderSelection(module) {
        const line = byId('selection');
        const usesChannel = (module.actions || []).some(function (a) {
            return a.channel;
        });
        line.hidden = !usesChannel || !selected;
        if (line.hidden)
            return;
        line.textContent = 'Chosen: ';
        const name = document.createElement('strong');
        name.textContent = selected.channelName + ' · ' + selected.devName + (selected.isOnline ? '' : ' (off line)');
        line.appendChild(name);
    }

    function runAction(action) {
        if (action.channel && !selected)
            return;
        lastActionRoute = currentRoute();
        setNote(lastActionRoute, null);
        // A button of the page's own: another page, or the platform's work alone.
        if (action.go || action.local) {
            addActivity(action.label, false);
            if (action.go)
                dp.switchModule(action.go);
            else
                action.local();
            return;
        }
        const chosen = selected;
        const route = lastActionRoute;
        const sendCall = function (call) {
            if (!call)
                return;
            dp.send(call[0], call[1]);
            // A call the client does not answer says at once what it did.
            if (action.says)
                setNote(route, { text: action.says });
            addActivity(action.label + (action.channel ? ': ' + chosen.channelName + ' (' + chosen.devName + ')' : '')
                + ' → ' + call[0], false);
        };
        // Some actions ask devplatform first (an alarm is raised there): they give a promise of the call.
        const call = action.run(chosen);
        if (call && typeof call.then === 'function')
            call.then(sendCall);
        else
            sendCall(call);
    }

    function runPrimary() {
        const module = MODULES[currentRoute()];
        const primary = module && module.actions ? module.actions.filter(function (a) {
            return a.primary;
        })[0] : null;
        if (primary)
            runAction(primary);
    }

    // A view that fills the window leaves only the device list of the page visible: the module's
    // buttons move under it, as they do on a page that wants its height for its view ('beside').
    // The list's foot stays free for the client's PTZ bar where the client shows one (the live
    // and the inspection views). A head without buttons takes the chosen channel's line under its
    // title, so that the line costs the view no height of its own.
    function placeActions(fillsWindow, ptzBar, beside) {
        byId('mainView').classList.toggle('fills-native', fillsWindow);
        byId('devicePanel').classList.toggle('leaves-ptz-bar', fillsWindow || ptzBar);
        const bar = byId('moduleActions');
        const home = fillsWindow || beside ? byId('panelActions') : byId('moduleHead');
        if (bar.parentNode !== home)
            home.appendChild(bar);
        const line = byId('selection');
        if (beside && line.parentNode !== byId('moduleHeadText'))
            byId('moduleHeadText').appendChild(line);
        else if (!beside && line.parentNode !== byId('moduleArea'))
            byId('moduleHead').after(line);
    }

    function renderActions(module) {
        const bar = byId('actionButtons');
        bar.textContent = '';
        (module.actions || []).forEach(function (action) {
            const button = document.createElement('button');
            button.type = 'button';
            button.className = action.primary ? 'primary' : '';
            button.textContent = action.label;
            button.disabled = !!action.channel && !selected;
            button.addEventListener('click', function () {
                runAction(action);
            });
            bar.appendChild(button);
            if (action.hint) {
                const hint = document.createElement('p');
                hint.className = 'action-hint';
                hint.textContent = action.hint;
                bar.appendChild(hint);
            }
        });
        showNote();
    }

    // ---- what the user needs to know, beside the buttons ----

    // One sentence per page: what the last of its buttons led to (a file saved and where, an upload
    // done, a refusal). The developer tools keep the whole activity.
    const notes = {}; // route -> {text, refused}
    let lastActionRoute = '';

    // The page a client notice belongs to: inspection notices to the inspection page, the others to
    // the page whose button was pressed last.
    const NOTICE_ROUTES = {
        ReturnCaptureVideoImage: '/evaluation/#/client/videoShop',
        StartLocalRecordReply: '/evaluation/#/client/videoShop',
        LocalRecordFinishedStartUpload: '/evaluation/#/client/videoShop',
        FileUploadResultNotify: '/evaluation/#/client/videoShop',
        ClearAppraisalShopInfo: '/evaluation/#/client/videoShop',
        CustomMessageToWeb: '/evaluation/#/client/videoShop',
        SetPictureWaterMask: '/evaluation/#/client/patrolRecord',
        WebP2pState: '/device/#/client/deviceConfig'
    };

    function setNote(route, note) {
        if (note)
            notes[route] = note;
        else
            delete notes[route];
        if (route === currentRoute())
            showNote();
    }

    function showNote() {
        const line = byId('actionNote');
        const note = notes[currentRoute()];
        line.textContent = note ? note.text : '';
        line.title = note ? note.text : '';
        line.classList.toggle('refused', !!(note && note.refused));
    }

    function folderAndName(path) {
        const slash = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
        return slash < 0 ? { folder: '', name: path } : { folder: path.slice(0, slash), name: path.slice(slash + 1) };
    }

    // The sentence a client notice gives the user, or null for those that only the developer
    // tools list.
    function userNote(message, params) {
        const pane = 'pane ' + ((params.wndID | 0) + 1);
        switch (message.method) {
        case 'ReturnCaptureVideoImage':
            return { text: 'Picture of ' + (params.channelName || 'the pane') + ' captured; it shows at the page\'s top right.' };
        case 'StartLocalRecordReply':
            return params.status ? { text: 'Recording ' + pane + ' for up to 15 seconds.' }
                : { text: 'The client could not record ' + pane + '.', refused: true };
        case 'LocalRecordFinishedStartUpload': {
            const file = folderAndName(String(params.fileLocalPath || ''));
            return { text: 'Clip ' + file.name + ' saved in ' + (file.folder || 'the program folder')
                + '; uploading it to the platform.' };
        }
        case 'FileUploadResultNotify':
            return params.result ? { text: 'Upload done: the clip is in the platform\'s storage.' }
                : { text: 'The upload failed; the clip stays on this computer.', refused: true };
        case 'ClearAppraisalShopInfo':
            return { text: 'The appraisal' + (params.picData ? ' of ' + params.picData : '') + ' was dropped.' };
        case 'CommonDownloadEnd':
        case 'ExportAlarmExcelEnd':
        case 'ExportInspectionImageEnd':
            // The client says the same when the user chose no folder; its dialog shows the rest.
            return { text: 'The export has ended: "Open Folder" in the client\'s export dialog shows the file '
                + '(nothing is saved when no folder was chosen).' };
        case 'CustomMessageToWeb':
            return draftNote(params);
        case 'SetPictureWaterMask':
            return message.result ? { text: 'Water-marked picture received; it shows below.' }
                : { text: 'No water-marked picture: ' + (params.errMsg || 'the client refused it') + '.', refused: true };
        case 'WebP2pState':
            return params.state === 1 ? { text: 'The device\'s page is open in your browser.' }
                : { text: 'The device\'s page could not be opened.', refused: true };
        default:
            return null;
        }
    }

    // What the inspection page made of the user's answer to its question.
    function draftNote(params) {
        if (params.type === 'SwitchMenuAndSaveDraft')
            return params.state === 1 ? { text: 'The inspection was saved as a draft: it waits here for you.' }
                : { text: 'The draft was discarded.', refused: true };
        if (params.type === 'appraisalStarted')
            return { text: 'Appraising ' + (inspection.appraisal || 'another shop') + '.' };
        return null;
    }

    function renderList(list) {
        const rows = typeof list.rows === 'function' ? list.rows() : list.rows;
        const head = byId('listHead');
        const body = byId('listBody');
        head.textContent = '';
        body.textContent = '';
        // A list of facts has no head row.
        const headRow = document.createElement('tr');
        (list.head || []).forEach(function (text) {
            const cell = document.createElement('th');
            cell.textContent = text;
            headRow.appendChild(cell);
        });
        if (list.head)
            head.appendChild(headRow);
        byId('listContent').classList.toggle('facts', !list.head);
        rows.forEach(function (values) {
            const row = document.createElement('tr');
            if (values.picked)
                row.className = 'picked';
            values.forEach(function (value) {
                const cell = document.createElement('td');
                if (value && value.tag) {
                    const badge = document.createElement('span');
                    badge.className = 'tag ' + value.tag;
                    badge.textContent = value.text;
                    cell.appendChild(badge);
                } else {
                    cell.textContent = value;
                }
                row.appendChild(cell);
            });
            body.appendChild(row);
        });
    }

    // The message centre under the title bar: the shop's one list of messages, newest first, each
    // at the time it was raised and in the state the user left it. A click asks the client to open
    // the message ("MessageToClient"): the client closes this list and hands the main page the
    // message, which it shows in Alarms.
    const MESSAGE_CENTRE_LIMIT = 50;
    function renderMessageCentre() {
        const list = byId('messageList');
        list.textContent = '';
        const messages = alarmState.messages.slice(0, MESSAGE_CENTRE_LIMIT);
        const unread = alarmState.messages.filter(function (m) {
            return m.state === 0;
        }).length;
        byId('messagesUnread').textContent = unread ? unread + ' unread' : 'All read';
        byId('messagesEmpty').hidden = messages.length > 0;
        messages.forEach(function (m) {
            const item = document.createElement('li');
            item.className = 'message' + (m.state === 0 ? ' unread' : '');
            item.setAttribute('data-message', m.id);
            const kind = kindTag(m);
            const badge = document.createElement('span');
            badge.className = 'tag ' + kind.tag;
            badge.textContent = kind.text;
            const text = document.createElement('div');
            const title = document.createElement('strong');
            title.textContent = m.title;
            const where = document.createElement('p');
            where.className = 'muted small';
            where.textContent = [m.where, timeOfDay(m.time), m.stateText].join(' · ');
            text.appendChild(title);
            text.appendChild(where);
            item.appendChild(badge);
            item.appendChild(text);
            item.addEventListener('click', function () {
                dp.send('MessageToClient', { type: m.msgType, id: m.id });
            });
            list.appendChild(item);
        });
    }

    // The client opens a message the user chose in the message centre or on the ball
    // ("SendMessageToWeb" {type, id}): Alarms shows the shop's list with that message
    // marked; an id of none ("0") opens the list alone.
    function openMessage(params) {
        const id = params.id === undefined || params.id === null ? '' : String(params.id);
        alarmState.picked = id && id !== '0' ? id : '';
        const route = '/alarm/#/client/infoCenter';
        if (currentRoute() !== route)
            dp.switchModule(route);
        else
            render();
        loadAlarms().then(function () {
            const row = document.querySelector('#listBody tr.picked');
            if (row)
                row.scrollIntoView({ block: 'nearest' });
        });
    }

    function renderHome() {
        const devices = shop ? shop.devices : [];
        byId('statDevices').textContent = devices.filter(function (d) {
            return d.isOnline;
        }).length + ' / ' + devices.length;
        byId('statChannels').textContent = String(onlineChannels().length);
        byId('statAlarms').textContent = String(dp.unreadCounts.alarmNum);
        byId('statEvents').textContent = String(dp.unreadCounts.eventNum);
    }

    // The client's video views fill each pane with its picture: a view whose grid, under its bars
    // (a 40-pixel tool bar, or a playback view's tool bar and time bar), has the demo cameras'
    // 16:9 shows them as they are. The rectangle keeps the area's top and is centred across it.
    const VIEW_BAR_HEIGHT = 40;
    function fitCamerasShape(rect, barHeight) {
        const width = rect.right - rect.left;
        const videoHeight = rect.bottom - rect.top - barHeight;
        if (width <= 0 || videoHeight <= 0)
            return;
        if (width * 9 > videoHeight * 16) {
            const fitted = Math.round(videoHeight * 16 / 9);
            rect.left += Math.floor((width - fitted) / 2);
            rect.right = rect.left + fitted;
        } else {
            rect.bottom = rect.top + Math.round(width * 9 / 16) + barHeight;
        }
    }

    // Where the client's own view of a native module lies now (page coordinates), and the call
    // that tells it so; null for a module the client does not draw.
    function nativePlacement(module) {
        if (!module || !module.native || module.module === undefined)
            return null;
        const area = byId('nativeArea').getBoundingClientRect();
        const rect = { left: Math.round(area.left), top: Math.round(area.top), right: Math.round(area.right),
            bottom: Math.round(area.bottom), module: module.module };
        let method = 'SetWndRect';
        if (module.camerasShape)
            fitCamerasShape(rect, module.viewBarHeight || VIEW_BAR_HEIGHT);
        if (module.doorPreview) {
            // The door panel's rectangle counts from beside the client's 240-pixel menu: an
            // upright picture with its bar, from the area's top-left corner down over the page
            // (the area's left padding keeps the hint beside it).
            method = 'SetRemoteDoorPreviewHeight';
            const width = Math.min(360, rect.right - rect.left);
            const height = 520;
            rect.left -= 240;
            rect.right = rect.left + width;
            rect.bottom = rect.top + height;
            delete rect.module;
        }
        return { method: method, params: rect };
    }
    // What the current page would tell the client of its view now (for the tests: a placement
    // sent while the page's blocks were still filling in differs from it).
    dp.nativePlacement = function () {
        return viewOf(currentRoute()) === 'main' ? nativePlacement(MODULES[currentRoute()]) : null;
    };

    // Tells the client where its own view of a native module lies.
    let lastRect = '';
    function placeNativeView(module) {
        if (!dp.ready)
            return;
        const placement = nativePlacement(module);
        if (!placement)
            return;
        const text = JSON.stringify(placement.params) + currentRoute();
        if (text === lastRect)
            return;
        lastRect = text;
        dp.send(placement.method, placement.params);
    }

    let shownView = ''; // the view drawn last
    function render() {
        const route = currentRoute();
        const view = viewOf(route);
        byId('loginView').hidden = view !== 'login';
        byId('mainView').hidden = view !== 'main';
        byId('dialogView').hidden = view !== 'dialog';
        byId('alarmView').hidden = view !== 'alarm';
        byId('helpView').hidden = view !== 'help';
        byId('receiptView').hidden = view !== 'receipt';
        byId('route').textContent = route;
        const entered = view !== shownView;
        shownView = view;
        if (view === 'login') {
            clearSession();
            if (entered)
                showLoginForm();
            return;
        }
        if (view === 'dialog') {
            renderMessageCentre();
            loadAlarms();
        }
        if (view === 'receipt')
            renderReceipt(route);
        if (view !== 'main')
            return;
        const session = loadSession();
        byId('userLabel').textContent = session ? session.userName + ' · ' + session.userType : 'Not logged in';
        if (shop)
            byId('shopName').textContent = shop.shopName;
        renderMenus(session, route);
        const menu = menusOf(session).filter(function (entry) {
            return entry.menuPath === route;
        })[0];
        const module = MODULES[route] || { title: menu ? menu.menuName : 'Page', intro: 'A page of the platform.' };
        const title = menu ? menu.menuName : module.title;
        byId('routeTitle').textContent = title;
        byId('moduleTitle').textContent = title;
        byId('routeNote').textContent = module.intro;
        byId('devicePanel').hidden = !module.devices && !module.stores;
        byId('panelTitle').textContent = module.stores ? 'Shops' : module.doorStations ? 'Door stations' : 'Devices';
        byId('panelHint').textContent = module.stores ? 'Pick a shop: the client lists its decoders beside.'
            : 'Click a channel to choose it; double-click opens it.';
        if (module.stores) {
            loadDecoderStores();
            renderStores();
        } else if (module.devices) {
            renderDevices(!!module.actions);
        }
        if (module.wallDecoders && session)
            handWallDecoders();
        placeActions(!!module.fillsWindow, !!module.ptzBar, !!module.actionsBeside);
        renderActions(module);
        renderSelection(module);
        byId('homeContent').hidden = !module.home;
        if (module.home)
            renderHome();
        byId('nativeArea').hidden = !module.native;
        byId('nativeArea').classList.toggle('beside-panel', !!module.doorPreview);
        byId('nativeNote').textContent = module.nativeNote || '';
        byId('listContent').hidden = !module.list;
        if (module.list)
            renderList(module.list);
        renderPictures(module);
        if (module.alarms)
            loadRecordings();
        if (module.alarms || module.home)
            loadAlarms();
        placeNativeView(module);
    }

    // ---- wiring ----

    function bind(id, handler) {
        byId(id).addEventListener('click', handler);
    }

    function wire() {
        byId('wallPasswordCard').addEventListener('submit', function (event) {
            event.preventDefault();
            const password = byId('wallPassword').value;
            if (!password)
                return;
            closeWallPassword();
            // This platform issues no separate credential: decoders of the demo bind with the account.
            dp.send('PasswordInputFinished', { module: 5, password: password, credential: '' });
            addActivity('Password given to the video wall.', false);
        });
        byId('btnWallPasswordCancel').addEventListener('click', closeWallPassword);
        byId('loginForm').addEventListener('submit', function (event) {
            event.preventDefault();
            try {
                window.localStorage.setItem(REMEMBER_KEY, byId('keepPassword').checked ? '1' : '0');
            } catch (e) {
                // Without storage the choice lasts as long as the form.
            }
            dp.login(byId('userName').value, byId('password').value);
            scheduleDemoAlarm();
        });
        bind('btnLogout', dp.logout);
        bind('btnCloseAlarm', function () {
            dp.send('CloseAlarmWebDlg', {});
        });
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
        const replace = function () {
            // Between a change of route and its drawing the page still shows the route before:
            // its area is no place for the new route's view.
            if (byId('route').textContent !== currentRoute())
                return;
            const module = MODULES[currentRoute()];
            if (module && viewOf(currentRoute()) === 'main')
                placeNativeView(module);
        };
        window.addEventListener('resize', replace);
        // Whatever changes the area's size (a block of the page appearing), the client's view follows.
        if (typeof ResizeObserver !== 'undefined')
            new ResizeObserver(replace).observe(byId('nativeArea'));
        window.addEventListener('keydown', function (event) {
            if (event.ctrlKey && event.shiftKey && (event.key === 'D' || event.key === 'd')) {
                event.preventDefault();
                showDebug(byId('logPanel').hidden);
            }
        });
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
            // The web dialogs' pages, the receipt and the guide are not the platform's main page: they do
            // not announce themselves.
            if (dp.autoWebInited && ['dialog', 'alarm', 'receipt', 'help'].indexOf(viewOf(currentRoute())) < 0)
                dp.webInited();
            render();
        });
    }

    wire();
    showDebug(debugWanted());
    const list = byId('activity');
    const empty = document.createElement('li');
    empty.className = 'empty';
    empty.textContent = 'The buttons pressed and what the client reports, by method.';
    list.appendChild(empty);
    render();
    connect();
    loadShop();
    loadRecordings();
})();
