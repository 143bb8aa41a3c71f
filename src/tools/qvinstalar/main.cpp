// qvinstalar: lays out a program folder of the terminal client.
#include "base/Excepciones.h"
#include "tools/qvinstalar/Instalador.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Reads an optional integer option and returns nullopt when it is absent. For text that is not a
// number it prints the error, clears ok, and still returns toInt's 0; main stops on !ok before
// that value is used.
std::optional<int> entero(const QCommandLineParser& p, const QString& nombre, bool& ok) {
    if (!p.isSet(nombre))
        return std::nullopt;
    bool bien = false;
    const int v = p.value(nombre).toInt(&bien);
    if (!bien) {
        QTextStream(stderr) << u"El valor de --%1 no es un número: %2\n"_s.arg(nombre, p.value(nombre));
        // ok is only ever cleared, so one shared flag collects the failures of both numeric
        // options, and each bad value gets its own message.
        ok = false;
    }
    return v;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"qvinstalar"_s);
    QCoreApplication::setApplicationVersion(u"5.0.0.0"_s);
    QCommandLineParser p;
    p.setApplicationDescription(u"Prepara una carpeta del programa del terminal."_s);
    p.addHelpOption();
    p.addVersionOption();
    p.addOption({u"destino"_s, u"Carpeta del programa."_s, u"carpeta"_s});
    p.addOption({u"terminal"_s, u"Número del terminal."_s, u"n"_s});
    p.addOption({u"puerto"_s, u"Puerto de comunicación (1-32767)."_s, u"puerto"_s});
    p.addOption({u"password"_s, u"Contraseña del administrador."_s, u"texto"_s});
    p.addOption({u"descargas"_s, u"Carpeta de descargas de los clientes."_s, u"carpeta"_s});
    p.addOption(
        {u"origen"_s, u"Carpeta con los programas compilados (por omisión, la de qvinstalar)."_s, u"carpeta"_s});
    // process handles --help and --version itself and ends the program on an unknown option,
    // before any value is read.
    p.process(app);

    bool ok = true;
    qv::OpcionesInstalacion o;
    o.destino = p.value(u"destino"_s);
    // Without --origen the programs are taken from the folder that holds qvinstalar itself.
    o.origen = p.isSet(u"origen"_s) ? p.value(u"origen"_s) : QCoreApplication::applicationDirPath();
    o.terminal = entero(p, u"terminal"_s, ok);
    o.puerto = entero(p, u"puerto"_s, ok);
    if (p.isSet(u"password"_s))
        o.password = p.value(u"password"_s);
    if (p.isSet(u"descargas"_s))
        o.descargas = p.value(u"descargas"_s);
    // The exit codes are 2 for an unparseable number, 1 for an installation error and 0 for
    // success.
    if (!ok)
        return 2;
    QTextStream salida(stdout);
    try {
        qv::Instalador instalador(o);
        instalador.Ejecutar();
        // The report is printed only after Ejecutar returns; when it throws, the lines gathered so
        // far are not shown.
        for (const QString& l : instalador.Informe())
            salida << l << '\n';
    } catch (const qv::EError& e) {
        QTextStream(stderr) << e.mensaje() << '\n';
        return 1;
    }
    return 0;
}
