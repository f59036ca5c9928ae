// Encrypted swap files on Windows: the BCrypt block cipher (sizes, keys,
// block numbers, refused lengths) and an encrypted swap file written and read
// in random block order, whose bytes on disk never hold the plain text.
#include "Support/PlatformAbstraction/BCryptAes256BlockEncryption_Windows.h"
#include "Support/PlatformAbstraction/BlockEncryptionFactory.h"
#include "Support/PlatformAbstraction/EncryptedRandomAccessFile.h"
#include "Support/PlatformAbstraction/SwapFile.h"
#include "Support/PlatformAbstraction/TolvaUtility_Windows.h"
#include "Support/tests/platform_helpers.h"
#include "tools/tests/windows/temp_folder.h"

#include <algorithm>
#include <io.h>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include <windows.h>

using namespace Tolva;
using namespace Tolva::Support;
using SupportTest::CatchError;

namespace {

const size_t BLOCK = 4096;

std::vector<unsigned char> Pattern(size_t in_size, unsigned int in_seed)
{
    std::vector<unsigned char> data(in_size);
    for (size_t i = 0; i < in_size; ++i)
    {
        data[i] = static_cast<unsigned char>((i * 7 + in_seed * 31 + 3) & 0xFF);
    }
    return data;
}

bool Contains(const std::vector<unsigned char>& in_haystack, const std::string& in_needle)
{
    return std::search(in_haystack.begin(), in_haystack.end(), in_needle.begin(), in_needle.end()) !=
           in_haystack.end();
}

// What reached the disk, read through a second handle. The swap file lets
// others read its data only, and is deleted on close, so a second opener
// shares everything.
std::vector<unsigned char> OnDisk(const tolva_wstring& in_name)
{
    const HANDLE file = CreateFileW(in_name.GetAsPlatformWString().c_str(), FILE_READ_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(INVALID_HANDLE_VALUE, file) << GetLastError();
    std::vector<unsigned char> bytes;
    LARGE_INTEGER size = {};
    if ((INVALID_HANDLE_VALUE != file) && GetFileSizeEx(file, &size))
    {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr));
        bytes.resize(read);
    }
    CloseHandle(file);
    return bytes;
}

// Changes one byte on disk through the file's own handle (nobody else may
// write it), as the block cache does not see it.
void Tamper(SwapFile& io_swap, tolva_int64 in_offset, unsigned char in_xor)
{
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(io_swap.GetFD()));
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(in_offset);
    unsigned char byte = 0;
    DWORD count = 0;
    ASSERT_TRUE(ReadFile(file, &byte, 1, &count, &at)) << GetLastError();
    ASSERT_EQ(1u, count);
    byte ^= in_xor;
    ASSERT_TRUE(WriteFile(file, &byte, 1, &count, &at)) << GetLastError();
    ASSERT_EQ(1u, count);
}

} // namespace

