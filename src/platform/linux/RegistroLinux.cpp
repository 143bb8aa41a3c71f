#include "platform/linux/RegistroLinux.h"

#include "platform/EscrituraAtomica.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace qv {

namespace {

// One argument of Exec: quoted when it holds a reserved character, with
// the four characters that stay special inside quotes escaped.
QString argumentoExec(const QString& arg) {
    static const QString reservados = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool comillas = arg.isEmpty();
    for (QChar c : arg)
        comillas = comillas || reservados.contains(c);
    QString r = arg;
    r.replace(u'%', QLatin1String("%%"));
    if (!comillas)
        return r;
    QString q;
    for (QChar c : r) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            q += u'\\';
        q += c;
    }
    return u'"' + q + u'"';
}

// The desktop entry's string escapes apply on top of Exec's own quoting.
QString escaparValor(const QString& v) {
    QString r;
    for (QChar c : v) {
        if (c == u'\\')
            r += QLatin1String("\\\\");
        else if (c == u'\n')
            r += QLatin1String("\\n");
        else if (c == u'\t')
            r += QLatin1String("\\t");
        else if (c == u'\r')
            r += QLatin1String("\\r");
        else
            r += c;
    }
    return r;
}

}  // namespace

RegistroLinux::RegistroLinux(QString carpetaUsuario, QString carpetaMaquina, QString carpetaAutoinicio,
                             QString lanzador)
    : RegistroArchivo(std::move(carpetaUsuario), std::move(carpetaMaquina)),
      carpetaAutoinicio_(std::move(carpetaAutoinicio)),
      lanzador_(std::move(lanzador)) {}

QString RegistroLinux::claveRun() { return QStringLiteral("\\Software\\Microsoft\\Windows\\Currentversion\\Run\\"); }
QString RegistroLinux::valorRun() { return QStringLiteral("QuelvoCyber"); }

QString RegistroLinux::archivoAutoinicio() const {
    return QDir(carpetaAutoinicio_).filePath(QStringLiteral("qvterminales.desktop"));
}

QString RegistroLinux::lineaExec(const QString& orden) {
    const QString limpia = orden.trimmed();
    QStringList argumentos;
    if (!limpia.startsWith(u'"') && QFileInfo::exists(limpia))
        argumentos << limpia;  // a bare path with spaces is still one program
    else
        argumentos = QProcess::splitCommand(limpia);
    QStringList partes;
    for (const QString& a : argumentos)
        partes << argumentoExec(a);
    return escaparValor(partes.join(u' '));
}

void RegistroLinux::alEscribir(RaizRegistro raiz) {
    // No folder: the start with the session is somebody else's (the
    // guardian's system-wide entry), and the account's own is left alone.
    if (raiz != RaizRegistro::UsuarioActual || carpetaAutoinicio_.isEmpty())
        return;
    const std::optional<QString> valor = leerTexto(raiz, claveRun(), valorRun());
    if (conocido_ && valor == sincronizado_)
        return;
    const QString archivo = archivoAutoinicio();
    bool hecho = false;
    if (!valor || valor->trimmed().isEmpty()) {
        hecho = !QFileInfo::exists(archivo) || QFile::remove(archivo);
    } else if (QDir().mkpath(carpetaAutoinicio_)) {
        const QString texto = QStringLiteral(
                                  "[Desktop Entry]\nType=Application\nName=Quelvo Cyber\nExec=%1\n"
                                  "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                                  .arg(lineaExec(lanzador_.isEmpty() ? *valor : lanzador_));
        hecho = escribirAtomico(archivo, texto.toUtf8());
    }
    if (hecho) {
        sincronizado_ = valor;
        conocido_ = true;
    }
}

}  // namespace qv
