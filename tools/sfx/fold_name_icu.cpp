/*
 * Folds payload names by passing them to text::FoldCase unchanged.
 */
#include "platform/text.h"
#include "sfx/fold_name.h"

namespace halv::payload {

std::string FoldName(std::string_view name) {
  return text::FoldCase(name);
}

}  // namespace halv::payload
