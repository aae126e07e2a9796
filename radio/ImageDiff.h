#pragma once
// What differs between two memory images, in the words the user sees on the form: the
// channel's column heading ("Channel 5: TX Freq") or the settings panel's label ("Radio
// settings: Squelch level"), in the active language. Used wherever the radio is compared with
// what was written to it, and where two data files are compared.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"

// The name of the item that holds image offset `offset` (0 to 0x3DF).
std::string DescribeImageOffset(std::size_t offset, unsigned char changedBits = 0xFF);

// The items whose bytes differ within the first `size` bytes (the radio area by default), in
// the order of the image, each named once. Empty when the images agree.
std::vector<std::string> DescribeImageDifferences(const BYTE* expected, const BYTE* actual,
                                                  std::size_t size = 0x3E0);
