/*
 * Gives the abstract Anfitrion interface its out-of-line virtual destructor.
 */
#include "guardian/Anfitrion.h"

namespace qv::guardian {

Anfitrion::~Anfitrion() = default;

}  // namespace qv::guardian
