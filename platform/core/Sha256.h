#pragma once
// SHA-256 (FIPS 180-4), small and dependency-free: the fingerprint of a fleet plan is the hash
// of the bytes written into every radio, and nothing else in the program needs a hash library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256() { Reset(); }
    void Reset();
    void Update(const void* data, std::size_t size);
    // The digest of everything given since the last Reset; the object is reset afterwards.
    Digest Final();

    // One call for a whole buffer.
    static Digest Of(const void* data, std::size_t size);
    // Lower-case hexadecimal, 64 digits.
    static std::string Hex(const Digest& digest);

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_{};
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;  // bytes given so far
};

}  // namespace platform
