// PNG files of byte pictures, compressed with zlib.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/image.h"

// File bytes of an 8-bit RGB PNG (alpha dropped unless asked for, then RGBA), every row
// unfiltered; empty when zlib fails.
std::vector<uint8_t> png_bytes(const ByteImage &img, bool alpha = false);
// False when compressing or writing fails.
bool write_png(const std::string &path, const ByteImage &img, bool alpha = false);
