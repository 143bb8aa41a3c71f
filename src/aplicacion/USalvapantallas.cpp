#include "aplicacion/USalvapantallas.h"

#include "aplicacion/Pantallas.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Pantalla.h"
#include "platform/Registro.h"

using namespace Qt::StringLiterals;

namespace qv {

namespace {

const QString kTiempoEspera = u"TiempoEspera"_s;
constexpr RaizRegistro kUsuario = RaizRegistro::UsuarioActual;
// While a saver runs, how often the watcher looks for the input that re-arms it.
constexpr int kSondeo = 1000;
// The longest single wait: a changed system idle clock is noticed within it.
constexpr int kEsperaMaxima = 60000;

}  // namespace

TSalvapantallas::TSalvapantallas(TAplicacionBase& base, FabricaPantallas* fabrica) : base_(base), fabrica_(fabrica) {
    tmrInactivo_.setSingleShot(true);
    tmrInactivo_.setTimerType(Qt::PreciseTimer);
    connect(&tmrInactivo_, &QTimer::timeout, this, &TSalvapantallas::vigilar);
}

TSalvapantallas::~TSalvapantallas() {
    base_.plataforma().pantalla().fijarAlPedirSalvapantallas(nullptr);
    if (ventana_)
        ventana_->alDestruir = nullptr;
}

QString TSalvapantallas::claveSalvapantallas() { return TAplicacionBase::claveAjustes() + u"Salvapantallas"_s; }

void TSalvapantallas::PrepararSalvapantallas(int tipo, int minutos) {
    (void)tipo;
    Registro& reg = base_.plataforma().registro();
    Pantalla& pantalla = base_.plataforma().pantalla();
    const auto guardado = reg.leerTexto(kUsuario, claveSalvapantallas(), kTiempoEspera);
    if (!guardado || guardado->isEmpty())
        reg.escribirTexto(kUsuario, claveSalvapantallas(), kTiempoEspera,
                          QString::number(pantalla.tiempoSalvapantallas()));
    pantalla.fijarTiempoSalvapantallas(minutos * 60);
    pantalla.fijarSalvapantallasSistema(true);
    // No idle time (0 minutes) would start the saver at once and again right
    // after every input: it means never.
    minutos_ = qMax(0, minutos);
    disparado_ = false;
    sistemaPermitido_ = false;
    ultimoInactivo_ = 0;
    pantalla.fijarAlPedirSalvapantallas([this] { return pedidoSistema(); });
    if (minutos_ > 0)
        vigilar();
    else
        tmrInactivo_.stop();
}

void TSalvapantallas::vigilar() {
    if (minutos_ <= 0)
        return;
    const qint64 limite = qint64(minutos_) * 60000;
    const qint64 inactivo = base_.plataforma().pantalla().msInactivo();
    if (inactivo < ultimoInactivo_) {
        // Input since the last look: the next idle spell may start a saver again.
        disparado_ = false;
        sistemaPermitido_ = false;
    }
    ultimoInactivo_ = inactivo;
    if (!disparado_ && inactivo >= limite && !ventana_) {
        disparado_ = alInactivo ? alInactivo() : false;
        ultimoInactivo_ = base_.plataforma().pantalla().msInactivo();
    }
    if (minutos_ <= 0)
        return;  // restored meanwhile
    const qint64 espera = disparado_ || inactivo >= limite ? kSondeo : qMin<qint64>(limite - inactivo, kEsperaMaxima);
    tmrInactivo_.start(int(espera));
}

bool TSalvapantallas::pedidoSistema() {
    // The desktop's own saver runs only when kind 1 asked for it; otherwise
    // the request is the idle time elapsing, answered by the client's saver.
    if (sistemaPermitido_)
        return true;
    if (!disparado_ && !ventana_ && alInactivo) {
        disparado_ = alInactivo();
        // From now on the watcher looks for the input that re-arms it.
        ultimoInactivo_ = base_.plataforma().pantalla().msInactivo();
        if (minutos_ > 0)
            tmrInactivo_.start(kSondeo);
        if (sistemaPermitido_)
            return true;
    }
    return false;
}

void TSalvapantallas::MostrarSalvapantallas(int tipo, int minutos, const QString& ruta) {
    mostrado_ = true;
    Pantalla& pantalla = base_.plataforma().pantalla();
    switch (tipo) {
        case 0:
            pantalla.fijarSalvapantallasSistema(false);
            break;
        case 1:
            sistemaPermitido_ = true;
            pantalla.iniciarSalvapantallasSistema();
            break;
        case 2:
        case 3: {
            pantalla.fijarSalvapantallasSistema(false);
            // One advertising window at a time: a second request (a preview
            // while the saver runs) replaces the first.
            if (ventana_)
                CerrarPublicidad();
            mostrado_ = true;
            VentanaPublicidad* v = fabrica_ ? fabrica_->CrearPublicidad(tipo, minutos, ruta) : nullptr;
            if (!v)
                break;
            ventana_ = v;
            v->alDestruir = [this, v] {
                if (ventana_ == v) {
                    ventana_ = nullptr;
                    mostrado_ = false;
                    // The watcher looks for the input that ended it.
                    if (minutos_ > 0)
                        tmrInactivo_.start(kSondeo);
                }
            };
            v->Mostrar();
            break;
        }
        default:
            break;
    }
}

void TSalvapantallas::CerrarPublicidad() {
    if (mostrado_ && ventana_)
        ventana_->CerrarPublicidad();
}

void TSalvapantallas::RestaurarTiempoEspera() {
    Registro& reg = base_.plataforma().registro();
    Pantalla& pantalla = base_.plataforma().pantalla();
    bool ok = false;
    const int guardado = reg.leerTexto(kUsuario, claveSalvapantallas(), kTiempoEspera).value_or(QString()).toInt(&ok);
    pantalla.fijarTiempoSalvapantallas(ok && guardado > 0 ? guardado : kTiempoPorDefecto);
    reg.borrarValor(kUsuario, claveSalvapantallas(), kTiempoEspera);
    minutos_ = 0;
    tmrInactivo_.stop();
    pantalla.fijarAlPedirSalvapantallas(nullptr);
}

}  // namespace qv
