#pragma once
// An ini file held in memory, as Windows programs read and write them:
// sections and keys in file order, looked up without regard to case, text in
// Windows-1252 (valid UTF-8 is read too), lines ended by CR LF.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

class TIniMemoria {
public:
    void DesdeBytes(const QByteArray& bytes);
    QByteArray ABytes() const;
    // A missing file reads as an empty ini.
    void CargarArchivo(const QString& ruta);
    // Raises ESkin when the file cannot be written.
    void GuardarArchivo(const QString& ruta) const;
    void Vaciar() { secciones_.clear(); }

    QStringList Secciones() const;
    // The first section of that name (any case), or -1.
    int IndiceSeccion(const QString& seccion) const;
    // Appends a section even when one of the same name exists, so that an
    // object called "general" never lands in [General].
    int AnadirSeccion(const QString& nombre);
    QString LeerTexto(const QString& seccion, const QString& clave, const QString& porDefecto) const;
    // Decimal, or hexadecimal with "$" or "0x"; anything else gives the default.
    int LeerEntero(const QString& seccion, const QString& clave, int porDefecto) const;
    bool LeerBool(const QString& seccion, const QString& clave, bool porDefecto) const;
    // The same lookups inside one section, by its index in file order.
    QString LeerTexto(int seccion, const QString& clave, const QString& porDefecto) const;
    int LeerEntero(int seccion, const QString& clave, int porDefecto) const;
    bool LeerBool(int seccion, const QString& clave, bool porDefecto) const;

    // Writes into the first section of that name, appended when missing.
    void EscribirTexto(const QString& seccion, const QString& clave, const QString& valor);
    void EscribirTexto(int seccion, const QString& clave, const QString& valor);
    void EscribirEntero(int seccion, const QString& clave, int valor);
    void EscribirBool(int seccion, const QString& clave, bool valor);

private:
    struct Seccion {
        QString nombre;
        QList<std::pair<QString, QString>> claves;
    };
    const QString* buscar(int seccion, const QString& clave) const;
    QList<Seccion> secciones_;
};

}  // namespace qv
