#include "base/ProtocoloGuardian.h"

namespace qv::guardian {

namespace {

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
    if (linea.size() >= MaxLinea)
        return std::nullopt;
    return linea + '\n';
}

std::optional<Mensaje> Decodificar(const QByteArray& linea) {
    if (linea.size() >= MaxLinea || linea.contains('\n') || linea.contains('\r') || linea.contains('\0'))
        return std::nullopt;
    const QList<QByteArray> partes = linea.split('\t');
    Mensaje m;
    m.orden = partes.first();
    if (!ordenValida(m.orden))
        return std::nullopt;
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const qsizetype igual = partes[i].indexOf('=');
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

#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace qv::guardian {

bool PantallaAcepta(const QByteArray& display, const QString& carpetaX11) {
    if (!display.startsWith(':'))
        return true;
    QByteArray numero = display.mid(1);
    if (const qsizetype punto = numero.indexOf('.'); punto >= 0)
        numero.truncate(punto);
    bool ok = false;
    numero.toUInt(&ok);
    if (!ok)
        return true;
    const QByteArray ruta = QFile::encodeName(carpetaX11) + "/X" + numero;
    sockaddr_un dir{};
    if (size_t(ruta.size()) >= sizeof(dir.sun_path))
        return true;
    dir.sun_family = AF_UNIX;
    std::memcpy(dir.sun_path, ruta.constData(), size_t(ruta.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    const bool acepta = ::connect(fd, reinterpret_cast<sockaddr*>(&dir), sizeof(dir)) == 0;
    ::close(fd);
    return acepta;
}

}  // namespace qv::guardian
