// Symbolic names of errno values.
#include "tools/enum.h"

#include <cstdlib>

namespace Tolva {

namespace {

// Linux numbering; aliases take the first name, unused numbers are E041/E058.
const char* const s_errnames[errname_count] = {
    "",                                                                                          // 0
    "EPERM", "ENOENT", "ESRCH", "EINTR", "EIO", "ENXIO", "E2BIG", "ENOEXEC", "EBADF", "ECHILD",  // 1-10
    "EAGAIN", "ENOMEM", "EACCES", "EFAULT", "ENOTBLK", "EBUSY", "EEXIST", "EXDEV", "ENODEV",     // 11-19
    "ENOTDIR", "EISDIR", "EINVAL", "ENFILE", "EMFILE", "ENOTTY", "ETXTBSY", "EFBIG", "ENOSPC",   // 20-28
    "ESPIPE", "EROFS", "EMLINK", "EPIPE", "EDOM", "ERANGE", "EDEADLK", "ENAMETOOLONG",           // 29-36
    "ENOLCK", "ENOSYS", "ENOTEMPTY", "ELOOP", "E041", "ENOMSG", "EIDRM", "ECHRNG", "EL2NSYNC",   // 37-45
    "EL3HLT", "EL3RST", "ELNRNG", "EUNATCH", "ENOCSI", "EL2HLT", "EBADE", "EBADR", "EXFULL",     // 46-54
    "ENOANO", "EBADRQC", "EBADSLT", "E058", "EBFONT", "ENOSTR", "ENODATA", "ETIME", "ENOSR",     // 55-63
    "ENONET", "ENOPKG", "EREMOTE", "ENOLINK", "EADV", "ESRMNT", "ECOMM", "EPROTO", "EMULTIHOP",  // 64-72
    "EDOTDOT", "EBADMSG", "EOVERFLOW", "ENOTUNIQ", "EBADFD", "EREMCHG", "ELIBACC", "ELIBBAD",    // 73-80
    "ELIBSCN", "ELIBMAX", "ELIBEXEC", "EILSEQ", "ERESTART", "ESTRPIPE", "EUSERS", "ENOTSOCK",    // 81-88
    "EDESTADDRREQ", "EMSGSIZE", "EPROTOTYPE", "ENOPROTOOPT", "EPROTONOSUPPORT",                  // 89-93
    "ESOCKTNOSUPPORT", "EOPNOTSUPP", "EPFNOSUPPORT", "EAFNOSUPPORT", "EADDRINUSE",                // 94-98
    "EADDRNOTAVAIL", "ENETDOWN", "ENETUNREACH", "ENETRESET", "ECONNABORTED", "ECONNRESET",       // 99-104
    "ENOBUFS", "EISCONN", "ENOTCONN", "ESHUTDOWN", "ETOOMANYREFS", "ETIMEDOUT", "ECONNREFUSED",  // 105-111
    "EHOSTDOWN", "EHOSTUNREACH", "EALREADY", "EINPROGRESS", "ESTALE", "EUCLEAN", "ENOTNAM",      // 112-118
    "ENAVAIL", "EISNAM", "EREMOTEIO", "EDQUOT", "ENOMEDIUM", "EMEDIUMTYPE", "ECANCELED",         // 119-125
    "ENOKEY", "EKEYEXPIRED", "EKEYREVOKED", "EKEYREJECTED", "EOWNERDEAD", "ENOTRECOVERABLE",     // 126-131
    "ERFKILL",                                                                                   // 132
};

// Socket errors numbered from 10000 follow the BSD numbering, which parts
// from Linux's between 35 and 71; below 35 the two agree where sockets use them.
constexpr long s_firstBsdSocketErrno = 35;
// Entry 0 stands for number 35, so order and completeness matter: 48 reads entry 13, "EADDRINUSE",
// where the Linux table has that name at 98. A name inserted or left out would shift all that
// follow.
const char* const s_bsdSocketErrnames[] = {
    "EAGAIN", "EINPROGRESS", "EALREADY", "ENOTSOCK", "EDESTADDRREQ", "EMSGSIZE", "EPROTOTYPE",           // 35-41
    "ENOPROTOOPT", "EPROTONOSUPPORT", "ESOCKTNOSUPPORT", "EOPNOTSUPP", "EPFNOSUPPORT", "EAFNOSUPPORT",     // 42-47
    "EADDRINUSE", "EADDRNOTAVAIL", "ENETDOWN", "ENETUNREACH", "ENETRESET", "ECONNABORTED", "ECONNRESET", // 48-54
    "ENOBUFS", "EISCONN", "ENOTCONN", "ESHUTDOWN", "ETOOMANYREFS", "ETIMEDOUT", "ECONNREFUSED",          // 55-61
    "ELOOP", "ENAMETOOLONG", "EHOSTDOWN", "EHOSTUNREACH", "ENOTEMPTY", "EPROCLIM", "EUSERS", "EDQUOT",   // 62-69
    "ESTALE", "EREMOTE",                                                                                 // 70-71
};
// Derived from the array, so the range test in errname follows when names are added at the end.
// The 37 entries reach from 35 to 71.
constexpr long s_bsdSocketErrnameCount = sizeof(s_bsdSocketErrnames) / sizeof(s_bsdSocketErrnames[0]);

} // namespace

// The sign is dropped, so a negated errno as returned by some calls names the same error: -2 and 2
// both give "ENOENT". The result points to a string literal, which the caller must not free or
// change.
const char* errname(int in_errno)
{
    // INT_MIN has no positive counterpart; it is unknown either way.
    long number = labs(static_cast<long>(in_errno));
    // Numbers from 133 to 9999 are left as they are and end as unknown below. The subtraction is
    // made only above 9999, so it cannot turn a number negative.
    if (number > 9999)
    {
        number -= 10000;
        // The BSD table must be asked first, because the Linux table also has names for these
        // numbers: 10061 becomes 61 and gives "ECONNREFUSED", where Linux has "ENODATA". A number
        // below 35 falls through, so 10013 becomes 13 and gives "EACCES".
        if ((number >= s_firstBsdSocketErrno) && (number < s_firstBsdSocketErrno + s_bsdSocketErrnameCount))
        {
            return s_bsdSocketErrnames[number - s_firstBsdSocketErrno];
        }
    }
    // This guards the index for both kinds of number, after any subtraction: 133 is the first
    // plain number refused, and 20000, reduced to 10000, is refused too.
    if (number >= errname_count)
    {
        return "Eunknown";
    }
    return s_errnames[number];
}

} // namespace Tolva
