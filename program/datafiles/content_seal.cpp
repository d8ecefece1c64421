/*
 * Seals a file block by block with keyed codes, checks later reads against them, and builds a
 * digest of block digests that needs no key. Blocks must be appended in file order and matched
 * with the same boundaries, because a block is known only by its index and size. A failing OpenSSL
 * call raises an error, so no half-made code or digest is handed on.
 */
#include "program/datafiles/content_seal.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <new>
#include <string>

#include "program/run/run_error.h"

namespace orvenda {
namespace {

struct MacDeleter {
    void operator()(EVP_MAC* mac) const { EVP_MAC_free(mac); }
};
struct MacContextDeleter {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextDeleter>;

[[noreturn]] void ThrowCryptoFailure(const char* what) {
    throw RunError(std::string("Cannot seal the content of a data file: ") + what + ".");
}

// Fetched on the first call and kept for the process. A failed fetch is kept as null too, so later
// calls throw again without another try.
EVP_MAC* Poly1305() {
    static const std::unique_ptr<EVP_MAC, MacDeleter> mac(
        EVP_MAC_fetch(nullptr, "POLY1305", nullptr));
    if (!mac) ThrowCryptoFailure("the Poly1305 algorithm is not available");
    return mac.get();
}

// SHA-256 of `bytes`.
std::array<unsigned char, 32> Sha256(std::string_view bytes) {
    std::array<unsigned char, 32> digest{};
    unsigned int size = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != digest.size()) {
        ThrowCryptoFailure("SHA-256 failed");
    }
    return digest;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : Sha256(bytes)) {
        // High half first, so the byte 0x3A becomes "3a" and the text has 64 digits.
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0xF];
    }
    return hex;
}

ContentSeal::Tag ContentSeal::TagOf(const Key& key, std::string_view block) {
    const MacContext context(EVP_MAC_CTX_new(Poly1305()));
    if (!context) throw std::bad_alloc();
    Tag tag{};
    std::size_t tagSize = 0;
    // The first failing step ends the chain. The size check matters because a shorter code would
    // leave zero bytes at the end of the tag.
    if (EVP_MAC_init(context.get(), key.data(), key.size(), nullptr) != 1 ||
        EVP_MAC_update(context.get(), reinterpret_cast<const unsigned char*>(block.data()),
                       block.size()) != 1 ||
        EVP_MAC_final(context.get(), tag.data(), &tagSize, tag.size()) != 1 ||
        tagSize != tag.size()) {
        ThrowCryptoFailure("Poly1305 failed");
    }
    return tag;
}

void ContentSeal::Append(std::string_view block) {
    // A one-time key per block, as Poly1305 requires, and secret: nobody who can write the
    // file can make other content with the same tag.
    SealedBlock sealed{};
    if (RAND_bytes(sealed.key.data(), static_cast<int>(sealed.key.size())) != 1) {
        ThrowCryptoFailure("no random key");
    }
    sealed.tag = TagOf(sealed.key, block);
    sealed.size = block.size();
    blocks_.push_back(sealed);
}

bool ContentSeal::Matches(std::size_t index, std::string_view block) const {
    // A file that has grown has blocks past the last seal and fails here, before blocks_ is
    // indexed.
    if (index >= blocks_.size()) return false;
    const SealedBlock& sealed = blocks_[index];
    // Another length settles the answer without computing a code.
    if (block.size() != sealed.size) return false;
    const Tag tag = TagOf(sealed.key, block);
    // The comparison takes the same time wherever the first difference lies.
    return CRYPTO_memcmp(tag.data(), sealed.tag.data(), tag.size()) == 0;
}

std::uint64_t ContentSeal::byteCount() const {
    std::uint64_t bytes = 0;
    for (const SealedBlock& block : blocks_) bytes += block.size;
    return bytes;
}

void ContentFingerprint::Append(std::string_view block) {
    // Only 32 bytes are kept per block, so three blocks leave 96 bytes for Hex to digest. Cutting
    // the same content at other offsets would give another fingerprint.
    const std::array<unsigned char, 32> digest = Sha256(block);
    blockDigests_.append(reinterpret_cast<const char*>(digest.data()), digest.size());
}

}  // namespace orvenda
