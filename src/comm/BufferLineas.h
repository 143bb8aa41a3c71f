#pragma once
// Receive side of the server link: keeps the unterminated tail of one read
// and puts it in front of the next, so a line split across two TCP reads
// stays one line. The tail is bounded; a line longer than the bound is
// dropped up to its line end.
#include <QByteArray>
#include <QStringList>

namespace qv {

class TBufferLineas {
public:
    static constexpr qsizetype kMaxResto = 64 * 1024;

    // Adds received bytes and returns the lines that are complete now
    // (the text up to the last CR LF, cut as one received block).
    QStringList Anadir(const QByteArray& datos);
    // The unterminated tail cut as one received block (a peer that omits
    // the last line end); the buffer is empty afterwards.
    QStringList Vaciar();
    bool HayResto() const { return !resto_.isEmpty() || descartando_; }
    void Limpiar();
    // How many over-long lines were dropped since creation.
    int Desbordes() const { return desbordes_; }

private:
    QByteArray resto_;
    bool descartando_ = false;  // inside an over-long line, up to its CR LF
    int desbordes_ = 0;
};

}  // namespace qv
