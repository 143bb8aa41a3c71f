#pragma once
// Every failure of a skin package, its description or its resources.
#include "base/Excepciones.h"

namespace qv {

class ESkin : public EError {
public:
    using EError::EError;
};

}  // namespace qv
