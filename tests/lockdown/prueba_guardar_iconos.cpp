// The desktop-icon backup on a scratch home: the round trip through the
// Config.ini flags, a restore that never starts from a broken backup, a
// backup that fails (an entry that cannot be copied, a full disk, a backup
// folder that cannot be written), which must leave every file of the owner
// in place, and a crash after every step of a swap, which must leave a
// whole folder.
#include "base/Excepciones.h"
#include "entorno/UFicheroIni.h"
#include "lockdown/UManejoGuardarIconos.h"
#include "comun/ArchivosPrueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace qv;
using namespace qv::prueba;

namespace {

// A folder as relative paths with their contents; links as "-> target".
QMap<QString, QByteArray> contenido(const QString& carpeta) {
    QMap<QString, QByteArray> r;
    if (!QFileInfo(carpeta).isDir())
        return {{u"<falta>"_s, {}}};
    QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        const QString rel = QDir(carpeta).relativeFilePath(f.filePath());
        if (f.isSymLink())
            r.insert(rel, "-> " + f.symLinkTarget().toUtf8());
        else if (f.isDir())
            r.insert(rel + u'/', {});
        else {
            QFile a(f.filePath());
            (void)a.open(QIODevice::ReadOnly);
            r.insert(rel, a.readAll());
        }
    }
    return r;
}

// Leftovers of a swap beside a folder.
QStringList restos(const QString& carpeta) {
    return QDir(QFileInfo(carpeta).absolutePath()).entryList({u".*.qv*"_s}, QDir::AllEntries | QDir::Hidden);
}

struct Mundo {
    Mundo() {
        escribirArchivo(home.filePath(u".config/user-dirs.dirs"_s), "XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
        escribirArchivo(escritorio() + u"/Navegador.desktop"_s, "[Desktop Entry]\nName=Navegador\n");
        escribirArchivo(escritorio() + u"/Juegos/buscaminas.desktop"_s, "[Desktop Entry]\n");
        QDir().mkpath(escritorio() + u"/Vacia"_s);
        QFile::link(u"/usr/share/applications"_s, escritorio() + u"/Aplicaciones"_s);
        escribirArchivo(home.filePath(u".local/share/applications/propia.desktop"_s), "[Desktop Entry]\n");
        ini.Protecciones = TFicheroIni::prDesktop | TFicheroIni::prStartMenu;
        original = contenido(escritorio());
    }
    QString escritorio() const { return home.filePath(u"Escritorio"_s); }
    QString copia() const { return programa.filePath(u"CopiaIconos"_s); }
    // What a customer does to the desktop during a session.
    void ensuciar() {
        escribirArchivo(escritorio() + u"/virus.exe"_s, "x");
        escribirArchivo(escritorio() + u"/Navegador.desktop"_s, "cambiado");
        QFile::remove(escritorio() + u"/Juegos/buscaminas.desktop"_s);
        QDir().mkpath(escritorio() + u"/Nueva"_s);
    }
    TManejoGuardarIconos nuevo() const { return TManejoGuardarIconos(copia(), TCarpetasUsuario::DeHome(home.path())); }

    QTemporaryDir home;
    QTemporaryDir programa;
    TFicheroIni ini{programa.filePath(u"QVTerminales"_s), programa.filePath(u"Config.ini"_s)};
    QMap<QString, QByteArray> original;
};

// Thrown from a step, as a crash would stop the swap there.
struct Caida {};

// A socket file at the path, as a program of the desktop leaves one.
bool crearSocket(const QString& ruta) {
    const QByteArray r = QFile::encodeName(ruta);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (size_t(r.size()) >= sizeof a.sun_path)
        return false;
    std::memcpy(a.sun_path, r.constData(), size_t(r.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bien = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        ::close(fd);
    return bien;
}

// While it lives, no file of this process grows past the limit, and the
// write that would is refused (EFBIG) instead of killing the process: a full
// disk for the writes in between.
class DiscoLleno {
public:
    explicit DiscoLleno(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &antes_);
        senal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = antes_;
        r.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~DiscoLleno() {
        ::setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, senal_);
    }
    DiscoLleno(const DiscoLleno&) = delete;
    DiscoLleno& operator=(const DiscoLleno&) = delete;

private:
    rlimit antes_{};
    void (*senal_)(int) = SIG_DFL;
};

// Permission checks do not hold back root.
bool esRoot() { return ::geteuid() == 0; }

}  // namespace

class PruebaGuardarIconos : public QObject {
    Q_OBJECT

private slots:
    void idaYVuelta();
    void arranqueTrasUnaCaida();
    void nadaProtegido();
    void copiaIncompletaNoSeRestaura();
    void copiaFallidaNoBorraNada_data();
    void copiaFallidaNoBorraNada();
    void copiaViejaNoSeRestaura_data();
    void copiaViejaNoSeRestaura();
    void escritorioDesviado();
    void caidaEntrePasos_data();
    void caidaEntrePasos();
    void escritorioEnElHome();
};

void PruebaGuardarIconos::idaYVuelta() {
    Mundo m;
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados && !m.ini.Pegados);
    QVERIFY(TGuardarIconos::CopiaCompleta(m.copia() + u"/CUDesktop"_s));
    QVERIFY(TGuardarIconos::CopiaCompleta(m.copia() + u"/CUStartMenu"_s));
    QVERIFY(!QFile::exists(m.copia() + u"/CUFavorites"_s));  // not protected
    m.ensuciar();
    QFile::remove(m.home.filePath(u".local/share/applications/propia.desktop"_s));
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QVERIFY(!m.ini.Copiados && m.ini.Pegados);
    QCOMPARE(contenido(m.escritorio()), m.original);
    QVERIFY(QFile::exists(m.home.filePath(u".local/share/applications/propia.desktop"_s)));
    QCOMPARE(restos(m.escritorio()), QStringList());
    QCOMPARE(restos(m.copia() + u"/CUDesktop"_s), QStringList());
    // Written to Config.ini, and read back so.
    TFicheroIni leido(m.programa.filePath(u"QVTerminales"_s), m.programa.filePath(u"Config.ini"_s));
    leido.Cargar();
    QVERIFY(!leido.Copiados && leido.Pegados);
    // Closing again does nothing: the customer's change stays.
    m.ensuciar();
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QVERIFY(QFile::exists(m.escritorio() + u"/virus.exe"_s));
}

