#pragma once
// The boundary of the Jet reader module (libqvjet.so). mdbtools and the GLib
// it brings are mapped only by a run that imports a Jet file, so the module
// speaks in Qt's types alone: no class, exception or allocation of this
// program crosses it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv {

inline constexpr const char* kModuloJet = "libqvjet.so";

// One row: (column, value) in the table's column order.
using FilaJet = QList<QPair<QString, QVariant>>;

// Each returns false and fills error (a message for the user) on failure.
struct FuncionesJet {
    // The opened file's handle in *lector.
    bool (*abrir)(const QString& ruta, void** lector, QString* error);
    void (*cerrar)(void* lector);
    void (*tablas)(void* lector, QStringList* tablas);
    bool (*leer)(void* lector, const QString& tabla, QList<FilaJet>* filas, QString* error);
};

inline constexpr const char* kSimboloJet = "qv_funciones_jet";
using ObtenerFuncionesJet = const FuncionesJet* (*)();

}  // namespace qv
