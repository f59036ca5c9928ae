/* A GSS-API library with scripted answers, loaded by the security tests in
 * place of MIT Kerberos. Names, credentials and contexts are small heap
 * objects so the tests can count what is still alive. */
#include "fake_gssapi.h"

#include <gssapi/gssapi.h>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>

/* Answers the GSS-API calls from memory, with g_state both scripting the answers and recording the
   calls. Making a name, credential or context raises its live counter and the matching release
   lowers it, so a leak shows as a counter that does not return to its earlier value. A context
   counts its rounds and asks for more until init_rounds or accept_rounds is reached. The state is
   one static object, so counters and knobs carry over from one test to the next unless the test
   sets them back. */
static fake_gss_state g_state = {.default_principal = "Default.User@EXAMPLE.ORG", .accept_rounds = 1, .init_rounds = 2};

/* Hands out the live state, not a copy: tests write the knobs and read the counters through it.
   The signature must stay in step with fake_gss_state_fn. */
fake_gss_state* fake_gss_state_get(void)
{
    return &g_state;
}

/* The GSS-API header only declares these struct tags, so their contents can be chosen freely here. */
struct gss_name_struct
{
    char text[128];
};

struct gss_cred_id_struct
{
    char principal[128];
};

struct gss_ctx_id_struct
{
    /* Calls made on this context so far, the current one included. */
    int round;
    /* The start of the first token given to the accept side, later reported as the source name. It
       stays empty for a context made by gss_init_sec_context. */
    char peer[128];
};

/* Takes a length because a GSS buffer need not end in a zero. The zeroed memory supplies the
   terminator, and a name of 200 bytes is cut to 127 to leave room for it. */
static gss_name_t new_name(const char* in_text, size_t in_length)
{
    gss_name_t name = (gss_name_t)calloc(1, sizeof(struct gss_name_struct));
    if (in_length >= sizeof(name->text))
    {
        in_length = sizeof(name->text) - 1;
    }
    memcpy(name->text, in_text, in_length);
    ++g_state.live_names;
    return name;
}

static void set_buffer(gss_buffer_t out_buffer, const char* in_text)
{
    /* The length leaves out the terminator although it is copied as well: "client-token" has
       length 12 in a block of 13 bytes. The caller frees it with gss_release_buffer. */
    out_buffer->length = strlen(in_text);
    out_buffer->value = malloc(out_buffer->length + 1);
    memcpy(out_buffer->value, in_text, out_buffer->length + 1);
}

OM_uint32 gss_import_name(OM_uint32* minor, gss_buffer_t in_name, gss_OID in_type, gss_name_t* out_name)
{
    (void)in_type;
    *minor = 0;
    /* A name that begins with '!' is the scripted way to make an import fail. The length is tested
       first so that an empty name is not read. */
    if ((in_name->length > 0) && ('!' == ((const char*)in_name->value)[0]))
    {
        *minor = 77;
        return GSS_S_BAD_NAME;
    }
    *out_name = new_name((const char*)in_name->value, in_name->length);
    return GSS_S_COMPLETE;
}

OM_uint32 gss_release_name(OM_uint32* minor, gss_name_t* io_name)
{
    *minor = 0;
    /* The handle is reset after freeing, so releasing it again changes neither memory nor the
       counter. */
    if (GSS_C_NO_NAME != *io_name)
    {
        free(*io_name);
        *io_name = GSS_C_NO_NAME;
        --g_state.live_names;
    }
    return GSS_S_COMPLETE;
}

OM_uint32 gss_display_name(OM_uint32* minor, gss_name_t in_name, gss_buffer_t out_buffer, gss_OID* out_type)
{
    *minor = 0;
    /* Callers may pass NULL when they do not want the name type. */
    if (NULL != out_type)
    {
        *out_type = GSS_C_NO_OID;
    }
    set_buffer(out_buffer, in_name->text);
    return GSS_S_COMPLETE;
}

OM_uint32 gss_release_buffer(OM_uint32* minor, gss_buffer_t io_buffer)
{
    *minor = 0;
    if (NULL != io_buffer)
    {
        /* Pointer and length are cleared, so a second release of the same buffer does nothing. */
        free(io_buffer->value);
        io_buffer->value = NULL;
        io_buffer->length = 0;
    }
    return GSS_S_COMPLETE;
}

