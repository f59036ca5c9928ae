// MIT Kerberos' GSS-API, loaded by name at the first call so that the driver
// runs without Kerberos as long as nobody asks for it. Each entry point
// keeps its own name and C signature.
#pragma once

#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <gssapi/gssapi.h>

#include <atomic>
#include <string>
#include <vector>

namespace Tolva {
namespace Support {

class GSSAPIWrapper
{
public:
    // The names tried in order when none are given.
    static std::vector<std::string> GetDefaultLibraryNames();

    GSSAPIWrapper();
    explicit GSSAPIWrapper(const std::vector<std::string>& in_libraryNames);
    ~GSSAPIWrapper();

    GSSAPIWrapper(const GSSAPIWrapper&) = delete;
    GSSAPIWrapper& operator=(const GSSAPIWrapper&) = delete;

    OM_uint32 gss_acquire_cred(OM_uint32* out_minor, gss_name_t in_name, OM_uint32 in_time, gss_OID_set in_mechs,
                               gss_cred_usage_t in_usage, gss_cred_id_t* out_cred, gss_OID_set* out_mechs,
                               OM_uint32* out_time);
    OM_uint32 gss_release_cred(OM_uint32* out_minor, gss_cred_id_t* io_cred);
    OM_uint32 gss_display_status(OM_uint32* out_minor, OM_uint32 in_status, int in_statusType, gss_OID in_mech,
                                 OM_uint32* io_messageContext, gss_buffer_t out_status);
    OM_uint32 gss_release_buffer(OM_uint32* out_minor, gss_buffer_t io_buffer);
    OM_uint32 gss_init_sec_context(OM_uint32* out_minor, gss_cred_id_t in_cred, gss_ctx_id_t* io_context,
                                   gss_name_t in_target, gss_OID in_mech, OM_uint32 in_flags, OM_uint32 in_time,
                                   gss_channel_bindings_t in_bindings, gss_buffer_t in_token,
                                   gss_OID* out_mech, gss_buffer_t out_token, OM_uint32* out_flags,
                                   OM_uint32* out_time);
    OM_uint32 gss_accept_sec_context(OM_uint32* out_minor, gss_ctx_id_t* io_context, gss_cred_id_t in_cred,
                                     gss_buffer_t in_token, gss_channel_bindings_t in_bindings,
                                     gss_name_t* out_source, gss_OID* out_mech, gss_buffer_t out_token,
                                     OM_uint32* out_flags, OM_uint32* out_time, gss_cred_id_t* out_delegated);
    OM_uint32 gss_delete_sec_context(OM_uint32* out_minor, gss_ctx_id_t* io_context, gss_buffer_t out_token);
    OM_uint32 gss_import_name(OM_uint32* out_minor, gss_buffer_t in_nameBuffer, gss_OID in_nameType,
                              gss_name_t* out_name);
    OM_uint32 gss_display_name(OM_uint32* out_minor, gss_name_t in_name, gss_buffer_t out_nameBuffer,
                               gss_OID* out_nameType);
    OM_uint32 gss_release_name(OM_uint32* out_minor, gss_name_t* io_name);
    OM_uint32 gss_inquire_cred(OM_uint32* out_minor, gss_cred_id_t in_cred, gss_name_t* out_name,
                               OM_uint32* out_lifetime, gss_cred_usage_t* out_usage, gss_OID_set* out_mechs);
    OM_uint32 gss_inquire_context(OM_uint32* out_minor, gss_ctx_id_t in_context, gss_name_t* out_source,
                                  gss_name_t* out_target, OM_uint32* out_lifetime, gss_OID* out_mech,
                                  OM_uint32* out_flags, int* out_locallyInitiated, int* out_open);

    // Readable text of a major and minor status.
    tolva_wstring GetErrorMessage(OM_uint32 in_major, OM_uint32 in_minor);

    // Closes the library; a later call loads it again.
    void Unload();

private:
    // Loads on first use; throws "GSSAPILoadFailed" naming the last library tried.
    void CheckDelayLoad();
    void ClearEntryPoints();
    // Appends the messages of one status to io_text; false when the library could not give them.
    bool AppendStatusMessages(OM_uint32 in_status, int in_statusType, tolva_string& io_text);

    std::vector<std::string> m_libraryNames;
    std::atomic<bool> m_loaded;
    void* m_handle;
    CriticalSection m_lock;

    decltype(&::gss_accept_sec_context) m_gss_accept_sec_context_ptr;
    decltype(&::gss_acquire_cred) m_gss_acquire_cred_ptr;
    decltype(&::gss_release_cred) m_gss_release_cred_ptr;
    decltype(&::gss_display_status) m_gss_display_status_ptr;
    decltype(&::gss_release_buffer) m_gss_release_buffer_ptr;
    decltype(&::gss_init_sec_context) m_gss_init_sec_context_ptr;
    decltype(&::gss_delete_sec_context) m_gss_delete_sec_context_ptr;
    decltype(&::gss_import_name) m_gss_import_name_ptr;
    decltype(&::gss_display_name) m_gss_display_name_ptr;
    decltype(&::gss_release_name) m_gss_release_name_ptr;
    decltype(&::gss_inquire_cred) m_gss_inquire_cred_ptr;
    decltype(&::gss_inquire_context) m_gss_inquire_context_ptr;
};

} // namespace Support
} // namespace Tolva
