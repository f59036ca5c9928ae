// Tests of encryption: DSEncryptionUtilsCipher, DSEncryptionUtilsDigests, DSEncryptionUtilsBase64.
#include "ds_test_support.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"

#include <cstring>

using namespace DSTest;

namespace {

// Checks the encryption helpers: text to encrypted hex and back, the optional prefix, digests,
// Base64 and the traditional password hash. The cipher tests take their properties from KeyAndSalt
// and then vary one thing, such as the key, the salt or a digit of the text, to see which error
// key results. Where a refusal must leave the output alone, the output string is preset and
// compared afterwards. The digest, Base64 and password tests compare with known results.
const unsigned char ENCRYPTION_KEY[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                          17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
// The other 31 bytes are filled with zeros, so the array still has the 32 bytes that m_keyLength
// promises.
const unsigned char OTHER_KEY[32] = {9};
// KeyAndSalt passes no length along with the salt, so a replacement salt should keep these eight
// bytes.
const unsigned char ENCRYPTION_SALT[8] = {'s', 'a', 'l', 't', 's', 'a', 'l', 't'};

DSEncryptionProperties KeyAndSalt(bool in_usePrefix = false, tolva_int32 in_outputMode = 0)
{
    DSEncryptionProperties props;
    props.m_prefix = "enc:";
    // The properties get pointers to the key and the salt, so an array put in their place must
    // live until the call is over.
    props.m_key = ENCRYPTION_KEY;
    props.m_keyLength = 32;
    props.m_salt = ENCRYPTION_SALT;
    props.m_isSaltRequired = true;
    props.m_usePrefix = in_usePrefix;
    props.m_outputMode = in_outputMode;
    return props;
}

// Accepts empty text as well. Text that still carries the prefix fails, as the colon and the
// lower-case letters are not in the set.
bool IsUpperHex(const std::string& in_text)
{
    return std::string::npos == in_text.find_first_not_of("0123456789ABCDEF");
}

TEST(DSEncryptionUtilsCipher, RoundTripsWithAFreshIvEachTime)
{
    const DSEncryptionProperties props = KeyAndSalt();
    // One byte, a text with spaces, five bytes of UTF-8 that make three characters, and 34 bytes,
    // which is more than two 16-byte blocks.
    const char* const plains[] = {"p", "a password with spaces", "\xC3\xA9t\xC3\xA9", "0123456789012345678901234567890123"};
    for (const char* plain : plains)
    {
        std::string first;
        std::string second;
        DSEncryptionUtils::EncryptToHex(plain, first, props);
        DSEncryptionUtils::EncryptToHex(plain, second, props);
        EXPECT_TRUE(IsUpperHex(first)) << first;
        const size_t overhead = DSEncryptionUtils::IV_LENGTH + DSEncryptionUtils::TAG_LENGTH;
        // Two hex digits for each byte, and as many encrypted bytes as plain ones, so nothing is
        // padded: "p" gives 2 * (1 + overhead) digits.
        EXPECT_EQ(2 * (strlen(plain) + overhead), first.size());
        // The same value never gives the same text twice.
        EXPECT_NE(first, second);
        std::string back;
        // Decryption gets only the text and the same properties, so each text must carry its own
        // IV for both to come back.
        DSEncryptionUtils::DecryptFromHex(first, back, props);
        EXPECT_EQ(plain, back);
        DSEncryptionUtils::DecryptFromHex(second, back, props);
        EXPECT_EQ(plain, back);
    }
}

TEST(DSEncryptionUtilsCipher, ThePrefixIsWrittenRecognisedInAnyCaseAndRequired)
{
    const DSEncryptionProperties props = KeyAndSalt(true);
    std::string hex;
    DSEncryptionUtils::EncryptToHex("secret", hex, props);
    // An assertion that ends the test, because the steps below cut off these four characters.
    ASSERT_EQ(0u, hex.find("enc:"));
    std::string back;
    DSEncryptionUtils::DecryptFromHex("ENC:" + hex.substr(4), back, props);
    EXPECT_EQ("secret", back);

    // Without its prefix a value is refused, never handed back undecrypted.
    back = "untouched";
    // The rest of the text is valid, so the missing prefix is the only cause for refusal.
    const ErrorException missing = ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex(hex.substr(4), back, props); });
    EXPECT_EQ("DSDecryptPrefixMissingErr", KeyOf(missing));
    EXPECT_EQ("untouched", back);
    // Plain hex that was never encrypted gets the same error key, so the prefix is checked before
    // any decryption.
    EXPECT_EQ("DSDecryptPrefixMissingErr",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex("73656372657421", back, props); })));

    std::string bare;
    // Output mode 1 leaves the prefix out although m_usePrefix is true.
    DSEncryptionUtils::EncryptToHex("secret", bare, KeyAndSalt(true, 1));
    EXPECT_TRUE(IsUpperHex(bare));
}

