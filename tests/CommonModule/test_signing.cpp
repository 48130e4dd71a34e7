/*
 * Checks the process-wide request signer by recomputing its results with a separate HMAC oracle.
 * Tests set a key on the shared instance, call Sign, and pass the returned nonce, timestamp and
 * content digest back to the oracle. The key lives in that one instance, so init clears it before
 * each test and a test that wants a signature sets its own first. Other tests look at the
 * randomness of nonces over threads and a forked child, and at key changes while threads sign.
 */
#include "CommonModule/RequestSigner.h"
#include "SigningOracle.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>
#include <QtTest>

#include <cmath>

#include <sys/wait.h>
#include <unistd.h>

class TestSigning : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test and each data row. The test for a missing key depends on
    // it, since an earlier test may have left one set.
    void init() { RequestSigner::Instance()->SetKey(QString()); }
    void cleanupTestCase() { RequestSigner::Instance()->SetKey(QString()); }

    void oracleMatchesPublishedVectors()
    {
        // RFC 2202 and RFC 4231, test case 2: the oracle itself must be standard HMAC.
        const QByteArray data("what do ya want for nothing?");
        // Other tests take the oracle's answer as truth, so it is pinned to a known value first.
        QCOMPARE(SigningOracle::hmacMd5Hex("Jefe", data), QStringLiteral("750c783e6ab0b503eaa86e310a5db738"));
        QCOMPARE(QMessageAuthenticationCode::hash(data, "Jefe", QCryptographicHash::Sha256).toHex(),
            QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
        // Key and message are plain ASCII, so this vector says nothing about text encoding; the
        // non-ASCII rows below do.
        QCOMPARE(RequestSigner::HmacMd5Hex(QStringLiteral("Jefe"), QString::fromLatin1(data)),
            QStringLiteral("750c783e6ab0b503eaa86e310a5db738"));
    }

    void hmacMd5Hex_data()
    {
        // HMAC-MD5 works in blocks of 64 bytes: a shorter key is padded with zeros, a longer one
        // is hashed first. The rows of 64 and 65 bytes stand on either side of that switch.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("ascii") << QStringLiteral("salt-1234") << QStringLiteral("body={\"a\":1}");
        QTest::newRow("non-ascii message") << QStringLiteral("salt") << QStringLiteral("body=门店 café ✓ 😀");
        QTest::newRow("non-ascii key") << QStringLiteral("密钥é") << QStringLiteral("body=x");
        QTest::newRow("empty message") << QStringLiteral("salt") << QString();
        QTest::newRow("key of 64 bytes") << QString(64, QLatin1Char('k')) << QStringLiteral("m");
        QTest::newRow("key of 65 bytes") << QString(65, QLatin1Char('k')) << QStringLiteral("m");
        // U+5BC6 takes three bytes in UTF-8, so 22 characters make 66 bytes. Code that measured
        // the key in characters would pad it instead of hashing it.
        QTest::newRow("key of 22 chars, 66 UTF-8 bytes") << QString(22, QChar(0x5BC6)) << QStringLiteral("m");
    }

    void hmacMd5Hex()
    {
        QFETCH(QString, key);
        QFETCH(QString, message);
        // The oracle gets UTF-8 bytes, so this fixes the encoding of key and message as well as
        // the arithmetic.
        QCOMPARE(RequestSigner::HmacMd5Hex(key, message), SigningOracle::hmacMd5Hex(key.toUtf8(), message.toUtf8()));
    }

    void signMatchesIndependentComputation_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("body");
        const QString nonAsciiKey = QStringLiteral("salt-é-密"); // differs between UTF-8 and Latin-1
        QTest::newRow("ascii") << QStringLiteral("0123456789abcdef") << QStringLiteral("{\"deviceId\":\"A1\",\"n\":2}");
        QTest::newRow("non-ascii body") << QStringLiteral("0123456789abcdef")
                                        << QStringLiteral("{\"name\":\"门店一号\",\"note\":\"café ✓ 😀\"}");
        QTest::newRow("empty body") << QStringLiteral("0123456789abcdef") << QString();
        QTest::newRow("non-ascii key") << nonAsciiKey << QStringLiteral("{\"a\":\"ü\"}");
        QTest::newRow("key longer than 64 bytes") << QString(100, QLatin1Char('s')) << QStringLiteral("{\"a\":1}");
        // 30 characters become 90 bytes, so the key is long only when measured after encoding.
        QTest::newRow("key longer than 64 UTF-8 bytes only") << QString(30, QChar(0x5BC6)) << QStringLiteral("{}");
        // 70000 characters go beyond 65535, where a length held in 16 bits would wrap.
        QTest::newRow("large body") << QStringLiteral("k") << QString(70000, QLatin1Char('x'));
    }

    void signMatchesIndependentComputation()
    {
        QFETCH(QString, key);
        QFETCH(QString, body);
        // A fixed nonce and time make Sign repeatable, so all four returned values can be compared
        // exactly.
        const QString nonce = QStringLiteral("0F1E2D3C4B5A69788796A5B4C3D2E1F0");
        const qint64 time = 1700000000123;
        RequestSigner::Instance()->SetKey(key);

        const RequestSignature signature = RequestSigner::Instance()->Sign(body, nonce, time);

        QCOMPARE(signature.nonce, nonce);
        QCOMPARE(signature.timestamp, QStringLiteral("1700000000123"));
        // The digest is keyed too: it depends on the key and on the body's UTF-8 bytes, not on
        // nonce or time.
        const QString md5 = SigningOracle::contentMd5(key, body.toUtf8());
        QCOMPARE(signature.contentMd5, md5);
        // The signature covers the nonce, the timestamp text and the digest, so a change in any of
        // them must change it.
        QCOMPARE(signature.signature, SigningOracle::signature(key, nonce, signature.timestamp, md5));
        // 32 bytes in padded Base64 take 11 groups of 4 characters, which is 44.
        QCOMPARE(signature.signature.size(), 44);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(signature.contentMd5).hasMatch());
    }

    void withoutKeyTheFourValuesAreEmptyOrAbsent()
    {
        // No key is set here; init has just cleared it.
        const RequestSignature signature = RequestSigner::Instance()->Sign(QStringLiteral("{\"a\":1}"));
        // A null QString compares equal to an empty one, so QCOMPARE could not tell them apart.
        // Nonce and timestamp must be empty but not null, while digest and signature must be null.
        QVERIFY(!signature.nonce.isNull());
        QVERIFY(signature.nonce.isEmpty());
        QVERIFY(!signature.timestamp.isNull());
        QVERIFY(signature.timestamp.isEmpty());
        QVERIFY(signature.contentMd5.isNull());
        QVERIFY(signature.signature.isNull());
    }

    void everyCallHasItsOwnNonce()
    {
        RequestSigner::Instance()->SetKey(QStringLiteral("salt"));
        const QString body = QStringLiteral("{\"x\":\"门店\"}");
        // The two clock readings bracket both calls. The bounds are inclusive because all of it
        // may happen within one millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const RequestSignature first = RequestSigner::Instance()->Sign(body);
        const RequestSignature second = RequestSigner::Instance()->Sign(body);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        const QRegularExpression nonceForm(QStringLiteral("^[0-9A-F]{32}$"));
        QVERIFY2(nonceForm.match(first.nonce).hasMatch(), qPrintable(first.nonce));
        QVERIFY(nonceForm.match(second.nonce).hasMatch());
        QVERIFY(first.nonce != second.nonce);
        QVERIFY(first.signature != second.signature);
        // Same key and same body give the same digest; only the nonce, and through it the
        // signature, sets the two calls apart.
        QCOMPARE(first.contentMd5, second.contentMd5);
        for (const RequestSignature &s : { first, second }) {
            const qint64 stamp = s.timestamp.toLongLong();
            QVERIFY(stamp >= before && stamp <= after);
            QCOMPARE(s.signature, SigningOracle::signature(QStringLiteral("salt"), s.nonce, s.timestamp, s.contentMd5));
        }
    }

    void noncesAreFreshRandomUuidsOnEveryThread()
    {
        // Several threads sign at once (download jobs); each nonce must be a random UUID that
        // no other call, on any thread, gave before.
        RequestSigner::Instance()->SetKey(QStringLiteral("salt"));
        constexpr int kThreads = 4, kEach = 5000;
        // The vector gets its full size before any thread starts, and thread t appends only to
        // drawn[t], so the lists need no lock.
        QVector<QStringList> drawn(kThreads);
        QList<QThread *> threads;
        for (int t = 0; t < kThreads; ++t) {
            // t is captured by value because the loop goes on changing it while the thread runs.
            threads << QThread::create([&drawn, t] {
                for (int i = 0; i < kEach; ++i)
                    drawn[t] << RequestSigner::Instance()->Sign(QStringLiteral("{}")).nonce;
            });
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            // The lists may be read only once their threads have ended.
            QVERIFY(thread->wait(60000));
            delete thread;
        }

        const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
        QSet<QString> seen;
        int ones[128] = {};
        for (const QStringList &list : drawn) {
            for (const QString &nonce : list) {
                QVERIFY2(form.match(nonce).hasMatch(), qPrintable(nonce));
                // The nonce carries no hyphens, so the 8-4-4-4-12 grouping is put back for QUuid
                // to parse.
                const QUuid uuid(
                    QStringLiteral("{%1-%2-%3-%4-%5}")
                        .arg(nonce.mid(0, 8), nonce.mid(8, 4), nonce.mid(12, 4), nonce.mid(16, 4), nonce.mid(20)));
                QVERIFY2(uuid.version() == QUuid::Random && uuid.variant() == QUuid::DCE, qPrintable(nonce));
                QVERIFY2(!seen.contains(nonce), qPrintable(QStringLiteral("repeated nonce ") + nonce));
                seen.insert(nonce);
                const QByteArray bytes = QByteArray::fromHex(nonce.toLatin1());
                // Bit 0 is the top bit of the first byte. Bit 10, for example, is read from
                // bytes[1] with a shift of 5.
                for (int bit = 0; bit < 128; ++bit)
                    ones[bit] += (bytes[bit / 8] >> (7 - bit % 8)) & 1;
            }
        }
        // Every bit but the version's and the variant's is a coin toss: a counter, a fixed seed
        // shared by threads or a short pattern leaves some bit far from half of the draws (six
        // standard deviations: a sound generator strays that far once in millions of runs).
        const int draws = kThreads * kEach;
        // A fair bit over n draws has a standard deviation of sqrt(n / 4). For 20000 draws that is
        // about 70.7, so each count must lie within about 424 of 10000.
        const double spread = 6 * std::sqrt(draws / 4.0);
        for (int bit = 0; bit < 128; ++bit) {
            // Bits 48 to 51 hold the version and bits 64 and 65 the variant; they are the same in
            // every nonce and would fail the test for chance.
            if ((bit >= 48 && bit < 52) || bit == 64 || bit == 65)
                continue;
            QVERIFY2(std::abs(ones[bit] - draws / 2.0) < spread,
                qPrintable(QStringLiteral("bit %1 set in %2 of %3 nonces").arg(bit).arg(ones[bit]).arg(draws)));
        }
    }

    void aForkedProcessDrawsNoncesOfItsOwn()
    {
        // A child that inherits the parent's memory must not send the nonces its parent sends next.
        RequestSigner::Instance()->SetKey(QStringLiteral("salt"));
        // Drawing before the fork matters: any random bytes the signer held ready would then be
        // copied into the child.
        RequestSigner::Instance()->Sign(QStringLiteral("{}")); // this thread has drawn its nonces
        int pipeEnds[2];
        QCOMPARE(pipe(pipeEnds), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const QByteArray nonce = RequestSigner::Instance()->Sign(QStringLiteral("{}")).nonce.toLatin1();
            // _exit ends the child without running exit handlers or the rest of the test program,
            // which belong to the parent. The status is 0 only if the whole nonce was written.
            _exit(write(pipeEnds[1], nonce.constData(), size_t(nonce.size())) == nonce.size() ? 0 : 1);
        }
        // The parent must close its own write end, or read would never report the end of the data
        // and the loop below would hang.
        close(pipeEnds[1]);
        char text[64] = {};
        ssize_t length = 0, got;
        // A pipe may hand over its data in pieces, so reading goes on until it returns 0 at the
        // end or a negative value on error.
        while ((got = read(pipeEnds[0], text + length, sizeof text - 1 - size_t(length))) > 0)
            length += got;
        close(pipeEnds[0]);
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        const QString childNonce = QString::fromLatin1(text, int(length));
        QCOMPARE(childNonce.size(), 32);
        // This is the parent's first draw since the fork, the one a child with copied state would
        // have repeated.
        const QString parentNonce = RequestSigner::Instance()->Sign(QStringLiteral("{}")).nonce;
        QVERIFY2(childNonce != parentNonce, qPrintable(QStringLiteral("both sent ") + parentNonce));
    }

    void theKeyStaysUntilTheNextOneReplacesIt()
    {
        RequestSigner::Instance()->SetKey(QStringLiteral("first"));
        const QString body = QStringLiteral("{}");
        // Logout does not touch the signer: a later request is still signed with the old key.
        const RequestSignature later = RequestSigner::Instance()->Sign(body);
        // The digest alone shows which key was used, without regard to nonce or time.
        QCOMPARE(later.contentMd5, SigningOracle::contentMd5(QStringLiteral("first"), body.toUtf8()));

        RequestSigner::Instance()->SetKey(QStringLiteral("second"));
        QCOMPARE(RequestSigner::Instance()->Sign(body).contentMd5,
            SigningOracle::contentMd5(QStringLiteral("second"), body.toUtf8()));
    }

    void signingFromSeveralThreadsWhileTheKeyChanges()
    {
        // Download jobs sign on their own threads; a key change must never mix two keys.
        RequestSigner::Instance()->SetKey(QStringLiteral("alpha"));
        const QString body = QStringLiteral("{\"n\":1}");
        const QString alpha = SigningOracle::contentMd5(QStringLiteral("alpha"), body.toUtf8());
        const QString beta = SigningOracle::contentMd5(QStringLiteral("beta"), body.toUtf8());
        // Workers count failures here because a failing QCOMPARE only returns from the function it
        // stands in, which would be the lambda.
        QAtomicInt wrong(0);
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            threads << QThread::create([&] {
                for (int i = 0; i < 2000; ++i) {
                    const RequestSignature s = RequestSigner::Instance()->Sign(body);
                    // The digest tells which key the call used, and the signature must then fit
                    // that same key. An unknown digest falls to beta here but is caught by the
                    // first half of the condition below.
                    const QString key = s.contentMd5 == alpha ? QStringLiteral("alpha") : QStringLiteral("beta");
                    if ((s.contentMd5 != alpha && s.contentMd5 != beta)
                        || s.signature != SigningOracle::signature(key, s.nonce, s.timestamp, s.contentMd5))
                        wrong.ref();
                }
            });
            threads.last()->start();
        }
        // Even turns set beta and odd ones alpha, so the first turn already changes the key and
        // the last leaves alpha.
        for (int i = 0; i < 200; ++i)
            RequestSigner::Instance()->SetKey(i % 2 ? QStringLiteral("alpha") : QStringLiteral("beta"));
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        QCOMPARE(wrong.loadRelaxed(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSigning)
#include "test_signing.moc"
