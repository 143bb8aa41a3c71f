/*
 * Downloads the news feed, one request at a time. iniciar sends the request and arms a
 * whole-download limit, and incoming data piles up as it arrives. fin then checks the complete
 * answer, parses it as a feed and writes the file atomically. Every failure goes through fallar,
 * which drops the reply and reports terminada(false) once; success reports terminada(true).
 */
#include "aplicacion/DescargaNoticias.h"

#include "aplicacion/UNoticias.h"
#include "platform/EscrituraAtomica.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qv {

DescargaNoticias::DescargaNoticias(QUrl direccion, QString archivo, QObject* parent)
    : QObject(parent),
      direccion_(std::move(direccion)),
      archivo_(std::move(archivo)),
      red_(new QNetworkAccessManager(this)) {}

DescargaNoticias::~DescargaNoticias() {
    // Disconnected first, so the abort cannot call fin on an object that is being destroyed.
    if (respuesta_) {
        respuesta_->disconnect(this);
        respuesta_->abort();
        respuesta_->deleteLater();
    }
}

bool DescargaNoticias::iniciar() {
    const QString esquema = direccion_.scheme().toLower();
    // A second start while a download is running is refused as well.
    if (respuesta_ || !direccion_.isValid() || (esquema != u"http"_s && esquema != u"https"_s))
        return false;
    QNetworkRequest peticion(direccion_);
    peticion.setTransferTimeout(espera);
    // Redirects may not go from https to plain http, and at most five are followed.
    peticion.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    peticion.setMaximumRedirectsAllowed(5);
    peticion.setHeader(QNetworkRequest::UserAgentHeader, u"QVCyber"_s);
    datos_.clear();
    motivo_.clear();
    respuesta_ = red_->get(peticion);
    // The transfer timeout counts silence; a server that trickles bytes is
    // stopped by the whole download's limit.
    auto* limite = new QTimer(respuesta_);
    // The timer is parented to the reply, so it goes when the reply is deleted and cannot fire for
    // a later download.
    limite->setSingleShot(true);
    connect(limite, &QTimer::timeout, this, [this] { fallar(u"la descarga tardó demasiado"_s); });
    limite->start(espera);
    connect(respuesta_, &QNetworkReply::readyRead, this, [this] {
        datos_ += respuesta_->readAll();
        if (datos_.size() > tamanoMaximo)
            fallar(u"las noticias ocupan más de %1 bytes"_s.arg(tamanoMaximo));
    });
    connect(respuesta_, &QNetworkReply::finished, this, &DescargaNoticias::fin);
    return true;
}

void DescargaNoticias::fallar(const QString& motivo) {
    if (!respuesta_)
        return;
    // Clearing respuesta_ first makes any later call of fallar or fin for this reply return at
    // once.
    QNetworkReply* r = std::exchange(respuesta_, nullptr);
    r->disconnect(this);
    r->abort();
    r->deleteLater();
    datos_.clear();
    motivo_ = motivo;
    emit terminada(false);
}

void DescargaNoticias::fin() {
    if (!respuesta_)
        return;
    QNetworkReply* r = respuesta_;
    if (r->error() != QNetworkReply::NoError) {
        // A transfer timeout surfaces as a cancelled operation, so it is reported as lateness.
        fallar(r->error() == QNetworkReply::OperationCanceledError ? u"la descarga tardó demasiado"_s
                                                                   : r->errorString());
        return;
    }
    datos_ += r->readAll();
    if (datos_.size() > tamanoMaximo) {
        fallar(u"las noticias ocupan más de %1 bytes"_s.arg(tamanoMaximo));
        return;
    }
    bool ok = false;
    // Parsed only to validate the answer; the result is discarded, and the raw bytes are what gets
    // written.
    TNoticias::leerFeed(datos_, &ok);
    if (!ok) {
        fallar(u"la respuesta no es un feed RSS o Atom"_s);
        return;
    }
    if (!escribirAtomico(archivo_, datos_)) {
        fallar(u"no se pudo escribir \"%1\""_s.arg(archivo_));
        return;
    }
    // motivo_ stays empty, because iniciar cleared it.
    respuesta_ = nullptr;
    r->deleteLater();
    datos_.clear();
    emit terminada(true);
}

}  // namespace qv
