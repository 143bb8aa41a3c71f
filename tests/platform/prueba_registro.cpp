// The file-backed registry store: exact round trips, case-insensitive keys,
// two programs sharing the files, atomic writes, damaged files, the
// administrator check.
#include "comun/CarpetaPrueba.h"
#include "platform/ArchivoReg.h"
#include "platform/RegistroArchivo.h"
#include "comun/ArchivosPrueba.h"
#include "platform/Archivos.h"
#include "platform/Registro.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

using namespace qv;
using namespace qv::prueba;

namespace {

// Exercises RegistroArchivo, a registry store kept in REGEDIT4 text files, one per root, inside
// folders from a CarpetaPrueba made fresh for each test. Most tests write through one
// RegistroArchivo and read back through a second one opened on the same folders, so values must
// come from disk and not from memory. Two live instances on the same folders show that each sees
// what the other saved, even while one is batching under a LoteRegistro. LimiteArchivos lowers the
// process's file-size limit for a scope so that a save fails. leerArchivoReg is also tested on its
// own for the line it reports in an ErrorReg.
const QString kClave = QStringLiteral("\\Software\\Tesela\\QVCyber\\1.0\\Cliente\\");
constexpr auto kUsuario = RaizRegistro::UsuarioActual;

// Builds a 256-character string holding each code point from U+0000 to U+00FF, NUL and control
// characters included, so a round trip must survive whatever the file format has to escape.
QString todosLosBytes() {
    QString s;
    for (int i = 0; i < 256; ++i)
        s += QChar(char16_t(i));
    return s;
}

// Limits the size of files the process may write, as a full disk would.
class LimiteArchivos {
public:
    // Saves the old limit and ignores SIGXFSZ before lowering the soft limit. Under the signal's
    // default action, a write past the limit would kill the test process instead of just failing.
    // Only rlim_cur changes, so the hard limit stays and the destructor can raise the limit back.
    explicit LimiteArchivos(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &antes_);
        anterior_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit nuevo = antes_;
        nuevo.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &nuevo);
    }
    // Restores the limit before the handler, so no oversized write can raise SIGXFSZ under its
    // default action in between.
    ~LimiteArchivos() {
        setrlimit(RLIMIT_FSIZE, &antes_);
        std::signal(SIGXFSZ, anterior_);
    }

private:
    // The limit and handler in force before the constructor ran, put back by the destructor.
    rlimit antes_{};
    void (*anterior_)(int) = nullptr;
};

}  // namespace

// Each private slot is one Qt Test case; a slot ending in _data supplies rows to the slot of the
// same name without that suffix.
class PruebaRegistro : public QObject {
    Q_OBJECT

private slots:
    void idaYVueltaTexto_data();
    void idaYVueltaTexto();
    void idaYVueltaEnteroYBinario();
    void clavesSinMayusculas();
    void borrarClaveConSubclaves();
    void dosProgramasCompartenElAlmacen();
    void loteGuardaUnaVezSinDeshacerAlOtro();
    void escrituraFallidaConservaElArchivo();
    void archivoDanadoSeAvisaYNoSePierde();
    void archivoDeRegedit();
    void archivosIlegibles_data();
    void archivosIlegibles();
    void administradorSinPermiso();
};

// Rows cover what a REGEDIT4 writer must escape or encode: an empty string, backslashes and
// quotes, non-ASCII letters, every value below 256, control characters with a newline, and text
// shaped like a key header and a default-value line, which must stay inside the quoted value.
void PruebaRegistro::idaYVueltaTexto_data() {
    QTest::addColumn<QString>("dato");
    QTest::newRow("vacío") << QString();
    QTest::newRow("comillas y barras") << QStringLiteral("C:\\Archivos de programa\\\"QV\"\\");
    QTest::newRow("acentos") << QStringLiteral("Configuración Ñandú €");
    QTest::newRow("bytes 0..255") << todosLosBytes();
    QTest::newRow("control y más allá de Latin-1") << QStringLiteral("\x01línea\nnueva €\t\x7f");
    QTest::newRow("corchetes y arroba") << QStringLiteral("[HKEY_LOCAL_MACHINE\\x]\n@=\"y\"");
}