TEST(DSEncryptionUtilsCipher, TamperedWrongKeyAndTooShortValuesAreRefused)
{
    const DSEncryptionProperties props = KeyAndSalt();
    std::string hex;
    DSEncryptionUtils::EncryptToHex("secret value", hex, props);
    std::string back = "untouched";
    // The first digit, one further in and the last, so that a change at either end is noticed too.
    for (size_t position : {size_t(0), size_t(30), hex.size() - 1})
    {
        std::string tampered = hex;
        // Swaps in another valid digit, 'A' to '0' or '0' to '1', so the text still converts from
        // hex and reaches the integrity check.
        tampered[position] = ('0' == tampered[position]) ? '1' : '0';
        EXPECT_EQ("DSDecryptIntegrityCheckFailedErr",
                  KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex(tampered, back, props); })))
            << position;
    }
    // A copy with only the key pointer changed; the length of 32 still applies.
    DSEncryptionProperties other = props;
    other.m_key = OTHER_KEY;
    EXPECT_EQ("DSDecryptIntegrityCheckFailedErr",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex(hex, back, other); })));
    DSEncryptionProperties otherSalt = props;
    const unsigned char salt[8] = {0};
    otherSalt.m_salt = salt;
    EXPECT_EQ("DSDecryptIntegrityCheckFailedErr",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex(hex, back, otherSalt); })));
    // Two bytes cannot hold an IV and a tag. The error key is the same as for a changed text.
    EXPECT_EQ("DSDecryptIntegrityCheckFailedErr",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex("00AB", back, props); })));
    // None of the refused calls wrote to the output.
    EXPECT_EQ("untouched", back);
}

TEST(DSEncryptionUtilsCipher, EmptyTextsMissingKeysAndBadHexTable)
{
    DSEncryptionProperties none;
    std::string out = "x";
    // Empty text gives empty text in both directions, even with properties left at their defaults.
    // Presetting out to "x" proves that it was overwritten.
    DSEncryptionUtils::EncryptToHex("", out, none);
    EXPECT_EQ("", out);
    out = "x";
    DSEncryptionUtils::DecryptFromHex("", out, none);
    EXPECT_EQ("", out);

    struct RefusalCase
    {
        bool m_hasKey;
        bool m_hasSalt;
        bool m_saltRequired;
        const char* m_encryptKey;
        const char* m_decryptKey;
    };
    // Each row takes away one thing only, so the expected error can have no other cause.
    const RefusalCase cases[] = {
        {false, true, true, "DSOpenSSLEncryptKeyMissingErr", "DSOpenSSLDecryptKeyMissingErr"},
        {true, false, true, "DSOpenSSLEncryptSaltMissingErr", "DSOpenSSLDecryptSaltMissingErr"},
    };
    for (const RefusalCase& c : cases)
    {
        DSEncryptionProperties props = KeyAndSalt();
        props.m_key = c.m_hasKey ? ENCRYPTION_KEY : nullptr;
        props.m_salt = c.m_hasSalt ? ENCRYPTION_SALT : nullptr;
        props.m_isSaltRequired = c.m_saltRequired;
        EXPECT_EQ(c.m_encryptKey, KeyOf(ErrorOf([&]() { DSEncryptionUtils::EncryptToHex("v", out, props); })));
        // "00" is valid hex but too short to decrypt; getting the key or salt error shows that
        // those are checked first.
        EXPECT_EQ(c.m_decryptKey, KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex("00", out, props); })));
    }
    // Without a required salt the key is derived without one.
    DSEncryptionProperties unsalted = KeyAndSalt();
    unsalted.m_salt = nullptr;
    unsalted.m_isSaltRequired = false;
    // Both directions must use the same unsalted properties, or the derived keys would differ.
    DSEncryptionUtils::EncryptToHex("v", out, unsalted);
    std::string back;
    DSEncryptionUtils::DecryptFromHex(out, back, unsalted);
    EXPECT_EQ("v", back);

    // Three digits fail on the length. "ZZ" below has an even length, so it gets past that check
    // and fails on its characters.
    EXPECT_EQ("DSIHexToBinaryConversionOddLengthError",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex("ABC", out, KeyAndSalt()); })));
    EXPECT_EQ("DSIHexToBinaryConversionInvalidCharacterError",
              KeyOf(ErrorOf([&]() { DSEncryptionUtils::DecryptFromHex("ZZ", out, KeyAndSalt()); })));
}

