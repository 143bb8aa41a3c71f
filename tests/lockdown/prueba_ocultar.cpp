// Hiding the disks' entries through ".hidden" lists, on a scratch tree that
// stands for the disks: what is hidden, what is spared, and that unhiding
// takes back exactly what the client added.
#include "comun/Falsos.h"
#include "lockdown/URestriccionOcultar.h"
#include "lockdown/Unidades.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace qv;

namespace {

void crear(const QString& ruta, const QByteArray& contenido = {}) {
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
}

QStringList lista(const QString& carpeta) {
    const QByteArray b = leer(QDir(carpeta).filePath(u".hidden"_s));
    if (b == "<ninguno>")
        return {u"<ninguno>"_s};
    QStringList l = QString::fromUtf8(b).split(u'\n', Qt::SkipEmptyParts);
    l.sort();
    return l;
}

constexpr quint32 bit(char letra) { return quint32(1) << (letra - 'A' + 1); }

// Two disks: C (the system's) and D, with allowed folders and a download
// folder, a list written by hand, a link to a folder elsewhere and another
// file system mounted inside C.
struct Arbol {
    Arbol() {
        for (const char* f : {"C/home/cafe/Descargas/a.zip", "C/home/cafe/Documentos/x.txt", "C/home/otro/y",
                              "C/srv/juegos/j", "C/srv/privado/p", "C/etc/conf", "C/vmlinuz", "C/.oculto/z",
                              "C/mnt/red/r", "C/mnt/local/l", "D/datos/uno/dos/tres", "D/musica/m.mp3"})
            crear(dir.filePath(QString::fromLatin1(f)));
        crear(c(u"srv/.hidden"_s), "privado\nnotas\n");  // by hand; "notas" does not exist
        QFile::link(c(u"etc"_s), c(u"srv/enlace"_s));
    }
    QString c(const QString& r = {}) const { return QDir::cleanPath(dir.filePath(u"C/"_s + r)); }
    QString d(const QString& r = {}) const { return QDir::cleanPath(dir.filePath(u"D/"_s + r)); }
    QTemporaryDir dir;
    TUnidades unidades{{{u'C', c()}, {u'D', d()}, {u'A', c()}}, {c(), d(), c(u"mnt/red"_s)}};
    int bombeos = 0;
    TRestriccionOcultar motor{unidades, dir.filePath(u"Ocultos.lst"_s), [this] { ++bombeos; }};
    prueba::EsperaFalsa espera;
    const QStringList permitidas{c(u"srv/juegos"_s)};
    const QString descargas = c(u"home/cafe/Descargas"_s);
};

}  // namespace

class PruebaOcultar : public QObject {
    Q_OBJECT

private slots:
    void ocultarYDesocultar();
    void soloLasLetrasConDisco();
    void carpetaPermitidaEsLaRaiz();
    void desocultarTrasUnFallo();
    void casaDelUsuario();
};

void PruebaOcultar::ocultarYDesocultar() {
    Arbol a;
    const QByteArray aMano = leer(a.c(u"srv/.hidden"_s));
    a.motor.OcultarUnidades(true, bit('C') | bit('D'), a.espera, a.permitidas, a.descargas);
    QCOMPARE(a.espera.textos, QStringList({u" \"C\""_s, u" \"D\""_s}));

    // The root: everything but the folder on the way to the download folder
    // and the allowed folder, and what a dot hides already.
    QCOMPARE(lista(a.c()), QStringList({u"etc"_s, u"mnt"_s, u"vmlinuz"_s}));
    // The mount inside C is neither hidden nor entered.
    QCOMPARE(lista(a.c(u"mnt"_s)), QStringList({u"local"_s}));
    QCOMPARE(lista(a.c(u"mnt/red"_s)), QStringList({u"<ninguno>"_s}));
    // Second level: "home" is entered though spared; the download folder's
    // own parent stays visible, its sibling does not.
    QCOMPARE(lista(a.c(u"home"_s)), QStringList({u"otro"_s}));
    QCOMPARE(lista(a.c(u"home/cafe"_s)), QStringList({u"<ninguno>"_s}));  // third level
    QCOMPARE(lista(a.c(u"etc"_s)), QStringList({u"conf"_s}));
    // The hand-written list keeps its lines; the allowed folder is spared;
    // the link is hidden but not followed.
    QCOMPARE(lista(a.c(u"srv"_s)), QStringList({u"enlace"_s, u"notas"_s, u"privado"_s}));
    QCOMPARE(lista(a.c(u".oculto"_s)), QStringList({u"<ninguno>"_s}));
    QCOMPARE(lista(a.d()), QStringList({u"datos"_s, u"musica"_s}));
    QCOMPARE(lista(a.d(u"datos"_s)), QStringList({u"uno"_s}));
    QCOMPARE(lista(a.d(u"datos/uno"_s)), QStringList({u"<ninguno>"_s}));
    QVERIFY(a.bombeos > 0);

    // Hiding again (a start after a crash) adds nothing twice.
    a.motor.OcultarUnidades(true, bit('C') | bit('D'), a.espera, a.permitidas, a.descargas);
    QCOMPARE(lista(a.c(u"srv"_s)), QStringList({u"enlace"_s, u"notas"_s, u"privado"_s}));
    QCOMPARE(lista(a.c()), QStringList({u"etc"_s, u"mnt"_s, u"vmlinuz"_s}));

    // The owner adds a line meanwhile; it stays, as does the hand-written list.
    QFile f(a.c(u"srv/.hidden"_s));
    QVERIFY(f.open(QIODevice::Append));
    f.write("propio\n");
    f.close();
    // Unhiding takes back the record whatever the mask.
    a.motor.OcultarUnidades(false, 0, a.espera, a.permitidas, a.descargas);
    QCOMPARE(leer(a.c(u"srv/.hidden"_s)), aMano + "propio\n");
    for (const QString& carpeta :
         {a.c(), a.c(u"home"_s), a.c(u"etc"_s), a.c(u"mnt"_s), a.d(), a.d(u"datos"_s), a.d(u"musica"_s)})
        QCOMPARE(lista(carpeta), QStringList({u"<ninguno>"_s}));
    QVERIFY(!QFile::exists(a.dir.filePath(u"Ocultos.lst"_s)));
}