TEST(WindowsSwapEncryption, TheFactoryMakesTheBCryptCipher)
{
    AutoPtr<IBlockEncryption> cipher = BlockEncryptionFactory::CreateDefaultBlockEncryption(nullptr);
    EXPECT_NE(nullptr, dynamic_cast<BCryptAes256BlockEncryption*>(cipher.Get()));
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

TEST(WindowsSwapEncryption, ABlockComesBackOnlyWithItsObjectAndNumber)
{
    BCryptAes256BlockEncryption cipher;
    BCryptAes256BlockEncryption other;
    const std::vector<unsigned char> plain = Pattern(BLOCK, 1);
    std::vector<unsigned char> zero(BLOCK), one(BLOCK), high(BLOCK), foreign(BLOCK);
    ASSERT_EQ(BLOCK, cipher.EncryptBlock(0, plain.data(), BLOCK, zero.data(), BLOCK));
    ASSERT_EQ(BLOCK, cipher.EncryptBlock(1, plain.data(), BLOCK, one.data(), BLOCK));
    // Every byte of the number is in the vector, the high ones too.
    ASSERT_EQ(BLOCK, cipher.EncryptBlock(tolva_int64(1) << 56, plain.data(), BLOCK, high.data(), BLOCK));
    ASSERT_EQ(BLOCK, other.EncryptBlock(0, plain.data(), BLOCK, foreign.data(), BLOCK));
    EXPECT_NE(plain, zero);
    EXPECT_NE(zero, one);
    EXPECT_NE(zero, high);
    EXPECT_NE(zero, foreign) << "two objects share a key";

    std::vector<unsigned char> back(BLOCK);
    const struct
    {
        const IBlockEncryption* m_cipher;
        tolva_int64 m_number;
        const std::vector<unsigned char>* m_encrypted;
        bool m_restores;
    } cases[] = {{&cipher, 0, &zero, true},  {&cipher, 1, &one, true},     {&cipher, tolva_int64(1) << 56, &high, true},
                 {&cipher, 1, &zero, false}, {&other, 0, &zero, false},    {&other, 0, &foreign, true}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(BLOCK, c.m_cipher->DecryptBlock(c.m_number, c.m_encrypted->data(), BLOCK, back.data(), BLOCK));
        EXPECT_EQ(c.m_restores, plain == back) << c.m_number;
    }

    // In place, as the block cache does it.
    std::vector<unsigned char> buffer = plain;
    ASSERT_EQ(BLOCK, cipher.EncryptBlock(7, buffer.data(), BLOCK, buffer.data(), BLOCK));
    ASSERT_EQ(BLOCK, cipher.DecryptBlock(7, buffer.data(), BLOCK, buffer.data(), BLOCK));
    EXPECT_EQ(plain, buffer);
}

// CBC under the vector (n as eight bytes little-endian, eight zero bytes):
// the first cipher block is AES(P1 xor vector) and each later one chains on
// the one before, so two texts whose first blocks differ by exactly the two
// vectors encrypt to the same cipher text under the two numbers.
TEST(WindowsSwapEncryption, TheVectorOfBlockNIsNLittleEndianThenZeros)
{
    BCryptAes256BlockEncryption cipher;
    const auto vector = [](tolva_uint64 in_number) {
        std::vector<unsigned char> iv(16, 0);
        for (int i = 0; i < 8; ++i)
        {
            iv[i] = static_cast<unsigned char>(in_number >> (8 * i));
        }
        return iv;
    };
    const tolva_int64 numbers[][2] = {{0, 1}, {5, 0x0102030405060708LL}, {4096, -1}};
    for (const auto& pair : numbers)
    {
        std::vector<unsigned char> first = Pattern(64, 9);
        std::vector<unsigned char> second = first;
        const std::vector<unsigned char> a = vector(static_cast<tolva_uint64>(pair[0]));
        const std::vector<unsigned char> b = vector(static_cast<tolva_uint64>(pair[1]));
        for (int i = 0; i < 16; ++i)
        {
            first[i] ^= a[i];
            second[i] ^= b[i];
        }
        std::vector<unsigned char> one(64), two(64);
        ASSERT_EQ(64u, cipher.EncryptBlock(pair[0], first.data(), 64, one.data(), 64));
        ASSERT_EQ(64u, cipher.EncryptBlock(pair[1], second.data(), 64, two.data(), 64));
        EXPECT_NE(first, second);
        EXPECT_EQ(one, two) << pair[0] << " " << pair[1];
    }
}

TEST(WindowsSwapEncryption, PartialBlocksAndShortOutputsFailWithTheStatusText)
{
    BCryptAes256BlockEncryption cipher;
    const std::vector<unsigned char> plain = Pattern(64, 2);
    const struct
    {
        bool m_encrypt;
        tolva_uint64 m_input;
        tolva_uint64 m_output;
    } cases[] = {{true, 20, 64}, {false, 20, 64}, {true, 64, 32}, {false, 64, 48}};
    for (const auto& c : cases)
    {
        std::vector<unsigned char> out(64, 0xAA);
        const auto caught = CatchError([&] {
            if (c.m_encrypt)
            {
                cipher.EncryptBlock(0, plain.data(), c.m_input, out.data(), c.m_output);
            }
            else
            {
                cipher.DecryptBlock(0, plain.data(), c.m_input, out.data(), c.m_output);
            }
        });
        const std::string what = std::to_string(c.m_input) + "/" + std::to_string(c.m_output);
        ASSERT_TRUE(caught.m_thrown) << what;
        EXPECT_EQ("SwapFileEncryptErr", caught.m_key) << what;
        ASSERT_EQ(2u, caught.m_params.size()) << what;
        EXPECT_EQ(c.m_encrypt ? "BCryptAes256BlockEncryption::EncryptBlock"
                              : "BCryptAes256BlockEncryption::DecryptBlock",
                  caught.m_params[0]);
        // The system's text of a failing status, never our own words.
        EXPECT_FALSE(caught.m_params[1].empty()) << what;
        EXPECT_NE("Invalid encrypted length", caught.m_params[1]) << what;
    }
}

// Many blocks written in a random order and read back in another: every
// block comes back, the file on disk holds none of the plain text, and a
// byte changed on disk garbles only the block it lies in (the format does
// not authenticate: the file is the process's own and goes when closed).
TEST(WindowsSwapEncryption, AnEncryptedSwapFileInRandomBlockOrder)
{
    WindowsTest::TempFolder folder("docodbc-swap-");
    const size_t blocks = 40;
    const std::string marker = "plain-marker-of-a-spilled-row";
    std::vector<std::vector<unsigned char>> content(blocks);
    for (size_t i = 0; i < blocks; ++i)
    {
        content[i] = Pattern(BLOCK, static_cast<unsigned int>(i));
        std::copy(marker.begin(), marker.end(), content[i].begin() + (i * 97) % (BLOCK - marker.size()));
    }
    std::vector<size_t> order(blocks);
    for (size_t i = 0; i < blocks; ++i)
    {
        order[i] = i;
    }
    std::mt19937 random(4711);
    SwapFile* swap = new SwapFile(tolva_wstring(folder.WidePath().c_str()), nullptr);
    const tolva_wstring name = swap->GetName();
    {
        EncryptedRandomAccessFile file(AutoPtr<IFile>(swap), nullptr);
        // The last block first, so the rest fill a file of its final size.
        ASSERT_EQ(tolva_int64((blocks - 1) * BLOCK), file.Seek((blocks - 1) * BLOCK, IFile::DIRECTION_START));
        ASSERT_EQ(tolva_int64(BLOCK), file.Write(IFile::WriteBuff(content[blocks - 1].data(), BLOCK)));
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i : order)
        {
            ASSERT_EQ(tolva_int64(i * BLOCK), file.Seek(i * BLOCK, IFile::DIRECTION_START));
            ASSERT_EQ(tolva_int64(BLOCK), file.Write(IFile::WriteBuff(content[i].data(), BLOCK)));
        }
        file.Flush();
        EXPECT_EQ(tolva_int64(blocks * BLOCK), file.GetLogicalFileSize());

        const std::vector<unsigned char> disk = OnDisk(name);
        ASSERT_EQ(blocks * BLOCK, disk.size());
        EXPECT_FALSE(Contains(disk, marker));

        std::shuffle(order.begin(), order.end(), random);
        std::vector<unsigned char> back(BLOCK);
        for (size_t i : order)
        {
            ASSERT_EQ(tolva_int64(i * BLOCK), file.Seek(i * BLOCK, IFile::DIRECTION_START));
            ASSERT_EQ(tolva_int64(BLOCK), file.Read(IFile::ReadBuff(back.data(), BLOCK)));
            EXPECT_EQ(content[i], back) << "block " << i;
        }

        // Away from block 5 first, so that it is read from disk again.
        const size_t tampered = (order.back() == 5) ? 6 : 5;
        Tamper(*swap, tolva_int64(tampered * BLOCK + 100), 0x01);
        for (size_t i : {tampered - 1, tampered, tampered + 1})
        {
            ASSERT_EQ(tolva_int64(i * BLOCK), file.Seek(i * BLOCK, IFile::DIRECTION_START));
            ASSERT_EQ(tolva_int64(BLOCK), file.Read(IFile::ReadBuff(back.data(), BLOCK)));
            EXPECT_EQ(i != tampered, content[i] == back) << "block " << i;
        }
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(name.GetAsPlatformWString().c_str()));
}
