// The SHA-256 of both round implementations: the FIPS 180-4 examples, and Qt's digest of the
// same bytes over many lengths, fed in pieces that cut the 64-byte blocks anywhere.
#include "file_ops/sha256.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace fileops;
using Rounds = Sha256::Rounds;

Q_DECLARE_METATYPE(Rounds)

namespace {

// Where the processor says it has the SHA extensions, they must be found and used: a
// processor check gone wrong would skip them without a sound.
bool processorListsShaExtensions()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    return cpuinfo.open(QIODevice::ReadOnly) && cpuinfo.readAll().contains(" sha_ni");
}

void roundsRows(const char* what)
{
    QTest::addColumn<Rounds>("rounds");
    QTest::newRow(qPrintable(QStringLiteral("portable, %1").arg(QLatin1String(what)))) << Rounds::Portable;
    QTest::newRow(qPrintable(QStringLiteral("SHA extensions, %1").arg(QLatin1String(what))))
        << Rounds::ShaExtensions;
}

void requireRounds(Rounds rounds)
{
    if (Sha256::Available(rounds))
        return;
#if defined(__x86_64__) && defined(__GNUC__)
    QVERIFY2(!processorListsShaExtensions(), "the processor has the SHA extensions, but they are not used");
#endif
    QSKIP("this processor has no SHA extensions");
}

} // namespace

class TestSha256 : public QObject {
    Q_OBJECT

private slots:
    void fipsExamples_data()
    {
        QTest::addColumn<Rounds>("rounds");
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QByteArray>("digest");
        const struct {
            const char* name;
            QByteArray piece;
            int repeats;
            QByteArray digest;
        } examples[] = {
            {"empty", "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
            {"abc", "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
            {"448 bits", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
             "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
            {"896 bits",
             "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqr"
             "smno"
             "pqrstnopqrstu",
             1, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
            {"one million a", QByteArray(1000, 'a'), 1000,
             "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        };
        for (const Rounds rounds : {Rounds::Portable, Rounds::ShaExtensions}) {
            for (const auto& example : examples) {
                const char* how = rounds == Rounds::Portable ? "portable" : "SHA extensions";
                QTest::addRow("%s, %s", how, example.name)
                    << rounds << example.piece << example.repeats << example.digest;
            }
        }
    }

    void fipsExamples()
    {
        QFETCH(Rounds, rounds);
        QFETCH(QByteArray, piece);
        QFETCH(int, repeats);
        QFETCH(QByteArray, digest);
        requireRounds(rounds);
        Sha256 hash(rounds);
        for (int i = 0; i < repeats; ++i)
            hash.add(piece.constData(), piece.size());
        QCOMPARE(hash.hexDigest(), digest);
    }

    // Every length up to past four blocks, where the padding falls in each place of its block
    // and spills into another, and some large ones; each fed whole and in pieces of odd sizes.
    void sameAsQt_data() { roundsRows("0 to 300 bytes and large"); }
    void sameAsQt()
    {
        QFETCH(Rounds, rounds);
        requireRounds(rounds);
        QRandomGenerator random(256);
        QByteArray bytes(4 * 1024 * 1024 + 77, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(random.bounded(256));
        QList<qsizetype> lengths;
        for (qsizetype length = 0; length <= 300; ++length)
            lengths << length;
        lengths << 4095 << 65536 << 65536 + 63 << 1000003 << bytes.size();
        const qsizetype pieceSizes[] = {1, 3, 55, 63, 64, 65, 127, 1000, 4096 + 7, 1 << 20};
        for (const qsizetype length : lengths) {
            const QByteArray message = bytes.left(length);
            const QByteArray expected = QCryptographicHash::hash(message, QCryptographicHash::Sha256).toHex();
            Sha256 whole(rounds);
            whole.add(message.constData(), message.size());
            QCOMPARE(whole.hexDigest(), expected);
            for (const qsizetype pieceSize : pieceSizes) {
                if (length > 5000 && pieceSize < 55)
                    continue;
                Sha256 inPieces(rounds);
                for (qsizetype at = 0; at < length; at += pieceSize)
                    inPieces.add(message.constData() + at, std::min(pieceSize, length - at));
                const QByteArray got = inPieces.hexDigest();
                if (got != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 bytes in pieces of %2").arg(length).arg(pieceSize)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"