TEST(DSEncryptionUtilsDigests, HmacShaAndNamedDigests)
{
    // RFC 4231 test case 2.
    AutoArrayPtr<unsigned char> key(4);
    // Copies four bytes without a terminator; the array pointer knows its length, which is how
    // hmac learns the key's size.
    memcpy(key.Get(), "Jefe", 4);
    unsigned char digest[32];
    EXPECT_EQ(32u, DSEncryptionUtils::hmac(key, "what do ya want for nothing?", digest, sizeof(digest)));
    std::string hex(64, '\0');
    static const char* const DIGITS = "0123456789abcdef";
    for (int i = 0; i < 32; ++i)
    {
        // The high four bits give the first digit: 0x5b becomes '5' and then 'b'.
        hex[2 * i] = DIGITS[digest[i] >> 4];
        hex[2 * i + 1] = DIGITS[digest[i] & 15];
    }
    EXPECT_EQ("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843", hex);
    unsigned char small[31];
    // One byte less than the digest needs. What is thrown is a const char*, so a handler for
    // std::exception would not catch it.
    EXPECT_THROW(DSEncryptionUtils::hmac(key, "x", small, sizeof(small)), const char*);

    char sha[32];
    DSEncryptionUtils::SHA2Hash("abc", 3, sha);
    // The buffer holds plain char, which may be signed: 0xba is then -70, so the expected value
    // needs the same conversion to compare equal.
    EXPECT_EQ(static_cast<char>(0xba), sha[0]);
    EXPECT_EQ(static_cast<char>(0xad), sha[31]);
    char named[32];
    // Returns 1 on success and 0 for an unknown digest name, without throwing.
    EXPECT_EQ(1, DSEncryptionUtils::EVP_Q_digestHash("SHA256", "abc", 3, named));
    EXPECT_EQ(0, memcmp(sha, named, 32));
    EXPECT_EQ(0, DSEncryptionUtils::EVP_Q_digestHash("NO-SUCH-DIGEST", "abc", 3, named));

    unsigned char random[16] = {0};
    // Only the status is checked, since random bytes have no expected value.
    EXPECT_EQ(1, DSEncryptionUtils::GenerateRandomBytes(random, sizeof(random)));
}

TEST(DSEncryptionUtilsBase64, EncodeDecodeAndPadTable)
{
    std::string text;
    DSEncryptionUtils::Base64Encode(reinterpret_cast<const unsigned char*>("hello world"), 11, text);
    // Eleven bytes are three groups of three and two left over: 16 characters, the last of them
    // one '='.
    EXPECT_EQ("aGVsbG8gd29ybGQ=", text);
    AutoArrayPtr<unsigned char> bytes;
    DSEncryptionUtils::Base64Decode(text, bytes);
    ASSERT_EQ(11u, bytes.GetLength());
    EXPECT_EQ(0, memcmp("hello world", bytes.Get(), 11));

    struct PadCase
    {
        const char* m_text;
        const char* m_decoded;
    };
    // Texts of 15, 3 and 2 characters lack one, one and two '=' signs; the fourth is already
    // complete.
    const PadCase cases[] = {{"aGVsbG8gd29ybGQ", "hello world"}, {"aGk", "hi"}, {"aA", "h"}, {"aGk=", "hi"}, {"", ""}};
    for (const PadCase& c : cases)
    {
        AutoArrayPtr<unsigned char> padded;
        DSEncryptionUtils::Base64PadAndDecode(c.m_text, padded);
        // Unlike Base64Decode, this adds a zero byte and counts it, so "hi" has length 3. The
        // comparison below covers that byte too.
        ASSERT_EQ(strlen(c.m_decoded) + 1, padded.GetLength()) << c.m_text;
        EXPECT_EQ(0, memcmp(c.m_decoded, padded.Get(), strlen(c.m_decoded) + 1)) << c.m_text;
    }
    AutoArrayPtr<unsigned char> refused;
    // Five characters leave one over after a group of four. It carries six bits, less than a byte,
    // so no padding can complete it.
    const ErrorException error = ErrorOf([&]() { DSEncryptionUtils::Base64PadAndDecode("aGVsb", refused); });
    EXPECT_EQ("DSInvalidBase64EncodedStringLenError", KeyOf(error));
    EXPECT_EQ(std::vector<std::string>{"5"}, ParamsOf(error));
}

TEST(DSEncryptionUtilsDes, TheTraditionalPasswordHash)
{
    std::string hash;
    DSEncryptionUtils::DESEncrypt("password", "ab", hash);
    // Thirteen characters: the two of the salt, then eleven of hash.
    EXPECT_EQ("abJnggxhB/yWI", hash);
    // A salt shorter than two characters is not read past its end.
    DSEncryptionUtils::DESEncrypt("password", "", hash);
    // Checks only the upper limit, the usual 13 characters, and leaves the exact text for such a
    // salt open.
    EXPECT_LE(hash.size(), 13u);
}

} // namespace
