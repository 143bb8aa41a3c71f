#pragma once

#include <QByteArray>

namespace qv {

// The enciphered files' keys, derived from a password and a file's salt once
// per process. The engine derives the key again at every open (the file, the
// compacted copy, the file reopened after it): the same rounds for the same
// answer. Handed to the engine as its raw key with salt, the open skips the
// derivation and the file's format is the same.
class TClavesDerivadas {
public:
    // Bytes of a file's salt, at the start of its first page.
    static constexpr int kTamanoSal = 16;

    // The engine's key text for password and sal ("x'<key><salt>'" in hex),
    // derived with iteraciones rounds the first time the pair is asked for.
    // Empty when sal is not kTamanoSal bytes.
    static QByteArray TextoClave(const QByteArray& password, const QByteArray& sal, int iteraciones);

    // The salt at the start of the file at ruta; empty when it is shorter
    // (new, empty) or unreadable: such a file is keyed with the password.
    static QByteArray SalDe(const QString& ruta);

    // Forgets every key derived so far, as a new process starts.
    static void Olvidar();
};

}  // namespace qv
