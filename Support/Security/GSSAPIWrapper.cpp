// MIT Kerberos' GSS-API.
#include "Support/Security/GSSAPIWrapper.h"

#include "Support/Exceptions/SupportException.h"

#include <dlfcn.h>

using namespace Tolva;
using namespace Tolva::Support;

namespace {

// Bits of a major status (RFC 2744): routine errors, calling errors and
// supplementary information.
const OM_uint32 ROUTINE_ERROR_BITS = 0x00FF0000u;
const OM_uint32 CALLING_ERROR_BITS = 0xFF000000u;
// The three masks cover all 32 bits without overlap: 0x01020003 splits into calling 0x01000000,
// routine 0x00020000 and supplementary 0x00000003.
const OM_uint32 SUPPLEMENTARY_BITS = 0x0000FFFFu;

} // namespace

std::vector<std::string> GSSAPIWrapper::GetDefaultLibraryNames()
{
    // Tried in this order, from the most specific library name to the unversioned one.
    return {"libgssapi_krb5.so.2.2", "libgssapi_krb5.so.2", "libgssapi_krb5.so"};
}

GSSAPIWrapper::GSSAPIWrapper() : GSSAPIWrapper(GetDefaultLibraryNames())
{
}

GSSAPIWrapper::GSSAPIWrapper(const std::vector<std::string>& in_libraryNames)
    : m_libraryNames(in_libraryNames), m_loaded(false), m_handle(nullptr)
{
    // Construction loads nothing, so a missing library shows only at the first forwarded call.
    ClearEntryPoints();
}

GSSAPIWrapper::~GSSAPIWrapper()
{
    Unload();
}

// This list must match the entryPoints table in CheckDelayLoad; a new function needs an entry in
// both.
void GSSAPIWrapper::ClearEntryPoints()
{
    m_gss_accept_sec_context_ptr = nullptr;
    m_gss_acquire_cred_ptr = nullptr;
    m_gss_release_cred_ptr = nullptr;
    m_gss_display_status_ptr = nullptr;
    m_gss_release_buffer_ptr = nullptr;
    m_gss_init_sec_context_ptr = nullptr;
    m_gss_delete_sec_context_ptr = nullptr;
    m_gss_import_name_ptr = nullptr;
    m_gss_display_name_ptr = nullptr;
    m_gss_release_name_ptr = nullptr;
    m_gss_inquire_cred_ptr = nullptr;
    m_gss_inquire_context_ptr = nullptr;
}

