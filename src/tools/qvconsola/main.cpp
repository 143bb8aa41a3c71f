// qvconsola: a stand-in for the cafe's server. Connects to a terminal, sends
// commands and prints every line the terminal sends back.
//
//   qvconsola --puerto 130 Comunicar_Estado 7          one command, plain fields
//   qvconsola 'Comunicar_Estado|@7|@' 'HardwareTerminal|@'   wire lines
//   printf 'Comunicar_Estado 7\nHardwareTerminal\n' | qvconsola --puerto 130
//   herramienta | qvconsola --puerto 130 --espera 3000          ends after 3 s of silence, input open or not
//   qvconsola --puerto 130 --archivo juego.sh                  EnviarArchivoTerminal and the file
//   qvconsola --puerto 130 --archivo qvterminales ActualizarTerminal
//
// Exit status: 0 done, 1 no connection, 2 a port that is no port, 3 the
// terminal closed the link before the input was over, 4 the file did not go.
#include "comm/ClienteTerminal.h"
#include "comm/EmisorArchivos.h"
#include "comm/Protocolo.h"

#include <unistd.h>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// A command typed by a person: the wire's form when it holds "|@", else
// fields separated by blanks, with quotes for fields that hold blanks.
QString lineaDeOrden(const QString& texto) {
    if (texto.contains(u"|@"_s))
        return texto;
    const QStringList campos = QProcess::splitCommand(texto);
    if (campos.isEmpty())
        return {};
    QString linea = qv::ConstruirLinea(campos.first(), campos.mid(1));
    linea.chop(2);  // the line end goes on when it is sent
    return linea;
}

