#pragma once
// What the core asks of the windows without knowing them: the wait window,
// the message windows and the password prompt. The window library supplies
// the real ones; core tests supply recording fakes.
#include <QImage>
#include <QString>
#include <functional>

namespace qv {

// Class-level operations of the wait window. Requests are counted: every
// Mostrar is paired with one Cerrar.
class Espera {
public:
    virtual ~Espera() = default;
    // tipo: 0 "Inicio Sesión", 1 "Cerrando Sesión", 2 "Bloqueando Equipo", 3 "Desbloqueando Equipo".
    virtual void Mostrar(int tipo, int pasos, bool conSplash, int paso) = 0;
    virtual void Avanzar(const QString& texto = QString()) = 0;
    virtual void CambiarTexto(const QString& texto) = 0;
    virtual void AnadirTexto(const QString& sufijo) = 0;
    virtual void AvanzarDetalle(const QString& accion, const QString& objeto) = 0;
    virtual void AsignarFondoSplash(const QImage& imagen) = 0;
    virtual void Cerrar() = 0;
    // A wait window is open now.
    virtual bool Abierta() const = 0;
};

// Result codes of the message windows and boxes, as Windows numbers them.
enum ResultadoMensaje { mrNinguno = 0, mrAceptar = 1, mrCancelar = 2, mrSi = 6, mrNo = 7 };

// The client's own message window service and the standard message box.
class Mensajes {
public:
    virtual ~Mensajes() = default;
    virtual void MostrarError(const QString& titulo, const QString& texto) = 0;       // modal
    virtual int MostrarAviso(const QString& titulo, const QString& texto) = 0;        // returns at once, 0
    virtual int Confirmar(const QString& titulo, const QString& texto) = 0;           // mrSi or mrNo
    virtual int MostrarInformacion(const QString& titulo, const QString& texto) = 0;  // returns at once, 0
    // The standard message box with its kinds 0..7; any other kind shows nothing and returns 0.
    virtual int MostrarCaja(const QString& texto, int tipo) = 0;
    // Raised before any message window or box is shown and after it closes
    // (the application object unblocks input in between).
    std::function<void()> antesDeMostrar;
    std::function<void()> despuesDeCerrar;
};

class Contrasena {
public:
    virtual ~Contrasena() = default;
    // Asks for the terminal password; true only when it was typed exactly
    // and accepted.
    virtual bool PedirPassword(const QString& titulo, const QString& esperada) = 0;
};

}  // namespace qv
