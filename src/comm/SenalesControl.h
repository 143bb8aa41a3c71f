#pragma once
// The control connection of a file reception: the server writes "Inicio",
// the size and the file name, and later "Fin", each field closed by "|@",
// with no line end of its own. TCP may split a signal across reads or join
// two in one read, so the bytes are kept until a signal is whole and then
// cut into signals; fields around them that no signal claims (a stray line
// end, an unknown command) are dropped.
#include "comm/Protocolo.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace qv {

class TCortadorSenales {
public:
    // A control connection never needs more than a file name and a number
    // between two separators.
    static constexpr qsizetype kMaxResto = 64 * 1024;

    // Adds received bytes; returns the signals they completed, in order:
    // "Inicio" with exactly two fields (size, name) and "Fin" with none.
    QList<TComando> Anadir(const QByteArray& bytes);
    // The peer has gone quiet (or away): a tail without its closing "|@"
    // is taken when it completes a signal ("Fin", or the name of an
    // "Inicio"); anything else stays.
    QList<TComando> Vaciar();
    // A field of more than kMaxResto bytes arrived: the peer is not speaking
    // this protocol. Nothing more is cut.
    bool Desbordado() const { return desbordado_; }
    bool HayResto() const { return !resto_.isEmpty() || !campos_.isEmpty(); }

private:
    QList<TComando> juntar();

    QByteArray resto_;
    QStringList campos_;
    bool desbordado_ = false;
};

// A file name the server may send: a name, never a path. Empty names, "."
// and "..", any "..", separators of either system, drive colons, control
// characters and names longer than a file system takes are refused.
bool NombreArchivoValido(const QString& nombre);

}  // namespace qv