void PruebaGuardarIconos::arranqueTrasUnaCaida() {
    Mundo m;
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    m.ensuciar();
    // The client died without closing: the next start restores and takes no
    // new backup, its close does nothing, the start after backs up again.
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados && m.ini.Pegados);
    QCOMPARE(contenido(m.escritorio()), m.original);
    m.ensuciar();
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QVERIFY(QFile::exists(m.escritorio() + u"/virus.exe"_s));
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados && !m.ini.Pegados);
    QVERIFY(contenido(m.copia() + u"/CUDesktop/archivos"_s).contains(u"virus.exe"_s));
}

void PruebaGuardarIconos::nadaProtegido() {
    Mundo m;
    m.ini.Protecciones = 0;
    m.ini.Pegados = true;
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados && !m.ini.Pegados);
    QVERIFY(!QFile::exists(m.copia()));
}

void PruebaGuardarIconos::copiaIncompletaNoSeRestaura() {
    // A backup whose manifest is missing, or whose files do not match it,
    // never replaces the customer's folder.
    for (int caso = 0; caso < 3; ++caso) {
        Mundo m;
        m.nuevo().CopiarIconos(TGuardarIconos::goDesktop);
        const QString copia = m.copia() + u"/CUDesktop"_s;
        if (caso == 0)
            QFile::remove(copia + u"/manifiesto"_s);
        if (caso == 1)
            escribirArchivo(copia + u"/archivos/Navegador.desktop"_s, "truncado");
        if (caso == 2)
            QFile::remove(copia + u"/archivos/Juegos/buscaminas.desktop"_s);
        m.ensuciar();
        const auto sucio = contenido(m.escritorio());
        m.nuevo().RestaurarIconos(TGuardarIconos::goDesktop);
        QCOMPARE(contenido(m.escritorio()), sucio);
    }
}

// An entry of the desktop that cannot be copied: the start takes no backup,
// and the close restores nothing, so the owner's files all stay (and so does
// what the customer added, as nothing can be put back).
void PruebaGuardarIconos::copiaFallidaNoBorraNada_data() {
    QTest::addColumn<QString>("caso");
    for (const char16_t* c : {u"socket", u"FIFO", u"sin permiso de lectura", u"carpeta ilegible", u"disco lleno"})
        QTest::newRow(qPrintable(QString::fromUtf16(c))) << QString::fromUtf16(c);
}

