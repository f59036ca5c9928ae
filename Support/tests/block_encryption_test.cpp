// Tests of block encryption: BlockEncryption.
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"
#include "Support/PlatformAbstraction/OpenSslAes256BlockEncryption.h"

#include "Support/tests/platform_helpers.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;

namespace {

// Exercises the default block cipher through its interface: size arithmetic, round trips and
// refused lengths. The key belongs to the object and the block number takes part in the
// encryption, so a block reads back only through the object that wrote it and under the same
// number. Refused calls are compared by error key and parameter list, which tells a length check
// made up front from a failure inside OpenSSL.
std::vector<unsigned char> BlockPattern(size_t in_size)
{
    std::vector<unsigned char> data(in_size);
    for (size_t i = 0; i < in_size; ++i)
    {
        // Gives 3, 10, 17 and so on, wrapping at 256: index 36 holds 255 and index 37 holds 6. The
        // sequence repeats after 256 bytes, so neighbouring cipher blocks differ.
        data[i] = static_cast<unsigned char>((i * 7 + 3) & 0xFF);
    }
    return data;
}

} // namespace

TEST(BlockEncryption, EncryptedSizeRoundsUpToWholeAesBlocks)
{
    AutoPtr<IBlockEncryption> cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    // A partial block counts as a whole one, so 17 needs 32. An exact multiple gains no padding
    // block: 16 stays 16, and a page of 4096 fits back into its own space.
    const struct
    {
        tolva_uint64 m_plain;
        tolva_uint64 m_encrypted;
    } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {4095, 4096}, {4096, 4096}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_encrypted, cipher->ComputeEncryptedSize(c.m_plain)) << c.m_plain;
    }
}

TEST(BlockEncryption, RoundTripNeedsTheSameObjectAndBlockNumber)
{
    AutoPtr<IBlockEncryption> cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    AutoPtr<IBlockEncryption> other = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    const std::vector<unsigned char> plain = BlockPattern(4096);
    std::vector<unsigned char> encrypted(4096);
    ASSERT_EQ(4096u, cipher->EncryptBlock(8192, plain.data(), plain.size(), encrypted.data(), encrypted.size()));
    EXPECT_NE(plain, encrypted);

    std::vector<unsigned char> decrypted(4096);
    ASSERT_EQ(4096u, cipher->DecryptBlock(8192, encrypted.data(), 4096, decrypted.data(), decrypted.size()));
    EXPECT_EQ(plain, decrypted);

    // A wrong block number, or another object's key below, is not reported as an error: the full
    // length comes back and only the bytes differ.
    ASSERT_EQ(4096u, cipher->DecryptBlock(4096, encrypted.data(), 4096, decrypted.data(), decrypted.size()));
    EXPECT_NE(plain, decrypted);
    ASSERT_EQ(4096u, other->DecryptBlock(8192, encrypted.data(), 4096, decrypted.data(), decrypted.size()));
    EXPECT_NE(plain, decrypted);
}

TEST(BlockEncryption, TwoObjectsNeverShareAKey)
{
    // Same plain text and block number: only the keys differ.
    AutoPtr<IBlockEncryption> one = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    AutoPtr<IBlockEncryption> two = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    const std::vector<unsigned char> plain(64, 0);
    std::vector<unsigned char> a(64), b(64);
    one->EncryptBlock(0, plain.data(), 64, a.data(), 64);
    two->EncryptBlock(0, plain.data(), 64, b.data(), 64);
    EXPECT_NE(a, b);
}

TEST(BlockEncryption, BadLengthsAreRefused)
{
    AutoPtr<IBlockEncryption> cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    const std::vector<unsigned char> plain = BlockPattern(64);
    // The fill value makes any write to the buffer visible in the later comparison.
    std::vector<unsigned char> out(64, 0xAA);

    // 33 bytes need 48 of output. The check comes before any encryption, so the 32 bytes on offer
    // stay untouched.
    const auto shortOutput = CatchError([&] { cipher->EncryptBlock(0, plain.data(), 33, out.data(), 32); });
    EXPECT_EQ("SwapFileEncryptErr", shortOutput.m_key);
    EXPECT_EQ((std::vector<std::string>{"OpenSslAes256BlockEncryption::EncryptBlock", "Output buffer too short"}),
              shortOutput.m_params);
    EXPECT_EQ(std::vector<unsigned char>(64, 0xAA), out) << "nothing written";

    // 20 bytes need 32 and the buffer has 64, so the length check passes. The final step then
    // fails because no padding is applied and 4 bytes are left over; callers must pass whole
    // blocks of 16 even though ComputeEncryptedSize accepts other sizes.
    const auto unaligned = CatchError([&] { cipher->EncryptBlock(0, plain.data(), 20, out.data(), 64); });
    EXPECT_EQ("SwapFileEncryptErr", unaligned.m_key);
    ASSERT_EQ(2u, unaligned.m_params.size());
    EXPECT_EQ("EVP_EncryptFinal_ex(context.Get(), outputPtr, &operationLength)", unaligned.m_params[0]);

    const std::vector<std::string> badDecrypt{"OpenSslAes256BlockEncryption::DecryptBlock",
                                              "Invalid input buffer length or output buffer too short"};
    // An empty input, a partial block and a short output fail alike. Unlike encryption, decryption
    // tests for whole blocks up front, so the three share one message.
    const struct
    {
        tolva_uint64 m_input;
        tolva_uint64 m_output;
    } decryptCases[] = {{0, 64}, {17, 64}, {32, 16}};
    for (const auto& c : decryptCases)
    {
        const auto caught =
            CatchError([&] { cipher->DecryptBlock(0, plain.data(), c.m_input, out.data(), c.m_output); });
        EXPECT_EQ("SwapFileEncryptErr", caught.m_key) << c.m_input << "/" << c.m_output;
        EXPECT_EQ(badDecrypt, caught.m_params) << c.m_input << "/" << c.m_output;
    }
}
