#pragma once

#include <filesystem>
#include <ostream>

#include "platform/env.h"
#include "sfx/arguments.h"

namespace halv::sfx {

// Unpacks the payload appended to `program` into the Windows folder `args.folder` of `env`'s
// namespace. Nothing is written before everything has passed: the trailer and the SHA-256;
// every entry (see CheckedEntry) and its name against all others (see payload::NameSet); the
// declared sizes against the free space of the target's disk and the archive's own size (see
// CheckUnpackedSize); every file's data, CRC and size; and every entry's way through what the
// target folder already holds (see TargetTree::Check). Then the folder is made if it is
// missing — only the folder itself: its parent must exist, since a missing parent means a
// wrong path, not a fresh one — and every folder and file of the archive is written, files
// replacing those that exist. Without `args.silent` each file is named on `out`, one line
// each. Throws SfxError.
void Unpack(platform::Env& env, const std::filesystem::path& program, const Arguments& args,
            std::ostream& out);

}  // namespace halv::sfx
