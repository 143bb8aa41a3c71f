/*
 * TBDVersion keeps one row in the Version table for each schema version the database has reached,
 * and upgrades an older database at start-up. ActualizarVersion seeds the first version into an
 * empty table. For each later version not yet recorded, it applies that version's changes and
 * inserts its row within one transaction. It then checks the latest recorded version against
 * VersionActual. Registrar hands the version and time to AsignarCampos through pendiente_ and
 * ahora_, which are set only around Insertar.
 */
#include "db/UBDVersion.h"

#include "base/UAppVersion.h"
#include "db/Ahora.h"
#include "db/Consulta.h"
#include "db/UAplicacionPermitida.h"
#include "db/UBaseDatos.h"
#include "entorno/UAplicacionBase.h"

using namespace Qt::StringLiterals;

namespace qv {

const QList<TVersionEsquema>& TBDVersion::Versiones() {
    // Built once, on the first call. Index 0 is the seed version, and later entries must follow in
    // upgrade order.
    static const QList<TVersionEsquema> v = {
        {u"4.5.0"_s, QDate(2005, 2, 28),
         u"Aquí comienza la aplicación. Esta versión inicia la aplicación y añade el control de las "
         "aplicaciones por edad."_s},
        {u"4.5.1"_s, QDate(2005, 6, 10), u"Primera versión de RE Dodavazide. Al final no pudo ser."_s},
        {u"4.5.2"_s, QDate(2005, 12, 28),
         u"Nuevas skins, correcciones internas. Primera versión de RE Dodavazide (esperando que así sea)."_s},
        {u"4.6.0"_s, QDate(2006, 1, 2), u"Versión con un número más amigable."_s},
        {u"5.0.0"_s, QDate(2006, 1, 9), u"Versión con un número todavía más amigable."_s},
    };
    return v;
}

TBDVersion::TBDVersion(TBaseDatos& bd) : TBDAcceso(&bd, u"Version"_s) {}

void TBDVersion::AsignarCampos(TFila& f) {
    f.Asignar(u"ID"_s, SiguienteID());
    f.Asignar(u"Version"_s, pendiente_->Version);
    f.Asignar(u"FechaLiberacion"_s, QDateTime(pendiente_->FechaLiberacion, QTime(0, 0)));
    f.Asignar(u"FechaActualizacion"_s, ahora_);
    f.Asignar(u"Novedades"_s, pendiente_->Novedades);
}

// AsignarCampos dereferences pendiente_, so it must be set before Insertar. It is cleared
// afterwards.
void TBDVersion::Registrar(const TVersionEsquema& v, const QDateTime& ahora) {
    pendiente_ = &v;
    ahora_ = ahora;
    Insertar();
    pendiente_ = nullptr;
}

// True only when exactly one row matches, so two rows for the same version count as not recorded.
bool TBDVersion::registrada(const QString& version) {
    TConsulta q(bd(), u" select count(*) as cuenta from Version where Version like :AVersion"_s);
    q.Parametro(u"AVersion"_s, version);
    q.Siguiente();
    return q.Entero(u"cuenta"_s) == 1;
}

void TBDVersion::aplicar(const TVersionEsquema& v, TAppPermitidaList& catalogo) {
    // Only 4.5.2 changes the schema; every other version just gets its row.
    if (v.Version != u"4.5.2"_s)
        return;
    // The shortcuts of the skinned screens. SQLite needs no other wording for
    // these statements; the new Yes/No column reads NULL as false.
    EjecutarSQL(u"alter table aplicacion add AccesoDirectoIdx Integer"_s);
    EjecutarSQL(u"alter table aplicacion add AccesoDirectoMostrar yesno"_s);
    EjecutarSQL(u"alter table aplicacion add AccesoDirectoTexto text"_s);
    // Entries with IDs 1 to 4 get shortcut i. The text is the first word of the name, cut to 10
    // characters, so "Navegador Web" gives "Navegador".
    const int n = qMin(catalogo.Contar(), 4);
    for (int i = 1; i <= n; ++i) {
        const QString nombre = catalogo.NombrePorID(i);
        const qsizetype blanco = nombre.indexOf(u' ');
        const QString texto = (blanco < 0 ? nombre : nombre.left(blanco)).left(10);
        catalogo.ActualizarAcceso(i, i, true, texto);
    }
}

QString TBDVersion::VersionBD() {
    // The latest version is the row with the highest ID.
    TConsulta q(bd(), u" select Version from Version where ID = (select MAX(ID) from Version)"_s);
    return q.Siguiente() ? q.Texto(u"Version"_s) : QString();
}

bool TBDVersion::ActualizarVersion(TAplicacionBase& app) {
    TAppPermitidaList catalogo(bd());
    return ActualizarVersion(app, catalogo);
}

bool TBDVersion::ActualizarVersion(TAplicacionBase& app, TAppPermitidaList& catalogo) {
    const auto& versiones = Versiones();
    // The seed version is recorded without running aplicar.
    if (EstaVacia())
        Registrar(versiones.front(), Ahora(&app));
    // Starts at 1 because the seed was handled above.
    for (qsizetype i = 1; i < versiones.size(); ++i) {
        const TVersionEsquema& v = versiones[i];
        if (registrada(v.Version))
            continue;
        // A step's schema changes and its row go in together, so a cut in
        // between cannot leave columns added without the row that says so.
        TTransaccion t(bd());
        aplicar(v, catalogo);
        Registrar(v, Ahora(&app));
        t.Confirmar();
    }
    // A database whose latest row names any other version, such as a newer one, raises EBDVersion.
    const QString actual = VersionBD();
    if (actual == VersionActual())
        return true;
    throw EBDVersion(formato(u"La versión de la base de datos (%s) no coincide  con la del programa (%s)."_s,
                             {actual, app.version().Texto(3, true)}));
}

}  // namespace qv