void PruebaGuardarIconos::copiaFallidaNoBorraNada() {
    QFETCH(QString, caso);
    if ((caso == u"sin permiso de lectura"_s || caso == u"carpeta ilegible"_s) && esRoot())
        QSKIP("root reads what its mode forbids");
    Mundo m;
    m.ini.Protecciones = TFicheroIni::prDesktop;
    escribirArchivo(m.escritorio() + u"/nota.txt"_s, "nota");
    const QString privado = m.escritorio() + (caso == u"carpeta ilegible"_s ? u"/Privada"_s : u"/privado.txt"_s);
    if (caso == u"socket"_s)
        QVERIFY(crearSocket(privado));
    if (caso == u"FIFO"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(privado).constData(), 0600), 0);
    if (caso == u"sin permiso de lectura"_s) {
        escribirArchivo(privado, "privado");
        QVERIFY(QFile::setPermissions(privado, {}));
    }
    if (caso == u"carpeta ilegible"_s) {
        escribirArchivo(privado + u"/privado.txt"_s, "privado");
        QVERIFY(QFile::setPermissions(privado, {}));
    }
    if (caso == u"disco lleno"_s)
        escribirArchivo(privado, QByteArray(256 * 1024, 'p'));
    {
        std::optional<DiscoLleno> lleno;
        if (caso == u"disco lleno"_s)
            lleno.emplace(64 * 1024);
        m.nuevo().GuardarIconosAlArrancar(m.ini);
    }
    QVERIFY(!m.ini.Copiados && !m.ini.Pegados);
    QVERIFY(!TGuardarIconos::CopiaCompleta(m.copia() + u"/CUDesktop"_s));
    m.ensuciar();
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QVERIFY(QFileInfo::exists(privado));
    QVERIFY(QFileInfo::exists(m.escritorio() + u"/nota.txt"_s));
    QVERIFY(QFileInfo::exists(m.escritorio() + u"/virus.exe"_s));
    QCOMPARE(restos(m.escritorio()), QStringList());
    QCOMPARE(restos(m.copia() + u"/CUDesktop"_s), QStringList());
    if (caso == u"carpeta ilegible"_s) {
        QVERIFY(QFile::setPermissions(privado, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QFileInfo::exists(privado + u"/privado.txt"_s));
    }
}

// A backup that fails outright (its manifest or its folder cannot be
// written) is no backup: the one an earlier run left is not restored over a
// desktop that changed since, while the client was off.
void PruebaGuardarIconos::copiaViejaNoSeRestaura_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("manifiesto") << u"manifiesto"_s;
    QTest::newRow("carpeta de la copia de solo lectura") << u"solo lectura"_s;
}

void PruebaGuardarIconos::copiaViejaNoSeRestaura() {
    QFETCH(QString, caso);
    if (caso == u"solo lectura"_s && esRoot())
        QSKIP("root writes what its mode forbids");
    Mundo m;
    m.ini.Protecciones = TFicheroIni::prDesktop;
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QVERIFY(TGuardarIconos::CopiaCompleta(m.copia() + u"/CUDesktop"_s));
    // While the client is off, the owner adds a file.
    escribirArchivo(m.escritorio() + u"/nuevo.txt"_s, "del dueño");

    TManejoGuardarIconos g = m.nuevo();
    if (caso == u"manifiesto"_s)
        g.alPaso = [&m](const QString& p) {
            if (p == u"copiado"_s)
                QDir().mkpath(m.copia() + u"/.CUDesktop.qvnuevo/manifiesto"_s);
        };
    const QString copia = m.copia();
    const QFile::Permissions permisos = QFileInfo(copia).permissions();
    if (caso == u"solo lectura"_s)
        QVERIFY(QFile::setPermissions(copia, QFile::ReadOwner | QFile::ExeOwner));
    g.GuardarIconosAlArrancar(m.ini);
    QFile::setPermissions(copia, permisos);
    QVERIFY(!m.ini.Copiados);

    m.ensuciar();
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QCOMPARE(leerArchivo(m.escritorio() + u"/nuevo.txt"_s), QByteArray("del dueño"));
    QVERIFY(QFileInfo::exists(m.escritorio() + u"/virus.exe"_s));
    QCOMPARE(restos(m.escritorio()), QStringList());
    // The next start backs up again.
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados && !m.ini.Pegados);
    QVERIFY(contenido(m.copia() + u"/CUDesktop/archivos"_s).contains(u"nuevo.txt"_s));
}

