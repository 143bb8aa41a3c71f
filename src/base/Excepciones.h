#pragma once
// Errors are exceptions that carry a Spanish message for the person in front
// of the terminal; every family of the system derives from EError.
#include <QString>
#include <exception>

namespace qv {

class EError : public std::exception {
public:
    explicit EError(QString mensaje) : mensaje_(std::move(mensaje)), utf8_(mensaje_.toUtf8()) {}
    const QString& mensaje() const noexcept { return mensaje_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString mensaje_;
    QByteArray utf8_;
};

// Builds "Texto con %s" style messages: each %s is replaced in order.
QString formato(QString patron, std::initializer_list<QString> args);

}  // namespace qv