void PruebaOcultar::soloLasLetrasConDisco() {
    Arbol a;
    // A and B are floppies whatever they map to; E has no fixed disk.
    a.motor.OcultarUnidades(true, bit('A') | bit('B') | bit('E'), a.espera, {}, {});
    QCOMPARE(a.espera.textos, QStringList({u" \"A\""_s, u" \"B\""_s, u" \"E\""_s}));
    QCOMPARE(lista(a.c()), QStringList({u"<ninguno>"_s}));
    QVERIFY(!QFile::exists(a.dir.filePath(u"Ocultos.lst"_s)));
}

void PruebaOcultar::carpetaPermitidaEsLaRaiz() {
    Arbol a;
    a.motor.OcultarUnidades(true, bit('D'), a.espera, {a.d() + u'/'}, {});
    QCOMPARE(lista(a.d()), QStringList({u"<ninguno>"_s}));
}

void PruebaOcultar::desocultarTrasUnFallo() {
    // A list that cannot be written back keeps its names in the record, so
    // the next unlock takes them back.
    Arbol a;
    a.motor.OcultarUnidades(true, bit('D'), a.espera, {}, {});
    QFile::setPermissions(a.d(u"datos"_s), QFile::ReadOwner | QFile::ExeOwner);
    a.motor.Desocultar();
    QFile::setPermissions(a.d(u"datos"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (lista(a.d(u"datos"_s)) != QStringList({u"uno"_s}))
        QSKIP("the folder stayed writable (running as root)");
    QCOMPARE(lista(a.d()), QStringList({u"<ninguno>"_s}));
    a.motor.Desocultar();
    QCOMPARE(lista(a.d(u"datos"_s)), QStringList({u"<ninguno>"_s}));
    QVERIFY(!QFile::exists(a.dir.filePath(u"Ocultos.lst"_s)));
}

void PruebaOcultar::casaDelUsuario() {
    // The session user's home on C: its entries and those of its folders
    // are hidden like a root's, sparing the download folder, what a dot
    // hides already and the desktop's icons; a home on a disk out of the
    // mask stays as it is.
    Arbol a;
    for (const char* f : {"C/home/cafe/Escritorio/juego.desktop", "C/home/cafe/Documentos/cartas/c.txt",
                          "C/home/cafe/QVTerminales/Config.ini", "C/home/cafe/.Xauthority", "C/home/cafe/.config/x",
                          "C/home/cafe/notas.txt"})
        crear(a.dir.filePath(QString::fromLatin1(f)));
    a.motor.FijarCasa(a.c(u"home/cafe"_s), a.c(u"home/cafe/Escritorio"_s));
    a.motor.OcultarUnidades(true, bit('D'), a.espera, a.permitidas, a.descargas);
    QCOMPARE(lista(a.c(u"home/cafe"_s)), QStringList({u"<ninguno>"_s}));

    a.motor.OcultarUnidades(true, bit('C'), a.espera, a.permitidas, a.descargas);
    QCOMPARE(lista(a.c(u"home/cafe"_s)),
             QStringList({u"Documentos"_s, u"Escritorio"_s, u"QVTerminales"_s, u"notas.txt"_s}));
    QCOMPARE(lista(a.c(u"home/cafe/Documentos"_s)), QStringList({u"cartas"_s, u"x.txt"_s}));
    QCOMPARE(lista(a.c(u"home/cafe/QVTerminales"_s)), QStringList({u"Config.ini"_s}));
    for (const QString& intacta : {a.c(u"home/cafe/Escritorio"_s), a.c(u"home/cafe/Descargas"_s),
                                   a.c(u"home/cafe/.config"_s), a.c(u"home/cafe/Documentos/cartas"_s)})
        QCOMPARE(lista(intacta), QStringList({u"<ninguno>"_s}));

    // A crash: the next run's engine takes back everything from the record.
    TRestriccionOcultar otro(a.unidades, a.dir.filePath(u"Ocultos.lst"_s));
    otro.OcultarUnidades(false, 0, a.espera, {}, {});
    for (const QString& carpeta :
         {a.c(u"home/cafe"_s), a.c(u"home/cafe/Documentos"_s), a.c(u"home/cafe/QVTerminales"_s), a.c(u"home"_s), a.c()})
        QCOMPARE(lista(carpeta), QStringList({u"<ninguno>"_s}));
    QVERIFY(!QFile::exists(a.dir.filePath(u"Ocultos.lst"_s)));
}

QTEST_GUILESS_MAIN(PruebaOcultar)
#include "prueba_ocultar.moc"
