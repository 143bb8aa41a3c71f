#pragma once
// A small file beside the database that says its last run closed it
// cleanly. It is written only after a close that folded the write-ahead log
// back into the file, and taken away before the file is opened again, so a
// run that is killed, crashes or loses its power leaves none behind.
#include <QString>

namespace qv {

class TMarcaCierre {
public:
    explicit TMarcaCierre(QString rutaBD);

    // "<database>-cerrada".
    static QString RutaPara(const QString& rutaBD);
    const QString& Ruta() const { return ruta_; }

    // Takes the marker away, durably, and says whether it described the file
    // as it is now: same file, size and modification time, and no journal of
    // the engine beside it. A file replaced or written since the close (a
    // restored copy, a write by another program) is not taken for clean.
    bool Retirar();
    // Records the file as it is now; only after a clean close. False when
    // it cannot be written (the next open then checks the whole file).
    bool Poner();

private:
    QByteArray huella() const;

    QString rutaBD_;
    QString ruta_;
};

}  // namespace qv
