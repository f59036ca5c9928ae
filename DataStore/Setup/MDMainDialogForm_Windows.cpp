// The main setup dialog's values: loading, availability and storing.
#include "DataStore/Setup/MDMainDialogForm.h"

#include "DataStore/Setup/MDDSNConfiguration.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

namespace Tolva {
namespace DocODBC {

using Support::tolva_wstring;

namespace {

// Only an empty text is replaced; one made of blanks is kept. The result is a copy, because the
// default exists only as a temporary string.
tolva_wstring MainOrDefault(const tolva_wstring& in_value, const char* in_default)
{
    return in_value.IsEmpty() ? tolva_wstring(in_default) : in_value;
}

const char* MainRowValue(const std::vector<MDMainDialogForm::Row>& in_rows, int in_row)
{
    // A row outside the table counts as row 0, for instance the -1 that a Windows combo box gives
    // when nothing is selected. The table itself must not be empty.
    if ((in_row < 0) || (in_row >= static_cast<int>(in_rows.size())))
    {
        in_row = 0;
    }
    return in_rows[static_cast<size_t>(in_row)].m_value;
}

} // namespace

// The position in this list is at once the combo index, m_mechanismRow and the MechanismRow value
// that ComputeControlStates switches on. Reordering the rows without the enum would enable the
// wrong fields. Row 0 has an empty value, so a configuration without a mechanism finds it
// directly.
const std::vector<MDMainDialogForm::Row>& MDMainDialogForm::GetMechanismRows()
{
    static const std::vector<Row> rows = {{"No Authentication", ""},
                                          {"MongoDB Username and Password", "SCRAM-SHA-1"},
                                          {"Kerberos", "GSSAPI"},
                                          {"LDAP", "PLAIN"},
                                          {"SCRAM-SHA-256", "SCRAM-SHA-256"}};
    return rows;
}

// The order is the combo order, and row 0 is also what Load and MainRowValue fall back to.
const std::vector<MDMainDialogForm::Row>& MDMainDialogForm::GetReadPreferenceRows()
{
    static const std::vector<Row> rows = {{"Primary", "primary"},
                                          {"Primary Preferred", "primaryPreferred"},
                                          {"Secondary", "secondary"},
                                          {"Secondary Preferred", "secondaryPreferred"},
                                          {"Nearest", "nearest"}};
    return rows;
}

int MDMainDialogForm::FindRow(const std::vector<Row>& in_rows, const tolva_wstring& in_value)
{
    for (size_t row = 0; row < in_rows.size(); ++row)
    {
        if (in_value.IsEqual(tolva_wstring(in_rows[row].m_value), true))
        {
            return static_cast<int>(row);
        }
    }
    // -1 leaves the choice to the caller: Load falls back to row 0, while the logging action of
    // the main dialog keeps the current selection.
    return -1;
}

MDMainDialogForm MDMainDialogForm::Load(const MDDSNConfiguration& in_configuration)
{
    MDMainDialogForm form;
    form.m_dsn = in_configuration.GetDSN();
    form.m_description = in_configuration.GetDescription();
    form.m_server = in_configuration.GetServer();
    // The default becomes part of the form. An empty port is shown as "27017", and the next Store
    // writes "27017" into the configuration.
    form.m_port = MainOrDefault(in_configuration.GetPort(), "27017");
    form.m_database = MainOrDefault(in_configuration.GetDatabase(), "test");
    form.m_enableReplicaSet = in_configuration.GetEnableReplicaSet();
    form.m_replicaSet = in_configuration.GetReplicaSet();
    form.m_secondaryServers = in_configuration.GetSecondaryServers();
    form.m_readPreferenceRow = FindRow(GetReadPreferenceRows(), in_configuration.GetReadPreference());
    // An unknown preference is shown as Primary, and Store then writes "primary" in its place. The
    // mechanism below is treated the same way, with the empty value of row 0.
    if (form.m_readPreferenceRow < 0)
    {
        form.m_readPreferenceRow = 0;
    }
    form.m_mechanismRow = FindRow(GetMechanismRows(), in_configuration.GetAuthMechanism());
    if (form.m_mechanismRow < 0)
    {
        form.m_mechanismRow = MECHANISM_NONE;
    }
    form.m_serviceName = MainOrDefault(in_configuration.GetGssapiServiceName(), "mongodb");
    form.m_authSource = MainOrDefault(in_configuration.GetAuthSource(), "admin");
    form.m_uid = in_configuration.GetUID();
    // The form holds the password in clear, whether it was stored protected or not.
    form.m_password = in_configuration.GetPassword();
    // Only 1 means the machine. A scope of "0" or "2" shows as the current user.
    form.m_machineScope = 1 == Support::NumberConverter::ConvertWStringToInt32(in_configuration.GetSaltSource(), false);
    return form;
}

// Works from its two arguments alone and touches neither window nor configuration, so the dialog
// can call it after each change. All states start as false and are only switched on where the form
// allows it.
MDMainDialogForm::ControlStates MDMainDialogForm::ComputeControlStates(const MDMainDialogForm& in_form,
                                                                       DriverSupport::DSNSetupMode in_mode)
{
    ControlStates states;
    // Turned false only by a requirement of the chosen mechanism, which here is Kerberos without a
    // service name. An empty user or password does not hold back the buttons.
    bool complete = true;
    switch (in_form.m_mechanismRow)
    {
    case MECHANISM_SCRAM_SHA_1:
    case MECHANISM_SCRAM_SHA_256:
        states.m_authSource = true;
        states.m_credentials = true;
        break;
    case MECHANISM_KERBEROS:
        states.m_serviceName = true;
        complete = !in_form.m_serviceName.IsEmpty();
        break;
    case MECHANISM_LDAP:
        states.m_credentials = true;
        break;
    // No authentication, and a combo without a selection, leave the service name, the source and
    // the credentials disabled.
    default:
        break;
    }
    states.m_replicaSetFields = in_form.m_enableReplicaSet;
    bool ready = complete && !in_form.m_server.IsEmpty();
    states.m_test = ready;
    states.m_scope = states.m_credentials;
    // The connection prompt needs no data source name for OK and offers neither the scope nor the
    // schema editor.
    if (DriverSupport::DSN_SETUP_CONNECTION_DIALOG == in_mode)
    {
        states.m_cartograph = false;
        states.m_scope = false;
    }
    else
    {
        // Taken before the name is required. With server "localhost", no authentication and an
        // empty DSN, the test and the schema editor are available but OK is not.
        states.m_cartograph = ready;
        ready = ready && !in_form.m_dsn.IsEmpty();
    }
    states.m_ok = ready;
    return states;
}

// SetPort checks its text, so with port "70000" the DSN, description and server are already stored
// when it throws, and the database and all later fields keep their old values.
void MDMainDialogForm::Store(const MDMainDialogForm& in_form, MDDSNConfiguration& io_configuration)
{
    io_configuration.SetDSN(in_form.m_dsn);
    io_configuration.SetDescription(in_form.m_description);
    io_configuration.SetServer(in_form.m_server);
    io_configuration.SetPort(in_form.m_port);
    io_configuration.SetDatabase(in_form.m_database);
    io_configuration.SetEnableReplicaSet(in_form.m_enableReplicaSet);
    io_configuration.SetReplicaSet(in_form.m_replicaSet);
    io_configuration.SetSecondaryServers(in_form.m_secondaryServers);
    io_configuration.SetReadPreference(
        tolva_wstring(MainRowValue(GetReadPreferenceRows(), in_form.m_readPreferenceRow)));
    io_configuration.SetAuthMechanism(tolva_wstring(MainRowValue(GetMechanismRows(), in_form.m_mechanismRow)));
    io_configuration.SetGssapiServiceName(in_form.m_serviceName);
    io_configuration.SetAuthSource(in_form.m_authSource);
    io_configuration.SetUID(in_form.m_uid);
    // The scope is written as "1" or "0", the two numbers SetPassword accepts. The password comes
    // last, so it is protected only after the other fields were accepted.
    io_configuration.SetPassword(in_form.m_password, tolva_wstring(in_form.m_machineScope ? "1" : "0"));
}

} // namespace DocODBC
} // namespace Tolva