// The writer lives in an inner scope and is gone before the reader opens the folder, so the
// comparisons read the saved file.
void PruebaRegistro::idaYVueltaTexto() {
    QFETCH(QString, dato);
    prueba::CarpetaPrueba carpeta;
    {
        RegistroArchivo escritor(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
        QVERIFY(escritor.escribirTexto(kUsuario, kClave, QStringLiteral("Password"), dato));
        QVERIFY(escritor.escribirTexto(kUsuario, kClave, QString(), dato));  // the default value "@"
    }
    RegistroArchivo lector(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QCOMPARE(lector.leerTexto(kUsuario, kClave, QStringLiteral("Password")), std::optional<QString>(dato));
    QCOMPARE(lector.leerTexto(kUsuario, kClave, QString()), std::optional<QString>(dato));
    // A text value asked for as an integer gives nullopt: reads are typed and never convert.
    QCOMPARE(lector.leerEntero(kUsuario, kClave, QStringLiteral("Password")), std::nullopt);
    // The saved file begins with the REGEDIT4 header and a bare LF, even though regedit's own
    // exports use CRLF.
    QVERIFY(leerArchivo(lector.archivo(kUsuario)).startsWith("REGEDIT4\n"));
}

void PruebaRegistro::idaYVueltaEnteroYBinario() {
    prueba::CarpetaPrueba carpeta;
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    {
        RegistroArchivo escritor(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
        QVERIFY(escritor.escribirEntero(kUsuario, kClave, QStringLiteral("Cero"), 0));
        // 0xFFFFFFFFu is the largest quint32; together with 0 it brackets the whole range
        // leerEntero can return.
        QVERIFY(escritor.escribirEntero(kUsuario, kClave, QStringLiteral("Maximo"), 0xFFFFFFFFu));
        QVERIFY(escritor.escribirBinario(kUsuario, kClave, QStringLiteral("Datos"), bytes));
        // An empty binary value must read back as present but empty, which is distinct from
        // nullopt for a missing name.
        QVERIFY(escritor.escribirBinario(kUsuario, kClave, QStringLiteral("Nada"), QByteArray()));
    }
    RegistroArchivo lector(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QCOMPARE(lector.leerEntero(kUsuario, kClave, QStringLiteral("Cero")), std::optional<quint32>(0));
    QCOMPARE(lector.leerEntero(kUsuario, kClave, QStringLiteral("Maximo")), std::optional<quint32>(0xFFFFFFFFu));
    QCOMPARE(lector.leerBinario(kUsuario, kClave, QStringLiteral("Datos")), std::optional<QByteArray>(bytes));
    QCOMPARE(lector.leerBinario(kUsuario, kClave, QStringLiteral("Nada")), std::optional<QByteArray>(QByteArray()));
    // An integer read as text and a name never written both give nullopt.
    QCOMPARE(lector.leerTexto(kUsuario, kClave, QStringLiteral("Maximo")), std::nullopt);
    QCOMPARE(lector.leerBinario(kUsuario, kClave, QStringLiteral("Falta")), std::nullopt);
}

void PruebaRegistro::clavesSinMayusculas() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QVERIFY(r.escribirEntero(kUsuario, QStringLiteral("\\Software\\Tesela\\"), QStringLiteral("Inicios"), 1));
    // Same key and value in different case, without the leading or trailing backslash, so this
    // overwrites the value with 2 instead of adding a second one.
    QVERIFY(r.escribirEntero(kUsuario, QStringLiteral("software\\TESELA"), QStringLiteral("INICIOS"), 2));
    // A doubled backslash and a trailing separator still find the key, so empty segments are
    // ignored; a shortened last segment (Tesel) does not match.
    QVERIFY(r.existeClave(kUsuario, QStringLiteral("SOFTWARE\\\\tesela\\")));
    QVERIFY(!r.existeClave(kUsuario, QStringLiteral("Software\\Tesel")));
    QCOMPARE(r.leerEntero(kUsuario, QStringLiteral("\\SOFTWARE\\TESELA"), QStringLiteral("inicios")),
             std::optional<quint32>(2));
    // Names keep the spelling they were first written with.
    QCOMPARE(r.valores(kUsuario, QStringLiteral("software\\tesela")), QStringList{QStringLiteral("Inicios")});
    // Subkey names also keep their first spelling; an empty path lists the children of the root.
    QCOMPARE(r.subclaves(kUsuario, QStringLiteral("SOFTWARE")), QStringList{QStringLiteral("Tesela")});
    QCOMPARE(r.subclaves(kUsuario, QString()), QStringList{QStringLiteral("Software")});
}

void PruebaRegistro::borrarClaveConSubclaves() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QVERIFY(r.escribirTexto(kUsuario, QStringLiteral("A\\B\\C"), QStringLiteral("v"), QStringLiteral("1")));
    // "A B" begins with the same letter as "A\B", so a deletion that matched by text prefix would
    // take it too.
    QVERIFY(r.crearClave(kUsuario, QStringLiteral("A B")));
    QVERIFY(r.borrarClave(kUsuario, QStringLiteral("a\\b")));
    QVERIFY(!r.existeClave(kUsuario, QStringLiteral("A\\B\\C")));
    QVERIFY(r.existeClave(kUsuario, QStringLiteral("A")));
    QVERIFY(r.existeClave(kUsuario, QStringLiteral("A B")));  // a sibling that shares the prefix stays
    // Deleting an absent key or an absent value returns false rather than succeeding quietly.
    QVERIFY(!r.borrarClave(kUsuario, QStringLiteral("A\\B")));
    QVERIFY(!r.borrarValor(kUsuario, QStringLiteral("A"), QStringLiteral("falta")));
}

// Two instances on the same folders act as two programs: each read must see what the other last
// saved, not a copy loaded before the other's write.
void PruebaRegistro::dosProgramasCompartenElAlmacen() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo cliente(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    RegistroArchivo explorador(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QVERIFY(cliente.escribirTexto(kUsuario, kClave, QStringLiteral("CarpetasCompartidas"), QStringLiteral("/srv/a")));
    QCOMPARE(explorador.leerTexto(kUsuario, kClave, QStringLiteral("CarpetasCompartidas")),
             std::optional<QString>(QStringLiteral("/srv/a")));
    QVERIFY(explorador.escribirEntero(kUsuario, kClave, QStringLiteral("Vistas"), 7));
    QVERIFY(cliente.escribirTexto(kUsuario, kClave, QStringLiteral("CarpetasCompartidas"), QStringLiteral("/srv/b")));
    // The client's later write kept the explorer's value.
    QCOMPARE(explorador.leerEntero(kUsuario, kClave, QStringLiteral("Vistas")), std::optional<quint32>(7));
    QCOMPARE(explorador.leerTexto(kUsuario, kClave, QStringLiteral("CarpetasCompartidas")),
             std::optional<QString>(QStringLiteral("/srv/b")));
    // Deletions reach the other instance the same way writes do.
    QVERIFY(explorador.borrarValor(kUsuario, kClave, QStringLiteral("Vistas")));
    QCOMPARE(cliente.leerEntero(kUsuario, kClave, QStringLiteral("Vistas")), std::nullopt);
}

void PruebaRegistro::loteGuardaUnaVezSinDeshacerAlOtro() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo cliente(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    RegistroArchivo otro(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    {
        // While the LoteRegistro is alive, cliente's writes stay in memory: its own reads see
        // them, but the file is not created yet.
        LoteRegistro lote(cliente);
        for (quint32 i = 0; i < 50; ++i)
            QVERIFY(cliente.escribirEntero(kUsuario, QStringLiteral("Politicas"), QString::number(i), i));
        QCOMPARE(cliente.leerEntero(kUsuario, QStringLiteral("Politicas"), QStringLiteral("49")),
                 std::optional<quint32>(49));
        QVERIFY(!QFile::exists(cliente.archivo(kUsuario)));  // nothing saved yet
        // otro saves to the same file in the middle of the batch; terminar must merge with that
        // file rather than overwrite it with cliente's older view, as the read of Otro afterwards
        // checks.
        QVERIFY(otro.escribirTexto(kUsuario, kClave, QStringLiteral("Otro"), QStringLiteral("x")));
        // The batch is saved here in one write, and the test requires that save to succeed.
        QVERIFY(lote.terminar());
    }
    RegistroArchivo lector(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QCOMPARE(lector.valores(kUsuario, QStringLiteral("Politicas")).size(), 50);
    QCOMPARE(lector.leerTexto(kUsuario, kClave, QStringLiteral("Otro")), std::optional<QString>(QStringLiteral("x")));
}

void PruebaRegistro::escrituraFallidaConservaElArchivo() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QVERIFY(r.escribirTexto(kUsuario, kClave, QStringLiteral("Valor"), QStringLiteral("antes")));
    const QByteArray antes = leerArchivo(r.archivo(kUsuario));
    {
        // The limit allows only 100 bytes beyond the current file and the new value is 4000
        // characters, so the save must fail while the old file is still intact.
        LimiteArchivos limite(rlim_t(antes.size() + 100));
        QVERIFY(!r.escribirTexto(kUsuario, kClave, QStringLiteral("Grande"), QString(4000, u'x')));
    }
    // The file is unchanged byte for byte, and the failed value is not visible afterwards even
    // through the same instance.
    QCOMPARE(leerArchivo(r.archivo(kUsuario)), antes);
    QCOMPARE(r.leerTexto(kUsuario, kClave, QStringLiteral("Grande")), std::nullopt);
    QCOMPARE(QDir(carpeta.carpetaRegistro()).entryList(QDir::Files),
             QStringList{RegistroArchivo::nombreArchivo(kUsuario)});  // no temporary file left behind
}

void PruebaRegistro::archivoDanadoSeAvisaYNoSePierde() {
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    QStringList avisos;
    r.fijarAvisoError([&avisos](const QString& m) { avisos << m; });
    const QByteArray danado = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software]\n\"Valor\"=dword:xyz\n";
    escribirArchivo(r.archivo(kUsuario), danado);

    // A damaged file reads as empty: the key declared before the bad line is not kept either.
    QCOMPARE(r.leerEntero(kUsuario, QStringLiteral("Software"), QStringLiteral("Valor")), std::nullopt);
    QVERIFY(!r.existeClave(kUsuario, QStringLiteral("Software")));
    QCOMPARE(avisos.size(), 1);  // once, not at every read
    QVERIFY2(avisos[0].contains(QStringLiteral("línea 4")), qPrintable(avisos[0]));

    // The first write after the damage moves the bad file aside under a .danado suffix unchanged,
    // reports that through the callback, and saves a new file that holds the new value.
    QVERIFY(r.escribirEntero(kUsuario, QStringLiteral("Software"), QStringLiteral("Nuevo"), 1));
    QCOMPARE(leerArchivo(r.archivo(kUsuario) + QLatin1String(".danado")), danado);
    QCOMPARE(avisos.size(), 2);
    QVERIFY(avisos[1].contains(QLatin1String(".danado")));
    QCOMPARE(r.leerEntero(kUsuario, QStringLiteral("Software"), QStringLiteral("Nuevo")), std::optional<quint32>(1));

    // A second damaged file does not replace the first one set aside.
    escribirArchivo(r.archivo(kUsuario), "basura");
    // When .danado is taken, the next copy gets a numeric suffix (.danado.1 here), so no copy set
    // aside is ever overwritten.
    QVERIFY(r.crearClave(kUsuario, QStringLiteral("X")));
    QCOMPARE(leerArchivo(r.archivo(kUsuario) + QLatin1String(".danado")), danado);
    QCOMPARE(leerArchivo(r.archivo(kUsuario) + QLatin1String(".danado.1")), QByteArray("basura"));
}

void PruebaRegistro::archivoDeRegedit() {
    // As regedit exports it: CRLF, Windows-1252, wrapped hex lists, comments.
    prueba::CarpetaPrueba carpeta;
    RegistroArchivo r(carpeta.carpetaRegistro(), carpeta.carpetaRegistro());
    // This goes into MaquinaLocal's file: one Windows-1252 byte for the accented letter, a hex
    // list split by a trailing backslash, an expandable-string entry, and upper-case dword digits.
    escribirArchivo(r.archivo(RaizRegistro::MaquinaLocal),
                    "REGEDIT4\r\n\r\n; exportado\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tesela]\r\n"
                    "@=\"Configuraci\xf3n\"\r\n\"Lista\"=hex:01,02,\\\r\n  03,04\r\n"
                    "\"Ruta\"=hex(2):25,00\r\n\"N\"=dword:0000002A\r\n");
    const auto m = RaizRegistro::MaquinaLocal;
    // Paths and names match the file's spelling without regard to case: SOFTWARE against Software,
    // n against N.
    QCOMPARE(r.leerTexto(m, QStringLiteral("Software\\Tesela"), QString()),
             std::optional<QString>(QStringLiteral("Configuración")));
    QCOMPARE(r.leerBinario(m, QStringLiteral("Software\\Tesela"), QStringLiteral("Lista")),
             std::optional<QByteArray>(QByteArray("\x01\x02\x03\x04", 4)));
    // dword:0000002A is hex, so it reads as 42.
    QCOMPARE(r.leerEntero(m, QStringLiteral("Software\\Tesela"), QStringLiteral("n")), std::optional<quint32>(42));
    // A value type this program does not use survives its writes unchanged.
    QVERIFY(r.escribirEntero(m, QStringLiteral("Software\\Tesela"), QStringLiteral("M"), 1));
    // After the rewrite the unused entry is saved with an LF ending instead of CRLF: line ends are
    // normalised, but the value text is kept as read.
    QVERIFY(leerArchivo(r.archivo(m)).contains("\"Ruta\"=hex(2):25,00\n"));
}

void PruebaRegistro::archivosIlegibles_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("linea");
    QTest::newRow("sin cabecera") << QByteArray("[HKEY_CURRENT_USER\\A]\n") << 1;
    QTest::newRow("valor fuera de clave") << QByteArray("REGEDIT4\n\"a\"=\"b\"\n") << 2;
    QTest::newRow("otra raíz") << QByteArray("REGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n") << 2;
    QTest::newRow("borrado de clave") << QByteArray("REGEDIT4\n[-HKEY_CURRENT_USER\\A]\n") << 2;
    QTest::newRow("texto sin cerrar") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=\"b\n") << 3;
    QTest::newRow("dword largo") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=dword:123456789\n") << 3;
    QTest::newRow("hex malo") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER]\n\"a\"=hex:1g,00\n") << 3;
    QTest::newRow("línea suelta") << QByteArray("REGEDIT4\n[HKEY_CURRENT_USER]\nbasura\n") << 3;
}

