#pragma once

// A seal of a file's content as it was read: a keyed authentication code (Poly1305, with a
// fresh random key for each block) of every block, so that a later read of the same file can
// prove that it sees exactly the same bytes. It holds 88 bytes per block, never the bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvenda {

// SHA-256 of `bytes`, in hexadecimal.
std::string Sha256Hex(std::string_view bytes);

class ContentSeal {
  public:
    // A file is sealed, and verified, in blocks of this size; only the last may be shorter.
    static constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

    // Seals the next block of the file.
    void Append(std::string_view block);

    // True when `block` is exactly the block at `index` as it was sealed; false for any other
    // content, and for any block past the last one sealed.
    bool Matches(std::size_t index, std::string_view block) const;

    std::size_t blockCount() const { return blocks_.size(); }

    // The bytes sealed, all blocks together.
    std::uint64_t byteCount() const;

    // A digest of the whole content that outlives the process (the seal's keys do not), for a
    // later run to tell whether the file still holds the same bytes: SHA-256 over the SHA-256
    // of each block, in hexadecimal.
    std::string Fingerprint() const;

  private:
    using Key = std::array<unsigned char, 32>;
    using Tag = std::array<unsigned char, 16>;
    using Digest = std::array<unsigned char, 32>;
    struct SealedBlock {
        Key key;
        Tag tag;
        Digest digest;
        std::size_t size;
    };
    static Tag TagOf(const Key& key, std::string_view block);

    std::vector<SealedBlock> blocks_;
};

}  // namespace orvenda