void GSSAPIWrapper::CheckDelayLoad()
{
    // The acquire pairs with the release store below: a thread that reads true also sees the
    // filled pointers, and skips the lock.
    if (m_loaded.load(std::memory_order_acquire))
    {
        return;
    }
    CriticalSectionLock hold(m_lock);
    // Another thread may have finished loading while this one waited. The lock already orders the
    // memory, so a relaxed read is enough.
    if (m_loaded.load(std::memory_order_relaxed))
    {
        return;
    }
    // Pairs each exported symbol name with the address of its member, so one loop can fill
    // pointers of different function types.
    const struct
    {
        const char* m_name;
        void** m_target;
    } entryPoints[] = {
        {"gss_accept_sec_context", reinterpret_cast<void**>(&m_gss_accept_sec_context_ptr)},
        {"gss_acquire_cred", reinterpret_cast<void**>(&m_gss_acquire_cred_ptr)},
        {"gss_release_cred", reinterpret_cast<void**>(&m_gss_release_cred_ptr)},
        {"gss_display_status", reinterpret_cast<void**>(&m_gss_display_status_ptr)},
        {"gss_release_buffer", reinterpret_cast<void**>(&m_gss_release_buffer_ptr)},
        {"gss_init_sec_context", reinterpret_cast<void**>(&m_gss_init_sec_context_ptr)},
        {"gss_delete_sec_context", reinterpret_cast<void**>(&m_gss_delete_sec_context_ptr)},
        {"gss_import_name", reinterpret_cast<void**>(&m_gss_import_name_ptr)},
        {"gss_display_name", reinterpret_cast<void**>(&m_gss_display_name_ptr)},
        {"gss_release_name", reinterpret_cast<void**>(&m_gss_release_name_ptr)},
        {"gss_inquire_cred", reinterpret_cast<void**>(&m_gss_inquire_cred_ptr)},
        {"gss_inquire_context", reinterpret_cast<void**>(&m_gss_inquire_context_ptr)},
    };
    std::string lastTried;
    for (const std::string& name : m_libraryNames)
    {
        // Remembered for the exception, which names only the last candidate, not the whole list.
        lastTried = name;
        // Kept mapped after dlclose: Kerberos keeps state in its globals that an
        // unmap would lose (and leak), and a later load finds it again.
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_NODELETE);
        if (nullptr == handle)
        {
            continue;
        }
        // A library is accepted only if all twelve symbols resolve; one missing symbol makes the
        // search go on with the next name.
        bool complete = true;
        for (const auto& entry : entryPoints)
        {
            *entry.m_target = dlsym(handle, entry.m_name);
            complete = complete && (nullptr != *entry.m_target);
        }
        if (complete)
        {
            m_handle = handle;
            // Must come after the pointers and the handle are set, since other threads use the
            // pointers without the lock once they see true.
            m_loaded.store(true, std::memory_order_release);
            return;
        }
        // Drops the pointers already found, so none into the rejected library remain.
        ClearEntryPoints();
        dlclose(handle);
    }
    // m_loaded is still false here, so a later call tries the whole list again.
    TOLVA_THROW(SupportException(SupportError(TL_ERR_GSSAPI_DELAY_LOAD_FAILED),
                                 std::vector<tolva_wstring>{tolva_wstring::CreateFromUTF8(lastTried)}));
}

