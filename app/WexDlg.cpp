#include "app/WexDlg.h"

#include "app/AboutDlg.h"
#include "app/ExistsDlg.h"
#include "job/finished/CombineCommit.h"
#include "job/conversion/ConversionJob.h"
#include "app/ConversionProgress.h"
#include "app/PreviewPoll.h"
#include "app/ProfileDialogs.h"
#include "app/SaveFailedDlg.h"
#include "job/conversion/CommandLineBuilder.h"
#include "job/conversion/PdfaArguments.h"
#include "job/input/JobSpool.h"
#include "job/target/PdfTarget.h"
#include "job/target/UnsavedPdf.h"
#include "engine/RuntimeDescriptors.h"
#include "job/conversion/JobPreview.h"
#include "job/finished/PostActionRunner.h"
#include "job/input/JobInput.h"
#include "job/silent/SilentRun.h"
#include "job/target/OutputPath.h"
#include "app/PageSwitch.h"
#include "job/finished/PostActions.h"
#include "job/input/ProcessContext.h"
#include "job/target/SaveAsPath.h"
#include "app/TabStripSetUp.h"
#include "app/WebPage.h"
#include "framework/FileDialog.h"
#include "framework/Text.h"
#include "res/SaveFailedResource.h"
#include "res/resource.h"
#include "job/target/JobNameValues.h"
#include "job/target/ProfileTarget.h"
#include "settings/DefaultDir.h"
#include "settings/ProfileFolder.h"
#include "settings/ProfileStore.h"
#include "settings/RestoreControls.h"
#include "settings/Singleton.h"
#include "settings/UserManip.h"

#include <commdlg.h>

#include <cstdlib>

namespace {

// Posted once the dialog is up: the start note is shown over it.
constexpr UINT kShowStartNote = WM_APP + 1;

}  // namespace

const fw::MessageEntry<CWexDlg> CWexDlg::kMessageMap[] = {
    fw::OnMessage<CWexDlg>(WM_SYSCOMMAND, &CWexDlg::OnSysCommand),
    fw::OnMessage<CWexDlg>(WM_PAINT, &CWexDlg::OnPaint),
    fw::OnMessage<CWexDlg>(WM_QUERYDRAGICON, &CWexDlg::OnQueryDragIcon),
    fw::OnMessage<CWexDlg>(WM_QUERYENDSESSION, &CWexDlg::OnQueryEndSession),
    fw::OnMessage<CWexDlg>(WM_ENDSESSION, &CWexDlg::OnEndSession),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDOK, &CWexDlg::OnStartCreatePdf),
    fw::OnCommandId<CWexDlg>(BN_CLICKED, IDC_DO_NOTHING, &CWexDlg::OnPostActionClicked),
    fw::OnCommandId<CWexDlg>(BN_CLICKED, IDC_OPEN, &CWexDlg::OnPostActionClicked),
    fw::OnCommandId<CWexDlg>(BN_CLICKED, IDC_OPEN_FOLDER, &CWexDlg::OnPostActionClicked),
    fw::OnCommandId<CWexDlg>(BN_CLICKED, IDC_EMAIL_TO, &CWexDlg::OnPostActionClicked),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDC_BROWSE, &CWexDlg::OnBrowse),
    fw::OnCommand<CWexDlg>(STN_CLICKED, IDC_BANNER, &CWexDlg::OnBannerClicked),
    fw::OnMessage<CWexDlg>(WM_SETCURSOR, &CWexDlg::OnSetCursor),
    fw::OnMessage<CWexDlg>(kShowStartNote, &CWexDlg::OnShowStartNote),
    fw::OnCommand<CWexDlg>(CBN_SELCHANGE, IDC_PROFILE, &CWexDlg::OnProfileChosen),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDC_PROFILE_NEW, &CWexDlg::OnNewProfile),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDC_PROFILE_RENAME, &CWexDlg::OnRenameProfile),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDC_PROFILE_DELETE, &CWexDlg::OnDeleteProfile),
    fw::OnCommand<CWexDlg>(BN_CLICKED, IDC_PROFILE_SAVING, &CWexDlg::OnSavingOptions),
    fw::OnNotify<CWexDlg>(static_cast<UINT>(NM_CLICK), IDC_TAB, &CWexDlg::OnTabClicked),
    fw::OnNotify<CWexDlg>(TabSelChanged, IDC_TAB, &CWexDlg::OnTabSelChanged),
};

