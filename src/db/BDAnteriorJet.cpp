/*
 * Opens an older installation's Jet file through a module loaded on demand and turns its tables
 * into FilaAnterior rows. funciones() resolves the module's function table once per process. The
 * constructor opens the file with it, checks the required tables by name ignoring case, and keeps
 * the handle in mdb_ for the destructor to close. leer copies each column and value pair of the
 * module's rows.
 */
#include "db/BDAnteriorJet.h"

#include "base/Modulo.h"
#include "base/Utilidades.h"
#include "db/ModuloJet.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// Loaded the first time a Jet file is opened and kept: only a cafe moving
// from Windows ever needs it.
const FuncionesJet* funciones() {
    // The lambda runs once, at the first call, and its result is kept even when null, so a missing
    // module is logged once and not searched for again.
    static const FuncionesJet* f = []() -> const FuncionesJet* {
        QString motivo;
        if (auto obtener = reinterpret_cast<ObtenerFuncionesJet>(ResolverModulo(kModuloJet, kSimboloJet, motivo)))
            return obtener();
        // An empty motivo means the module was not found; otherwise motivo says why it could not
        // be loaded.
        RegistrarEnLog(motivo.isEmpty()
                           ? u"No se encuentra el lector de bases de datos Jet (%1)."_s.arg(
                                 QString::fromLatin1(kModuloJet))
                           : u"No se pudo cargar el lector de bases de datos Jet: %1"_s.arg(motivo));
        return nullptr;
    }();
    return f;
}

}  // namespace

BDAnteriorJet::BDAnteriorJet(const QString& ruta, const QStringList& necesarias) : ruta_(ruta) {
    if (!QFileInfo(ruta).isFile())
        throw EBDException(u"La base de datos que está en \"%1\" no existe."_s.arg(ruta));
    const FuncionesJet* f = funciones();
    // The caller gets only a generic message; the reason is in the log written by funciones().
    if (!f)
        throw EBDException(u"No se puede leer la base de datos \"%1\"."_s.arg(ruta));
    QString error;
    if (!f->abrir(ruta, &mdb_, &error))
        throw EBDException(error);
    const QStringList presentes = tablas();
    for (const QString& t : necesarias) {
        bool esta = false;
        for (const QString& p : presentes)
            esta = esta || p.compare(t, Qt::CaseInsensitive) == 0;
        // The handle is closed and reset here because a constructor that throws gets no destructor
        // call.
        if (!esta) {
            f->cerrar(mdb_);
            mdb_ = nullptr;
            throw EBDException(u"no such table: "_s + t);
        }
    }
}

BDAnteriorJet::~BDAnteriorJet() {
    // A handle exists only when funciones() returned a table, so the call is not made on null.
    if (mdb_)
        funciones()->cerrar(mdb_);
}

QStringList BDAnteriorJet::tablas() const {
    QStringList r;
    funciones()->tablas(mdb_, &r);
    return r;
}

QList<FilaAnterior> BDAnteriorJet::leer(const QString& tabla) {
    QList<FilaJet> jet;
    QString error;
    // Any read failure, a missing table included, throws with the module's text.
    if (!funciones()->leer(mdb_, tabla, &jet, &error))
        throw EBDException(error);
    QList<FilaAnterior> filas;
    filas.reserve(jet.size());
    for (const FilaJet& j : jet) {
        FilaAnterior f;
        // asignar lowercases the column names, so later lookups ignore case.
        for (const auto& [columna, valor] : j)
            f.asignar(columna, valor);
        filas << f;
    }
    return filas;
}

}  // namespace qv
