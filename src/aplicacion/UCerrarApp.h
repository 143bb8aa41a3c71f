#pragma once
// Takes the terminal client down in a fixed order; in reconfigure mode it only
// lifts the lock so the configuration dialog can run.
namespace qv {

struct TContexto;

class TCerrarApp {
public:
    explicit TCerrarApp(TContexto& contexto) : contexto_(contexto) {}
    void Ejecutar(bool reconfigurar);

private:
    TContexto& contexto_;
};

}  // namespace qv