void imprimir(FILE* f, const QString& texto) {
    const QByteArray b = texto.toLocal8Bit();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

class Consola : public QObject {
public:
    // esperaDada: the silence ends the console even while standard input
    // stays open (a cafe's tool that keeps its pipe); by default a person
    // typing commands is waited for until the input ends.
    Consola(qv::TClienteTerminal& cliente, int esperaMs, bool esperaDada)
        : cliente_(cliente), esperaDada_(esperaDada) {
        silencio_.setSingleShot(true);
        silencio_.setInterval(esperaMs);
        connect(&silencio_, &QTimer::timeout, this, [this] {
            if (entradaTerminada_ || esperaDada_)
                QCoreApplication::exit(0);
        });
        connect(&cliente_, &qv::TClienteTerminal::lineaRecibida, this, [this](const QString& l) {
            imprimir(stdout, l);
            const qv::TComando c = qv::CortarLinea(l);
            if (c.nombre == u"EnviarHardwareTerminal"_s && !c.parametros.isEmpty()) {
                for (const QString& t : qv::DesdeHexadecimal(c.parametros.first()).split(u"\r\n"_s))
                    imprimir(stdout, u"  "_s + t);
            }
            // The keep-alive never stops: it does not count as an answer.
            if (c.nombre != u"Ping"_s)
                silencio_.start();
        });
        connect(&cliente_, &qv::TClienteTerminal::desconectado, this, [this] {
            imprimir(stderr, u"qvconsola: el terminal cerró la conexión."_s);
            QCoreApplication::exit(entradaTerminada_ ? 0 : 3);
        });
    }

    void enviar(const QString& texto) {
        const QString linea = lineaDeOrden(texto.trimmed());
        if (linea.isEmpty() || linea.startsWith(u'#'))
            return;
        if (!cliente_.EnviarLinea(linea))
            imprimir(stderr, u"qvconsola: no se pudo enviar: "_s + linea);
        silencio_.start();
    }

    void terminarEntrada() {
        entradaTerminada_ = true;
        silencio_.start();
    }

    // Standard input, one command per line, until its end.
    void leerEntrada() {
        silencio_.start();
        notificador_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(notificador_, &QSocketNotifier::activated, this, [this] {
            char bloque[4096];
            const ssize_t n = ::read(STDIN_FILENO, bloque, sizeof bloque);
            if (n <= 0) {
                notificador_->setEnabled(false);
                if (!pendiente_.isEmpty())
                    enviar(QString::fromLocal8Bit(pendiente_));
                terminarEntrada();
                return;
            }
            pendiente_.append(bloque, n);
            silencio_.start();
            qsizetype fin;
            while ((fin = pendiente_.indexOf('\n')) >= 0) {
                enviar(QString::fromLocal8Bit(pendiente_.left(fin)));
                pendiente_.remove(0, fin + 1);
            }
        });
    }

private:
    qv::TClienteTerminal& cliente_;
    QTimer silencio_;
    QSocketNotifier* notificador_ = nullptr;
    QByteArray pendiente_;
    const bool esperaDada_;
    bool entradaTerminada_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qvconsola"_s);
    QCommandLineParser p;
    p.setApplicationDescription(
        u"Habla con un terminal como el servidor del cibercafé: envía órdenes y muestra lo que el terminal "
        "responde.\nSin órdenes en la línea, las lee de la entrada estándar, una por línea."_s);
    p.addHelpOption();
    const QCommandLineOption host(u"host"_s, u"Dirección del terminal (127.0.0.1)."_s, u"dirección"_s, u"127.0.0.1"_s);
    const QCommandLineOption puerto(u"puerto"_s, u"Puerto del terminal (130)."_s, u"puerto"_s, u"130"_s);
    const QCommandLineOption pings(u"pings"_s, u"Muestra también los Ping del terminal."_s);
    const QCommandLineOption espera(u"espera"_s, u"Milisegundos sin recibir nada antes de terminar (1000). Dada, termina también con la entrada "
                                    "estándar aún abierta; si no, la espera hasta su fin."_s, u"ms"_s,
                                    u"1000"_s);
    const QCommandLineOption archivo(
        u"archivo"_s,
        u"Envía este archivo tras la orden (EnviarArchivoTerminal si no se da otra, o ActualizarTerminal)."_s,
        u"ruta"_s);
    const QCommandLineOption nombre(u"nombre"_s, u"Nombre con el que llega el archivo (el suyo)."_s, u"nombre"_s);
    const QCommandLineOption puertoArchivos(u"puerto-archivos"_s,
                                            u"Puerto de control de la recepción; los datos van al siguiente (128)."_s,
                                            u"puerto"_s, u"128"_s);
    p.addOptions({host, puerto, pings, espera, archivo, nombre, puertoArchivos});
    p.addPositionalArgument(u"orden"_s,
                            u"Una orden con sus campos (Comunicar_Estado 7), o varias líneas del protocolo "
                            "('Comunicar_Estado|@7|@' 'HardwareTerminal|@')."_s,
                            u"[orden...]"_s);
    p.process(app);

    bool ok = false;
    const int numeroPuerto = p.value(puerto).toInt(&ok);
    if (!ok || numeroPuerto < 1 || numeroPuerto > 65535) {
        imprimir(stderr, u"qvconsola: puerto no válido: "_s + p.value(puerto));
        return 2;
    }
    qv::TClienteTerminal cliente;
    cliente.FijarIgnorarPing(!p.isSet(pings));
    if (!cliente.Conectar(p.value(host), static_cast<quint16>(numeroPuerto), 10000)) {
        imprimir(stderr, u"qvconsola: no se puede conectar con %1:%2: %3"_s.arg(p.value(host))
                             .arg(numeroPuerto)
                             .arg(cliente.Error()));
        return 1;
    }
    if (p.isSet(archivo)) {
        // The terminal lets the command link go and waits for the file on
        // its two reception ports.
        const int control = p.value(puertoArchivos).toInt(&ok);
        if (!ok || control < 1 || control > 65534) {
            imprimir(stderr, u"qvconsola: puerto no válido: "_s + p.value(puertoArchivos));
            return 2;
        }
        const QString orden = p.positionalArguments().value(0, u"EnviarArchivoTerminal"_s);
        cliente.EnviarLinea(lineaDeOrden(orden));
        const QString ruta = p.value(archivo);
        const QString llega = p.isSet(nombre) ? p.value(nombre) : QFileInfo(ruta).fileName();
        const QString error = qv::TEmisorArchivos::Enviar(p.value(host), static_cast<quint16>(control),
                                                          static_cast<quint16>(control + 1), ruta, llega, 60000);
        if (!error.isEmpty()) {
            imprimir(stderr, u"qvconsola: el archivo no se envió: "_s + error);
            return 4;
        }
        imprimir(stdout,
                 u"qvconsola: archivo enviado como \"%1\" (%2 bytes)."_s.arg(llega).arg(QFileInfo(ruta).size()));
        return 0;
    }
    Consola consola(cliente, qMax(0, p.value(espera).toInt()), p.isSet(espera));
    const QStringList ordenes = p.positionalArguments();
    if (ordenes.isEmpty()) {
        consola.leerEntrada();
    } else {
        if (ordenes.first().contains(u"|@"_s)) {
            for (const QString& o : ordenes)
                consola.enviar(o);
        } else {
            QString linea = qv::ConstruirLinea(ordenes.first(), ordenes.mid(1));
            linea.chop(2);
            consola.enviar(linea);
        }
        consola.terminarEntrada();
    }
    return app.exec();
}