OM_uint32 gss_acquire_cred(OM_uint32* minor, gss_name_t in_name, OM_uint32 in_time, gss_OID_set in_mechs,
                           gss_cred_usage_t in_usage, gss_cred_id_t* out_cred, gss_OID_set* out_mechs,
                           OM_uint32* out_time)
{
    (void)in_time;
    (void)in_mechs;
    (void)out_mechs;
    (void)out_time;
    *minor = 0;
    ++g_state.acquire_calls;
    /* Keeps just the latest usage, so a test must look before the next acquire call. */
    g_state.last_acquire_usage = in_usage;
    gss_cred_id_t cred = (gss_cred_id_t)calloc(1, sizeof(struct gss_cred_id_struct));
    /* Without a name the credential belongs to the scripted default principal, otherwise to the
       name given; either is cut at 127 characters. */
    snprintf(cred->principal, sizeof(cred->principal), "%s",
             (GSS_C_NO_NAME == in_name) ? g_state.default_principal : in_name->text);
    ++g_state.live_creds;
    *out_cred = cred;
    return GSS_S_COMPLETE;
}

OM_uint32 gss_release_cred(OM_uint32* minor, gss_cred_id_t* io_cred)
{
    *minor = 0;
    /* Counted even when there is no credential to free, so this number can exceed the drop in
       live_creds. */
    ++g_state.release_cred_calls;
    if (GSS_C_NO_CREDENTIAL != *io_cred)
    {
        free(*io_cred);
        *io_cred = GSS_C_NO_CREDENTIAL;
        --g_state.live_creds;
    }
    return GSS_S_COMPLETE;
}

/* Makes a new name from the credential's principal. The caller has to release it, or live_names
   stays raised. */
OM_uint32 gss_inquire_cred(OM_uint32* minor, gss_cred_id_t in_cred, gss_name_t* out_name, OM_uint32* out_lifetime,
                           gss_cred_usage_t* out_usage, gss_OID_set* out_mechs)
{
    (void)out_lifetime;
    (void)out_usage;
    (void)out_mechs;
    *minor = 0;
    *out_name = new_name(in_cred->principal, strlen(in_cred->principal));
    return GSS_S_COMPLETE;
}

static gss_ctx_id_t new_context(void)
{
    ++g_state.live_contexts;
    return (gss_ctx_id_t)calloc(1, sizeof(struct gss_ctx_id_struct));
}

OM_uint32 gss_init_sec_context(OM_uint32* minor, gss_cred_id_t in_cred, gss_ctx_id_t* io_context,
                               gss_name_t in_target, gss_OID in_mech, OM_uint32 in_flags, OM_uint32 in_time,
                               gss_channel_bindings_t in_bindings, gss_buffer_t in_token, gss_OID* out_mech,
                               gss_buffer_t out_token, OM_uint32* out_flags, OM_uint32* out_time)
{
    (void)in_cred;
    (void)in_target;
    (void)in_mech;
    (void)in_time;
    (void)in_bindings;
    (void)out_mech;
    (void)out_flags;
    (void)out_time;
    *minor = 0;
    ++g_state.init_calls;
    /* A missing token and an empty one are both recorded as 0. */
    g_state.last_input_token_length = (GSS_C_NO_BUFFER == in_token) ? 0ul : (unsigned long)in_token->length;
    if (GSS_C_NO_CONTEXT == *io_context)
    {
        /* Only the call that creates the context records its flags; later rounds leave them alone. */
        g_state.first_init_flags = in_flags;
        *io_context = new_context();
    }
    ++(*io_context)->round;
    /* With init_rounds at 2, the first call is round 1 and returns a token with
       GSS_S_CONTINUE_NEEDED, and the second completes the context. */
    if ((*io_context)->round < g_state.init_rounds)
    {
        set_buffer(out_token, "client-token");
        return GSS_S_CONTINUE_NEEDED;
    }
    /* The completing round produces no token, so the caller has nothing left to send. */
    out_token->length = 0;
    out_token->value = NULL;
    return GSS_S_COMPLETE;
}

