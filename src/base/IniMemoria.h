#pragma once
// An ini file held in memory, with the conventions of the Windows files the
// programs share with older installations: section and key names compared
// without regard to case, values trimmed, integers as the old runtime reads
// them (decimal, or hexadecimal after "$" or "0x"), Booleans written 1/0 and
// read as "integer not 0". Sections, keys and comment lines it does not know
// are kept in place, so a save never drops what another program wrote.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

class TIniMemoria {
public:
    // A missing or unreadable file leaves it empty and returns false.
    bool cargar(const QString& ruta);
    // Windows-1252 or UTF-8 text, any line ending.
    void cargarBytes(const QByteArray& bytes);
    void cargarTexto(const QString& texto);

    // Writes atomically (a crash leaves the old file whole); raises EError
    // when the file cannot be written.
    void guardar(const QString& ruta) const;
    // CRLF lines; a blank line after each section.
    QString texto() const;
    // Windows-1252 whenever that reads back as the same text, UTF-8 otherwise,
    // so no character is ever lost to a '?'.
    QByteArray bytes() const;

    void vaciar();
    // In file order, with the spelling of the file.
    QStringList secciones() const;
    QStringList claves(const QString& seccion) const;
    bool existeSeccion(const QString& seccion) const;
    bool existeClave(const QString& seccion, const QString& clave) const;

    QString leerTexto(const QString& seccion, const QString& clave, const QString& defecto = {}) const;
    int leerEntero(const QString& seccion, const QString& clave, int defecto) const;
    bool leerBooleano(const QString& seccion, const QString& clave, bool defecto) const;

    // Creates the section and the key when missing (at the end).
    void escribirTexto(const QString& seccion, const QString& clave, const QString& valor);
    void escribirEntero(const QString& seccion, const QString& clave, int valor);
    void escribirBooleano(const QString& seccion, const QString& clave, bool valor);
    void borrarClave(const QString& seccion, const QString& clave);
    void borrarSeccion(const QString& seccion);

    // The old runtime's integer reading, shared by the ini readers.
    static bool aEntero(const QString& texto, int& valor);

private:
    struct Linea {
        QString clave;
        QString valor;  // the whole line when it is not a key (comments)
        bool esClave = true;
    };
    struct Seccion {
        QString nombre;
        QList<Linea> lineas;
    };

    const Seccion* buscar(const QString& seccion) const;
    Seccion* buscar(const QString& seccion);
    const Linea* buscar(const QString& seccion, const QString& clave) const;

    QStringList preambulo_;  // lines before the first section
    QList<Seccion> secciones_;
};

}  // namespace qv
