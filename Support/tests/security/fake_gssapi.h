/* What the tests see of the stand-in GSS-API library: its call record and
 * the knobs that script its answers. Reached through fake_gss_state(). */
#ifndef FAKE_GSSAPI_H
#define FAKE_GSSAPI_H

typedef struct fake_gss_state
{
    /* Scripted answers. */
    char default_principal[128];   /* principal of the default credentials */
    int accept_rounds;             /* accept calls until the context is established */
    int init_rounds;               /* init calls until the context is established */
    /* Record. */
    int acquire_calls;
    int release_cred_calls;
    int live_creds;
    int live_names;
    int live_contexts;
    int last_acquire_usage;
    unsigned int first_init_flags;
    int init_calls;
    int accept_calls;
    unsigned long last_input_token_length;
} fake_gss_state;

typedef fake_gss_state* (*fake_gss_state_fn)(void);

#endif
