#pragma once

// libmdb's C API. mdbtools.h includes glib.h inside its extern "C" block, where glib's C++
// templates cannot be declared; glib comes first, so that its include guard keeps it out there.

#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>
