// The TLS options dialog of a data source.
#include "DataStore/Setup/MDSSLDialog.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/DSLoggingDialog.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/SetupResources.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSDialogUtils;
using Support::tolva_wstring;

namespace {

// Edits a data source's TLS options in a modal dialog. Show hands the configuration over as the
// creation parameter; Initialize copies it into a Form and from there into the controls, and
// UpdateControls greys those that depend on the TLS switch. The configuration keeps its old values
// until OK, when SaveSettings reads the controls back through ReadForm and writes them with
// StoreForm. Two tables drive this: one ties edits to form fields, the other lists the controls
// that follow the switch.
const char SSL_DIALOG_CLASS[] = "MDSSLDialog";
// A filter is a list of description and pattern pairs, each text ended by a NUL and the list by
// one more. The literal's implicit terminator supplies that last NUL, so the written \0 after the
// pattern has to stay.
const wchar_t PEM_FILTER[] = L"Certificate (.pem)\0*.pem\0";

// The edits and the form's field of each.
struct SslEdit
{
    int m_control;
    // A pointer to member: form.*edit.m_field reaches this field in whichever Form is at hand.
    tolva_wstring MDSSLDialog::Form::*m_field;
};
// Initialize and ReadForm both walk this table, so an edit listed here is filled and read back
// without further code. LoadForm and StoreForm name the fields themselves and need their own line
// for a new one.
const SslEdit SSL_EDITS[] = {
    {IDC_SSL_KEY_FILE, &MDSSLDialog::Form::m_pemKeyFile}, {IDC_SSL_KEY_PWD, &MDSSLDialog::Form::m_pemKeyPassword},
    {IDC_SSL_CA_FILE, &MDSSLDialog::Form::m_caFile},      {IDC_SSL_CA_DIR, &MDSSLDialog::Form::m_caDirectory},
    {IDC_SSL_CRL_FILE, &MDSSLDialog::Form::m_crlFile},
};

// IDC_SSL_ENABLE must stay out of this list: disabled along with the rest, it could not be clicked
// to turn TLS on again.
const int SSL_SWITCHED_CONTROLS[] = {IDC_SSL_ALLOW_SELF_SIGNED, IDC_SSL_KEY_FILE,        IDC_SSL_KEY_PWD,
                                     IDC_SSL_CA_FILE,           IDC_SSL_CA_DIR,          IDC_SSL_CRL_FILE,
                                     IDC_SSL_KEY_FILE_BROWSE,   IDC_SSL_CA_FILE_BROWSE,  IDC_SSL_CA_DIR_BROWSE,
                                     IDC_SSL_CRL_FILE_BROWSE};

void SslEntrance(HWND in_dialog, const char* in_function)
{
    MD_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), SSL_DIALOG_CLASS, in_function);
}

} // namespace

bool MDSSLDialog::Show(HWND in_parent, MDDSNConfiguration* io_configuration)
{
    return DSDialogUtils::ShowDialog(in_parent, IDD_SSL_DIALOG, &MDSSLDialog::ActionProc,
                                     reinterpret_cast<LPARAM>(io_configuration), io_configuration->GetLogger(),
                                     MD_LOG_NAMESPACE, SSL_DIALOG_CLASS);
}

MDSSLDialog::Form MDSSLDialog::LoadForm(const MDDSNConfiguration& in_configuration)
{
    Form form;
    form.m_ssl = in_configuration.GetSSL();
    form.m_allowInvalidCertificates = in_configuration.GetSslAllowInvalidCertificates();
    form.m_pemKeyFile = in_configuration.GetSslPEMKeyFile();
    form.m_pemKeyPassword = in_configuration.GetSslPEMKeyPwd();
    form.m_caFile = in_configuration.GetSslCAFile();
    form.m_caDirectory = in_configuration.GetSslCADir();
    form.m_crlFile = in_configuration.GetSslCRLFile();
    return form;
}

bool MDSSLDialog::AreFieldsEnabled(const Form& in_form)
{
    return in_form.m_ssl;
}

// Writes the fields whether or not TLS is on, so file names entered earlier are kept when the
// switch is saved as off.
void MDSSLDialog::StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration)
{
    io_configuration.SetSSL(in_form.m_ssl);
    io_configuration.SetSslAllowInvalidCertificates(in_form.m_allowInvalidCertificates);
    io_configuration.SetSslPEMKeyFile(in_form.m_pemKeyFile);
    io_configuration.SetSslPEMKeyPwd(in_form.m_pemKeyPassword);
    io_configuration.SetSslCAFile(in_form.m_caFile);
    io_configuration.SetSslCADir(in_form.m_caDirectory);
    io_configuration.SetSslCRLFile(in_form.m_crlFile);
}