void GSSAPIWrapper::Unload()
{
    if (!m_loaded.load(std::memory_order_acquire))
    {
        return;
    }
    CriticalSectionLock hold(m_lock);
    // Two threads may both pass the first test; the second to get the lock finds a null handle and
    // does not close it twice.
    if (nullptr != m_handle)
    {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    ClearEntryPoints();
    // With the flag down, the next forwarded call loads the library again.
    m_loaded.store(false, std::memory_order_release);
}

// The forwarders share one pattern: CheckDelayLoad first, because the pointer is null until then,
// then the library's status returned unchanged. GSS failures therefore arrive as return values,
// but a failed load arrives as an exception.
OM_uint32 GSSAPIWrapper::gss_acquire_cred(OM_uint32* out_minor, gss_name_t in_name, OM_uint32 in_time,
                                          gss_OID_set in_mechs, gss_cred_usage_t in_usage, gss_cred_id_t* out_cred,
                                          gss_OID_set* out_mechs, OM_uint32* out_time)
{
    CheckDelayLoad();
    return m_gss_acquire_cred_ptr(out_minor, in_name, in_time, in_mechs, in_usage, out_cred, out_mechs, out_time);
}

// Even a release can trigger the load and throw, which matters when it is called from cleanup code
// or a destructor.
OM_uint32 GSSAPIWrapper::gss_release_cred(OM_uint32* out_minor, gss_cred_id_t* io_cred)
{
    CheckDelayLoad();
    return m_gss_release_cred_ptr(out_minor, io_cred);
}

OM_uint32 GSSAPIWrapper::gss_display_status(OM_uint32* out_minor, OM_uint32 in_status, int in_statusType,
                                            gss_OID in_mech, OM_uint32* io_messageContext, gss_buffer_t out_status)
{
    CheckDelayLoad();
    return m_gss_display_status_ptr(out_minor, in_status, in_statusType, in_mech, io_messageContext, out_status);
}

// Buffers filled by the library must be given back through this call, not with free or delete.
OM_uint32 GSSAPIWrapper::gss_release_buffer(OM_uint32* out_minor, gss_buffer_t io_buffer)
{
    CheckDelayLoad();
    return m_gss_release_buffer_ptr(out_minor, io_buffer);
}

// Establishing a context may take several rounds. A "continue needed" status is passed back as it
// is, and the caller repeats the call with the same io_context and the peer's next token.
OM_uint32 GSSAPIWrapper::gss_init_sec_context(OM_uint32* out_minor, gss_cred_id_t in_cred, gss_ctx_id_t* io_context,
                                              gss_name_t in_target, gss_OID in_mech, OM_uint32 in_flags,
                                              OM_uint32 in_time, gss_channel_bindings_t in_bindings,
                                              gss_buffer_t in_token, gss_OID* out_mech, gss_buffer_t out_token,
                                              OM_uint32* out_flags, OM_uint32* out_time)
{
    CheckDelayLoad();
    return m_gss_init_sec_context_ptr(out_minor, in_cred, io_context, in_target, in_mech, in_flags, in_time,
                                      in_bindings, in_token, out_mech, out_token, out_flags, out_time);
}

// The context comes before the credential here, the reverse of gss_init_sec_context.
OM_uint32 GSSAPIWrapper::gss_accept_sec_context(OM_uint32* out_minor, gss_ctx_id_t* io_context, gss_cred_id_t in_cred,
                                                gss_buffer_t in_token, gss_channel_bindings_t in_bindings,
                                                gss_name_t* out_source, gss_OID* out_mech, gss_buffer_t out_token,
                                                OM_uint32* out_flags, OM_uint32* out_time,
                                                gss_cred_id_t* out_delegated)
{
    CheckDelayLoad();
    return m_gss_accept_sec_context_ptr(out_minor, io_context, in_cred, in_token, in_bindings, out_source, out_mech,
                                        out_token, out_flags, out_time, out_delegated);
}

OM_uint32 GSSAPIWrapper::gss_delete_sec_context(OM_uint32* out_minor, gss_ctx_id_t* io_context,
                                                gss_buffer_t out_token)
{
    CheckDelayLoad();
    return m_gss_delete_sec_context_ptr(out_minor, io_context, out_token);
}

// The caller owns the resulting name and gives it back with gss_release_name.
OM_uint32 GSSAPIWrapper::gss_import_name(OM_uint32* out_minor, gss_buffer_t in_nameBuffer, gss_OID in_nameType,
                                         gss_name_t* out_name)
{
    CheckDelayLoad();
    return m_gss_import_name_ptr(out_minor, in_nameBuffer, in_nameType, out_name);
}

OM_uint32 GSSAPIWrapper::gss_display_name(OM_uint32* out_minor, gss_name_t in_name, gss_buffer_t out_nameBuffer,
                                          gss_OID* out_nameType)
{
    CheckDelayLoad();
    return m_gss_display_name_ptr(out_minor, in_name, out_nameBuffer, out_nameType);
}

OM_uint32 GSSAPIWrapper::gss_release_name(OM_uint32* out_minor, gss_name_t* io_name)
{
    CheckDelayLoad();
    return m_gss_release_name_ptr(out_minor, io_name);
}

OM_uint32 GSSAPIWrapper::gss_inquire_cred(OM_uint32* out_minor, gss_cred_id_t in_cred, gss_name_t* out_name,
                                          OM_uint32* out_lifetime, gss_cred_usage_t* out_usage,
                                          gss_OID_set* out_mechs)
{
    CheckDelayLoad();
    return m_gss_inquire_cred_ptr(out_minor, in_cred, out_name, out_lifetime, out_usage, out_mechs);
}

// Names returned here are new objects that the caller must release; they do not belong to the
// context.
OM_uint32 GSSAPIWrapper::gss_inquire_context(OM_uint32* out_minor, gss_ctx_id_t in_context, gss_name_t* out_source,
                                             gss_name_t* out_target, OM_uint32* out_lifetime, gss_OID* out_mech,
                                             OM_uint32* out_flags, int* out_locallyInitiated, int* out_open)
{
    CheckDelayLoad();
    return m_gss_inquire_context_ptr(out_minor, in_context, out_source, out_target, out_lifetime, out_mech,
                                     out_flags, out_locallyInitiated, out_open);
}

// Appends every message the library has for one status, each on a new line. On failure a fixed
// line takes the message's place, so io_text stays usable whatever the result.
bool GSSAPIWrapper::AppendStatusMessages(OM_uint32 in_status, int in_statusType, tolva_string& io_text)
{
    // Zero asks for the first message. The library leaves a nonzero value while more remain, so
    // two messages take two passes.
    OM_uint32 messageContext = 0;
    do
    {
        OM_uint32 minor = 0;
        gss_buffer_desc message = GSS_C_EMPTY_BUFFER;
        const OM_uint32 major =
            gss_display_status(&minor, in_status, in_statusType, GSS_C_NO_OID, &messageContext, &message);
        // Supplementary bits alone are not a failure. After a real one the loop stops, as there is
        // no message to append and the context cannot be relied on.
        if (0 != (major & (ROUTINE_ERROR_BITS | CALLING_ERROR_BITS)))
        {
            io_text += "\nError retrieving GSS error message.";
            return false;
        }
        io_text += '\n';
        // The length is passed because a GSS buffer need not end in a zero byte.
        io_text.append(static_cast<const char*>(message.value), message.length);
        // Released in each pass, after the copy, because the next pass starts with a fresh empty
        // descriptor and would lose this one.
        gss_release_buffer(&minor, &message);
    } while (0 != messageContext);
    return true;
}

// Builds one titled section for each nonzero part of the status pair, then a line with the raw
// numbers in decimal. Major 0x000D0000 with minor 5 gives a routine and a mechanism section and
// ends in "Major: 851968 Minor: 5"; two zeros give only that last line.
tolva_wstring GSSAPIWrapper::GetErrorMessage(OM_uint32 in_major, OM_uint32 in_minor)
{
    tolva_string text;
    // Each part is passed on alone so that the library explains one kind of error at a time. The
    // minor code needs GSS_C_MECH_CODE because its meaning belongs to the mechanism.
    const struct
    {
        bool m_applies;
        const char* m_title;
        OM_uint32 m_status;
        int m_statusType;
    } sections[] = {
        {0 != (in_major & ROUTINE_ERROR_BITS), "Routine Error: ", in_major & ROUTINE_ERROR_BITS, GSS_C_GSS_CODE},
        {0 != (in_major & CALLING_ERROR_BITS), "Calling Error: ", in_major & CALLING_ERROR_BITS, GSS_C_GSS_CODE},
        {0 != (in_major & SUPPLEMENTARY_BITS), "Supplementary Info: ", in_major & SUPPLEMENTARY_BITS,
         GSS_C_GSS_CODE},
        {0 != in_minor, "Mechanism Info: ", in_minor, GSS_C_MECH_CODE},
    };
    for (const auto& section : sections)
    {
        if (!section.m_applies)
        {
            continue;
        }
        if (!text.empty())
        {
            text += '\n';
        }
        text += section.m_title;
        // The result can be ignored: on failure the text already holds the replacement line, and
        // the remaining sections are still worth adding.
        AppendStatusMessages(section.m_status, section.m_statusType, text);
    }
    if (!text.empty())
    {
        text += '\n';
    }
    text += "Major: " + std::to_string(in_major) + " Minor: " + std::to_string(in_minor);
    // Library texts are not promised to be UTF-8; Latin-1 takes any byte.
    return tolva_wstring(text.data(), static_cast<tolva_int32>(text.size()), ENC_LATIN1);
}
