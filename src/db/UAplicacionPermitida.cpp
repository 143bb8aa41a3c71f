/*
 * Keeps the catalogue of allowed programs in the Aplicacion and AplicacionAux tables, one row of
 * each per entry, linked by AplicacionAux.IDAplicacion. TAppPermitidaList::Cargar runs the
 * catalogue join to pick the order, then builds one TAppPermitida per row, and each entry reloads
 * itself with CargarPorID and appends its icon to the list's shared image list. TAppPermitida
 * writes both of its rows in one transaction and renumbers through cambiarID, which moves the
 * entry, its launch row and the launch row's link together.
 */
#include "db/UAplicacionPermitida.h"

#include "base/Utilidades.h"
#include "db/Consulta.h"
#include "db/UBaseDatos.h"
#include "entorno/EntradaEscritorio.h"
#include "entorno/UAplicacionBase.h"

#include <QAbstractFileIconProvider>
#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// The left join keeps entries that have no launch row; their aa columns come back NULL, which is
// why Cargar tells a NULL Visible apart from 0. Callers append a where or an order by clause.
const QString kConsultaCatalogo =
    u" select a.ID, aa.ID as IDAppAux, a.Nombre, a.Descrip, a.ImagenRuta, aa.NombreVentana, aa.RutaExe, "
    "aa.TipoCierre, aa.Visible, aa.Edad, aa.Tipo, aa.Params, a.AccesoDirectoMostrar, a.AccesoDirectoIdx, "
    "a.AccesoDirectoTexto from Aplicacion a left join AplicacionAux aa on a.ID = aa.IDAplicacion"_s;

// Pictures kept in the program's "Imagenes" folder are stored relative to it.
bool esRelativaAlPrograma(const QString& ruta) { return ruta.startsWith(u"Imagen"_s); }

}  // namespace

// ---------------------------------------------------------------- TFileDatos

QString TFileDatos::Ruta() const {
    // Example: folder "/opt/app" and name "run" give "/opt/app/run"; when either part is empty the
    // other comes back as it is.
    if (carpeta_.isEmpty())
        return nombre_;
    if (nombre_.isEmpty())
        return carpeta_;
    return UnirRuta(carpeta_, nombre_);
}

void TFileDatos::SetRuta(const QString& ruta) {
    // The later of the last "/" and the platform separator marks the split. Example:
    // "/usr/bin/prog" gives folder "/usr/bin" and name "prog"; "prog" has no separator (i is -1),
    // so the folder is empty and mid(0) keeps the whole name; a trailing separator leaves the name
    // empty.
    const qsizetype i = qMax(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(QDir::separator()));
    carpeta_ = i < 0 ? QString() : ruta.left(i);
    nombre_ = ruta.mid(i + 1);
}

QString TFileDatos::NombreSinExtension() const {
    // Example: "setup.tar.gz" gives "setup.tar"; a name with no dot gives an empty string, not the
    // name.
    const qsizetype i = nombre_.lastIndexOf(u'.');
    return i < 0 ? QString() : nombre_.left(i);
}

