// The SHA-256 that the copies record: the FIPS 180-4 examples, bytes fed in pieces that cut
// the 64-byte blocks anywhere, and the digest CopyFileDigest gives for the file it copies.
#include "file_ops/file_ops.h"
#include "file_ops/sha256.h"
#include "test_environment.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

using namespace fileops;

namespace {

// The seed is fixed, so a length and piece size that fail once fail again on the next run.
QByteArray randomBytes(qsizetype size)
{
    QRandomGenerator random(256);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// Qt's own SHA-256 serves as the independent reference. toHex gives lower-case digits, so
// hexDigest has to match in case as well.
QByteArray qtDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestSha256 : public QObject {
    Q_OBJECT

private slots:
    void fipsExamples_data()
    {
        QTest::addColumn<QByteArray>("piece");
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QByteArray>("digest");
        // Here add is called once with zero bytes, which must leave the hash as it started.
        QTest::newRow("empty") << QByteArray() << 1
                               << QByteArray(
                                      "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray(
            "abc") << 1 << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // These are 56 bytes. The padding needs at least 9 more (one marker byte and an 8-byte
        // length), which makes 65, so it spills into a second block.
        QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                  << 1
                                  << QByteArray(
                                         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
        QTest::newRow("896 bits")
            << QByteArray("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
                          "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu")
            << 1 << QByteArray("cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
        // 1000 is 15 blocks and 40 bytes, so the second piece starts 40 bytes into a block and the
        // cut keeps moving.
        QTest::newRow("one million a")
            << QByteArray(1000, 'a') << 1000
            << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    }

    void fipsExamples()
    {
        QFETCH(QByteArray, piece);
        QFETCH(int, repeats);
        QFETCH(QByteArray, digest);
        Sha256 hash;
        for (int i = 0; i < repeats; ++i)
            hash.add(piece.constData(), piece.size());
        QCOMPARE(hash.hexDigest(), digest);
    }

    // Lengths where the padding falls at each edge of a block or spills into the next, fed
    // in pieces of sizes that cut the blocks anywhere.
    void piecesCutBlocksAnywhere()
    {
        const QByteArray bytes = randomBytes(1000003);
        // With the 9 bytes of padding, 55 fills one block exactly and 56 needs a second; 119 fills
        // two and 120 needs a third. The full length, 1000003, leaves 3 bytes over.
        const qsizetype lengths[] = {1, 55, 56, 63, 64, 65, 119, 120, 128, 4095, bytes.size()};
        const qsizetype pieceSizes[] = {1, 3, 55, 63, 64, 65, 127, 4096 + 7};
        for (const qsizetype length : lengths) {
            const QByteArray message = bytes.left(length);
            for (const qsizetype pieceSize : pieceSizes) {
                Sha256 hash;
                // The last piece is cut to what is left: 65 bytes in pieces of 64 go in as 64 and
                // 1.
                for (qsizetype at = 0; at < length; at += pieceSize)
                    hash.add(message.constData() + at, std::min(pieceSize, length - at));
                if (hash.hexDigest() != qtDigest(message))
                    QFAIL(qPrintable(QStringLiteral("%1 bytes in pieces of %2").arg(length).arg(pieceSize)));
            }
        }
    }

    // The digest a copy records is that of the file, whole, however the copy's chunks fall.
    void copiedFileDigest_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("empty") << qsizetype(0);
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("one copy chunk") << qsizetype(256 * 1024);
        // That is 1310797 bytes, so the last read is a short one of 77.
        QTest::newRow("several chunks and a ragged end") << qsizetype(5 * 256 * 1024 + 77);
    }

    void copiedFileDigest()
    {
        QFETCH(qsizetype, size);
        TestEnvironment env;
        const QString base = env.programFolder();
        const QByteArray content = randomBytes(size);
        TestEnvironment::writeFile(base + "/image.fls", content);

        // The paths go in with a backslash, while the test itself writes and reads the same files
        // with a slash.
        const Outcome<FileDigest> copied = CopyFileDigest(base + "\\image.fls", base + "\\copy.fls", false);
        QVERIFY(copied);
        QCOMPARE(copied->get(), qtDigest(content));
        // The digest alone would not show that the right bytes were written, so the copy is read
        // back too.
        QCOMPARE(TestEnvironment::readFile(base + "/copy.fls"), content);
    }
};

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"
