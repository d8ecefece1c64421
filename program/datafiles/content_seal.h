#pragma once

// A seal of a file's content as it was read: a keyed authentication code of every block
// (Poly1305, with a fresh random key for each block), so that a later read of the same file can
// prove that it sees exactly the same bytes. One code per block, and a code rather than a
// digest because it is the cheapest proof: Poly1305 runs about seven times as fast as SHA-256,
// even on the CPU's SHA instructions, and SHA-256 alone takes twice as long as reading the file.
// Nobody who can write the file can make other content with the same code, as the keys never
// leave the process. It holds 56 bytes per block, never the bytes.
//
// The digest that outlives the process, the fingerprint (below), is taken only for a load's
// journal (FingerprintOfCheckedContent): a check, a preview or a verify never needs it.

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

  private:
    using Key = std::array<unsigned char, 32>;
    using Tag = std::array<unsigned char, 16>;
    struct SealedBlock {
        Key key;
        Tag tag;
        std::size_t size;
    };
    static Tag TagOf(const Key& key, std::string_view block);

    std::vector<SealedBlock> blocks_;
};

// A digest of a file's whole content, for a later run to tell whether the file still holds the
// same bytes: SHA-256 over the SHA-256 of each block (of ContentSeal::kBlockBytes), in
// hexadecimal. Run journals keep it: it never changes for the same content.
class ContentFingerprint {
  public:
    // Takes in the next block of the file.
    void Append(std::string_view block);

    std::string Hex() const { return Sha256Hex(blockDigests_); }

  private:
    std::string blockDigests_;
};

}  // namespace orvenda
