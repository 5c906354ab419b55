/*
 * Hashes a byte string in one libcrypto call; a failed call or a length other than 16 goes to
 * core::Fatal.
 */
#include "runtime/md5.h"

#include <openssl/evp.h>

#include "core/fatal.h"

namespace pelmor::runtime {

std::array<uint8_t, 16> MD5(std::string_view data) {
  std::array<uint8_t, 16> out{};
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_md5(), nullptr) != 1 || len != out.size()) {
    core::Fatal("runtime: MD5 digest failed");
  }
  return out;
}

}  // namespace pelmor::runtime
