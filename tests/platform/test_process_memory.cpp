/*
 * Checks the resident memory figure from two sides. Fixed statm texts go through the parser row by
 * row, with -1 expected for input that gives no valid size. The live query is then held against
 * VmRSS and against a block the test itself fills.
 */
#include "platform/ProcessMemory.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// VmRSS of /proc/self/status in bytes: the kernel's own figure, read another way.
qint64 StatusResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("VmRSS:\\s*(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
    // The kernel's kB here is 1024 bytes, so "VmRSS: 2500 kB" gives 2560000.
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

} // namespace

class TestProcessMemory : public QObject
{
    Q_OBJECT

private slots:
    void statmText_data()
    {
        QTest::addColumn<QByteArray>("statm");
        QTest::addColumn<qint64>("pageSize");
        QTest::addColumn<qint64>("bytes");
        // The second field counts, in pages: 2500 * 4096 = 10240000 bytes; the 61234 before it
        // must not be taken.
        QTest::newRow("a kernel line") << QByteArray("61234 2500 1200 9 0 4100 0\n") << qint64(4096)
                                       << qint64(2500) * 4096;
        QTest::newRow("large pages") << QByteArray("10 3 1 1 0 2 0") << qint64(65536) << qint64(3) * 65536;
        QTest::newRow("empty") << QByteArray() << qint64(4096) << qint64(-1);
        QTest::newRow("one field") << QByteArray("61234") << qint64(4096) << qint64(-1);
        QTest::newRow("not a number") << QByteArray("61234 many 1") << qint64(4096) << qint64(-1);
        QTest::newRow("negative") << QByteArray("61234 -3 1") << qint64(4096) << qint64(-1);
        QTest::newRow("no page size") << QByteArray("61234 2500 1") << qint64(0) << qint64(-1);
        // The page count is the largest qint64, so it still parses; only the multiplication by
        // 4096 goes out of range.
        QTest::newRow("overflowing") << QByteArray("1 9223372036854775807 1") << qint64(4096) << qint64(-1);
    }
    void statmText()
    {
        QFETCH(QByteArray, statm);
        QFETCH(qint64, pageSize);
        QFETCH(qint64, bytes);
        QCOMPARE(platform::ResidentBytesFromStatm(statm, pageSize), bytes);
    }

    // The query follows what the process really holds: it agrees with the kernel's status
    // figure and grows by the memory the process touches.
    void workingSetFollowsTheProcess()
    {
        const qint64 before = platform::ProcessWorkingSetBytes();
        const qint64 status = StatusResidentBytes();
        QVERIFY(before > 0);
        QVERIFY(status > 0);
        // The two figures are read one after the other and may differ a little, hence 4 MiB of
        // tolerance.
        QVERIFY2(qAbs(before - status) < 4 * 1024 * 1024, qPrintable(QString("%1 / %2").arg(before).arg(status)));

        constexpr std::size_t kTouched = 64 * 1024 * 1024;
        std::unique_ptr<char[]> block(new char[kTouched]);
        // Linux backs fresh pages with memory on first write, so allocating alone would hardly
        // raise the figure.
        std::memset(block.get(), 0x5a, kTouched);
        const qint64 after = platform::ProcessWorkingSetBytes();
        // Reading the block after the measurement gives the writes above a use.
        QVERIFY(block[kTouched - 1] == 0x5a);
        // At least 56 of the 64 MiB must show, which leaves room for other pages released
        // meanwhile.
        QVERIFY2(after - before >= qint64(kTouched) * 7 / 8, qPrintable(QString("%1 -> %2").arg(before).arg(after)));
    }
};

QTEST_GUILESS_MAIN(TestProcessMemory)
#include "test_process_memory.moc"
