// libFuzzer target: the dispatcher of a terminal started on the simulated
// platform (real database, recording windows), fed whatever lines the
// input makes. The four power commands are left out: they end the program;
// so are the two file receptions, which wait for a server of their own.
#include "aplicacion/Contexto.h"
#include "aplicacion/UAplicacion.h"
#include "aplicacion/UComunicacion.h"
#include "aplicacion/USesion.h"
#include "base/Utilidades.h"
#include "comm/BufferLineas.h"
#include "comm/Protocolo.h"
#include "comun/TerminalPrueba.h"
#include "db/BaseDatosInicial.h"
#include "db/UBDEstadoConexion.h"
#include "entorno/UAplicacionBase.h"
#include "platform/Plataforma.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdint>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

struct Terminal : TerminalPrueba {
    Terminal() {
        // The popup must exist for Mensaje_Terminal to start it.
        QFile(carpeta.archivo(u"Bin/dozazazezu"_s)).open(QIODevice::WriteOnly);
        fijarArchivoErrores(u"/dev/null"_s);  // the error log would grow without end
    }
    // Back to a free terminal between inputs, so each input starts alike.
    void reiniciar() {
        TAplicacion& app = *c->aplicacion;
        app.EstadoConexion().LimpiarYGuardar();
        app.ForzarEstado(TEstadoAplicacion::eaLibre);
        app.SesionMostrada = false;
        app.SesionAdministrador = false;
        app.Sesion().tmrUsoTerminal.stop();
        app.Sesion().tmrCerrarExplorer.stop();
        c->seleccion.reset();
        fabrica.registro.clear();
        mensajes.cajas.clear();
        mensajes.avisos.clear();
        mensajes.errores.clear();
        espera.textos.clear();
    }
};

Terminal* terminal = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    qputenv("QV_DIARIO", "/dev/null");  // the journal would grow without end
    terminal = new Terminal;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    Terminal& t = *terminal;
    t.reiniciar();
    TBufferLineas buffer;
    QStringList lineas = buffer.Anadir(QByteArray(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo)));
    lineas += buffer.Vaciar();
    // The two receptions wait for a server on their own ports.
    static const QStringList cierre{
        u"Apagar_Terminal"_s,      u"Reiniciar_Terminal"_s, u"Cerrar_Sesion_Windows_Terminal"_s,
        u"Desbloquear_Terminal"_s, u"ActualizarTerminal"_s, u"EnviarArchivoTerminal"_s};
    for (const QString& l : lineas) {
        const TComando c = CortarLinea(l);
        if (cierre.contains(c.nombre))
            continue;
        t.c->comunicacion->ProcesarComando(c.nombre, c.parametros);
        // Whatever the command left in the record must still make a state report.
        t.c->comunicacion->CamposEstadoTerminal();
    }
    return 0;
}
