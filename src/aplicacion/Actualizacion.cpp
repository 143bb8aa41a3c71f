/*
 * Applies an update at start-up and puts the previous program back if the new one never confirms.
 * Preparar() records the received file in a RunOnce registry value. On the next start,
 * AlArrancar() takes that value, and aplicar() checks the file with programaValido() and the
 * optional comprobar_ test, keeps the running program at RutaAnterior(), and renames a copy of the
 * new one over it. A marker file at RutaSinConfirmar() reads 0 after applying and 1 after the
 * first start. A start that finds 1 restores the previous program, unless Confirmar() first
 * removed the marker and the kept copy.
 */
#include "aplicacion/Actualizacion.h"

#include "base/Excepciones.h"
#include "platform/Registro.h"

#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

constexpr RaizRegistro kUsuario = RaizRegistro::UsuarioActual;
// Loading Qt and its plugins on a busy machine; a program that takes longer
// is as good as hung.
constexpr int kEsperaComprobacionMs = 20000;

// The ELF identification and machine of a program file: class, byte order,
// OS ABI and e_machine. Empty when the file is no ELF program.
QByteArray firmaElf(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray cabecera = f.read(20);
    if (cabecera.size() < 20 || !cabecera.startsWith("\x7f"
                                                     "ELF"))
        return {};
    // e_type 2 (executable) or 3 (position-independent executable or library).
    const bool menor = cabecera[5] == 1;
    // Byte 5 is 1 for little-endian and sets the order of the two-byte e_type: bytes 03 00 in a
    // little-endian file give type 3.
    const int tipo =
        menor ? (uchar(cabecera[16]) | uchar(cabecera[17]) << 8) : (uchar(cabecera[17]) | uchar(cabecera[16]) << 8);
    if (tipo != 2 && tipo != 3)
        return {};
    // Joins identification bytes 4 to 6 with e_machine at bytes 18 and 19, so two programs match
    // only when those five bytes are equal.
    return cabecera.mid(4, 3) + cabecera.mid(18, 2);
}

// Files and folders alike: the folder's entry for a rename must be on disk too.
bool sincronizar(const QString& ruta) {
    // O_RDONLY is enough for fsync and also opens a folder; the result is false when the path
    // cannot be opened or flushed.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool hecho = ::fsync(fd) == 0;
    ::close(fd);
    return hecho;
}

}  // namespace

// Runs the candidate with --comprobar and the offscreen Qt platform, so no display is needed. It
// passes only if it exits normally with code 0 within the wait and its output starts with the
// expected prefix. On a timeout the process is killed, and motivo tells a program that failed to
// start from one that hung.
bool TActualizacion::ComprobarArranque(const QString& programa, QString& motivo) {
    QProcess p;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(entorno);
    p.setProgram(programa);
    p.setArguments({u"--comprobar"_s});
    p.start();
    if (!p.waitForFinished(kEsperaComprobacionMs)) {
        p.kill();
        p.waitForFinished(1000);
        motivo = p.error() == QProcess::FailedToStart ? u"no arranca"_s : u"no responde al comprobarlo"_s;
        return false;
    }
    const QByteArray respuesta = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !respuesta.startsWith("qvterminales ")) {
        motivo = u"no arranca como este programa"_s;
        return false;
    }
    return true;
}

QString TActualizacion::ClaveRunOnce() { return u"\\Software\\Microsoft\\Windows\\Currentversion\\RunOnce\\"_s; }
QString TActualizacion::ValorRunOnce() { return u"_ActQuelvoCyber"_s; }

TActualizacion::TActualizacion(Registro& registro, QString rutaPrograma, QString carpetaActualizaciones)
    : registro_(registro), programa_(std::move(rutaPrograma)), carpeta_(std::move(carpetaActualizaciones)) {}

// Only records the received file's absolute path in the current user's RunOnce value; nothing is
// copied until AlArrancar() runs on a later start.
bool TActualizacion::Preparar(const QString& archivoRecibido) {
    return registro_.escribirTexto(kUsuario, ClaveRunOnce(), ValorRunOnce(),
                                   QFileInfo(archivoRecibido).absoluteFilePath());
}

// Accepts only a regular file that is not a symlink and lies directly in the updates folder,
// compared by that folder's resolved path; when that folder does not exist, every file is
// rejected. The file must also carry an ELF signature equal to the running program's.
bool TActualizacion::programaValido(const QString& ruta, QString& motivo) const {
    const QFileInfo info(ruta);
    const QString carpeta = QFileInfo(carpeta_).canonicalFilePath();
    if (info.isSymLink() || !info.isFile() || carpeta.isEmpty() || info.canonicalPath() != carpeta) {
        motivo = u"no es un archivo de la carpeta de actualizaciones"_s;
        return false;
    }
    const QByteArray firma = firmaElf(ruta);
    if (firma.isEmpty()) {
        motivo = u"no es un programa"_s;
        return false;
    }
    if (firma != firmaElf(programa_)) {
        motivo = u"es un programa para otra máquina"_s;
        return false;
    }
    return true;
}

