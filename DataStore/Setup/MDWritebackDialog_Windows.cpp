// The writeback options dialog of a data source.
#include "DataStore/Setup/MDWritebackDialog.h"

#include "DataStore/Core/MDLog.h"
#include "DataStore/Setup/DSDialogUtils.h"
#include "DataStore/Setup/MDDSNConfiguration.h"
#include "DataStore/Setup/MDDialogSettings.h"
#include "DataStore/Setup/SetupResources.h"

namespace Tolva {
namespace DocODBC {

using DriverSupport::DSDialogUtils;
using Support::tolva_wstring;

namespace {

const char WRITEBACK_DIALOG_CLASS[] = "MDWritebackDialog";

void WritebackEntrance(HWND in_dialog, const char* in_function)
{
    MD_LOG_ENTRANCE(DSDialogUtils::GetLogger(in_dialog), WRITEBACK_DIALOG_CLASS, in_function);
}

} // namespace

bool MDWritebackDialog::Show(HWND in_parent, MDDSNConfiguration* io_configuration)
{
    MD_LOG_ENTRANCE(io_configuration->GetLogger(), WRITEBACK_DIALOG_CLASS, "Show");
    return 0 != DialogBoxParamW(DSDialogUtils::GetResourceModule(), MAKEINTRESOURCEW(IDD_WRITEBACK_DIALOG),
                                in_parent, &MDWritebackDialog::ActionProc,
                                reinterpret_cast<LPARAM>(io_configuration));
}

MDWritebackDialog::Form MDWritebackDialog::LoadForm(const MDDSNConfiguration& in_configuration)
{
    Form form;
    form.m_dmlBatchSize = in_configuration.GetDmlBatchSize();
    form.m_writeConcern = in_configuration.GetWriteConcern();
    form.m_timeout = in_configuration.GetWriteConcernTimeout();
    form.m_journaled = MDDialogSettings::ReadFlag(in_configuration, "WriteConcernJournaled");
    return form;
}

bool MDWritebackDialog::IsOkEnabled(const Form& in_form)
{
    return !in_form.m_dmlBatchSize.IsEmpty() && !in_form.m_writeConcern.IsEmpty() && !in_form.m_timeout.IsEmpty();
}

void MDWritebackDialog::StoreForm(const Form& in_form, MDDSNConfiguration& io_configuration)
{
    io_configuration.SetDmlBatchSize(in_form.m_dmlBatchSize);
    MDDialogSettings::StoreFlag(io_configuration, "WriteConcernJournaled", in_form.m_journaled);
    io_configuration.SetWriteConcern(in_form.m_writeConcern);
    io_configuration.SetWriteConcernTimeout(in_form.m_timeout);
}

INT_PTR CALLBACK MDWritebackDialog::ActionProc(HWND in_dialog, UINT in_message, WPARAM in_wParam, LPARAM in_lParam)
{
    try
    {
        switch (in_message)
        {
        case WM_INITDIALOG:
            try
            {
                Initialize(in_dialog, reinterpret_cast<MDDSNConfiguration*>(in_lParam));
            }
            catch (...)
            {
                // Controls that could not be filled must not be stored by OK.
                DSDialogUtils::ReportCurrentException(in_dialog, DSDialogUtils::GetLogger(in_dialog),
                                                      MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS, "ActionProc");
                EndDialog(in_dialog, 0);
            }
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(in_wParam))
            {
            case IDOK:
                DoOkAction(in_dialog);
                return TRUE;
            case IDCANCEL:
                DoCancelAction(in_dialog);
                return TRUE;
            case IDC_WB_BATCH_SIZE:
            case IDC_WB_CONCERN:
            case IDC_WB_TIMEOUT:
                DSDialogUtils::EnableItem(in_dialog, IDOK, IsOkEnabled(ReadForm(in_dialog)));
                return TRUE;
            default:
                return FALSE;
            }
        case WM_DESTROY:
        case WM_NCDESTROY:
            return TRUE;
        default:
            return FALSE;
        }
    }
    catch (...)
    {
        DSDialogUtils::ReportCurrentException(in_dialog, DSDialogUtils::GetLogger(in_dialog), MD_LOG_NAMESPACE,
                                              WRITEBACK_DIALOG_CLASS, "ActionProc");
        return TRUE;
    }
}

void MDWritebackDialog::Initialize(HWND in_dialog, MDDSNConfiguration* in_configuration)
{
    DSDialogUtils::InitializeDialog(in_dialog, in_configuration, MD_LOG_NAMESPACE, WRITEBACK_DIALOG_CLASS);
    const Form form = LoadForm(*in_configuration);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_BATCH_SIZE, form.m_dmlBatchSize);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_CONCERN, form.m_writeConcern);
    DSDialogUtils::SetItemText(in_dialog, IDC_WB_TIMEOUT, form.m_timeout);
    DSDialogUtils::CheckItem(in_dialog, IDC_WB_JOURNALED, form.m_journaled);
    DSDialogUtils::EnableItem(in_dialog, IDOK, IsOkEnabled(form));
}

MDWritebackDialog::Form MDWritebackDialog::ReadForm(HWND in_dialog)
{
    Form form;
    form.m_dmlBatchSize = DSDialogUtils::GetItemText(in_dialog, IDC_WB_BATCH_SIZE);
    form.m_writeConcern = DSDialogUtils::GetItemText(in_dialog, IDC_WB_CONCERN);
    form.m_journaled = DSDialogUtils::IsItemChecked(in_dialog, IDC_WB_JOURNALED);
    form.m_timeout = DSDialogUtils::GetItemText(in_dialog, IDC_WB_TIMEOUT);
    return form;
}

void MDWritebackDialog::DoOkAction(HWND in_dialog)
{
    WritebackEntrance(in_dialog, "DoOkAction");
    try
    {
        WritebackEntrance(in_dialog, "SaveSettings");
        StoreForm(ReadForm(in_dialog), *static_cast<MDDSNConfiguration*>(DSDialogUtils::GetConfiguration(in_dialog)));
        EndDialog(in_dialog, IDOK);
    }
    catch (...)
    {
        DSDialogUtils::ReportCurrentException(in_dialog, DSDialogUtils::GetLogger(in_dialog), MD_LOG_NAMESPACE,
                                              WRITEBACK_DIALOG_CLASS, "DoOkAction");
    }
}

void MDWritebackDialog::DoCancelAction(HWND in_dialog)
{
    WritebackEntrance(in_dialog, "DoCancelAction");
    EndDialog(in_dialog, 0);
}

} // namespace DocODBC
} // namespace Tolva
