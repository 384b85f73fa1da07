#include "common/relay/relaymessage.h"
#include "common/relay/relaystream.h"
#include "tests/support/testmain.h"

#include <QTest>

namespace {

const QByteArray kTwoItems = "| Ananda | |Ahmad Fauzi| |VII Reguler A| |081234567890| |1| |\r\n"
                             "SPP Juli Thn Pelajaran 2026/2027\r\nSPP Agustus Thn Pelajaran 2026/2027\r\n|";
const QByteArray kNoItems = "| Ananda | |Siti Aminah| |VIII| |0857111222| |1| |";

QList<QByteArray> messagesOf(const QList<relay::Stream::Piece>& pieces, int* junk = nullptr) {
    QList<QByteArray> out;
    for (const auto& piece : pieces) {
        if (piece.message)
            out << piece.bytes;
        else if (junk)
            ++*junk;
    }
    return out;
}

} // namespace

class RelayMessageTest : public QObject {
    Q_OBJECT
private slots:
    // What the desk writes, byte for byte.
    void compose_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("two items") << "Ahmad Fauzi"
                                   << "VII Reguler A"
                                   << "081234567890"
                                   << QStringList{relay::itemLine("SPP Juli", "2026/2027"),
                                                  relay::itemLine("SPP Agustus", "2026/2027")}
                                   << kTwoItems;
        QTest::newRow("no items: the header alone") << "Siti Aminah"
                                                    << "VIII"
                                                    << "0857111222" << QStringList() << kNoItems;
        QTest::newRow("empty name") << ""
                                    << "VIII"
                                    << "0857111222" << QStringList()
                                    << QByteArray("| Ananda | || |VIII| |0857111222| |1| |");
        // A bar in a value would move the parent's number into another field.
        QTest::newRow("bar in a value") << "Ali | Umar"
                                        << "VIII"
                                        << "08|57" << QStringList{"Kitab | Jilid 2"}
                                        << QByteArray(
                                               "| Ananda | |Ali / Umar| |VIII| |08/57| |1| |\r\nKitab / Jilid 2\r\n|");
    }
    void compose() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, phone);
        QFETCH(QStringList, items);
        QFETCH(QByteArray, expected);
        const relay::Notice n{name, className, phone, items};
        QCOMPARE(relay::compose(n), expected);
        // What the gateway reads back is what the desk put in.
        const relay::Parsed p = relay::parse(expected);
        QVERIFY(p.ok);
        QCOMPARE(p.notice.name, QString(name).replace('|', '/'));
        QCOMPARE(p.notice.phone, QString(phone).replace('|', '/'));
        QCOMPARE(p.notice.items.size(), items.size());
    }

    // The field rules of the format, also on text no desk of ours writes.
    void splitFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted and plain") << "|a b| c" << QStringList{"a b", "c"};
        QTest::newRow("doubled bar is one bar") << "|a||b| x" << QStringList{"a|b", "x"};
        QTest::newRow("unclosed runs to the end less one") << "x |abc" << QStringList{"x", "ab"};
        QTest::newRow("commas") << "a,b , c," << QStringList{"a", "b", "c", ""};
        QTest::newRow("surrounding controls ignored") << "\r\n  |x|  \t" << QStringList{"x"};
        QTest::newRow("unescaped bar shifts the fields")
            << "| Ananda | |A|B| |VII| |0812| |1| |" << QStringList{" Ananda ", "A", "B|", "VII", "0812", "1", ""};
    }
    void splitFields() {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(relay::splitFields(text), fields);
    }

    // Only a whole message of six fields is a notice; the SMS follows it exactly.
    void parseAndSms() {
        const relay::Parsed p = relay::parse(kTwoItems);
        QVERIFY(p.ok);
        QCOMPARE(p.fields.value(0), QStringLiteral(" Ananda "));
        QCOMPARE(p.notice.className, QStringLiteral("VII Reguler A"));
        QCOMPARE(relay::smsText(p, QStringLiteral("PP Darul Hikmah")),
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Ahmad Fauzi dengan rincian : \r\n"
                                "SPP Juli Thn Pelajaran 2026/2027\r\nSPP Agustus Thn Pelajaran 2026/2027\r\n\r\n"
                                "(PP Darul Hikmah)"));
        QCOMPARE(relay::smsText(relay::parse(kNoItems), QStringLiteral("PP Darul Hikmah")),
                 QStringLiteral("Terima kasih telah melakukan pembayaran a/n Siti Aminah dengan rincian : \r\n"
                                "(PP Darul Hikmah)"));
        // Blanks around the number stay in the field; the gateway trims before sending.
        QCOMPARE(relay::parse("| Ananda | |A| |B| | 0812 | |1| |").notice.phone, QStringLiteral(" 0812 "));
        // UTF-8 both ends.
        QCOMPARE(relay::parse(relay::compose({QStringLiteral("Zulaikhā"), "X", "1", {}})).notice.name,
                 QStringLiteral("Zulaikhā"));
        for (const QByteArray& bad :
             {QByteArray("| Ananda | |A| |B| |0812|"), QByteArray("hello world"),
              QByteArray("| Ananda | |A|B| |VII| |0812| |1| |"), QByteArray("| Ananda | |A| |B| |0812| |1| |xyz|")})
            QVERIFY2(!relay::parse(bad).ok, bad.constData());
    }

    // The stream is cut into whole messages whatever the reads deliver.
    void streamCutting() {
        relay::Stream s;
        // Several in one read stay several; one with items is whole at its last bar.
        QCOMPARE(messagesOf(s.take(kTwoItems + kNoItems + kTwoItems)),
                 (QList<QByteArray>{kTwoItems, kNoItems, kTwoItems}));
        // A message without items is whole only when nothing follows: flushed after the pause.
        QVERIFY(!s.pending());
        s.take(kNoItems);
        QVERIFY(s.pending());
        QCOMPARE(messagesOf(s.flush()), QList<QByteArray>{kNoItems});

        // One message in three reads.
        QVERIFY(messagesOf(s.take(kTwoItems.left(7))).isEmpty());
        QVERIFY(messagesOf(s.take(kTwoItems.mid(7, 60))).isEmpty());
        QCOMPARE(messagesOf(s.take(kTwoItems.mid(67))), QList<QByteArray>{kTwoItems});

        // Garbage before, between and after is set apart and does not cost a message.
        int junk = 0;
        QCOMPARE(messagesOf(s.take("\x01\xff garbage " + kTwoItems + "noise" + kTwoItems + "tail"), &junk),
                 (QList<QByteArray>{kTwoItems, kTwoItems}));
        junk += int(messagesOf(s.flush(), &junk).size());
        QCOMPARE(junk, 3);
        QVERIFY(!s.pending());

        // Endless bytes without a message do not grow the buffer without bound.
        const QByteArray noise(relay::Stream::maxPending + 100, 'x');
        QVERIFY(messagesOf(s.take(noise), &junk).isEmpty());
        QVERIFY(!s.pending() || s.flush().size() <= 1);
    }
};

KALVORO_TEST_CLASS(RelayMessageTest)
#include "tst_relaymessage.moc"
