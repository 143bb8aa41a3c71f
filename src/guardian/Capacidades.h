#pragma once
// The capabilities of the guardian and of the clients it starts, through the
// raw system calls (no libcap on a cafe PC for three calls).
#include <QString>
#include <initializer_list>

namespace qv::guardian {

// Keeps only these capabilities in the permitted and effective sets of the
// calling thread (the guardian calls it before any other thread exists). The
// bounding set is left alone: the programs a client starts may rely on their
// files' capabilities.
bool ConservarCapacidades(std::initializer_list<int> capacidades, QString* error);

// For a forked child that has become the account with PR_SET_KEEPCAPS set:
// leaves it this one capability, permitted, effective, inheritable and
// ambient, so that it survives the exec of a program without file
// capabilities. Async-signal-safe; false when a call fails.
bool SoloCapacidadAmbiental(int capacidad) noexcept;

}  // namespace qv::guardian