OM_uint32 gss_accept_sec_context(OM_uint32* minor, gss_ctx_id_t* io_context, gss_cred_id_t in_cred,
                                 gss_buffer_t in_token, gss_channel_bindings_t in_bindings, gss_name_t* out_source,
                                 gss_OID* out_mech, gss_buffer_t out_token, OM_uint32* out_flags, OM_uint32* out_time,
                                 gss_cred_id_t* out_delegated)
{
    (void)in_cred;
    (void)in_bindings;
    (void)out_source;
    (void)out_mech;
    (void)out_flags;
    (void)out_time;
    (void)out_delegated;
    *minor = 0;
    ++g_state.accept_calls;
    g_state.last_input_token_length = (GSS_C_NO_BUFFER == in_token) ? 0ul : (unsigned long)in_token->length;
    /* Comes before a context is created, so a first call without a token fails without raising
       live_contexts. It still counts in accept_calls. */
    if (GSS_C_NO_BUFFER == in_token)
    {
        *minor = 5;
        return GSS_S_DEFECTIVE_TOKEN;
    }
    if (GSS_C_NO_CONTEXT == *io_context)
    {
        *io_context = new_context();
        /* The token's bytes play the part of the client's name. At most 127 are copied, which
           leaves the last zero of the array in place. */
        memcpy((*io_context)->peer, in_token->value, in_token->length < 127 ? in_token->length : 127);
    }
    ++(*io_context)->round;
    /* With accept_rounds at 1 the first call already completes; a value of 2 makes it send
       "server-token" first. */
    if ((*io_context)->round < g_state.accept_rounds)
    {
        set_buffer(out_token, "server-token");
        return GSS_S_CONTINUE_NEEDED;
    }
    out_token->length = 0;
    out_token->value = NULL;
    return GSS_S_COMPLETE;
}

OM_uint32 gss_delete_sec_context(OM_uint32* minor, gss_ctx_id_t* io_context, gss_buffer_t out_token)
{
    (void)out_token;
    *minor = 0;
    /* The output token is left untouched, and deleting a missing context succeeds without lowering
       the counter. */
    if (GSS_C_NO_CONTEXT != *io_context)
    {
        free(*io_context);
        *io_context = GSS_C_NO_CONTEXT;
        --g_state.live_contexts;
    }
    return GSS_S_COMPLETE;
}

/* Reports the peer taken from the first accepted token, as a new name that the caller has to
   release. */
OM_uint32 gss_inquire_context(OM_uint32* minor, gss_ctx_id_t in_context, gss_name_t* out_source,
                              gss_name_t* out_target, OM_uint32* out_lifetime, gss_OID* out_mech,
                              OM_uint32* out_flags, int* out_local, int* out_open)
{
    (void)out_target;
    (void)out_lifetime;
    (void)out_mech;
    (void)out_flags;
    (void)out_local;
    (void)out_open;
    *minor = 0;
    *out_source = new_name(in_context->peer, strlen(in_context->peer));
    return GSS_S_COMPLETE;
}

/* Two messages for every status, so callers must follow the message context. */
OM_uint32 gss_display_status(OM_uint32* minor, OM_uint32 in_status, int in_type, gss_OID in_mech,
                             OM_uint32* io_context, gss_buffer_t out_status)
{
    (void)in_mech;
    char text[64];
    *minor = 0;
    /* A status value set aside to make the lookup itself fail. It returns before the buffer and
       the message context are touched. */
    if (0xDEADu == in_status)
    {
        return GSS_S_BAD_STATUS;
    }
    /* For mechanism status 5 the first call has context 0 and gives "mech 5 message 1" and context
       1; the second gives "mech 5 message 2" and context 0, which tells the caller to stop. */
    snprintf(text, sizeof(text), "%s %u message %u", (GSS_C_GSS_CODE == in_type) ? "gss" : "mech", in_status,
             *io_context + 1);
    set_buffer(out_status, text);
    *io_context = (0u == *io_context) ? 1u : 0u;
    return GSS_S_COMPLETE;
}
