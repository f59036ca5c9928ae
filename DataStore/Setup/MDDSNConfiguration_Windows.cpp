// The document store's data-source configuration: defaults of a new DSN,
// typed accessors with their checks, and the protected passwords.
#include "DataStore/Setup/MDDSNConfiguration.h"

#include "DataStore/Core/MDErrors.h"
#include "DataStore/Core/MDSettingsReader.h"
#include "Support/LogHelpers.h"
#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "DriverSupport/Setup/DSSetupException.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TolvaAbort.h"

#include <cstring>
#include <vector>

// The underlying log macro takes a format and its arguments, so "%s" with an empty string logs an
// entrance without a message. The class name is fixed in here, which ties the macro to methods of
// MDDSNConfiguration.
#define MD_SETUP_LOG_ENTRANCE(logger, fn)                                                                       \
    TOLVA_LOG_AND_TR4CE((logger), Tolva::Support::Impl::LOG_AND_TR4CE_FUNCTION_ENTRANCE, Tolva::Support::LOG_TRACE, \
                        "Tolva::DocODBC", "MDDSNConfiguration", (fn), "%s", "")

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// The clear and the protected key of one secret. The constructor registers them as a pair, and
// GetSslPEMKeyPwd and SetSslPEMKeyPwd use both, so a renamed key has to change here and nowhere
// else in this file.
const char* const PEM_KEY_PASSWORD = "sslPEMKeyPwd";
const char* const PROTECTED_PEM_KEY_PASSWORD = "ENCRYPTED_sslPEMKeyPwd";

enum MDNumberKind
{
    MD_NUMBER_UINT16,
    MD_NUMBER_UINT32
};

// The check of each numeric key: its type, the largest value (0: the
// type's), the message key and its parameters.
struct MDNumberCheck
{
    const char* m_key;
    MDNumberKind m_kind;
    // Compared inclusively in PassesCheck: with 1000 here, 1000 passes and 1001 is refused.
    tolva_uint32 m_maximum;
    const char* m_messageKey;
    // Handed to ThrowKey in this order, as the values for the message's placeholders.
    std::vector<const char*> m_parameters;
};

