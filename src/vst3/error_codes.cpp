/*
 * Finds a code's text by linear scan; a kind left out of the list would read as "unknown error".
 */
#include "vst3/error_codes.h"

namespace pelmor::vst3 {

std::string_view ErrorText(int code) {
  for (const core::ErrorKind* k : {&ErrNotImplemented, &ErrInvalidArgument, &ErrNilStream, &ErrShortRead,
                                   &ErrInvalidLength, &ErrStreamFailure, &ErrShortWrite}) {
    if (k->code == code) return k->text;
  }
  return "unknown error";
}

}  // namespace pelmor::vst3
