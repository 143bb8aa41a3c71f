#pragma once
// A clock that moves only when the test moves it; the clock changes the
// terminal makes are recorded and taken.
#include "platform/Reloj.h"

#include <QList>

namespace qv::prueba {

class RelojManual : public Reloj {
public:
    explicit RelojManual(QDateTime inicio = QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0))) : t_(std::move(inicio)) {}
    QDateTime ahora() override { return t_; }
    bool fijarHoraLocal(const QDateTime& hora) override {
        fijadas << hora;
        t_ = hora;
        return true;
    }
    void avanzar(qint64 segundos) { t_ = t_.addSecs(segundos); }
    void avanzarMinutos(qint64 minutos) { avanzar(minutos * 60); }
    // The clock of the machine set by hand (or by the server).
    void poner(const QDateTime& hora) { t_ = hora; }
    QList<QDateTime> fijadas;

private:
    QDateTime t_;
};

}  // namespace qv::prueba
