/*
 * Turns guardian messages into single tab-separated lines and back, and probes whether a session's
 * local X display still accepts connections. Codificar and Decodificar apply matching rules to
 * orders, keys and line length. SocketPantalla maps a display name to its socket path, which
 * PantallaAcepta then tries to connect to.
 */
#include "base/ProtocoloGuardian.h"

namespace qv::guardian {

namespace {

// Orders are 1 to 32 upper-case ASCII letters, such as HOLA or LATIDO.
bool ordenValida(const QByteArray& t) {
    if (t.isEmpty() || t.size() > 32)
        return false;
    for (char c : t)
        if (c < 'A' || c > 'Z')
            return false;
    return true;
}

bool claveValida(const QByteArray& t) {
    if (t.isEmpty() || t.size() > 64)
        return false;
    for (char c : t)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Values may be empty and may hold '='; only characters that would break the line framing, and
// NUL, are refused.
bool valorValido(const QByteArray& t) {
    return !t.contains('\t') && !t.contains('\n') && !t.contains('\r') && !t.contains('\0');
}

}  // namespace

const QList<QByteArray>& VariablesSesion() {
    static const QList<QByteArray> variables = {
        "DISPLAY",         "XAUTHORITY",          "XDG_SESSION_ID",      "XDG_SESSION_TYPE",
        "XDG_SESSION_CLASS", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "XDG_RUNTIME_DIR",
        "XDG_DATA_DIRS",   "XDG_CONFIG_DIRS",     "DBUS_SESSION_BUS_ADDRESS", "DESKTOP_SESSION",
        "LANG",            "LANGUAGE",            "LC_ALL",              "LC_MESSAGES",
        "LC_CTYPE",        "LC_TIME",             "LC_NUMERIC",          "LC_MONETARY",
        "TZ",              "PATH"};
    return variables;
}

// Returns the first field with that key, so a repeated key such as programa in REGLAS needs a walk
// over campos to see every value. A missing key and an empty value both give an empty array.
QByteArray Mensaje::valor(const QByteArray& clave) const {
    for (const auto& [k, v] : campos)
        if (k == clave)
            return v;
    return {};
}

std::optional<QByteArray> Codificar(const Mensaje& m) {
    if (!ordenValida(m.orden))
        return std::nullopt;
    QByteArray linea = m.orden;
    for (const auto& [k, v] : m.campos) {
        if (!claveValida(k) || !valorValido(v))
            return std::nullopt;
        linea += '\t' + k + '=' + v;
    }
    // The limit counts the line without its LF, the same measure Decodificar applies to a received
    // line.
    if (linea.size() >= MaxLinea)
        return std::nullopt;
    return linea + '\n';
}

std::optional<Mensaje> Decodificar(const QByteArray& linea) {
    if (linea.size() >= MaxLinea || linea.contains('\n') || linea.contains('\r') || linea.contains('\0'))
        return std::nullopt;
    const QList<QByteArray> partes = linea.split('\t');
    Mensaje m;
    // split yields at least one part, so an empty line gives an empty order and is refused by the
    // order check.
    m.orden = partes.first();
    if (!ordenValida(m.orden))
        return std::nullopt;
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].indexOf('=');
        // A result of 0 or less refuses both a field without '=' and one with an empty key, such
        // as "=x".
        if (igual <= 0)
            return std::nullopt;
        QByteArray clave = partes[i].left(igual);
        if (!claveValida(clave))
            return std::nullopt;
        m.campos.append({clave, partes[i].mid(igual + 1)});
    }
    return m;
}

}  // namespace qv::guardian

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qv::guardian {

QString SocketPantalla(const QString& carpetaX11, const QByteArray& display) {
    // Matches only forms like ":0" or ":1.2"; "host:0" gives an empty path. Example: ":1.0" with
    // the default folder gives /tmp/.X11-unix/X1.
    static const QRegularExpression local(QStringLiteral("^:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch m = local.match(QString::fromUtf8(display));
    if (!m.hasMatch())
        return {};
    return QDir(carpetaX11).filePath(QStringLiteral("X") + m.captured(1));
}

bool PantallaAcepta(const QByteArray& display, const QString& carpetaX11) {
    const QString ruta = SocketPantalla(carpetaX11, display);
    if (ruta.isEmpty())
        return true;
    const QByteArray nativa = QFile::encodeName(ruta);
    sockaddr_un dir{};
    dir.sun_family = AF_UNIX;
    // A path that would not fit in sun_path with its terminating zero cannot be probed, so the
    // display is assumed to be running.
    if (static_cast<size_t>(nativa.size()) >= sizeof dir.sun_path)
        return true;
    std::memcpy(dir.sun_path, nativa.constData(), static_cast<size_t>(nativa.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return true;
    const int r = ::connect(s, reinterpret_cast<const sockaddr*>(&dir), sizeof dir);
    const int error = errno;
    ::close(s);
    // A full backlog (EAGAIN) still means a server is there.
    return r == 0 || error == EAGAIN || error == EINPROGRESS || error == EINTR;
}

}  // namespace qv::guardian
