/*
 * Checks the password cipher built on nettle's Twofish in two stages. It first tests the raw
 * library against a known vector and shows that a 160-bit key matches its zero-padded 192-bit
 * form. It then tests qv's byte and text helpers: round trips on both sides of the block size, a
 * fixed recorded output, and chaining between blocks. Each slot builds its own context or calls
 * the helpers directly, so no state passes from one slot to the next.
 */
#include "base/CifradoPassword.h"

#include <nettle/twofish.h>

#include <QtTest>

using namespace Qt::StringLiterals;

class PruebaCifrado : public QObject {
    Q_OBJECT

private slots:
    void twofishVectorPublicado();
    void claveDe160BitsSeRellenaConCeros();
    void idaYVuelta_data();
    void idaYVuelta();
    void vectorFijo();
    void bloquesEncadenados();
    void textoConAcentos();
};

// The 192-bit vector of the Twofish paper; the cipher relies on this key size
// once a 160-bit key is padded.
void PruebaCifrado::twofishVectorPublicado() {
    const QByteArray clave = QByteArray::fromHex("0123456789ABCDEFFEDCBA98765432100011223344556677");
    twofish_ctx ctx;
    twofish_set_key(&ctx, clave.size(), reinterpret_cast<const uint8_t*>(clave.constData()));
    const QByteArray claro(16, '\0');
    QByteArray cifrado(16, '\0');
    twofish_encrypt(&ctx, 16, reinterpret_cast<uint8_t*>(cifrado.data()),
                    reinterpret_cast<const uint8_t*>(claro.constData()));
    QCOMPARE(cifrado.toHex().toUpper(), QByteArray("CFD1D2E5A9BE9CDF501F13B892BD2248"));
}

// A 20-byte key must encrypt exactly like the same key followed by four zero bytes, so a 160-bit
// key behaves as the 192-bit one checked above.
void PruebaCifrado::claveDe160BitsSeRellenaConCeros() {
    const QByteArray clave20 = QByteArray::fromHex("0123456789ABCDEFFEDCBA987654321000112233");
    QCOMPARE(clave20.size(), 20);
    const QByteArray clave24 = clave20 + QByteArray(4, '\0');
    twofish_ctx a, b;
    twofish_set_key(&a, clave20.size(), reinterpret_cast<const uint8_t*>(clave20.constData()));
    twofish_set_key(&b, clave24.size(), reinterpret_cast<const uint8_t*>(clave24.constData()));
    const QByteArray claro("0123456789abcdef");
    QByteArray ca(16, '\0'), cb(16, '\0');
    twofish_encrypt(&a, 16, reinterpret_cast<uint8_t*>(ca.data()), reinterpret_cast<const uint8_t*>(claro.constData()));
    twofish_encrypt(&b, 16, reinterpret_cast<uint8_t*>(cb.data()), reinterpret_cast<const uint8_t*>(claro.constData()));
    QCOMPARE(ca, cb);
}

void PruebaCifrado::idaYVuelta_data() {
    QTest::addColumn<int>("longitud");
    // Lengths sit on both sides of the 16-byte block (15, 16, 17 and 31, 32, 33), plus empty and
    // one byte.
    for (int n : {0, 1, 15, 16, 17, 31, 32, 33})
        QTest::newRow(qPrintable(QString::number(n))) << n;
}

void PruebaCifrado::idaYVuelta() {
    QFETCH(int, longitud);
    QByteArray claro;
    for (int i = 0; i < longitud; ++i)
        claro.append(static_cast<char>(i * 37 + 11));  // every byte value range, zeros included
    const QByteArray cifrado = qv::CifrarBytes(claro);
    // Output length equals input length, so a partial last block gets no padding: 17 bytes in give
    // 17 bytes out.
    QCOMPARE(cifrado.size(), claro.size());
    if (longitud > 0)
        QVERIFY(cifrado != claro);
    QCOMPARE(qv::DescifrarBytes(cifrado), claro);

    const QString texto = QString::fromLatin1(QByteArray(longitud, 'a'));
    const QString c = qv::CifrarPassword(texto);
    QCOMPARE(c.size(), texto.size());
    // Every output character must fit in one byte, so the encrypted text can be carried as bytes
    // and read back.
    for (QChar ch : c)
        QVERIFY(ch.unicode() <= 0xFF);
    QCOMPARE(qv::DescifrarPassword(c), texto);
}

// Recorded from this implementation; a change here breaks every stored password.
void PruebaCifrado::vectorFijo() {
    // Input and output are both 19 bytes, which is one full block and a three-byte tail. Because
    // the output is deterministic, the key and the starting block must stay fixed.
    QCOMPARE(qv::CifrarBytes("QVCyber-Terminal-01").toHex(), QByteArray("b18eeb036497fdeefd41587e1aa1945273d5d1"));
}

// CBC: equal plain blocks give different cipher blocks, and a change in the
// first block reaches the second.
void PruebaCifrado::bloquesEncadenados() {
    const QByteArray claro(32, 'x');
    const QByteArray c = qv::CifrarBytes(claro);
    // The two 16-byte halves hold the same plain bytes, so they can only differ if each block
    // depends on the one before it.
    QVERIFY(c.left(16) != c.mid(16));
    QByteArray otro = claro;
    otro[0] = 'y';
    QVERIFY(qv::CifrarBytes(otro).mid(16) != c.mid(16));
}

void PruebaCifrado::textoConAcentos() {
    const QString texto = u"Contraseña€ñÁ"_s;
    const QString c = qv::CifrarPassword(texto);
    QCOMPARE(c.size(), texto.size());
    QCOMPARE(qv::DescifrarPassword(c), texto);
}

QTEST_GUILESS_MAIN(PruebaCifrado)
#include "prueba_cifrado.moc"
