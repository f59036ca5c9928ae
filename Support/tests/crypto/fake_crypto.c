/* A crypto library of the pre-1.1 kind, versioned only through SSLeay, for
 * the loader's version checks and locking callbacks. The cipher entry
 * points exist so the loader resolves them; they are never called. */
#include "fake_crypto.h"

#include <stddef.h>

/* One static object backs all the functions below. It is not reset between uses, so counts add up
   for as long as the library stays loaded. */
static fake_crypto_state g_state = {.version = 0x1000207FUL, .num_locks = 4};

fake_crypto_state* fake_crypto_state_get(void)
{
    /* The caller gets the live object, not a copy: a version or lock count written through this
       pointer is what the next SSLeay or CRYPTO_num_locks call returns. */
    return &g_state;
}

unsigned long SSLeay(void)
{
    return g_state.version;
}

void OPENSSL_config(const char* name)
{
    (void)name;
    ++g_state.config_calls;
}

void OPENSSL_add_all_algorithms_conf(void)
{
    ++g_state.add_all_calls;
}

void ERR_load_crypto_strings(void)
{
    ++g_state.load_strings_calls;
}

int CRYPTO_num_locks(void)
{
    return g_state.num_locks;
}

void CRYPTO_set_locking_callback(fake_locking_fn callback)
{
    /* Every call is counted, including one that passes null to remove the callback; only the last
       callback is kept. */
    ++g_state.set_locking_calls;
    g_state.locking_callback = callback;
}

fake_locking_fn CRYPTO_get_locking_callback(void)
{
    return g_state.locking_callback;
}

void CRYPTO_set_dynlock_create_callback(void* callback)
{
    /* Stored for the tests to inspect and not called from here. */
    g_state.dynlock_create = callback;
}

void CRYPTO_set_dynlock_lock_callback(void* callback)
{
    g_state.dynlock_lock = callback;
}

void CRYPTO_set_dynlock_destroy_callback(void* callback)
{
    g_state.dynlock_destroy = callback;
}

/* Looking up a symbol needs only its name, so the real parameters and return types are left out. */
#define FAKE_ENTRY(name) \
    int name(void)       \
    {                    \
        return 0;        \
    }
FAKE_ENTRY(ERR_get_error)
FAKE_ENTRY(ERR_clear_error)
FAKE_ENTRY(ERR_error_string_n)
FAKE_ENTRY(EVP_CIPHER_CTX_new)
FAKE_ENTRY(EVP_CIPHER_CTX_free)
FAKE_ENTRY(EVP_CIPHER_CTX_set_padding)
FAKE_ENTRY(EVP_EncryptInit_ex)
FAKE_ENTRY(EVP_EncryptUpdate)
FAKE_ENTRY(EVP_EncryptFinal_ex)
FAKE_ENTRY(EVP_DecryptInit_ex)
FAKE_ENTRY(EVP_DecryptUpdate)
FAKE_ENTRY(EVP_DecryptFinal_ex)
FAKE_ENTRY(EVP_aes_128_cbc)
FAKE_ENTRY(EVP_aes_256_cbc)
FAKE_ENTRY(RAND_bytes)
FAKE_ENTRY(OPENSSL_cleanse)