// Each key whose setter calls CheckNumber needs a row here, else NumberCheckOf aborts when that
// setter runs. DmlBatchSize is the one row with a limit below its type's. Its 1000 stands twice,
// as the number compared and as the text "1000" shown in the message, and the two have to change
// together.
const MDNumberCheck NUMBER_CHECKS[] = {
    {"BatchSize", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Documents to fetch per block"}},
    {"DefaultBinaryColumnLength", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Binary Column Size"}},
    {"DefaultStringColumnLength", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"String Column Size"}},
    {"DmlBatchSize", MD_NUMBER_UINT16, 1000, "MDDialogInvalidIntCustom", {"Batch Size", "1000"}},
    {"JsonColumnSize", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Json Column Size"}},
    {"Port", MD_NUMBER_UINT16, 0, "MDDialogInvalidUInt16", {"Port"}},
    {"SamplingLimit", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Documents to sample"}},
    {"SamplingStepSize", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Step Size"}},
    {"WriteConcern", MD_NUMBER_UINT16, 0, "MDDialogInvalidUInt16", {"Write Concern"}},
    {"WriteConcernTimeout", MD_NUMBER_UINT32, 0, "MDDialogInvalidUInt32", {"Timeout"}},
};

// A linear, case-sensitive search. The keys come from the accessor macros and not from user input,
// so an unknown one is a programming error and aborts instead of throwing. The returned reference
// points into the static table and stays valid.
const MDNumberCheck& NumberCheckOf(const char* in_key)
{
    for (const MDNumberCheck& check : NUMBER_CHECKS)
    {
        if (0 == strcmp(check.m_key, in_key))
        {
            return check;
        }
    }
    TOLVA_ABORT("no check for the numeric key %s", in_key);
}

// Whether the text is a number of the check's type within its maximum.
bool PassesCheck(const MDNumberCheck& in_check, const tolva_wstring& in_text)
{
    // The converter reports text it can't accept by throwing ErrorException. Turning that into
    // false lets CheckNumber raise the message that belongs to the key. Exceptions of other types
    // pass through.
    try
    {
        // A 16-bit result is widened to 32 bits, so one comparison with m_maximum serves both
        // kinds. "70000" is beyond 65535 and so fails as a UINT16, yet fits a UINT32 key such as
        // BatchSize.
        const tolva_uint32 value = (MD_NUMBER_UINT16 == in_check.m_kind)
                                       ? Support::NumberConverter::ConvertWStringToUInt16(in_text, true)
                                       : Support::NumberConverter::ConvertWStringToUInt32(in_text, true);
        // For DmlBatchSize, "1001" converts to 16 bits without trouble and is refused only here,
        // as 1001 > 1000. For Port the maximum is 0, so whatever converts is accepted.
        return (0 == in_check.m_maximum) || (value <= in_check.m_maximum);
    }
    catch (const Support::ErrorException&)
    {
        return false;
    }
}

// Raises the key's own message for a refused text and returns quietly for a good one. The number
// setters call it before they store.
void CheckNumber(const char* in_key, const tolva_wstring& in_text)
{
    const MDNumberCheck& check = NumberCheckOf(in_key);
    if (!PassesCheck(check, in_text))
    {
        std::vector<tolva_wstring> parameters;
        for (const char* parameter : check.m_parameters)
        {
            parameters.push_back(tolva_wstring(parameter));
        }
        ThrowKey(check.m_messageKey, parameters);
    }
}

} // namespace

MDDSNConfiguration::MDDSNConfiguration(const tolva_wstring& in_driverDescription, Support::ILogger* in_logger,
                                       DriverSupport::DSNSetupMode in_mode)
    : DSDSNConfiguration(in_driverDescription, in_logger, in_mode, nullptr, nullptr,
                         DriverSupport::DSProductHelper::GetSettingNameCaseBehaviour())
{
    MD_SETUP_LOG_ENTRANCE(in_logger, "MDDSNConfiguration");
    // Clear key first, protected key second. SetSslPEMKeyPwd depends on this registration: it
    // stores only the clear text and leaves the protecting to the save.
    AddSecretKey(tolva_wstring(PEM_KEY_PASSWORD), tolva_wstring(PROTECTED_PEM_KEY_PASSWORD));
}

MDDSNConfiguration::~MDDSNConfiguration() {}

DriverSupport::DSDefaultProperties MDDSNConfiguration::GetDefaultDriverProperties()
{
    MD_SETUP_LOG_ENTRANCE(GetLogger(), "GetDefaultDriverProperties");
    // These values do not pass through the setters, so nothing checks them against NUMBER_CHECKS.
    // A changed default has to satisfy its row by itself, as DmlBatchSize does with 500 under its
    // limit of 1000. The defaults of Port, Database, gssapiServiceName and authSource are repeated
    // in MDMainDialogForm::Load and must stay equal to those.
    static const char* const DEFAULTS[][2] = {
        {"Server", "localhost"},
        {"Port", "27017"},
        {"Database", "test"},
        {"gssapiServiceName", "mongodb"},
        {"authSource", "admin"},
        {"SamplingLimit", "100"},
        {"SamplingStepSize", "1"},
        {"SocketTimeoutMS", "-1"},
        {"NoCursorTimeout", "0"},
        {"EnableDoubleBuffer", "1"},
        {"BatchSize", "4096"},
        {"LoadMetadataTable", "1"},
        {"DmlBatchSize", "500"},
        {"WriteConcern", "1"},
        {"WriteConcernJournaled", "0"},
        {"WriteConcernTimeout", "0"},
        {"EnableReplicaSet", "0"},
        {"saltSource", "0"},
        {"UseSqlWVarchar", "1"},
        {"UseSqlLongVarbinary", "1"},
        {"UseJsonColumn", "0"},
        {"EnablePassdownOptimization", "1"},
        {"EnableMixedTypeFilter", "1"},
        {"OmitColumns", "0"},
        {"BypassDocumentValidation", "0"},
        {"EnableTempTableCompression", "0"},
        {"DefaultStringColumnLength", "255"},
        {"DefaultBinaryColumnLength", "32767"},
        {"JsonColumnSize", "1023"},
        {"TruncateDocument", "0"},
        {"AlternativeSourceTypeAsString", "1"},
        {"OmitNullColumnsOnUpdate", "0"},
        {"SSL", "0"},
    };
    DriverSupport::DSDefaultProperties properties;
    for (const auto& pair : DEFAULTS)
    {
        properties.push_back(std::make_pair(tolva_wstring(pair[0]), tolva_wstring(pair[1])));
    }
    return properties;
}

// ---- the accessors of the key tables ----

#define MD_DSN_DEFINE_TEXT(name, key)                                                                     \
    const tolva_wstring& MDDSNConfiguration::Get##name() const { return GetText(key); }                  \
    void MDDSNConfiguration::Set##name(const tolva_wstring& in_value) { SetText(tolva_wstring(key), in_value); }
// The check runs before SetText, so a refused text leaves the previous value in place. What is
// stored is the text as given, not a number formatted again, and the getter returns that same
// text.
#define MD_DSN_DEFINE_NUMBER(name, key)                                                  \
    const tolva_wstring& MDDSNConfiguration::Get##name() const { return GetText(key); } \
    void MDDSNConfiguration::Set##name(const tolva_wstring& in_value)                    \
    {                                                                                    \
        CheckNumber(key, in_value);                                                      \
        SetText(tolva_wstring(key), in_value);                                           \
    }
// The setter writes only "1" or "0". The getter goes through ReadFlag, which has to cope with
// other texts too, since a value may have been loaded and not set here.
#define MD_DSN_DEFINE_FLAG(name, key)                                                     \
    bool MDDSNConfiguration::Get##name() const { return ReadFlag(key); }                  \
    void MDDSNConfiguration::Set##name(bool in_value)                                     \
    {                                                                                     \
        SetText(tolva_wstring(key), tolva_wstring(in_value ? "1" : "0"));                 \
    }
// Each list applies the given macro once per key, which defines a getter and a setter for it.
// Adding a key to the number list also takes a row in NUMBER_CHECKS. The compiler does not notice
// a forgotten row, and the setter aborts on its first call.
MD_DSN_TEXT_KEYS(MD_DSN_DEFINE_TEXT)
MD_DSN_NUMBER_KEYS(MD_DSN_DEFINE_NUMBER)
MD_DSN_FLAG_KEYS(MD_DSN_DEFINE_FLAG)
#undef MD_DSN_DEFINE_TEXT
#undef MD_DSN_DEFINE_NUMBER
#undef MD_DSN_DEFINE_FLAG

bool MDDSNConfiguration::ReadFlag(const char* in_key) const
{
    // The parser is strict and throws for a text that is neither a true nor a false word. A flag
    // getter can therefore throw, and with it callers such as MDMainDialogForm::Load.
    return MDSettingsReader::ParseStrictBool(in_key, GetText(in_key));
}

// The scope has a getter of its own but is written by SetPassword, because it describes how the
// stored password was protected and must change together with it.
const tolva_wstring& MDDSNConfiguration::GetSaltSource() const { return GetText("saltSource"); }

// ---- the passwords ----

tolva_wstring MDDSNConfiguration::GetPassword() const
{
    // A password this configuration holds in clear (from the attribute list
    // or the connection settings, never stored so) is the one the dialog
    // edits: SetPassword replaces it.
    const tolva_wstring& clear = GetText("PWD");
    if (!clear.IsEmpty())
    {
        return clear;
    }
    // Reached only when no clear password is held. An empty stored value means no password and is
    // answered without calling UnprotectPassword.
    const tolva_wstring& stored = GetText("ENCRYPTED_PWD");
    return stored.IsEmpty() ? tolva_wstring::Empty() : DriverSupport::DSEncryptionUtils::UnprotectPassword(stored);
}

void MDDSNConfiguration::SetPassword(const tolva_wstring& in_password, const tolva_wstring& in_scope)
{
    // An empty password removes the stored one. There is nothing to protect, so the scope is
    // stored as given, without the range check below.
    if (in_password.IsEmpty())
    {
        SetText(tolva_wstring("saltSource"), in_scope);
        SetText(tolva_wstring("ENCRYPTED_PWD"), tolva_wstring::Empty());
        // GetPassword looks at PWD first, so a clear password left behind would still be returned
        // after the user had emptied the field.
        DropClearSecret(tolva_wstring("PWD"));
        return;
    }
    const tolva_int32 scope = Support::NumberConverter::ConvertWStringToInt32(in_scope, true);
    // 0 protects for the current user and 1 for the whole machine. Any other number returns with
    // the scope and both passwords as they were.
    if ((0 != scope) && (1 != scope))
    {
        return;
    }
    // Protecting comes before the first SetText, so a failure leaves the old scope and the old
    // password together. The text is encoded as UTF-8, which keeps characters that an ANSI code
    // page could not hold.
    const std::string stored =
        DriverSupport::DSEncryptionUtils::ProtectPassword(in_password.GetAsAnsiString(Support::ENC_UTF8), 1 == scope);
    if (stored.empty())
    {
        // The password would be lost without a word.
        throw DriverSupport::DSSetupException(DriverSupport::DS_SETUP_REQUEST_FAILED);
    }
    // Scope and protected text are stored side by side, so saltSource matches the way
    // ENCRYPTED_PWD was made. The clear copy goes last, once its replacement is in place.
    SetText(tolva_wstring("saltSource"), in_scope);
    SetText(tolva_wstring("ENCRYPTED_PWD"), tolva_wstring(stored));
    DropClearSecret(tolva_wstring("PWD"));
}

tolva_wstring MDDSNConfiguration::GetSslPEMKeyPwd() const
{
    // The clear text wins, as in GetPassword. After SetSslPEMKeyPwd it is the only current copy
    // until the configuration is saved.
    const tolva_wstring& clear = GetText(PEM_KEY_PASSWORD);
    if (!clear.IsEmpty())
    {
        return clear;
    }
    const tolva_wstring& stored = GetText(PROTECTED_PEM_KEY_PASSWORD);
    return stored.IsEmpty() ? tolva_wstring::Empty() : DriverSupport::DSEncryptionUtils::UnprotectPassword(stored);
}

void MDDSNConfiguration::SetSslPEMKeyPwd(const tolva_wstring& in_password)
{
    // Protected again when saved, with the scope chosen by then.
    SetText(tolva_wstring(PEM_KEY_PASSWORD), in_password);
    // Without this, setting an empty password would have no effect: the getter would find no clear
    // text and fall back to the old protected one.
    SetText(tolva_wstring(PROTECTED_PEM_KEY_PASSWORD), tolva_wstring::Empty());
}

} // namespace DocODBC
} // namespace Tolva
