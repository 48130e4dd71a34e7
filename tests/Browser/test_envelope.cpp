#include "Browser/RpcEnvelope.h"

#include <QtTest>

class TestEnvelope : public QObject
{
    Q_OBJECT
private slots:
    void compactTextWithParams()
    {
        RpcEnvelopeCounter counter;
        const QJsonObject params{{"getNum", true}};
        QCOMPARE(BuildRpcNotice("SendGetUnReadMsgCmd", counter, &params),
                 QStringLiteral(
                     R"({"async":false,"id":1,"method":"SendGetUnReadMsgCmd","params":{"getNum":true},"result":true})"));
    }

    void noParamsKeyWhenNoneGiven()
    {
        RpcEnvelopeCounter counter;
        QCOMPARE(BuildRpcNotice("CommonDownloadEnd", counter),
                 QStringLiteral(R"({"async":false,"id":1,"method":"CommonDownloadEnd","result":true})"));
        const QJsonObject empty;
        QVERIFY(BuildRpcNotice("CloseVideoShopToWeb", counter, &empty).contains(R"("params":{})"));
    }

    void countersArePerUnitAndExplicitIdsDoNotAdvance()
    {
        RpcEnvelopeCounter mainWindow;
        RpcEnvelopeCounter videoView;
        QCOMPARE(BuildRpcEnvelope("ExitApp", true, true, -1, mainWindow).value("id").toInt(), 1);
        QCOMPARE(BuildRpcEnvelope("Reply", false, true, 77, mainWindow).value("id").toInt(), 77);
        QCOMPARE(BuildRpcEnvelope("VideoStatusChanged", false, true, -1, videoView).value("id").toInt(), 1);
        QCOMPARE(BuildRpcEnvelope("GetMac", false, true, -1, mainWindow).value("id").toInt(), 2);
        const QJsonObject e = BuildRpcEnvelope("ExitApp", true, false, -1, mainWindow);
        QCOMPARE(e.value("async").toBool(), true);
        QCOMPARE(e.value("result").toBool(), false);
        QVERIFY(!e.contains("params"));
    }
};

QTEST_GUILESS_MAIN(TestEnvelope)
#include "test_envelope.moc"
