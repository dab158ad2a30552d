#pragma once
// SHA-256 of a byte string, as 64 lower-case hexadecimal digits (the quit passwords' older digests).
#include <string>
#include <string_view>

std::string Sha256Hex(std::string_view data);
