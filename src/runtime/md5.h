// The MD5 digest (RFC 1321), from OpenSSL's libcrypto.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace pelmor::runtime {

std::array<uint8_t, 16> MD5(std::string_view data);

}  // namespace pelmor::runtime
