/*
 * Starts and stops a private X desktop for tests. arrancarPantalla runs Xvfb and reads the display
 * number it reports; arrancar then adds openbox and polls the root window until the window manager
 * is up. lanzar and ejecutar run programs on that display with an environment whose home folders
 * point into a temporary directory. Every child gets a parent-death signal, so it ends with the
 * test process. parar, also called by the destructor, stops the launched programs and then Xvfb.
 */
#include "comun/ServidorXPrueba.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <sys/prctl.h>
#include <xcb/xcb.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace qv::prueba {

namespace {

// Opens its own short connection to the display and interns the atom without creating it
// (only_if_exists is 1). It asks for zero bytes of the property on the root window, since only the
// type matters: a type other than XCB_NONE means the property is set. A connection error gives
// false.
bool hayPropiedad(const QByteArray& pantalla, const char* nombre) {
    xcb_connection_t* c = xcb_connect(pantalla.constData(), nullptr);
    bool hay = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(nombre)), nombre), nullptr);
        if (a && a->atom) {
            auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, raiz, a->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                             nullptr);
            hay = r && r->type != XCB_NONE;
            std::free(r);
        }
        std::free(a);
    }
    xcb_disconnect(c);
    return hay;
}

void conElPadre(QProcess& p) {
    // The modifier runs in the child after fork, so the kernel sends it SIGTERM when the parent
    // dies, even when the test crashes.
    p.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

}  // namespace

bool ServidorXPrueba::arrancarPantalla(const QStringList& extra) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        motivo = QStringLiteral("Xvfb is not installed");
        return false;
    }
    conElPadre(xvfb_);
    // Xvfb picks a free display and writes its number once it accepts clients.
    xvfb_.start(xvfb, QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                  QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                  QStringLiteral("tcp")} +
                          extra);
    QByteArray numero;
    // The number may arrive in pieces. Reading stops at its closing newline or after kEsperaX with
    // no data. For example, "42\n" gives pantalla_ ":42".
    while (xvfb_.waitForReadyRead(kEsperaX)) {
        numero += xvfb_.readAllStandardOutput();
        if (numero.endsWith('\n'))
            break;
    }
    // An empty number covers an Xvfb that failed to start and one that exited or stayed silent.
    if (numero.trimmed().isEmpty()) {
        motivo = QStringLiteral("Xvfb did not start");
        return false;
    }
    pantalla_ = ':' + numero.trimmed();
    return true;
}

bool ServidorXPrueba::arrancar(const QStringList& extra) {
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        motivo = QStringLiteral("openbox is not installed");
        return false;
    }
    if (!arrancarPantalla(extra))
        return false;
    if (!lanzar(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")})) {
        motivo = QStringLiteral("openbox did not start");
        return false;
    }
    // The window manager is ready once it has published its client list,
    // the last thing it does before it handles requests.
    QDeadlineTimer limite(kEsperaX);
    // Checks every 50 ms, each time through a fresh connection, until kEsperaX has passed.
    while (!limite.hasExpired()) {
        if (hayPropiedad(pantalla_, "_NET_CLIENT_LIST"))
            return true;
        QThread::msleep(50);
    }
    motivo = QStringLiteral("openbox did not start");
    return false;
}

QProcessEnvironment ServidorXPrueba::entorno() const {
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(pantalla_));
    e.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Nothing they write lands in the real home.
    e.insert(QStringLiteral("HOME"), casa_.path());
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), casa_.path());
    e.insert(QStringLiteral("XDG_CACHE_HOME"), casa_.path());
    e.insert(QStringLiteral("XDG_DATA_HOME"), casa_.path());
    return e;
}

bool ServidorXPrueba::lanzar(const QString& programa, const QStringList& argumentos, const QString& carpeta) {
    const QString ruta = QStandardPaths::findExecutable(programa);
    if (ruta.isEmpty() || pantalla_.isEmpty())
        return false;
    // std::list keeps each QProcess at a fixed address as more are added, so this reference stays
    // valid.
    QProcess& p = programas_.emplace_back();
    p.setProcessEnvironment(entorno());
    if (!carpeta.isEmpty())
        p.setWorkingDirectory(carpeta);
    // Output goes to the null device, so no pipe can fill up and stall a program that writes a
    // lot.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    conElPadre(p);
    p.start(ruta, argumentos);
    return p.waitForStarted(kEsperaX);
}

QByteArray ServidorXPrueba::ejecutar(const QString& programa, const QStringList& argumentos, int* estado) {
    QProcess p;
    p.setProcessEnvironment(entorno());
    conElPadre(p);
    p.start(programa, argumentos);
    // On timeout the program is killed, and the second wait collects it. A crash or a kill gives
    // estado -1.
    if (!p.waitForFinished(kEsperaX))
        p.kill();
    p.waitForFinished();
    if (estado)
        *estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

void ServidorXPrueba::parar() {
    // Programs stop in the reverse order of their start. Each gets kEsperaX after SIGTERM before
    // it is killed.
    for (auto it = programas_.rbegin(); it != programas_.rend(); ++it) {
        if (it->state() == QProcess::NotRunning)
            continue;
        it->terminate();
        if (!it->waitForFinished(kEsperaX))
            it->kill();
        it->waitForFinished();
    }
    programas_.clear();
    // Xvfb goes last, so no client loses its display while it is still running.
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(kEsperaX))
            xvfb_.kill();
        xvfb_.waitForFinished();
    }
}

}  // namespace qv::prueba