QIcon TFileDatos::Icono() const {
    const QFileInfo f(Ruta());
    // A run without a GUI application gets an empty icon, since a QIcon needs one.
    if (nombre_.isEmpty() || !f.exists() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    // A Linux program file carries no icon: the desktop's icon of the same
    // name (firefox, gimp) stands for it, before the generic one.
    const QString propio = TEntradaEscritorio::BuscarIcono(f.completeBaseName());
    if (!propio.isEmpty())
        return QIcon(propio);
    return QAbstractFileIconProvider().icon(f);
}

// ---------------------------------------------------------------- TAppBase

TAppBase::TAppBase(TBaseDatos& bd, QString tabla) : bd_(bd), tabla_(std::move(tabla)) {}

TAppBase::~TAppBase() = default;

// The next ID is one past the largest stored, so a gap left by a delete below the top is not
// reused.
int TAppBase::SiguienteID() {
    TConsulta q(bd_, u" select Max(ID) as Siguiente from "_s + tabla_);
    q.Siguiente();
    return int(q.Entero(u"Siguiente"_s)) + 1;
}

void TAppBase::BorrarTodos() { TConsulta(bd_, u" delete from "_s + tabla_).Ejecutar(); }

// ---------------------------------------------------------------- TAppPermitidaAux

namespace {

// The columns of a row, bound once for both the insert and the update.
void enlazarCamposAux(TConsulta& q, const TAppPermitidaAux& a) {
    q.Parametro(u"ID"_s, a.ID)
        .Parametro(u"IDAplicacion"_s, a.IDAplicacion)
        .Parametro(u"NombreVentana"_s, a.NombreVentana)
        .Parametro(u"RutaExe"_s, a.Ejecutable.Ruta())
        .Parametro(u"TipoCierre"_s, a.TipoCierre)
        .Parametro(u"Visible"_s, a.Visible)
        .Parametro(u"Edad"_s, a.Edad)
        .Parametro(u"Tipo"_s, a.Tipo)
        .Parametro(u"Params"_s, a.Ejecutable.Params());
}

void enlazarCamposAplicacion(TConsulta& q, const TAppPermitida& a, const QString& imagen) {
    q.Parametro(u"ID"_s, a.ID)
        .Parametro(u"Nombre"_s, a.Nombre)
        .Parametro(u"Descrip"_s, a.Descrip)
        .Parametro(u"ImagenRuta"_s, imagen)
        .Parametro(u"AccesoDirectoTexto"_s, a.AccesoDirectoTexto)
        .Parametro(u"AccesoDirectoMostrar"_s, a.AccesoDirectoMostrar)
        .Parametro(u"AccesoDirectoIdx"_s, a.AccesoDirectoIdx);
}

}  // namespace

TAppPermitidaAux::TAppPermitidaAux(TBaseDatos& bd) : TAppBase(bd, u"AplicacionAux"_s) {}

// The base call only records the operation; the ID comes from AplicacionAux itself, apart from the
// entry's ID, and the caller sets IDAplicacion first, as TAppPermitida::Nuevo does.
void TAppPermitidaAux::Nuevo() {
    TAppBase::Nuevo();
    ID = SiguienteID();
    TConsulta consulta(bd_,
                       u"insert into AplicacionAux (ID, IDAplicacion, NombreVentana, RutaExe, TipoCierre, Visible, "
                       "Edad, Tipo, Params) values (:ID, :IDAplicacion, :NombreVentana, :RutaExe, :TipoCierre, "
                       ":Visible, :Edad, :Tipo, :Params)"_s);
    enlazarCamposAux(consulta, *this);
    consulta.Ejecutar();
}

// Every column but ID is rewritten, matched by ID; an ID that is not stored changes nothing.
void TAppPermitidaAux::Actualizar() {
    TAppBase::Actualizar();
    TConsulta consulta(bd_,
                       u"update AplicacionAux set IDAplicacion = :IDAplicacion, NombreVentana = :NombreVentana, "
                       "RutaExe = :RutaExe, TipoCierre = :TipoCierre, Visible = :Visible, Edad = :Edad, Tipo = :Tipo, "
                       "Params = :Params where ID = :ID"_s);
    enlazarCamposAux(consulta, *this);
    consulta.Ejecutar();
}

void TAppPermitidaAux::Borrar() {
    TAppBase::Borrar();
    TConsulta(bd_, u"delete from AplicacionAux where ID = :ID"_s).Parametro(u"ID"_s, ID).Ejecutar();
}

// ---------------------------------------------------------------- TAppPermitida

TAppPermitida::TAppPermitida(TBaseDatos& bd, TAplicacionBase& app) : TAppBase(bd, u"Aplicacion"_s), app_(app) {
    // The launch data is created with the entry, so Aux() always finds its single element.
    aux_.push_back(std::make_unique<TAppPermitidaAux>(bd));
}

TAppPermitida::~TAppPermitida() = default;

// When no row has this ID the method returns with every field and the image list untouched.
void TAppPermitida::CargarPorID(int id, TListaImagenes* imagenes) {
    TConsulta q(bd_, kConsultaCatalogo + u" where a.ID = :ID"_s);
    q.Parametro(u"ID"_s, id);
    if (!q.Siguiente())
        return;
    ID = qint32(q.Entero(u"ID"_s));
    Nombre = q.Texto(u"Nombre"_s);
    Descrip = q.Texto(u"Descrip"_s);
    const QString imagen = q.Texto(u"ImagenRuta"_s);
    // A stored "Imagenes/x.png" becomes the program folder joined with it; any other path is kept
    // as stored.
    ImagenRuta = esRelativaAlPrograma(imagen) ? UnirRuta(app_.CarpetaPrograma(), imagen) : imagen;
    AccesoDirectoTexto = q.Texto(u"AccesoDirectoTexto"_s);
    AccesoDirectoMostrar = q.Booleano(u"AccesoDirectoMostrar"_s);
    AccesoDirectoIdx = qint32(q.Entero(u"AccesoDirectoIdx"_s));
    TAppPermitidaAux& a = Aux();
    a.ID = qint32(q.Entero(u"IDAppAux"_s));
    a.IDAplicacion = ID;
    a.NombreVentana = q.Texto(u"NombreVentana"_s);
    a.Ejecutable.SetRuta(q.Texto(u"RutaExe"_s));
    a.TipoCierre = qint16(q.Entero(u"TipoCierre"_s));
    a.Visible = q.Booleano(u"Visible"_s);
    a.Edad = qint16(q.Entero(u"Edad"_s));
    a.Tipo = quint8(q.Entero(u"Tipo"_s));
    a.Ejecutable.SetParams(q.Texto(u"Params"_s));
    // The icon is appended even when empty, so IndiceIcono equals the entry's position in load
    // order. Example: the third entry loaded gets index 2.
    if (imagenes) {
        IndiceIcono = qint32(imagenes->size());
        imagenes->append(a.Ejecutable.Icono());
    }
}

// The entry and its launch row go in one transaction; the launch row's link is set to the new ID
// before it is inserted.
void TAppPermitida::Nuevo() {
    TAppBase::Nuevo();
    TTransaccion t(bd_);
    ID = SiguienteID();
    TConsulta consulta(bd_,
                       u"insert into Aplicacion (ID, Nombre, Descrip, ImagenRuta, AccesoDirectoTexto, "
                       "AccesoDirectoMostrar, AccesoDirectoIdx) values (:ID, :Nombre, :Descrip, :ImagenRuta, "
                       ":AccesoDirectoTexto, :AccesoDirectoMostrar, :AccesoDirectoIdx)"_s);
    enlazarCamposAplicacion(consulta, *this, ImagenRuta);
    consulta.Ejecutar();
    Aux().IDAplicacion = ID;
    Aux().Nuevo();
    t.Confirmar();
}

void TAppPermitida::Actualizar() {
    TAppBase::Actualizar();
    TTransaccion t(bd_);
    const QString imagen = esRelativaAlPrograma(ImagenRuta) ? UnirRuta(app_.CarpetaPrograma(), ImagenRuta) : ImagenRuta;
    TConsulta consulta(bd_,
                       u"update Aplicacion set Nombre = :Nombre, Descrip = :Descrip, ImagenRuta = :ImagenRuta, "
                       "AccesoDirectoTexto = :AccesoDirectoTexto, AccesoDirectoMostrar = :AccesoDirectoMostrar, "
                       "AccesoDirectoIdx = :AccesoDirectoIdx where ID = :ID"_s);
    enlazarCamposAplicacion(consulta, *this, imagen);
    consulta.Ejecutar();
    Aux().Actualizar();
    t.Confirmar();
}

void TAppPermitida::Borrar() {
    TAppBase::Borrar();
    // The launch data goes with its entry: an orphan row would be picked up
    // by the next entry that receives this ID.
    TTransaccion t(bd_);
    TConsulta(bd_, u"delete from Aplicacion where ID = :ID"_s).Parametro(u"ID"_s, ID).Ejecutar();
    TConsulta(bd_, u"delete from AplicacionAux where IDAplicacion = :ID"_s).Parametro(u"ID"_s, ID).Ejecutar();
    t.Confirmar();
}

// Shared by CambiarID, Subir and Bajar, which wrap it in their transaction. It moves the entry's
// row and the launch row whose own ID equals anterior, then relinks every launch row of the old
// entry.
void TAppPermitida::cambiarID(int anterior, int nuevo) {
    TConsulta(bd_, u"update Aplicacion set ID = :Nuevo where ID = :Anterior"_s)
        .Parametro(u"Nuevo"_s, nuevo)
        .Parametro(u"Anterior"_s, anterior)
        .Ejecutar();
    TConsulta(bd_, u"update AplicacionAux set ID = :Nuevo where ID = :Anterior"_s)
        .Parametro(u"Nuevo"_s, nuevo)
        .Parametro(u"Anterior"_s, anterior)
        .Ejecutar();
    // The launch data follows its entry to the new number.
    TConsulta(bd_, u"update AplicacionAux set IDAplicacion = :Nuevo where IDAplicacion = :Anterior"_s)
        .Parametro(u"Nuevo"_s, nuevo)
        .Parametro(u"Anterior"_s, anterior)
        .Ejecutar();
}

void TAppPermitida::CambiarID(int anterior, int nuevo) {
    TTransaccion t(bd_);
    cambiarID(anterior, nuevo);
    t.Confirmar();
}

// Swaps IDs with the entry above through the spare number 0. Example: ID 5 moves to 0, 4 moves to
// 5, 0 moves to 4, and 4 is returned. ID 1 or lower is already at the top and comes back
// unchanged.
int TAppPermitida::Subir() {
    const int a = ID;
    if (a <= 1)
        return a;
    // The three renumberings are one change: a cut in between would leave
    // the entry under the spare number 0.
    TTransaccion t(bd_);
    cambiarID(a, 0);
    cambiarID(a - 1, a);
    cambiarID(0, a - 1);
    t.Confirmar();
    ID = a - 1;
    Aux().IDAplicacion = ID;
    return ID;
}

// The entry holding the largest ID (the next ID is one past it) stays put. Otherwise the same
// three-step swap as Subir runs with the entry below: ID 5 of 7 becomes 6 and 6 becomes 5.
int TAppPermitida::Bajar() {
    const int a = ID;
    if (SiguienteID() == a + 1)
        return a;
    TTransaccion t(bd_);
    cambiarID(a, 0);
    cambiarID(a + 1, a);
    cambiarID(0, a + 1);
    t.Confirmar();
    ID = a + 1;
    Aux().IDAplicacion = ID;
    return ID;
}

// ---------------------------------------------------------------- TAppPermitidaList

TAppPermitidaList::TAppPermitidaList(TBaseDatos& bd) : bd_(bd) {}

TAppPermitidaList::~TAppPermitidaList() = default;

// orden 1 lets the engine order by ID; any other value orders by name and is re-sorted below.
// Either way rows are grouped by Visible first.
void TAppPermitidaList::Cargar(TAplicacionBase& app, int orden) {
    items_.clear();
    const QString orden_sql = orden == 1 ? u" order by aa.Visible, a.ID, aa.ID"_s : u" order by aa.Visible, a.Nombre"_s;
    struct Fila {
        int id;
        int grupo;  // rank of its Visible value in the engine's order
        QString nombre;
    };
    QList<Fila> filas;
    {
        // The catalogue query lives only in this block, so it is finished before each entry below
        // runs its own query.
        TConsulta q(bd_, kConsultaCatalogo + orden_sql);
        std::pair<bool, qint64> visibleAnterior;
        int grupo = -1;
        while (q.Siguiente()) {
            // NULL (no launch data), -1 or 0: the engine's order of them stands.
            const std::pair<bool, qint64> visible{q.EsNulo(u"Visible"_s), q.Entero(u"Visible"_s)};
            // Each change of the (is NULL, value) pair starts a new group number. Example: rows
            // arriving with Visible NULL, NULL, -1, 0 get groups 0, 0, 1, 2.
            if (filas.isEmpty() || visible != visibleAnterior) {
                ++grupo;
                visibleAnterior = visible;
            }
            filas.append({int(q.Entero(u"ID"_s)), grupo, q.Texto(u"Nombre"_s)});
        }
    }
    if (orden != 1) {
        // The engine compares names byte by byte: upper case before lower,
        // accented letters after "z". A Spanish reader ignores case and
        // accents and has "ñ" as a letter after "n", whatever language the
        // machine runs in. Names equal to the collation keep the engine's
        // order between them.
        QCollator espanol(QLocale(QLocale::Spanish, QLocale::Spain));
        espanol.setCaseSensitivity(Qt::CaseInsensitive);
        // Comparing the group first confines the name order to each Visible group, in the order
        // the engine returned the groups.
        std::stable_sort(filas.begin(), filas.end(), [&espanol](const Fila& a, const Fila& b) {
            if (a.grupo != b.grupo)
                return a.grupo < b.grupo;
            return espanol.compare(a.nombre, b.nombre) < 0;
        });
    }
    // Each entry is reloaded by ID in the sorted order, so its icon lands in imagenes_ at the same
    // position as the entry in items_.
    imagenes_.clear();
    for (const Fila& f : filas) {
        auto a = std::make_unique<TAppPermitida>(bd_, app);
        a->CargarPorID(f.id, &imagenes_);
        items_.push_back(std::move(a));
    }
}

// Returns the first entry with this menu key, or nullptr when none has it.
TAppPermitida* TAppPermitidaList::BuscarPorClave(int clave) const {
    for (const auto& a : items_)
        if (a->ClaveMenu == clave)
            return a.get();
    return nullptr;
}

void TAppPermitidaList::LimpiarClaves() {
    for (auto& a : items_)
        a->ClaveMenu = -1;
}

// The entry itself is left out of the count, so keeping its own position counts as free.
bool TAppPermitidaList::PosicionLibre(int id, int posicion) {
    TConsulta q(bd_, u" select COUNT(*) as CUENTA from Aplicacion where AccesoDirectoIdx = :Idx and ID <> :Id"_s);
    q.Parametro(u"Idx"_s, posicion).Parametro(u"Id"_s, id);
    q.Siguiente();
    return q.Entero(u"CUENTA"_s) == 0;
}

int TAppPermitidaList::Contar() {
    TConsulta q(bd_, u" select COUNT(*) as CUENTA from Aplicacion"_s);
    q.Siguiente();
    return int(q.Entero(u"CUENTA"_s));
}

QString TAppPermitidaList::NombrePorID(int id) {
    TConsulta q(bd_, u" select Nombre from Aplicacion where ID = :ID"_s);
    q.Parametro(u"ID"_s, id);
    return q.Siguiente() ? q.Texto(u"Nombre"_s) : QString();
}

void TAppPermitidaList::ActualizarAcceso(int id, int posicion, bool mostrar, const QString& texto) {
    TConsulta(bd_,
              u" Update Aplicacion set AccesoDirectoIdx = :AccesoDirectoIdx, AccesoDirectoMostrar = "
              ":AccesoDirectoMostrar, AccesoDirectoTexto = :AccesoDirectoTexto Where ID = :ID"_s)
        .Parametro(u"AccesoDirectoIdx"_s, posicion)
        .Parametro(u"AccesoDirectoMostrar"_s, mostrar)
        .Parametro(u"AccesoDirectoTexto"_s, texto)
        .Parametro(u"ID"_s, id)
        .Ejecutar();
}

// An empty list returns at once, so the tables are never wiped by it. Launch rows go before
// entries, then each entry's Nuevo takes the next ID from the emptied tables: the first gets 1,
// the second 2, and so on in list order.
void TAppPermitidaList::Reescribir() {
    if (items_.empty())
        return;
    // One change: the catalogue is never left half-written or empty.
    TTransaccion t(bd_);
    TConsulta(bd_, u" delete from AplicacionAux"_s).Ejecutar();
    TConsulta(bd_, u" delete from Aplicacion"_s).Ejecutar();
    for (auto& a : items_)
        a->Nuevo();
    t.Confirmar();
}

}  // namespace qv
