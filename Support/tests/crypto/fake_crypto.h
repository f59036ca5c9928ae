/* What the tests see of the stand-in crypto library: the version it reports,
 * what it was asked to do and the locking callbacks it was given. */
#ifndef FAKE_CRYPTO_H
#define FAKE_CRYPTO_H

typedef void (*fake_locking_fn)(int mode, int n, const char* file, int line);

typedef struct fake_crypto_state
{
    unsigned long version;
    int num_locks;
    int config_calls;
    int add_all_calls;
    int load_strings_calls;
    int set_locking_calls;
    fake_locking_fn locking_callback;
    void* dynlock_create;
    void* dynlock_lock;
    void* dynlock_destroy;
} fake_crypto_state;

typedef fake_crypto_state* (*fake_crypto_state_fn)(void);

#endif
