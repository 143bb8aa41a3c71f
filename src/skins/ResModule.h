#pragma once
// The 32-bit Windows resource file (.res): a list of entries, each a header
// (sizes, type, name, version fields) followed by its data, every part
// aligned to 4 bytes. Packages made by existing installations are read as
// they are and written back byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {

struct TEntradaRecurso {
    // A type or name that was stored as an ordinal reads as its decimal text;
    // a text made only of digits (up to 65535, no leading zero) is written as
    // an ordinal again.
    QString tipo;
    QString nombre;
    QByteArray datos;
    quint32 versionDatos = 0;
    quint16 opcionesMemoria = 0;
    quint16 idioma = 0;
    quint32 version = 0;
    quint32 caracteristicas = 0;

    // The entry our packages hold for a file: type = its extension with the
    // dot, name = its file name, both in upper case; language 0.
    static TEntradaRecurso DeArchivo(const QString& nombreArchivo, QByteArray datos);
};

class TResModule {
public:
    // Larger files are refused before they are read: a skin package holds a
    // few pictures, never hundreds of megabytes.
    static constexpr qint64 kTamanoMaximo = 64 * 1024 * 1024;

    // Replaces the entries with those of a whole file image. A damaged image
    // raises ESkin naming `origen` and the offset; nothing is kept then.
    void Leer(const QByteArray& bytes, const QString& origen = QString());
    QByteArray Escribir() const;

    QList<TEntradaRecurso>& entradas() { return entradas_; }
    const QList<TEntradaRecurso>& entradas() const { return entradas_; }

    // The standard empty first entry: a new module writes it; a read module
    // writes it only when the file it came from had one.
    bool entradaVacia() const { return entradaVacia_; }
    void fijarEntradaVacia(bool v) { entradaVacia_ = v; }

private:
    QList<TEntradaRecurso> entradas_;
    bool entradaVacia_ = true;
};

}  // namespace qv
