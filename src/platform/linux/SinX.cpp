// The X classes in a build without the X libraries (or with QV_SIN_X): they
// answer as they do when no display can be reached, so a program built this
// way runs as on a machine without X: no window to act on, no input held,
// false, empty. The parts of these classes that ask nothing of a server are
// compiled in both builds (EntradaXComun.cpp, the headers).
#include "platform/linux/ConexionX.h"
#include "platform/linux/EntradaX.h"
#include "platform/linux/PantallaX.h"
#include "platform/linux/SostenX.h"
#include "platform/linux/VentanasX.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>

namespace qv {

ConexionX::ConexionX() = default;
ConexionX::ConexionX(const QByteArray& pantalla) { abrir(pantalla); }
ConexionX::~ConexionX() = default;
void ConexionX::abrir(const QByteArray&) { probada_ = true; }
xcb_connection_t* ConexionX::conexion() { return nullptr; }
quint32 ConexionX::raiz() { return 0; }
quint32 ConexionX::atomo(const char*) { return 0; }
QByteArray ConexionX::nombreAtomo(quint32) { return {}; }
QList<quint8> ConexionX::codigosDe(quint32) { return {}; }
void ConexionX::enviar() {}
void ConexionX::sincronizar() {}
QByteArray ConexionX::propiedad(quint32, quint32, quint32) { return {}; }
void ConexionX::atenderEventos() {}

EntradaX::~EntradaX() = default;
bool EntradaX::bloquear(bool) { return false; }
bool EntradaX::controlYMayusculasPulsadas() { return false; }
void EntradaX::aplicar() {}
bool EntradaX::agarrar() { return false; }
void EntradaX::enfocar() {}
void EntradaX::teclado() {}
bool EntradaX::abrirVigia() { return false; }
quint32 EntradaX::soloEntrada() { return 0; }
void EntradaX::sostenerBloqueo(IdVentana) {}
void EntradaX::soltarBloqueo() {}

namespace {

// Qt still knows the screen a program without X shows on (offscreen, Wayland).
QScreen* pantallaQt() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
}

}  // namespace

ModoPantalla PantallaX::modoActual() {
    if (QScreen* q = pantallaQt())
        return ModoPantalla{q->size().width(), q->size().height(), q->depth(), int(q->refreshRate() + 0.5)};
    return {};
}
bool PantallaX::fijarModo(const ModoPantalla&) { return false; }
QRect PantallaX::areaTrabajo() { return pantallaQt() ? pantallaQt()->availableGeometry() : QRect(); }
int PantallaX::segundosInactivo() { return 0; }
int PantallaX::tiempoSalvapantallas() { return 0; }
bool PantallaX::fijarTiempoSalvapantallas(int) { return false; }
void PantallaX::fijarSalvapantallasSistema(bool) {}
struct PantallaX::Filtro {};
PantallaX::PantallaX(ConexionX& x) : x_(x) {}
PantallaX::~PantallaX() = default;
qint64 PantallaX::msInactivo() { return 0; }
bool PantallaX::iniciarSalvapantallasSistema() { return false; }
void PantallaX::fijarAlPedirSalvapantallas(std::function<bool()> pedido) { pedido_ = std::move(pedido); }
void PantallaX::alEncenderse() {}

SostenX::SostenX(ConexionX& app, ConexionX& vigia, std::function<QList<quint32>()> propias)
    : app_(app), vigia_(vigia), propias_(std::move(propias)) {}
SostenX::~SostenX() = default;
void SostenX::vigilar(bool) {}
void SostenX::sostener(quint32) {}
void SostenX::soltar() {}
void SostenX::atender(const void*) {}
void SostenX::pedirRevision() {}
void SostenX::seguirRaiz(quint32) {}
void SostenX::revisar() {}

void VentanasX::cambiarEstado(IdVentana, bool, const char*, const char*) {}
void VentanasX::fijarSiempreEncima(IdVentana, bool) {}
void VentanasX::traerAlFrente(IdVentana) {}
void VentanasX::restaurar(IdVentana) {}
void VentanasX::fijarBotonTareas(IdVentana, bool) {}
void VentanasX::pedirAtencion(IdVentana) {}
QList<InfoVentana> VentanasX::listar() { return {}; }
bool VentanasX::cerrar(IdVentana) { return false; }
IdVentana VentanasX::ventanaActiva() { return 0; }
QString VentanasX::tituloVentana(IdVentana) { return {}; }
void VentanasX::mostrarBarraYEscritorio(bool) {}
IdVentana VentanasX::padre(IdVentana) { return 0; }
void VentanasX::mostrarParte(ParteShell, bool) {}
void VentanasX::habilitarParte(ParteShell, bool) {}
void VentanasX::refrescarParte(ParteShell) {}
QByteArrayList VentanasX::estados(IdVentana) { return {}; }
QList<IdVentana> VentanasX::ventanasDeParte(ParteShell) { return {}; }

}  // namespace qv
