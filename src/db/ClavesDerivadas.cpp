#include "db/ClavesDerivadas.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <nettle/pbkdf2.h>

namespace qv {

namespace {

// The engine's key: 32 bytes for its AES-256, derived with PBKDF2 over
// HMAC-SHA1 as the file format holds.
constexpr int kTamanoClave = 32;

struct Memoria {
    QMutex cerrojo;
    QHash<QByteArray, QByteArray> claves;  // password, salt and rounds -> key text
};

Memoria& memoria() {
    static Memoria m;
    return m;
}

}  // namespace

QByteArray TClavesDerivadas::TextoClave(const QByteArray& password, const QByteArray& sal, int iteraciones) {
    if (sal.size() != kTamanoSal || iteraciones <= 0)
        return {};
    // The password's own bytes end with its length, so that no password and
    // salt pair can read as another.
    const QByteArray llave = password + sal + QByteArray::number(iteraciones) + '/' + QByteArray::number(password.size());
    Memoria& m = memoria();
    {
        QMutexLocker l(&m.cerrojo);
        if (const auto i = m.claves.constFind(llave); i != m.claves.cend())
            return *i;
    }
    QByteArray clave(kTamanoClave, '\0');
    pbkdf2_hmac_sha1(size_t(password.size()), reinterpret_cast<const uint8_t*>(password.constData()),
                     unsigned(iteraciones), size_t(sal.size()), reinterpret_cast<const uint8_t*>(sal.constData()),
                     size_t(clave.size()), reinterpret_cast<uint8_t*>(clave.data()));
    const QByteArray texto = "x'" + clave.toHex() + sal.toHex() + '\'';
    clave.fill('\0');
    QMutexLocker l(&m.cerrojo);
    m.claves.insert(llave, texto);
    return texto;
}

QByteArray TClavesDerivadas::SalDe(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray sal = f.read(kTamanoSal);
    return sal.size() == kTamanoSal ? sal : QByteArray();
}

void TClavesDerivadas::Olvidar() {
    Memoria& m = memoria();
    QMutexLocker l(&m.cerrojo);
    m.claves.clear();
}

}  // namespace qv
