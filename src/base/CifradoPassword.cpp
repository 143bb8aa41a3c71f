/*
 * Implements the registry password cipher on nettle's SHA-1 and Twofish. A single Cifrador, built
 * on first use, derives the key schedule and the IV once. CifrarBytes and DescifrarBytes share
 * that instance. The password functions convert text to and from Windows-1252 bytes around it.
 */
#include "base/CifradoPassword.h"

#include "base/Win1252.h"

#include <nettle/sha1.h>
#include <nettle/twofish.h>

#include <array>
#include <cstdint>

namespace qv {

namespace {

// Writer and reader must agree on it, and nothing else needs it.
constexpr char kTextoClave[] = "Tq7#vQ2!mZ";
// Changing the key text in any way makes every value already stored unreadable.
static_assert(sizeof(kTextoClave) - 1 == 10, "the key text has ten characters");

constexpr size_t kBloque = TWOFISH_BLOCK_SIZE;
using Bloque = std::array<uint8_t, kBloque>;

class Cifrador {
public:
    Cifrador() {
        sha1_ctx sha;
        sha1_init(&sha);
        sha1_update(&sha, sizeof(kTextoClave) - 1, reinterpret_cast<const uint8_t*>(kTextoClave));
        uint8_t clave[SHA1_DIGEST_SIZE];
        sha1_digest(&sha, sizeof(clave), clave);
        // Twofish pads a 160-bit key with zeros to 192 bits.
        twofish_set_key(&ctx_, sizeof(clave), clave);
        // The IV is derived from the key, so the stored value needs no IV of its own.
        const Bloque cero{};
        twofish_encrypt(&ctx_, kBloque, iv_.data(), cero.data());
    }

    QByteArray cifrar(const QByteArray& entrada) const {
        QByteArray salida(entrada.size(), Qt::Uninitialized);
        auto* src = reinterpret_cast<const uint8_t*>(entrada.constData());
        auto* dst = reinterpret_cast<uint8_t*>(salida.data());
        const size_t n = static_cast<size_t>(entrada.size());
        // For a 20-byte input, with Twofish's 16-byte block, 16 bytes are chained and the last 4
        // are XORed with the first 4 IV bytes. Empty input yields empty output.
        const size_t enteros = n - n % kBloque;
        Bloque previo = iv_;
        for (size_t i = 0; i < enteros; i += kBloque) {
            Bloque b;
            for (size_t k = 0; k < kBloque; ++k)
                b[k] = src[i + k] ^ previo[k];
            twofish_encrypt(&ctx_, kBloque, dst + i, b.data());
            // Each ciphertext block becomes the chaining value for the next one.
            std::copy(dst + i, dst + i + kBloque, previo.begin());
        }
        for (size_t i = enteros; i < n; ++i)
            dst[i] = src[i] ^ iv_[i - enteros];
        return salida;
    }

    QByteArray descifrar(const QByteArray& entrada) const {
        QByteArray salida(entrada.size(), Qt::Uninitialized);
        auto* src = reinterpret_cast<const uint8_t*>(entrada.constData());
        auto* dst = reinterpret_cast<uint8_t*>(salida.data());
        const size_t n = static_cast<size_t>(entrada.size());
        const size_t enteros = n - n % kBloque;
        Bloque previo = iv_;
        for (size_t i = 0; i < enteros; i += kBloque) {
            // Decryption chains on the ciphertext read from src, so the copy into previo follows
            // the XOR and takes the input block, not the output.
            twofish_decrypt(&ctx_, kBloque, dst + i, src + i);
            for (size_t k = 0; k < kBloque; ++k)
                dst[i + k] ^= previo[k];
            std::copy(src + i, src + i + kBloque, previo.begin());
        }
        // XOR with the IV undoes itself, so the tail is handled the same way in both directions.
        for (size_t i = enteros; i < n; ++i)
            dst[i] = src[i] ^ iv_[i - enteros];
        return salida;
    }

private:
    twofish_ctx ctx_{};
    Bloque iv_{};
};

const Cifrador& cifrador() {
    // A function-local static is initialized once, even with concurrent first calls, so the SHA-1
    // and key setup run a single time.
    static const Cifrador c;
    return c;
}

}  // namespace

QByteArray CifrarBytes(const QByteArray& claro) { return cifrador().cifrar(claro); }
QByteArray DescifrarBytes(const QByteArray& cifrado) { return cifrador().descifrar(cifrado); }

// fromLatin1 maps each cipher byte to a character 0..255, which DescifrarPassword turns back with
// toLatin1.
QString CifrarPassword(const QString& texto) { return QString::fromLatin1(CifrarBytes(aWin1252(texto))); }

QString DescifrarPassword(const QString& cifrado) {
    // Characters above 255 cannot come from the cipher; toLatin1 turns them into '?'.
    return desdeWin1252(DescifrarBytes(cifrado.toLatin1()));
}

}  // namespace qv