INT_PTR CALLBACK MDSSLDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    static const DSDialogUtils::DialogHandlers handlers = {MD_LOG_NAMESPACE, SSL_DIALOG_CLASS,
                                                           &MDSSLDialog::Initialize, &MDSSLDialog::Command};
    return DSDialogUtils::RunDialogProcedure(handlers, in_dialog, in_message, in_wParam, in_lParam);
}

// TRUE marks the command as handled, FALSE leaves it unhandled. The notification code is ignored,
// so the cases react to whatever notification of the control arrives here.
INT_PTR MDSSLDialog::Command(HWND in_dialog, int in_control, int)
{
    switch (in_control)
    {
    case IDOK:
        DSDialogUtils::RunOkAction(in_dialog, MD_LOG_NAMESPACE, SSL_DIALOG_CLASS, &MDSSLDialog::SaveSettings);
        return TRUE;
    case IDCANCEL:
        DSDialogUtils::RunCancelAction(in_dialog, MD_LOG_NAMESPACE, SSL_DIALOG_CLASS);
        return TRUE;
    case IDC_SSL_ENABLE:
    case IDC_SSL_KEY_FILE:
        UpdateControls(in_dialog);
        return TRUE;
    case IDC_SSL_KEY_FILE_BROWSE:
        DSDialogUtils::BrowseForFile(in_dialog, IDC_SSL_KEY_FILE, PEM_FILTER);
        UpdateControls(in_dialog);
        return TRUE;
    case IDC_SSL_CA_FILE_BROWSE:
        DSDialogUtils::BrowseForFile(in_dialog, IDC_SSL_CA_FILE, PEM_FILTER);
        return TRUE;
    case IDC_SSL_CA_DIR_BROWSE:
        DriverSupport::DSLoggingDialog::BrowseForDir(in_dialog, IDC_SSL_CA_DIR);
        return TRUE;
    case IDC_SSL_CRL_FILE_BROWSE:
        DSDialogUtils::BrowseForFile(in_dialog, IDC_SSL_CRL_FILE, PEM_FILTER);
        return TRUE;
    default:
        return FALSE;
    }
}

void MDSSLDialog::Initialize(HWND in_dialog, LPARAM in_creation)
{
    // The creation parameter is the pointer that Show cast to LPARAM; both casts have to name the
    // same type.
    MDDSNConfiguration* configuration = reinterpret_cast<MDDSNConfiguration*>(in_creation);
    DSDialogUtils::InitializeDialog(in_dialog, configuration, MD_LOG_NAMESPACE, SSL_DIALOG_CLASS);
    const Form form = LoadForm(*configuration);
    DSDialogUtils::CheckItem(in_dialog, IDC_SSL_ENABLE, form.m_ssl);
    DSDialogUtils::CheckItem(in_dialog, IDC_SSL_ALLOW_SELF_SIGNED, form.m_allowInvalidCertificates);
    for (const SslEdit& edit : SSL_EDITS)
    {
        DSDialogUtils::SetItemText(in_dialog, edit.m_control, form.*edit.m_field);
    }
    // Comes last because it decides from the check box set above; run earlier, it would judge a
    // switch that does not yet show the configuration.
    UpdateControls(in_dialog);
}

MDSSLDialog::Form MDSSLDialog::ReadForm(HWND in_dialog)
{
    Form form;
    form.m_ssl = DSDialogUtils::IsItemChecked(in_dialog, IDC_SSL_ENABLE);
    form.m_allowInvalidCertificates = DSDialogUtils::IsItemChecked(in_dialog, IDC_SSL_ALLOW_SELF_SIGNED);
    for (const SslEdit& edit : SSL_EDITS)
    {
        form.*edit.m_field = DSDialogUtils::GetItemText(in_dialog, edit.m_control);
    }
    return form;
}

void MDSSLDialog::UpdateControls(HWND in_dialog)
{
    // Asks the controls and not the configuration, so a click on the switch takes effect before
    // anything is saved.
    const bool on = AreFieldsEnabled(ReadForm(in_dialog));
    for (const int control : SSL_SWITCHED_CONTROLS)
    {
        DSDialogUtils::EnableItem(in_dialog, control, on);
    }
    DSDialogUtils::EnableItem(in_dialog, IDOK, true);
}

void MDSSLDialog::SaveSettings(HWND in_dialog)
{
    SslEntrance(in_dialog, "SaveSettings");
    // The downcast holds because Show accepts nothing but an MDDSNConfiguration for this dialog.
    StoreForm(ReadForm(in_dialog), *static_cast<MDDSNConfiguration*>(DSDialogUtils::GetConfiguration(in_dialog)));
}

} // namespace DocODBC
} // namespace Tolva
