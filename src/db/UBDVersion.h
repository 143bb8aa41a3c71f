#pragma once
// The schema version: one row per version the database has been brought
// to, and the upgrade of an older database at start-up.
#include "base/Excepciones.h"
#include "db/UBDAcceso.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

class TAplicacionBase;
class TAppPermitidaList;

// The database's schema is not the one this program expects.
class EBDVersion : public EError {
public:
    using EError::EError;
};

struct TVersionEsquema {
    QString Version;
    QDate FechaLiberacion;
    QString Novedades;
};

class TBDVersion : public TBDAcceso {
public:
    // The version this program expects.
    static QString VersionActual() { return QStringLiteral("5.0.0"); }
    // Every schema version, oldest first.
    static const QList<TVersionEsquema>& Versiones();

    explicit TBDVersion(TBaseDatos& bd);

    // Applies the changes of every version not yet recorded and records it.
    // True, or raises EBDVersion when the database is still not at the
    // program's version; engine errors pass as EBDException.
    bool ActualizarVersion(TAplicacionBase& app, TAppPermitidaList& catalogo);
    // The same, with a catalogue of its own on this database.
    bool ActualizarVersion(TAplicacionBase& app);
    // The latest recorded version; empty when none is.
    QString VersionBD();
    // Records one version as applied now.
    void Registrar(const TVersionEsquema& v, const QDateTime& ahora);

    void Cargar() override {}
    void AsignarCampos(TFila& fila) override;

private:
    bool registrada(const QString& version);
    void aplicar(const TVersionEsquema& v, TAppPermitidaList& catalogo);

    const TVersionEsquema* pendiente_ = nullptr;
    QDateTime ahora_;
};

}  // namespace qv
