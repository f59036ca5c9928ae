// Tests of enum: Errname.
#include "tools/enum.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

using Tolva::errname;

TEST(Errname, EdgeNumbers)
{
    struct Case
    {
        int number;
        const char* name;
    };
    // The sign is ignored, and numbers from 10000 are reduced and read by BSD numbering: 10061
    // becomes 61, which is ECONNREFUSED there but not on Linux. -10002 goes through both steps to
    // 2, ENOENT. Unused numbers inside the table, 41 and 58, give "E" and three digits, while 133,
    // just past the last entry, gives "Eunknown".
    const Case cases[] = {
        {0, ""},       {-2, "ENOENT"}, {10061, "ECONNREFUSED"}, {41, "E041"},    {58, "E058"},
        {133, "Eunknown"}, {132, "ERFKILL"}, {10000, ""},      {-10002, "ENOENT"}, {30000, "Eunknown"},
        // Socket errors of other platforms, BSD-numbered from 10000.
        {10004, "EINTR"}, {10035, "EAGAIN"}, {10054, "ECONNRESET"}, {10060, "ETIMEDOUT"}, {10071, "EREMOTE"},
        {10072, "EMULTIHOP"},
    };
    for (const Case& c : cases)
    {
        // Compares the characters, not the pointers, and adds the number so that a failure shows
        // which case broke.
        EXPECT_STREQ(c.name, errname(c.number)) << c.number;
    }
}

// Every name sits at the number the system headers give it.
TEST(Errname, MatchesSystemNumbers)
{
// The # operator takes the argument as written, while the plain use expands to the system's
// number. E(ENOENT) thus gives {2, "ENOENT"}, and number and name cannot drift apart.
#define E(name) {name, #name}
    struct Case
    {
        int number;
        const char* name;
    };
    // Where Linux gives one number two names, such as EAGAIN and EWOULDBLOCK, only the name that
    // errname returns is listed.
    const Case cases[] = {
        E(EPERM), E(ENOENT), E(ESRCH), E(EINTR), E(EIO), E(ENXIO), E(E2BIG), E(ENOEXEC), E(EBADF), E(ECHILD),
        E(EAGAIN), E(ENOMEM), E(EACCES), E(EFAULT), E(ENOTBLK), E(EBUSY), E(EEXIST), E(EXDEV), E(ENODEV),
        E(ENOTDIR), E(EISDIR), E(EINVAL), E(ENFILE), E(EMFILE), E(ENOTTY), E(ETXTBSY), E(EFBIG), E(ENOSPC),
        E(ESPIPE), E(EROFS), E(EMLINK), E(EPIPE), E(EDOM), E(ERANGE), E(EDEADLK), E(ENAMETOOLONG), E(ENOLCK),
        E(ENOSYS), E(ENOTEMPTY), E(ELOOP), E(ENOMSG), E(EIDRM), E(ECHRNG), E(EL2NSYNC), E(EL3HLT), E(EL3RST),
        E(ELNRNG), E(EUNATCH), E(ENOCSI), E(EL2HLT), E(EBADE), E(EBADR), E(EXFULL), E(ENOANO), E(EBADRQC),
        E(EBADSLT), E(EBFONT), E(ENOSTR), E(ENODATA), E(ETIME), E(ENOSR), E(ENONET), E(ENOPKG), E(EREMOTE),
        E(ENOLINK), E(EADV), E(ESRMNT), E(ECOMM), E(EPROTO), E(EMULTIHOP), E(EDOTDOT), E(EBADMSG), E(EOVERFLOW),
        E(ENOTUNIQ), E(EBADFD), E(EREMCHG), E(ELIBACC), E(ELIBBAD), E(ELIBSCN), E(ELIBMAX), E(ELIBEXEC),
        E(EILSEQ), E(ERESTART), E(ESTRPIPE), E(EUSERS), E(ENOTSOCK), E(EDESTADDRREQ), E(EMSGSIZE),
        E(EPROTOTYPE), E(ENOPROTOOPT), E(EPROTONOSUPPORT), E(ESOCKTNOSUPPORT), E(EOPNOTSUPP), E(EPFNOSUPPORT),
        E(EAFNOSUPPORT), E(EADDRINUSE), E(EADDRNOTAVAIL), E(ENETDOWN), E(ENETUNREACH), E(ENETRESET),
        E(ECONNABORTED), E(ECONNRESET), E(ENOBUFS), E(EISCONN), E(ENOTCONN), E(ESHUTDOWN), E(ETOOMANYREFS),
        E(ETIMEDOUT), E(ECONNREFUSED), E(EHOSTDOWN), E(EHOSTUNREACH), E(EALREADY), E(EINPROGRESS), E(ESTALE),
        E(EUCLEAN), E(ENOTNAM), E(ENAVAIL), E(EISNAM), E(EREMOTEIO), E(EDQUOT), E(ENOMEDIUM), E(EMEDIUMTYPE),
        E(ECANCELED), E(ENOKEY), E(EKEYEXPIRED), E(EKEYREVOKED), E(EKEYREJECTED), E(EOWNERDEAD),
        E(ENOTRECOVERABLE), E(ERFKILL),
    };
#undef E
    // 132 numbers less the two unused ones.
    EXPECT_EQ(130u, sizeof(cases) / sizeof(cases[0]));
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.name, errname(c.number)) << c.number;
    }
}
