#pragma once
// The startup sequence: from process start to the locked terminal waiting for
// the server, step by step under the wait window. Runs again in re-open mode
// after the terminal was reconfigured.
#include <QString>

namespace qv {

struct TContexto;

class TAbrirAppBase {
public:
    explicit TAbrirAppBase(TContexto& contexto) : contexto_(contexto) {}
    virtual ~TAbrirAppBase() = default;
    virtual void Abrir(bool reapertura) = 0;

protected:
    TContexto& contexto_;
};

class TAbrirAppCyber : public TAbrirAppBase {
public:
    using TAbrirAppBase::TAbrirAppBase;
    void Abrir(bool reapertura) override;

private:
    void pasos(bool reapertura);
    void abrirBaseDatos();
    // Up to three tries at the terminal password; the first success ends the start.
    void pedirDesbloqueo(const QString& esperada);
    void comprobarTeclas(bool primera);
    void comprobarInicios();
};

// The program body around the startup: runs it, and when it failed unlocks
// the computer and ends; otherwise runs the event loop until the close
// sequence ends it. Returns the process exit code.
int EjecutarCuerpoPrograma(TContexto& contexto);
// Unlocks the computer and closes the database after a failed start, so a
// failure never leaves the terminal locked.
void DesbloquearTrasFallo(TContexto& contexto);

}  // namespace qv
