// What the main setup dialog's controls hold, read from and stored into a
// data source's configuration, and which controls that makes available.
#pragma once

#include "DriverSupport/Setup/DSDSNConfiguration.h"
#include "Support/PlatformAbstraction/tolva_wstring.h"

#include <vector>

namespace Tolva {
namespace DocODBC {

class MDDSNConfiguration;

class MDMainDialogForm
{
public:
    // The rows of the mechanism combo (display text, stored value).
    enum MechanismRow
    {
        MECHANISM_NONE = 0,
        MECHANISM_SCRAM_SHA_1 = 1,
        MECHANISM_KERBEROS = 2,
        MECHANISM_LDAP = 3,
        MECHANISM_SCRAM_SHA_256 = 4
    };
    struct Row
    {
        const char* m_display;
        const char* m_value;
    };
    static const std::vector<Row>& GetMechanismRows();
    static const std::vector<Row>& GetReadPreferenceRows();
    // The row whose value equals the text exactly, else -1.
    static int FindRow(const std::vector<Row>& in_rows, const Support::tolva_wstring& in_value);

    // Which controls are available for the form in a mode.
    struct ControlStates
    {
        bool m_serviceName = false;
        bool m_authSource = false;
        // The user, the password and the two scope choices.
        bool m_credentials = false;
        // The replica-set name, the secondary servers, the read preference.
        bool m_replicaSetFields = false;
        bool m_test = false;
        bool m_cartograph = false;
        bool m_scope = false;
        bool m_ok = false;
    };

    Support::tolva_wstring m_dsn;
    Support::tolva_wstring m_description;
    Support::tolva_wstring m_server;
    Support::tolva_wstring m_port;
    Support::tolva_wstring m_database;
    bool m_enableReplicaSet = false;
    Support::tolva_wstring m_replicaSet;
    Support::tolva_wstring m_secondaryServers;
    int m_readPreferenceRow = 0;
    int m_mechanismRow = 0;
    Support::tolva_wstring m_serviceName;
    Support::tolva_wstring m_authSource;
    Support::tolva_wstring m_uid;
    Support::tolva_wstring m_password;
    // The password protected for every user of the machine, else for the
    // current user only.
    bool m_machineScope = false;

    // The configuration's values; an empty port, database, service name or
    // source shows its default, a value no combo row has shows row 0.
    static MDMainDialogForm Load(const MDDSNConfiguration& in_configuration);
    static ControlStates ComputeControlStates(const MDMainDialogForm& in_form, DriverSupport::DSNSetupMode in_mode);
    // Every field through its setter, in the dialog's order; a refused
    // value leaves the ones before it stored.
    static void Store(const MDMainDialogForm& in_form, MDDSNConfiguration& io_configuration);
};

} // namespace DocODBC
} // namespace Tolva