void PruebaRegistro::archivosIlegibles() {
    QFETCH(QByteArray, texto);
    QFETCH(int, linea);
    ErrorReg error;
    // HKEY_CURRENT_USER is passed as the only root allowed, which is why the HKEY_LOCAL_MACHINE
    // header in one row counts as an error.
    QVERIFY(!leerArchivoReg(texto, QStringLiteral("HKEY_CURRENT_USER"), &error));
    QCOMPARE(error.linea, linea);
}

void PruebaRegistro::administradorSinPermiso() {
    // Root ignores mode bits, so removing write permission below could not make the write fail.
    if (geteuid() == 0)
        QSKIP("root may write any folder: the check cannot fail here");
    prueba::CarpetaPrueba carpeta;
    const QString maquina = carpeta.archivo(QStringLiteral("maquina"));
    QVERIFY(QDir().mkpath(maquina));
    // The local-machine file lives in its own folder, so taking write permission from that folder
    // blocks only that root while the user's folder stays writable.
    RegistroArchivo r(carpeta.carpetaRegistro(), maquina);
    // The first create succeeds, which shows the folder was writable, so the later false comes
    // from the permission change alone.
    QVERIFY(r.crearClave(RaizRegistro::MaquinaLocal, QStringLiteral("Software\\Microsoft\\Windows\\PruebaEscritura")));
    // Read and search only: the folder's files can be read, but nothing can be created or renamed
    // in it.
    QFile::setPermissions(maquina, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool puede =
        r.crearClave(RaizRegistro::MaquinaLocal, QStringLiteral("Software\\Microsoft\\Windows\\PruebaEscritura"));
    // Permissions come back before the QVERIFY, so they are restored even if the assertion fails
    // and returns early.
    QFile::setPermissions(maquina, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!puede);
    QVERIFY(r.crearClave(kUsuario, QStringLiteral("Software")));  // the user's root is elsewhere
}

// Runs the tests under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(PruebaRegistro)
#include "prueba_registro.moc"
