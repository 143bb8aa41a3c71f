#pragma once
// Fetches the news feed into its file in the background of the event loop:
// the start-up never waits for it. The file is replaced only by a complete
// answer that reads as a feed, so a failed, broken, oversized or late
// download leaves the last good headlines in place.
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv {

class DescargaNoticias : public QObject {
    Q_OBJECT
public:
    static constexpr int kEsperaMaxima = 15000;       // ms for the whole download
    static constexpr qint64 kTamanoMaximo = 4 << 20;  // bytes

    // direccion: an http or https address; anything else is never fetched.
    DescargaNoticias(QUrl direccion, QString archivo, QObject* parent = nullptr);
    ~DescargaNoticias() override;

    // Starts the download; false (and no signal) when the address is not one
    // this reader fetches.
    bool iniciar();
    bool activa() const { return respuesta_ != nullptr; }

    int espera = kEsperaMaxima;
    qint64 tamanoMaximo = kTamanoMaximo;

    // Why the last download failed ("" when it succeeded).
    const QString& motivo() const { return motivo_; }

signals:
    // The download ended; ok when the file now holds the new feed.
    void terminada(bool ok);

private:
    void fin();
    void fallar(const QString& motivo);

    QUrl direccion_;
    QString archivo_;
    QNetworkAccessManager* red_;
    QNetworkReply* respuesta_ = nullptr;
    QByteArray datos_;
    QString motivo_;
};

}  // namespace qv
