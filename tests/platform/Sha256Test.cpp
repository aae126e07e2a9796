// The hash behind a fleet plan's fingerprint, against the published test vectors, fed whole and
// in pieces that cross the 64-byte blocks at every point.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Sha256.h"

namespace {

using platform::Sha256;

TEST(Sha256Test, KnownVectors) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits into the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sha256::Hex(Sha256::Of(c.input.data(), c.input.size())), c.digest)
            << c.input.size() << " bytes";
        // The same bytes given in pieces of every size up to two blocks.
        for (std::size_t piece = 1; piece <= 129 && c.input.size() < 1000; ++piece) {
            Sha256 hash;
            for (std::size_t at = 0; at < c.input.size(); at += piece)
                hash.Update(c.input.data() + at, std::min(piece, c.input.size() - at));
            ASSERT_EQ(Sha256::Hex(hash.Final()), c.digest) << "pieces of " << piece;
        }
    }
}

TEST(Sha256Test, FinalStartsOver) {
    Sha256 hash;
    hash.Update("xyz", 3);
    hash.Final();
    hash.Update("abc", 3);
    EXPECT_EQ(Sha256::Hex(hash.Final()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
