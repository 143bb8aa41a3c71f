#pragma once
// Base of every table accessor: one table of the shared connection, with
// the row operations all of them use.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace qv {

class TBaseDatos;

// The columns of one row as AsignarCampos fills them, in order.
class TFila {
public:
    void Asignar(const QString& columna, const QVariant& valor);
    const QList<QPair<QString, QVariant>>& Campos() const { return campos_; }

private:
    QList<QPair<QString, QVariant>> campos_;
};

class TBDAcceso {
public:
    // Write-through states: a non-zero state keeps the setters of the
    // session record from writing every change.
    static constexpr quint8 kEscrituraNormal = 0;
    static constexpr quint8 kEscrituraLimpiando = 2;
    static constexpr quint8 kEscrituraCargando = 4;

    TBDAcceso(TBaseDatos* bd, QString tabla);
    virtual ~TBDAcceso();

    // Copies every in-memory field into the row being inserted or edited.
    virtual void AsignarCampos(TFila& fila) = 0;
    // Reads the table into the in-memory fields.
    virtual void Cargar() = 0;

    // Single-row tables: inserts the row when the table is empty, otherwise
    // overwrites its first row.
    void Guardar();
    // Overwrites the first row (nothing happens on an empty table).
    void Modificar();
    // Appends a row.
    void Insertar();
    void EjecutarSQL(const QString& sql);
    // Largest ID plus one; 1 on an empty table.
    int SiguienteID();
    bool EstaVacia();

    TBaseDatos* BaseDatos() const { return bd_; }
    const QString& Tabla() const { return tabla_; }
    quint8 ModoEscritura() const { return modoEscritura_; }
    void FijarModoEscritura(quint8 modo) { modoEscritura_ = modo; }

protected:
    TBaseDatos& bd() const;

private:
    void insertar(const TFila& fila);
    void actualizarPrimera(const TFila& fila);

    TBaseDatos* bd_;
    QString tabla_;
    quint8 modoEscritura_ = kEscrituraNormal;
};

}  // namespace qv