// The customer points the desktop at the owner's documents during the
// session (user-dirs.dirs is the account's own file): the desktop's backup
// goes back only to the folder it came from, and the documents stay.
void PruebaGuardarIconos::escritorioDesviado() {
    Mundo m;
    m.ini.Protecciones = TFicheroIni::prDesktop;
    escribirArchivo(m.home.filePath(u"Documentos/tesis.odt"_s), "tesis");
    m.nuevo().GuardarIconosAlArrancar(m.ini);
    QVERIFY(m.ini.Copiados);
    m.ensuciar();
    escribirArchivo(m.home.filePath(u".config/user-dirs.dirs"_s), "XDG_DESKTOP_DIR=\"$HOME/Documentos\"\n");
    m.nuevo().RestaurarIconosAlCerrar(m.ini);
    QCOMPARE(contenido(m.home.filePath(u"Documentos"_s)), (QMap<QString, QByteArray>{{u"tesis.odt"_s, "tesis"}}));
    QCOMPARE(restos(m.home.filePath(u"Documentos"_s)), QStringList());
}

void PruebaGuardarIconos::caidaEntrePasos_data() {
    QTest::addColumn<bool>("restaurando");
    QTest::addColumn<QString>("paso");
    for (const char16_t* p : {u"copiado", u"manifiesto", u"listo", u"apartado", u"cambiado"})
        QTest::newRow(qPrintable(u"copia tras "_s + QString::fromUtf16(p))) << false << QString::fromUtf16(p);
    for (const char16_t* p : {u"copiado", u"listo", u"apartado", u"cambiado"})
        QTest::newRow(qPrintable(u"restauración tras "_s + QString::fromUtf16(p))) << true << QString::fromUtf16(p);
}

void PruebaGuardarIconos::caidaEntrePasos() {
    QFETCH(bool, restaurando);
    QFETCH(QString, paso);
    Mundo m;
    // A first backup, then the desktop changes: old and new differ.
    m.nuevo().CopiarIconos(TGuardarIconos::goDesktop);
    const auto copiaVieja = contenido(m.copia() + u"/CUDesktop"_s);
    m.ensuciar();
    const auto sucio = contenido(m.escritorio());
    const QString destino = restaurando ? m.escritorio() : m.copia() + u"/CUDesktop"_s;

    TManejoGuardarIconos g = m.nuevo();
    g.alPaso = [&paso](const QString& p) {
        if (p == paso)
            throw Caida{};
    };
    bool cayo = false;
    try {
        if (restaurando)
            g.RestaurarIconos(TGuardarIconos::goDesktop);
        else
            g.CopiarIconos(TGuardarIconos::goDesktop);
    } catch (const Caida&) {
        cayo = true;
    }
    QVERIFY(cayo);
    // Right after the crash, a whole old or new folder is at its place or
    // beside it; the next run puts one in place and clears the rest.
    m.nuevo().Recuperar(TGuardarIconos::goDesktop);
    QCOMPARE(restos(destino), QStringList());
    if (restaurando) {
        const auto ahora = contenido(m.escritorio());
        QVERIFY2(ahora == sucio || ahora == m.original, qPrintable(paso));
        QCOMPARE(contenido(m.copia() + u"/CUDesktop"_s), copiaVieja);
    } else {
        QVERIFY(TGuardarIconos::CopiaCompleta(destino));
        const auto archivos = contenido(destino + u"/archivos"_s);
        QVERIFY(archivos == sucio || archivos == m.original);
        QCOMPARE(contenido(m.escritorio()), sucio);
    }
    // And the interrupted operation, run again, completes.
    if (restaurando) {
        m.nuevo().RestaurarIconos(TGuardarIconos::goDesktop);
        QCOMPARE(contenido(m.escritorio()), m.original);
    } else {
        m.nuevo().CopiarIconos(TGuardarIconos::goDesktop);
        QCOMPARE(contenido(destino + u"/archivos"_s), sucio);
    }
}

void PruebaGuardarIconos::escritorioEnElHome() {
    // user-dirs.dirs may make the home folder the desktop: never swapped.
    Mundo m;
    escribirArchivo(m.home.filePath(u".config/user-dirs.dirs"_s), "XDG_DESKTOP_DIR=\"$HOME/\"\n");
    m.nuevo().CopiarIconos(TGuardarIconos::goDesktop);
    QVERIFY(!QFile::exists(m.copia() + u"/CUDesktop"_s));
    m.nuevo().RestaurarIconos(TGuardarIconos::goDesktop);
    QVERIFY(QFile::exists(m.escritorio() + u"/Navegador.desktop"_s));
}

QTEST_GUILESS_MAIN(PruebaGuardarIconos)
#include "prueba_guardar_iconos.moc"
