/*
 * Checks the error code table from both sides: the rows of an embedded tab-separated list give the
 * expected text for each code, and near misses must fall back to one default text. The tests share
 * the process-wide instance, so the race for its creation can only be run once and comes before
 * the others, which Qt Test runs in order of declaration. The row reader feeds both the
 * data-driven lookup and the count comparison.
 */
#include "CommonModule/ErrorCodeTable.h"

#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

const QString kUndefined = QStringLiteral("未定义错误");

struct Row
{
    QString code;
    QString message; // empty: the code is in the table with a wording of our own
};

// Gives an empty list when the resource cannot be opened and leaves defaultText untouched, so the
// row count checks fail instead of passing on no data.
QList<Row> tableRows(QString *defaultText = nullptr)
{
    QFile file(QStringLiteral(":/error_codes.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Row> rows;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // This must come before the general '#' test below, which would otherwise skip the default
        // line as a remark.
        if (line.startsWith(QLatin1String("#default\t"))) {
            if (defaultText)
                *defaultText = line.section(QLatin1Char('\t'), 1);
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // The message is everything after the first tab, further tabs included. A line without a
        // tab gives its code and an empty message.
        rows.append({ line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1) });
    }
    return rows;
}

} // namespace

class TestErrorCodes : public QObject
{
    Q_OBJECT

private slots:
    void firstCallsFromManyThreadsShareOneTable()
    {
        // Declared first so that the table does not exist yet when the threads race for it.
        constexpr int kThreads = 8;
        ErrorCodeTable *results[kThreads] = {};
        // Each thread reports in through ready and then blocks on go, so all eight are running
        // before the first one may ask for the instance.
        QSemaphore ready;
        QSemaphore go;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                ready.release();
                go.acquire();
                // Each thread writes a slot of its own, so no lock is needed; the results are read
                // only after wait() has returned for every thread.
                results[i] = ErrorCodeTable::Instance();
            }));
            threads.back()->start();
        }
        ready.acquire(kThreads);
        go.release(kThreads);
        for (auto &thread : threads)
            QVERIFY(thread->wait(30000));
        QSet<ErrorCodeTable *> seen;
        for (ErrorCodeTable *table : results)
            seen.insert(table);
        QCOMPARE(seen.size(), 1);
        QCOMPARE((*seen.begin())->Count(), 190);
    }

    void everyCode_data()
    {
        QString defaultText;
        const QList<Row> rows = tableRows(&defaultText);
        QCOMPARE(rows.size(), 190);
        QCOMPARE(defaultText, kUndefined);
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        for (const Row &row : rows)
            QTest::newRow(qPrintable(row.code)) << row.code << row.message;
    }

    void everyCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        const QString text = ErrorCodeTable::Instance()->GetMessage(code);
        if (!message.isEmpty()) {
            QCOMPARE(text, message);
        } else {
            // For a row without wording only the kind of answer is checked: not empty, not the
            // fallback, and with at least one Chinese character.
            QVERIFY2(!text.isEmpty() && text != kUndefined, qPrintable(code));
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("[\\x{4e00}-\\x{9fff}]"))), qPrintable(text));
        }
    }

    // everyCode looks up the listed codes; the equal count adds that the table holds no further
    // ones.
    void theTableHoldsExactlyTheListedCodes() { QCOMPARE(ErrorCodeTable::Instance()->Count(), tableRows().size()); }

    void codesNotInTheTable_data()
    {
        // The near misses pin down an exact match: no case folding, no trimming and no reading of
        // the code as a number.
        QTest::addColumn<QString>("code");
        QTest::newRow("lower case") << QStringLiteral("dv1007");
        QTest::newRow("leading blank") << QStringLiteral(" DV1007");
        QTest::newRow("trailing blank") << QStringLiteral("DV1007 ");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("99") << QStringLiteral("99");
        QTest::newRow("missing DV number") << QStringLiteral("DV1017");
        QTest::newRow("things lower case") << QStringLiteral("things.0001");
        QTest::newRow("+1") << QStringLiteral("+1");
    }

    void codesNotInTheTable()
    {
        QFETCH(QString, code);
        QCOMPARE(ErrorCodeTable::Instance()->GetMessage(code), kUndefined);
    }
};

QTEST_GUILESS_MAIN(TestErrorCodes)
#include "test_errorcodes.moc"