CWexDlg::CWexDlg(std::string exeFolder, std::string startNote)
    : fw::CDialog(IDD_ORVPDF_DIALOG),
      m_hIcon(::LoadIconW(fw::ResourceInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_exeFolder(std::move(exeFolder)),
      m_startNote(std::move(startNote)) {}

CWexDlg::~CWexDlg() = default;

namespace {

// While a conversion runs only moving the dialog is left: commands (posted
// ones too, which no input filter sees), closing and the system menu wait.
bool IsHeldWhileConverting(UINT message, WPARAM wParam) {
    if (message == WM_COMMAND || message == WM_CLOSE) return true;
    // WM_QUERYENDSESSION and WM_ENDSESSION pass: the session's end stops the
    // engine.
    return message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_MOVE;
}

// Gives a member a value for the length of a scope, exceptions included,
// and then its former value back.
template <typename T>
class ScopedValue {
public:
    ScopedValue(T& member, T value) : m_member(member), m_former(member) { m_member = value; }
    ~ScopedValue() { m_member = m_former; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_member;
    const T m_former;
};

}  // namespace

bool CWexDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (m_converting && IsHeldWhileConverting(message, wParam)) {
        result = 0;
        return true;
    }
    return fw::Dispatch(this, kMessageMap, message, wParam, lParam, result);
}

BOOL CWexDlg::OnInitDialog() {
    fw::CDialog::OnInitDialog();

    if (HMENU systemMenu = ::GetSystemMenu(m_hWnd, FALSE)) {
        // "Preview" goes just before the About item, which stays the last;
        // its mnemonic lets a keyboard user reach it with Alt+Space, P.
        ::AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(systemMenu, MF_STRING, IDM_PREVIEW, L"&Preview");
        wchar_t about[256] = {};  // a longer string resource is cut to fit
        if (::LoadStringW(fw::ResourceInstance(), IDS_ABOUTBOX, about, 256) > 0) {
            ::AppendMenuW(systemMenu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }

    LoadStartupSettings();

    ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    SetUpPages();

    // Centre on the screen, show, and come to the front.
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = work.left + ((work.right - work.left) - (window.right - window.left)) / 2;
    int y = work.top + ((work.bottom - work.top) - (window.bottom - window.top)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(m_hWnd, SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    if (!m_startNote.empty()) ::PostMessageW(m_hWnd, kShowStartNote, 0, 0);
    return TRUE;
}

void CWexDlg::LoadStartupSettings() {
    // The buttons' ellipsis is a character of its own, which the template's
    // code page may not hold.
    ::SetDlgItemTextW(m_hWnd, IDC_PROFILE_NEW, L"New\u2026");
    ::SetDlgItemTextW(m_hWnd, IDC_PROFILE_RENAME, L"Rename\u2026");
    ::SetDlgItemTextW(m_hWnd, IDC_PROFILE_SAVING, L"Saving\u2026");
    FillProfileList();

    RestoreRadioGroup(m_hWnd, "option", "post action", PostActions, PostActionCount,
                      IDC_DO_NOTHING, IDC_EMAIL_TO, IDC_OPEN);
    m_proposed = ProposeTarget();
    SetDlgItemText(IDC_SAVE_AS, m_proposed);
}

std::string CWexDlg::ProposeTarget() {
    CRegStore store;
    const std::string folder = ReadProfileFolder(store, m_exeFolder);
    const SavingOptions options = ReadSavingOptions(StoredSettingReader());
    if (!options.folderTemplate.empty() || !options.nameTemplate.empty()) {
        // No job is kept yet: the name the printer gave stands for its title.
        const ProfileTarget target = ExpandProfileTarget(options, folder, GatherJobNameValues(std::string()));
        if (target.error.empty()) return target.path;
    }
    return ProposeSaveAsPath(folder, GetOutputNameFromCommandLine());
}

void CWexDlg::FillProfileList() {
    const HWND list = GetDlgItem(IDC_PROFILE);
    ::SendMessageW(list, CB_RESETCONTENT, 0, 0);
    const std::string& shown = CSingleton::GetInstance().Profile();
    int selected = 0;
    int index = 0;
    for (const std::string& name : ListProfiles(CSingleton::GetInstance().Folder())) {
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(fw::Widen(name).c_str()));
        if (name == shown) selected = index;
        ++index;
    }
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    const bool isDefault = IsDefaultProfile(shown);
    ::EnableWindow(GetDlgItem(IDC_PROFILE_RENAME), !isDefault);
    ::EnableWindow(GetDlgItem(IDC_PROFILE_DELETE), !isDefault);
}

void CWexDlg::ShowProfile(const std::string& name) {
    CSingleton& settings = CSingleton::GetInstance();
    // A field of a page stores itself when it loses the focus: that happens
    // now, into the profile it belongs to.
    ::SetFocus(GetDlgItem(IDC_PROFILE));
    settings.SelectProfile(name);
    RememberChosenProfile(settings.Folder(), name);
    m_pages.Reload(*this);
    RestoreRadioGroup(m_hWnd, "option", "post action", PostActions, PostActionCount,
                      IDC_DO_NOTHING, IDC_EMAIL_TO, IDC_OPEN);
    FillProfileList();
    if (GetDlgItemText(IDC_SAVE_AS) == m_proposed) {
        m_proposed = ProposeTarget();
        SetDlgItemText(IDC_SAVE_AS, m_proposed);
    }
}

void CWexDlg::OnProfileChosen() {
    const HWND list = GetDlgItem(IDC_PROFILE);
    const LRESULT index = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    const LRESULT length = index < 0 ? CB_ERR : ::SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
    if (length < 0) return;
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    const std::string name = FindProfile(CSingleton::GetInstance().Folder(), fw::Narrow(text));
    if (name.empty()) {
        // Deleted by another window or by hand meanwhile.
        FillProfileList();
        return;
    }
    if (name != CSingleton::GetInstance().Profile()) ShowProfile(name);
}

void CWexDlg::OnNewProfile() {
    const std::string folder = CSingleton::GetInstance().Folder();
    auto check = [folder](const std::string& name) {
        const std::string problem = ProfileNameProblem(name);
        if (!problem.empty()) return problem;
        if (!FindProfile(folder, name).empty()) return "There is already a profile named \"" + name + "\".";
        return std::string();
    };
    const std::string current = CSingleton::GetInstance().Profile();
    CProfileNameDlg ask("Name of the new profile (a copy of \"" + current + "\"):", std::string(), check, this);
    if (ask.DoModal() != IDOK) return;
    const std::string problem = CreateProfile(folder, current, ask.Name());
    if (!problem.empty()) {
        MessageBox(problem, "ORV PDF Creator", MB_OK | MB_ICONWARNING);
        return;
    }
    ShowProfile(FindProfile(folder, ask.Name()));
}

void CWexDlg::OnRenameProfile() {
    const std::string folder = CSingleton::GetInstance().Folder();
    const std::string current = CSingleton::GetInstance().Profile();
    if (IsDefaultProfile(current)) return;
    auto check = [folder, current](const std::string& name) {
        const std::string problem = ProfileNameProblem(name);
        if (!problem.empty()) return problem;
        const std::string other = FindProfile(folder, name);
        if (!other.empty() && other != current) return "There is already a profile named \"" + name + "\".";
        return std::string();
    };
    CProfileNameDlg ask("New name of the profile \"" + current + "\":", current, check, this);
    if (ask.DoModal() != IDOK || ask.Name() == current) return;
    const std::string problem = RenameProfile(folder, current, ask.Name());
    if (!problem.empty()) {
        MessageBox(problem, "ORV PDF Creator", MB_OK | MB_ICONWARNING);
        return;
    }
    ShowProfile(FindProfile(folder, ask.Name()));
}

void CWexDlg::OnDeleteProfile() {
    const std::string folder = CSingleton::GetInstance().Folder();
    const std::string current = CSingleton::GetInstance().Profile();
    if (IsDefaultProfile(current)) return;
    if (MessageBox("Delete the profile \"" + current + "\"?", "ORV PDF Creator", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The pages let go of its file first: nothing writes into it afterwards.
    ShowProfile(kDefaultProfile);
    const std::string problem = DeleteProfile(folder, current);
    if (!problem.empty()) MessageBox(problem, "ORV PDF Creator", MB_OK | MB_ICONWARNING);
    FillProfileList();
}

void CWexDlg::OnSavingOptions() {
    CSavingDlg saving(this);
    if (saving.DoModal() != IDOK) return;
    if (GetDlgItemText(IDC_SAVE_AS) == m_proposed) {
        m_proposed = ProposeTarget();
        SetDlgItemText(IDC_SAVE_AS, m_proposed);
    }
}

bool CWexDlg::OnShowStartNote(WPARAM, LPARAM, LRESULT& result) {
    result = 0;
    const std::string note = std::move(m_startNote);
    m_startNote.clear();
    if (!note.empty()) MessageBox(note, "ORV PDF Creator", MB_OK | MB_ICONWARNING);
    return true;
}

// Binds control 1007 of the template to the strip object, once.
void CWexDlg::DoDataExchange(fw::DataExchange& dx) {
    if (!dx.saveAndValidate && !m_tab.GetSafeHwnd()) m_tab.SubclassDlgItem(IDC_TAB, m_hWnd);
}

// The strip gets its tabs, then the option pages are created and placed
// below it, once the settings path is known, and the dialog is sized around
// them.
void CWexDlg::SetUpPages() {
    SetUpTabStrip(m_tab);
    m_pages.SetUp(*this);
}

// A nonzero answer refuses the press: a field of the shown page refused to be
// left and holds the focus after its note, and the strip must neither select
// another tab nor keep the mouse captured for a press that is long over.
LRESULT CWexDlg::OnTabClicked(NMHDR* header) { return ShowPageForStripNotice(header) ? 0 : 1; }

// The second press of a double click selects without a click notification.
LRESULT CWexDlg::OnTabSelChanged(NMHDR* header) {
    ShowPageForStripNotice(header);
    return 0;
}

bool CWexDlg::ShowPageForStripNotice(const NMHDR* header) {
    const auto* record = reinterpret_cast<const TabNotifyRecord*>(header);
    return m_pages.ShowPage(PageAfterStripNotice(static_cast<int>(record->hdr.code), record->item,
                                                 m_pages.ShownPage(), CPageHost::PageCount));
}

void CWexDlg::OnPostActionClicked(UINT id) {
    CheckRadioButton(IDC_DO_NOTHING, IDC_EMAIL_TO, static_cast<int>(id));
    int checked = GetCheckedRadioButton(IDC_DO_NOTHING, IDC_EMAIL_TO);
    for (const OptionChoice& choice : PostActions) {
        if (choice.controlId == checked) WriteSetting("option", "post action", choice.value);
    }
}

void CWexDlg::OnStartCreatePdf() {
    // The pages store a field when it loses the focus. Return pressed inside a
    // field starts the conversion with the focus still there, so move it to
    // the button first, as a mouse click on the button would.
    ::SetFocus(GetDlgItem(IDOK));
    // A field that refused its text on losing the focus (the user password
    // without an owner password) has put the focus back into itself after
    // its note: the user has to deal with that first, so nothing converts.
    const HWND focus = ::GetFocus();
    if (focus && focus != GetDlgItem(IDOK) && ::IsChild(m_hWnd, focus)) return;
    const std::string outputPath = WithPdfExtension(GetDlgItemText(IDC_SAVE_AS));
    SetDlgItemText(IDC_SAVE_AS, outputPath);
    const IfExists action = ChooseForExistingTarget(outputPath);

    EngineOutcome outcome;
    CPdfTarget target(outputPath);
    // The session may end in any message box below, or in the progress
    // window's last look at the messages: the work file must then go too.
    ScopedValue<const CPdfTarget*> active(m_activeTarget, &target);
    bool spooled = false;
    bool cancelled = false;
    {
        ScopedValue<bool> converting(m_converting, true);
        CConversionProgress progress(this, &m_sessionEnding);
        spooled = ConvertJob(target, outcome, nullptr, &progress);
        // A Cancel pressed at any time before the engine returned counts,
        // even while it was writing its last bytes: nothing is saved.
        cancelled = progress.CancelledByTheEnd();
    }
    // The session ends: the work file goes with `target`, an earlier PDF
    // stays as it was, and the dialog waits for WM_ENDSESSION.
    if (m_sessionEnding) return;
    // Every failure below leaves the dialog open with the job and the
    // options, so another press of "Start Create PDF" can try again.
    if (!spooled) {
        MessageBox("Can not create temporary file!", "ORV PDF Creator", MB_OK);
        return;
    }
    if (cancelled) {
        // The engine's file was never given the PDF's name, so an earlier
        // file is as it was.
        MessageBox("Creating the PDF was cancelled. Nothing was saved.", "ORV PDF Creator",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!outcome.EngineSucceeded()) {
        // No action on a PDF that the engine did not write.
        MessageBox(DescribeEngineFailure(outcome, outputPath), "ORV PDF Creator",
                   MB_OK | MB_ICONERROR);
        return;
    }
    std::string savedPath = outputPath;
    if (action == IfExists::Append || action == IfExists::Prepend) {
        if (!CommitCombinedPdf(target, action)) return;
    } else {
        // "new name" never replaces: the PDF takes "name (2).pdf", ...
        const bool named = action == IfExists::NewName ? target.CommitAsNew() : target.Commit();
        if (named) {
            savedPath = target.Path();
        } else {
            const std::string kept = target.Keep();
            if (!SaveKeptPdf(outputPath, kept, target.Error(), savedPath)) return;
        }
        if (savedPath != outputPath) SetDlgItemText(IDC_SAVE_AS, savedPath);
    }
    if (!outcome.conformanceReport.empty()) {
        MessageBox(DescribeConformanceReport(savedPath, outcome.conformanceReport),
                   "ORV PDF Creator", MB_OK | MB_ICONWARNING);
    }
    // The caller who asked for no action (the port monitor) is obeyed here too.
    if (!HasNoActionSwitch(fw::ProgramArguments())) {
        RunPostAction(GetCheckedRadioButton(IDC_DO_NOTHING, IDC_EMAIL_TO), m_hWnd, savedPath);
    }
    OnOK();
}

IfExists CWexDlg::ChooseForExistingTarget(const std::string& path) const {
    const DWORD attributes = ::GetFileAttributesW(fw::Widen(path).c_str());
    // A folder of that name is refused by the save itself, as before.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return IfExists::Replace;
    if (path == m_answeredPath && m_answer != IfExists::Ask) return m_answer;
    // "Ask" asks in Browse. A name typed into "Save as:" is replaced, as it
    // always was: callers that fill in the field and press Start (scripts,
    // the port monitor's users) rely on that and have nobody to answer.
    const IfExists stored = ReadIfExists(StoredSettingReader());
    return stored == IfExists::Ask ? IfExists::Replace : stored;
}

bool CWexDlg::CommitCombinedPdf(CPdfTarget& target, IfExists action) {
    const Placement placement = action == IfExists::Prepend ? Placement::Prepend : Placement::Append;
    const std::string newPassword = StoredNewPdfPassword(StoredSettingReader());
    std::string password;
    bool retry = false;
    for (;;) {
        // Deleted since it was chosen: the new PDF simply takes the name.
        if (::GetFileAttributesW(fw::Widen(target.Path()).c_str()) == INVALID_FILE_ATTRIBUTES && target.Commit())
            return true;
        const CombineResult result = CommitCombined(target, placement, password, newPassword);
        if (result.ok) {
            if (!result.pdfaNote.empty()) MessageBox(result.pdfaNote, "ORV PDF Creator", MB_OK | MB_ICONWARNING);
            return true;
        }
        if (result.needsPassword) {
            CPdfPasswordDlg ask(target.Path(), retry, this);
            if (ask.DoModal() == IDOK) {
                password = ask.Password();
                retry = true;
                continue;
            }
            MessageBox("Nothing was added to " + target.Path() + ".", "ORV PDF Creator", MB_OK | MB_ICONINFORMATION);
            return false;
        }
        const std::string kept = target.Keep();
        MessageBox("The new pages could not be added to " + target.Path() + ": " + result.error +
                       "\n\nThe file is as it was. The new PDF is kept as " + kept + ".",
                   "ORV PDF Creator", MB_OK | MB_ICONERROR);
        return false;
    }
}

bool CWexDlg::SaveKeptPdf(const std::string& outputPath, const std::string& kept,
                          std::string reason, std::string& savedPath) {
    for (;;) {
        CSaveFailedDlg box(DescribeUnsavedPdf(outputPath, reason, kept), this);
        const INT_PTR choice = box.DoModal();
        std::string destination;
        if (choice == IDRETRY) {
            destination = outputPath;
        } else if (choice == IDC_SAVE_KEPT_AS) {
            destination = AskForAnotherName(outputPath);
            if (destination.empty()) continue;
        } else {
            return false;
        }
        const DWORD error = GiveFinishedPdfName(kept, destination);
        if (error == 0) {
            savedPath = destination;
            return true;
        }
        reason = fw::CFileException(destination, error, "replacing").what();
    }
}

std::string CWexDlg::AskForAnotherName(const std::string& outputPath) {
    fw::CFileDialog saveAs(false, "pdf", fw::FileNameOf(outputPath),
                           OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           "PDF Files (*.pdf)|*.pdf| All Files (*.*)|*.*||", this);
    saveAs.SetInitialFolder(fw::FolderOf(outputPath));
    if (saveAs.DoModal() != IDOK) return std::string();
    return saveAs.GetPathName();
}

bool CWexDlg::OnQueryEndSession(WPARAM, LPARAM, LRESULT& result) {
    // The session may end: a running engine is asked to stop now, so that
    // its files are closed and ours deleted before the end comes.
    if (m_converting || m_previewing) m_sessionEnding = true;
    result = TRUE;
    return true;
}

bool CWexDlg::OnEndSession(WPARAM wParam, LPARAM, LRESULT& result) {
    result = 0;
    if (!wParam) {
        m_sessionEnding = false;  // the session goes on after all
        return true;
    }
    // The system ends the process once this returns, maybe while the engine
    // is still below us on this thread's stack: our files go first.
    m_sessionEnding = true;
    EndSession();
    return true;
}

void CWexDlg::OnBrowse() {
    // "No" to the overwrite question asks again, as often as the user wants.
    for (;;) {
        CUserManip::ImpersonateProcessUser();
        CRegStore store;
        const std::string folder = ReadProfileFolder(store, m_exeFolder);
        const std::string name = SaveAsDialogName(GetOutputNameFromCommandLine());

        fw::CFileDialog saveAs(false, "pdf", name, OFN_HIDEREADONLY,
                               "PDF Files (*.pdf)|*.pdf| All Files (*.*)|*.*||", this);
        saveAs.SetInitialFolder(folder);
        if (saveAs.DoModal() != IDOK) return;

        const std::string earlier = GetDlgItemText(IDC_SAVE_AS);
        const std::string path = saveAs.GetPathName();
        SetDlgItemText(IDC_SAVE_AS, path);
        WriteProfileFolder(store, path);
        UpdateData(true);

        if (::GetFileAttributesW(fw::Widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) return;
        // No answer changes the file yet: the conversion replaces it or adds
        // to it only when it succeeds, so "Exit" or a failed run keeps it.
        CExistsDlg ask(path, this);
        const IfExists answer = CExistsDlg::Choice(ask.DoModal());
        if (answer != IfExists::Ask) {
            m_answeredPath = path;
            m_answer = answer;
            return;
        }
        // The refused path must not stay behind when the next choice is cancelled.
        SetDlgItemText(IDC_SAVE_AS, earlier);
    }
}

void CWexDlg::OnBannerClicked() { OpenWebPage(); }

bool CWexDlg::OnSetCursor(WPARAM wParam, LPARAM, LRESULT& result) {
    HWND under = reinterpret_cast<HWND>(wParam);
    if (!under || ::GetDlgCtrlID(under) != IDC_BANNER) return false;
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    result = TRUE;
    return true;
}

bool CWexDlg::OnSysCommand(WPARAM wParam, LPARAM, LRESULT& result) {
    const WPARAM command = wParam & 0xFFF0;
    if (command == IDM_PREVIEW) {
        OnPreview();
    } else if (command == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.DoModal();
    } else {
        return false;
    }
    result = 0;
    return true;
}

// The dialog's thread runs the whole preview. The dialog is disabled
// meanwhile, and input that reached it then is thrown away, so that a click
// on "Start Create PDF" during the preview does not start a conversion after
// it; however the preview ends (an exception included), the dialog is
// enabled again.
void CWexDlg::OnPreview() {
    if (m_converting || m_previewing) return;
    struct Disabled {
        HWND dialog;
        bool& previewing;
        Disabled(HWND d, bool& p) : dialog(d), previewing(p) {
            previewing = true;
            ::EnableWindow(dialog, FALSE);
        }
        ~Disabled() {
            MSG discarded;
            while (::PeekMessageW(&discarded, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
                   ::PeekMessageW(&discarded, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            }
            ::EnableWindow(dialog, TRUE);
            ::SetForegroundWindow(dialog);
            previewing = false;
        }
        Disabled(const Disabled&) = delete;
        Disabled& operator=(const Disabled&) = delete;
    };
    PreviewOutcome outcome;
    bool ran = false;
    bool gaveUp = false;
    {
        Disabled disabled(m_hWnd, m_previewing);
        CPreviewPoll poll(&m_sessionEnding);
        ran = PreviewJob(outcome, &poll);
        gaveUp = poll.GaveUpWithoutWindow();
    }
    if (m_sessionEnding) return;
    if (!ran) {
        MessageBox("Can not create temporary file!", "ORV PDF Creator", MB_OK);
    } else if (gaveUp) {
        MessageBox("The preview window could not be shown.", "ORV PDF Creator",
                   MB_OK | MB_ICONERROR);
    } else if (outcome.Failed()) {
        MessageBox(DescribePreviewFailure(outcome), "ORV PDF Creator", MB_OK | MB_ICONERROR);
    }
}

void CWexDlg::EndSession() {
    // Whether an engine runs or the dialog waits for the user, the process
    // ends here rather than being ended by the system, so that nothing of
    // ours stays behind. A running engine keeps our files open through the
    // runtime it shares with us; closed under it, they can be deleted. The
    // earlier PDF was never touched: only a finished run gives the engine's
    // file its name.
    const std::string workPath = m_activeTarget ? m_activeTarget->WorkPath() : std::string();
    const std::vector<std::string> ours = {workPath, GetCommandLineBuilder().GetTempFilePath(),
                                           GetJobSpool().Path()};
    CloseRuntimeDescriptorsOf(ours);
    if (!workPath.empty()) ::DeleteFileW(fw::Widen(workPath).c_str());
    // The engine's own scratch files in the temporary folder, which it
    // deletes only when it closes them.
    wchar_t tempFolder[MAX_PATH + 1] = {};  // a longer folder is left alone
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, tempFolder);
    if (length > 0 && length <= MAX_PATH) {
        DeleteRuntimeFilesIn(fw::Narrow(std::wstring(tempFolder, length)));
    }
    // exit() runs the destructors of the kept job and of the argument list,
    // which delete the other two.
    std::exit(0);
}

bool CWexDlg::OnPaint(WPARAM, LPARAM, LRESULT& result) {
    if (!::IsIconic(m_hWnd)) return false;
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    ::SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
    result = 0;
    return true;
}

bool CWexDlg::OnQueryDragIcon(WPARAM, LPARAM, LRESULT& result) {
    result = reinterpret_cast<LRESULT>(m_hIcon);
    return true;
}
