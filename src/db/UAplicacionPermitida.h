#pragma once
// The catalogue of programs a customer may start: each entry is one row of
// Aplicacion (what the menu shows) and one of AplicacionAux (what is started).
#include <QIcon>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace qv {

class TAplicacionBase;
class TBaseDatos;

// The icons of the loaded entries; an entry's icon index points here.
using TListaImagenes = QList<QIcon>;

// An executable: folder, file name and parameters.
class TFileDatos {
public:
    const QString& Nombre() const { return nombre_; }
    const QString& Carpeta() const { return carpeta_; }
    const QString& Params() const { return params_; }
    void SetParams(const QString& v) { params_ = v; }
    // Folder joined with the file name (the name alone when there is no folder).
    QString Ruta() const;
    // Splits into folder and file name at the last separator.
    void SetRuta(const QString& ruta);
    // File name up to its last "."; empty when it has none.
    QString NombreSinExtension() const;
    // The desktop's icon for the file; empty when the file does not exist.
    QIcon Icono() const;

private:
    QString nombre_, params_, carpeta_;
};

class TAppBase {
public:
    enum Operacion : quint8 { opNinguna = 0, opActualizar = 1, opNuevo = 2, opBorrar = 3 };

    TAppBase(TBaseDatos& bd, QString tabla);
    virtual ~TAppBase();
    virtual void Borrar() { operacion_ = opBorrar; }
    virtual void Actualizar() { operacion_ = opActualizar; }
    virtual void Nuevo() { operacion_ = opNuevo; }
    quint8 UltimaOperacion() const { return operacion_; }
    const QString& Tabla() const { return tabla_; }
    int SiguienteID();
    void BorrarTodos();

protected:
    TBaseDatos& bd_;

private:
    QString tabla_;
    quint8 operacion_ = opNinguna;
};

// Launch data of an entry (table AplicacionAux).
class TAppPermitidaAux : public TAppBase {
public:
    explicit TAppPermitidaAux(TBaseDatos& bd);
    void Borrar() override;
    void Actualizar() override;
    void Nuevo() override;

    bool Visible = false;
    qint32 ID = 0;
    qint16 TipoCierre = 0;
    QString NombreVentana;
    qint32 IDAplicacion = 1;
    qint16 Edad = -1;  // minimum age minus 3
    quint8 Tipo = 0;   // 0 application, 1 game
    TFileDatos Ejecutable;
};

// One menu entry (table Aplicacion) with its launch data.
class TAppPermitida : public TAppBase {
public:
    TAppPermitida(TBaseDatos& bd, TAplicacionBase& app);
    ~TAppPermitida() override;

    void CargarPorID(int id, TListaImagenes* imagenes);
    // Writes the entry and its launch data under the next free IDs.
    void Nuevo() override;
    void Actualizar() override;
    // Deletes the entry together with its launch data.
    void Borrar() override;
    // Renumbers entry old (and its launch data) as new.
    void CambiarID(int anterior, int nuevo);
    // One place up / down in the order of entry; returns the new ID.
    int Subir();
    int Bajar();

    // Offered to a customer of this age in the menus.
    bool PermitidaPara(int edad) const { return Aux().Visible && EjecutablePara(edad); }
    // May run for a customer of this age, shown in the menus or not: the
    // whitelist's rule. An entry kept out of the menus still lets a program
    // run that another one starts.
    bool EjecutablePara(int edad) const { return edad >= Aux().Edad + 3; }

    TAppPermitidaAux& Aux() { return *aux_.front(); }
    const TAppPermitidaAux& Aux() const { return *aux_.front(); }

    qint32 ID = 0;
    QString Nombre;
    QString Descrip;
    qint32 IndiceIcono = -1;
    QString ImagenRuta;
    qint32 ClaveMenu = -1;
    bool AccesoDirectoMostrar = false;
    qint32 AccesoDirectoIdx = 0;
    QString AccesoDirectoTexto;

private:
    void cambiarID(int anterior, int nuevo);

    TAplicacionBase& app_;
    // Always exactly one element.
    std::vector<std::unique_ptr<TAppPermitidaAux>> aux_;
};

class TAppPermitidaList {
public:
    explicit TAppPermitidaList(TBaseDatos& bd);
    ~TAppPermitidaList();

    // orden: 0 alphabetical, 1 order of entry; visible entries first.
    void Cargar(TAplicacionBase& app, int orden);
    int Count() const { return int(items_.size()); }
    TAppPermitida& Item(int i) const { return *items_.at(size_t(i)); }
    void Vaciar() { items_.clear(); }
    void Agregar(std::unique_ptr<TAppPermitida> app) { items_.push_back(std::move(app)); }
    TAppPermitida* BuscarPorClave(int clave) const;
    void LimpiarClaves();
    // No entry other than id uses shortcut position posicion.
    bool PosicionLibre(int id, int posicion);
    int Contar();
    QString NombrePorID(int id);
    void ActualizarAcceso(int id, int posicion, bool mostrar, const QString& texto);
    // Writes the list back over both tables, renumbering 1..n in list order.
    void Reescribir();

    const TListaImagenes& Imagenes() const { return imagenes_; }

private:
    TBaseDatos& bd_;
    std::vector<std::unique_ptr<TAppPermitida>> items_;
    TListaImagenes imagenes_;
};

}  // namespace qv
