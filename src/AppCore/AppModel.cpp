#include "AppCore/AppModel.h"

#include "AppCore/StoreCodecs.h"
#include "SSHKit/SSHConfigParser.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {

#ifndef RAVLEN_VERSION
#define RAVLEN_VERSION "1.0"
#endif

} // namespace

AppModel::AppModel(AppEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)), stores_(environment_.locations),
      hostStore_(environment_.locations.hosts(), 1, {}, StoreCodecs::hosts()),
      providerStore_(environment_.locations.providers(), 1, {}, StoreCodecs::providers()),
      appVersion_(RAVLEN_VERSION) {
    if (!environment_.scheduler)
        environment_.scheduler = &Scheduler::system();
    // A folder that cannot be made shows up later as failed saves.
    (void)environment_.locations.prepare();

    // Assigned through the setter while the defaults are in place, so a stored record that differs
    // runs the settings reaction once: written back, menus rebuilt, the last session dropped in
    // private mode.
    setSettings(load(stores_.settings, AppSettings(), "settings"));
    setSnippets(load(stores_.snippets, SessionStores::starterSnippets(), "snippets"));
    setSavedWorkspaces(load(stores_.workspaces, std::vector<WorkspaceSnapshot>{}, "workspaces"));
    setManualHosts(load(hostStore_, std::vector<SSHHostProfile>{}, "hosts"));
    setProviders(load(providerStore_, std::vector<AIProviderConfig>{}, "assistant providers"));

    if (environment_.screens)
        lastKnownScreens_ = environment_.screens();

    const SSHConfigParser parser{SSHConfigFileSystem::live(), environment_.homeFolder, 16};
    setConfigHosts(parser.parseFile(environment_.homeFolder + "/.ssh/config").hosts());
}

AppModel::~AppModel() {
    // Sessions and windows are children; their views must not call back into a half-destroyed model.
    for (auto& [pane, session] : sessions_)
        session->disconnect(this);
}

void AppModel::setSnippets(std::vector<Snippet> snippets) {
    assign(snippets_, std::move(snippets), &AppModel::snippetsChanged);
}
void AppModel::setSavedWorkspaces(std::vector<WorkspaceSnapshot> workspaces) {
    assign(savedWorkspaces_, std::move(workspaces), &AppModel::savedWorkspacesChanged);
}
void AppModel::setManualHosts(std::vector<SSHHostProfile> hosts) {
    assign(manualHosts_, std::move(hosts), &AppModel::manualHostsChanged);
}
void AppModel::setConfigHosts(std::vector<SSHConfigHost> hosts) {
    assign(configHosts_, std::move(hosts), &AppModel::configHostsChanged);
}
void AppModel::setProviders(std::vector<AIProviderConfig> providers) {
    assign(providers_, std::move(providers), &AppModel::providersChanged);
}
void AppModel::setCompletions(std::map<PaneID, CommandCompletion> completions) {
    assign(completions_, std::move(completions), &AppModel::completionsChanged);
}
void AppModel::setPaneNote(const PaneID& pane, std::optional<std::string> note) {
    auto notes = paneNotes_;
    if (note)
        notes[pane] = std::move(*note);
    else
        notes.erase(pane);
    assign(paneNotes_, std::move(notes), &AppModel::paneNotesChanged);
}
void AppModel::bumpTick() {
    ++tick_;
    emit tickChanged();
}
void AppModel::setStorageWarnings(std::vector<std::string> warnings) {
    assign(storageWarnings_, std::move(warnings), &AppModel::storageWarningsChanged);
}
void AppModel::addStorageWarning(std::string warning) {
    // A save that keeps failing the same way (each autosave of a kept file, say) shows one banner.
    if (std::find(storageWarnings_.begin(), storageWarnings_.end(), warning) != storageWarnings_.end())
        return;
    auto warnings = storageWarnings_;
    warnings.push_back(std::move(warning));
    setStorageWarnings(std::move(warnings));
}

void AppModel::setQuickTerminal(std::unique_ptr<QuickTerminal> quickTerminal) {
    quickTerminal_ = std::move(quickTerminal);
}

void AppModel::ask(Question question) {
    // One alert at a time: a question that comes while another waits (a timer, a window's close
    // request) is answered no rather than stacked.
    if (questionWaiting_ || !environment_.ask) {
        question.answer(false);
        return;
    }
    questionWaiting_ = true;
    QPointer<AppModel> model(this);
    auto settled = [model] {
        if (model)
            model->questionWaiting_ = false;
    };
    auto confirmed = std::move(question.onConfirmed);
    auto cancelled = std::move(question.onCancelled);
    question.onConfirmed = [settled, confirmed] {
        settled();
        if (confirmed)
            confirmed();
    };
    question.onCancelled = [settled, cancelled] {
        settled();
        if (cancelled)
            cancelled();
    };
    environment_.ask(std::move(question));
}

} // namespace ravlen
