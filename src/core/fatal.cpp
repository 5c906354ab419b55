/*
 * Turns a message into a thrown FatalError, so control never returns.
 */
#include "core/fatal.h"

namespace pelmor::core {

void Fatal(const std::string& message) { throw FatalError(message); }

}  // namespace pelmor::core
