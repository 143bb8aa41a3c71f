#pragma once
// A program update received from the server. The reception leaves the new
// program whole in the "Actualizaciones" folder; Preparar records it under
// the RunOnce value "_ActQuelvoCyber" of the current user, as the Windows
// client staged its installer there; the next start applies it before
// anything else runs:
//  - the staged file must be a program for this machine, found inside
//    "Actualizaciones" itself; otherwise the old program stays and the
//    error log says why;
//  - the copy must start: run with --comprobar it loads its libraries and
//    answers with its version (a truncated file, another program that
//    exits 0, one that hangs are all refused);
//  - it is copied beside the client under a temporary name and renamed over
//    it, so the client's file is always whole, old or new; the old program
//    is kept as "<client>.anterior" until the new one has started once;
//  - a new program that starts again without having confirmed its first
//    start (it crashed, or never got its port) is replaced by the old one.
// The value is removed before it is applied, so a broken update cannot
// make every start fail.
#include <QString>
#include <functional>

namespace qv {

class Registro;

class TActualizacion {
public:
    static QString ClaveRunOnce();  // "\Software\Microsoft\Windows\Currentversion\RunOnce\"
    static QString ValorRunOnce();  // "_ActQuelvoCyber"

    enum class TResultado {
        Nada,       // nothing staged, or the new program's first start
        Aplicada,   // the client's file is the new program: start it
        Rechazada,  // the staged file was unusable; the old program goes on
        Revertida,  // the old program is back: start it
    };

    // rutaPrograma: the client's file; carpetaActualizaciones: where updates arrive.
    TActualizacion(Registro& registro, QString rutaPrograma, QString carpetaActualizaciones);

    // Stages a whole received file for the next start. False when the
    // value could not be written.
    bool Preparar(const QString& archivoRecibido);
    // At start, once this is the only running client.
    TResultado AlArrancar();
    // The program has started fully (it listens for the server): the old
    // program is no longer needed.
    void Confirmar();
    // Whether the program file starts and answers as this client; motivo
    // says why not. Tests replace it where the "program" is a copy of
    // themselves.
    using Comprobacion = std::function<bool(const QString& programa, QString& motivo)>;
    void fijarComprobacion(Comprobacion c) { comprobar_ = std::move(c); }
    static bool ComprobarArranque(const QString& programa, QString& motivo);

    // What happened, for the error log (empty for Nada and a plain start).
    QString Mensaje() const { return mensaje_; }

    QString RutaAnterior() const { return programa_ + QStringLiteral(".anterior"); }
    QString RutaSinConfirmar() const { return programa_ + QStringLiteral(".sin-confirmar"); }

private:
    bool programaValido(const QString& ruta, QString& motivo) const;
    TResultado aplicar(const QString& staged);

    Registro& registro_;
    QString programa_;
    QString carpeta_;
    QString mensaje_;
    Comprobacion comprobar_ = &TActualizacion::ComprobarArranque;
};

// Replaces this process with the program at ruta, same arguments; returns
// only when that failed.
void ReemplazarProceso(const QString& ruta, char** argv);

}  // namespace qv