TActualizacion::TResultado TActualizacion::AlArrancar() {
    mensaje_.clear();
    QFile sinConfirmar(RutaSinConfirmar());
    if (sinConfirmar.exists()) {
        sinConfirmar.open(QIODevice::ReadOnly);
        // Only the exact text 0 means the first start; an unreadable or empty marker counts as
        // already started and leads to the revert below.
        const bool yaArrancado = sinConfirmar.readAll().trimmed() != "0";
        sinConfirmar.close();
        if (!yaArrancado) {
            // The new program's first start: the next one without a
            // confirmation in between goes back.
            if (sinConfirmar.open(QIODevice::WriteOnly | QIODevice::Truncate))
                sinConfirmar.write("1\n");
            return TResultado::Nada;
        }
        // Reverts by renaming the kept copy over the program. The marker is removed whether or not
        // this works, so the revert is tried only once.
        if (QFileInfo(RutaAnterior()).isFile() &&
            std::rename(QFile::encodeName(RutaAnterior()).constData(), QFile::encodeName(programa_).constData()) == 0) {
            QFile::remove(RutaSinConfirmar());
            mensaje_ = u"El programa actualizado no terminó de arrancar: se vuelve al programa anterior."_s;
            return TResultado::Revertida;
        }
        QFile::remove(RutaSinConfirmar());
        mensaje_ = u"El programa actualizado no terminó de arrancar y no queda el programa anterior."_s;
        return TResultado::Nada;
    }
    // With no marker present, a path waiting in the RunOnce value is the only thing that leads to
    // aplicar().
    const std::optional<QString> staged = registro_.leerTexto(kUsuario, ClaveRunOnce(), ValorRunOnce());
    if (!staged)
        return TResultado::Nada;
    // Taken before it is tried, as Windows does with RunOnce.
    registro_.borrarValor(kUsuario, ClaveRunOnce(), ValorRunOnce());
    return aplicar(*staged);
}

TActualizacion::TResultado TActualizacion::aplicar(const QString& staged) {
    QString motivo;
    if (!programaValido(staged, motivo)) {
        mensaje_ = formato(u"Actualización rechazada: \"%s\" %s; se mantiene el programa actual."_s, {staged, motivo});
        return TResultado::Rechazada;
    }
    // Leftover .nuevo and previous copies from an interrupted attempt are removed first, so the
    // link and copies below start from nothing.
    const QString nuevo = programa_ + u".nuevo"_s;
    QFile::remove(nuevo);
    const QString anterior = RutaAnterior();
    QFile::remove(anterior);
    // Kept under a second name (a link where the file system allows it), so
    // the client's own name is never missing.
    const bool guardado =
        ::link(QFile::encodeName(programa_).constData(), QFile::encodeName(anterior).constData()) == 0 ||
        QFile::copy(programa_, anterior);
    // The staged file is copied to programa_ plus .nuevo beside the program, given rwxr-xr-x
    // permissions and flushed to disk, before it can be renamed into place.
    bool hecho = guardado && QFile::copy(staged, nuevo) &&
                 QFile::setPermissions(nuevo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther) &&
                 sincronizar(nuevo);
    // Tried under its final folder, so that it finds its libraries as it will.
    if (hecho && comprobar_ && !comprobar_(nuevo, motivo)) {
        // A failed test leaves nothing behind: both the candidate and the kept copy are removed.
        QFile::remove(nuevo);
        QFile::remove(anterior);
        mensaje_ = formato(u"Actualización rechazada: \"%s\" %s; se mantiene el programa actual."_s, {staged, motivo});
        return TResultado::Rechazada;
    }
    if (hecho) {
        QFile marca(RutaSinConfirmar());
        // The marker reads 0 before the rename, so if the machine stops just after the rename, the
        // next start still finds an unconfirmed program. The write must store exactly the 2 bytes.
        hecho = marca.open(QIODevice::WriteOnly | QIODevice::Truncate) && marca.write("0\n") == 2;
        marca.close();
    }
    // The rename replaces programa_ in one step within its folder, so the program's name always
    // refers to a complete file.
    hecho = hecho && std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(programa_).constData()) == 0;
    if (!hecho) {
        QFile::remove(nuevo);
        QFile::remove(RutaSinConfirmar());
        mensaje_ = formato(u"No se pudo aplicar la actualización \"%s\"; se mantiene el programa actual."_s, {staged});
        return TResultado::Rechazada;
    }
    // Flushes the folder so that the rename itself is on disk. The received file is deleted only
    // after success.
    sincronizar(QFileInfo(programa_).absolutePath());
    QFile::remove(staged);
    mensaje_ = formato(u"Actualización aplicada desde \"%s\"."_s, {staged});
    return TResultado::Aplicada;
}

// Removing the marker and the kept copy stops AlArrancar() from reverting; with no marker present,
// the call does nothing.
void TActualizacion::Confirmar() {
    if (!QFileInfo::exists(RutaSinConfirmar()))
        return;
    QFile::remove(RutaAnterior());
    QFile::remove(RutaSinConfirmar());
}

// execv replaces the running process image with ruta and keeps the same process id. It returns
// only on failure, and argv must end with a null pointer.
void ReemplazarProceso(const QString& ruta, char** argv) {
    const QByteArray programa = QFile::encodeName(ruta);
    ::execv(programa.constData(), argv);
}

}  // namespace qv
