// The TLS files of the settings.
#include "DataStore/API/MDTlsFiles.h"

#include "DataStore/Core/MDErrors.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// The file of a setting, open for reading; freed with the holder.
class TlsFile
{
public:
    TlsFile(const char* in_setting, const std::string& in_path) : m_bio(BIO_new_file(in_path.c_str(), "r"))
    {
        if (nullptr == m_bio)
        {
            // Saved before the calls below, which may overwrite errno.
            const int error = errno;
            // OpenSSL's error queue belongs to the thread; an entry left behind could be mistaken
            // for the failure of a later TLS call.
            ERR_clear_error();
            ThrowKey("MDTlsFileNotFound", {tolva_wstring(in_setting), tolva_wstring::CreateFromUTF8(in_path),
                                           tolva_wstring(strerror(error))});
        }
    }
    ~TlsFile() { BIO_free(m_bio); }
    TlsFile(const TlsFile&) = delete;
    TlsFile& operator=(const TlsFile&) = delete;

    BIO* Get() const { return m_bio; }

private:
    BIO* m_bio;
};

void TlsCheckDirectory(const char* in_setting, const std::string& in_path)
{
    struct stat status;
    if (0 != stat(in_path.c_str(), &status))
    {
        ThrowKey("MDTlsFileNotFound", {tolva_wstring(in_setting), tolva_wstring::CreateFromUTF8(in_path),
                                       tolva_wstring(strerror(errno))});
    }
    // stat follows symbolic links, so a link to a directory passes. It succeeded here and left no
    // reason in errno, hence the explicit ENOTDIR below.
    if (!S_ISDIR(status.st_mode))
    {
        ThrowKey("MDTlsFileNotFound", {tolva_wstring(in_setting), tolva_wstring::CreateFromUTF8(in_path),
                                       tolva_wstring(strerror(ENOTDIR))});
    }
}

// The pass phrase of the key, never a prompt on the terminal.
struct TlsPassPhrase
{
    const std::string* m_phrase;
    // Set once OpenSSL asks for the phrase, which tells CheckKeyFile that the key is encrypted.
    bool m_asked;
};

int TlsPassPhraseCallback(char* out_buffer, int in_size, int, void* in_phrase)
{
    TlsPassPhrase* phrase = static_cast<TlsPassPhrase*>(in_phrase);
    phrase->m_asked = true;
    // A phrase longer than the buffer is refused rather than cut short; one of exactly in_size
    // bytes still fits, because OpenSSL goes by the returned length and needs no terminating NUL.
    if (phrase->m_phrase->empty() || (static_cast<size_t>(in_size) < phrase->m_phrase->size()))
    {
        return -1;
    }
    memcpy(out_buffer, phrase->m_phrase->data(), phrase->m_phrase->size());
    return static_cast<int>(phrase->m_phrase->size());
}

} // namespace

// With m_ssl off no path is looked at, and an empty path counts as not set.
void MDTlsFiles::Check(const MDSettings& in_settings)
{
    if (!in_settings.m_ssl)
    {
        return;
    }
    if (!in_settings.m_sslCAFile.empty())
    {
        CheckCAFile(in_settings.m_sslCAFile);
    }
    if (!in_settings.m_sslCADir.empty())
    {
        TlsCheckDirectory("sslCADir", in_settings.m_sslCADir);
    }
    if (!in_settings.m_sslCRLFile.empty())
    {
        // Only opening is tested; the content of the revocation list is not parsed.
        const TlsFile crl("sslCRLFile", in_settings.m_sslCRLFile);
    }
    if (!in_settings.m_sslPEMKeyFile.empty())
    {
        CheckKeyFile(in_settings.m_sslPEMKeyFile, in_settings.m_sslPEMKeyPwd);
    }
}

void MDTlsFiles::CheckCAFile(const std::string& in_path)
{
    const TlsFile file("sslCAFile", in_path);
    // As the TLS library reads a file of trusted certificates.
    STACK_OF(X509_INFO)* entries = PEM_X509_INFO_read_bio(file.Get(), nullptr, nullptr, nullptr);
    int certificates = 0;
    for (int i = 0; (nullptr != entries) && (i < sk_X509_INFO_num(entries)); ++i)
    {
        // A PEM file may also hold keys or revocation lists, whose entries have no x509. A file
        // with one certificate and one revocation list counts 1; a null stack from a failed read
        // counts 0 and is reported as not PEM.
        certificates += (nullptr != sk_X509_INFO_value(entries, i)->x509) ? 1 : 0;
    }
    sk_X509_INFO_pop_free(entries, X509_INFO_free);
    ERR_clear_error();
    if (0 == certificates)
    {
        ThrowKey("MDTlsCAFileNotPem", {tolva_wstring("sslCAFile"), tolva_wstring::CreateFromUTF8(in_path)});
    }
}

void MDTlsFiles::CheckKeyFile(const std::string& in_path, const std::string& in_passPhrase)
{
    const tolva_wstring path = tolva_wstring::CreateFromUTF8(in_path);
    bool hasCertificate = false;
    {
        // The file is opened once for the certificate and again for the key, since each PEM read
        // skips blocks of other kinds. With the key placed before the certificate, the first read
        // would already have passed the key; a fresh start makes the order irrelevant.
        const TlsFile file("sslPEMKeyFile", in_path);
        X509* certificate = PEM_read_bio_X509_AUX(file.Get(), nullptr, nullptr, nullptr);
        hasCertificate = nullptr != certificate;
        X509_free(certificate);
    }
    const TlsFile file("sslPEMKeyFile", in_path);
    TlsPassPhrase phrase{&in_passPhrase, false};
    EVP_PKEY* key = PEM_read_bio_PrivateKey(file.Get(), nullptr, &TlsPassPhraseCallback, &phrase);
    const bool hasKey = nullptr != key;
    EVP_PKEY_free(key);
    ERR_clear_error();
    // Must come before the general check below, which would report an encrypted key as a file that
    // is not PEM. A phrase the callback refused as too long ends up here as a wrong one.
    if (!hasKey && phrase.m_asked)
    {
        ThrowKey(in_passPhrase.empty() ? "MDTlsKeyNeedsPassPhrase" : "MDTlsKeyPassPhraseWrong", {path});
    }
    // Both parts are required: a readable key without a certificate fails here too.
    if (!hasKey || !hasCertificate)
    {
        ThrowKey("MDTlsKeyFileNotPem", {path});
    }
}

} // namespace DocODBC
} // namespace Tolva
