#pragma once

// A genuine Jet or ACE file written as a database of ours: the way the engine reads such a file
// (never writing it) and the way halvdb converts one.

#include <string>

#include "dao/engine.h"
#include "platform/env.h"

namespace halv::dao::jet {

// Makes `target` (a Windows path of `env`'s namespace, which must not exist) a database of ours
// that holds every user table of the genuine file `source` (a Windows path): its fields with
// their types, sizes, required and zero-length rules and default texts, its indexes, the
// relations between its tables, and every row. Counter values stay as the rows carry them, and
// the next one follows the largest. Throws the reader's error (naming the file, and the table
// and field of a type it cannot decode); the source is never written, and on failure no target
// is left behind. The target sorts by the source's language where the engine has its collation,
// else in the general order. What the engine cannot hold is left out: a default that is an
// expression, the zero-length rule, cascades, and a relation the source does not enforce.
void ImportGenuine(platform::Env& env, DBEngine& engine, const std::string& source,
                   const std::string& target);

}  // namespace halv::dao::jet
