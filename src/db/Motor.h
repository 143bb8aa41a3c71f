#pragma once
// The engine's C interface, with the cipher's key functions declared.
// Private to the database area: other areas go through TBaseDatos and TConsulta.
#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>
