// The session's life: creation, starting, restarting, termination, the exit and what the application
// writes to the program.

#include "TerminalCore/TerminalSession.h"

#include "PTYProcess/LaunchPlanner.h"
#include "SettingsModel/AppSettings.h"
#include "Support/ShellEscaping.h"
#include "Support/Utf8.h"
#include "TerminalCore/SessionTexts.h"
#include "TerminalCore/UserInputScope.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>

#include <unistd.h>

extern char** environ;

namespace ravlen {
namespace {

constexpr double terminateGraceSeconds = 1.5;
constexpr double restartGraceSeconds = 0.3;
constexpr std::int32_t hangUpSignal = 1;

LaunchPlanner::Environment processEnvironment() {
    LaunchPlanner::Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

} // namespace

TerminalSession::TerminalSession(PaneID id, LaunchRequest request,
                                 std::optional<std::string> workingDirectory, Environment extraEnvironment,
                                 int scrollback, std::string appVersion, Scheduler& scheduler,
                                 QObject* parent)
    : QObject(parent), id_(id), scheduler_(&scheduler), request_(std::move(request)),
      workingDirectory_(workingDirectory), initialDirectory_(std::move(workingDirectory)),
      extraEnvironment_(std::move(extraEnvironment)), appVersion_(std::move(appVersion)) {
    vt::TerminalOptions options;
    options.scrollbackLines = std::clamp(scrollback, 0, vt::maxScrollbackLines);
    terminal_ = std::make_shared<vt::Terminal>(options);
    // The engine wakes the session from the feeding thread; the reports are delivered on the GUI thread
    // at once, so a reply reaches the program without waiting for the view's next frame. The parse thread
    // stops in the destructor before this object goes, and a step still queued goes with the object.
    terminal_->setWakeHandler([this] {
        QMetaObject::invokeMethod(
            this, [this] { deliverReports(); }, Qt::QueuedConnection);
    });
}

TerminalSession::~TerminalSession() {
    process_.reset(); // no callback of the process runs after this
    parser_.reset();  // nor any step of the parse thread
    delete viewObject_.data();
}

void TerminalSession::attachView(SessionView& view) {
    view_ = &view;
    viewObject_ = view.viewObject();
}

SessionView* TerminalSession::attachedView() const {
    return viewObject_ ? view_ : nullptr;
}

QObject* TerminalSession::viewObject() const {
    return viewObject_;
}

void TerminalSession::deliverReports() {
    // Only the wake for reports is re-armed: streaming output wakes the session again for a change only
    // once the view has drawn the last one, so the GUI thread is woken about once per frame.
    terminal_->deliverReports(*this, vt::Terminal::Rearm::reportsOnly);
    emit contentChanged();
}

void TerminalSession::setRequest(LaunchRequest request) {
    assign(request_, std::move(request), &TerminalSession::requestChanged);
}

std::optional<std::int32_t> TerminalSession::pid() const {
    if (status_.isRunning())
        return status_.pid;
    return std::nullopt;
}

std::optional<std::string> TerminalSession::ttyName() const {
    if (!process_)
        return std::nullopt;
    return process_->ttyName();
}

bool TerminalSession::isBusy() const {
    if (!status_.isRunning() || !process_)
        return false;
    if (std::holds_alternative<LaunchRequest::Shell>(request_.kind))
        return process_->hasForegroundJob();
    return true;
}

void TerminalSession::start() {
    if (process_ || status_.isRunning())
        return;
    const PTYLaunchConfiguration configuration = LaunchPlanner::plan(
        request_, initialDirectory_, columns_, rows_, appVersion_, processEnvironment(), extraEnvironment_);

    // Output goes from the I/O thread to the session's parse thread and into the engine; the GUI thread only
    // sees it drawn. The callbacks hold the parse thread weakly: the session alone owns it.
    if (!parser_)
        parser_ = std::make_shared<vt::ParseThread>(terminal_);
    auto output = [parserRef = std::weak_ptr(parser_), activity = activity_,
                   scheduler = scheduler_](std::string_view bytes) {
        // Counted before it is parsed, so that whoever sees the text drawn also sees it counted.
        activity->record(bytes.size(), scheduler->now());
        if (const auto parser = parserRef.lock())
            parser->push(bytes);
    };
    // The exit is handed to the GUI thread, once the output before it is parsed, tagged with the process it
    // belongs to: a report that was on its way when a restart replaced the process must not end the new one.
    auto exit = [this, parserRef = std::weak_ptr(parser_)](PTYExitStatus status, std::uint64_t identity) {
        const auto parser = parserRef.lock();
        if (!parser)
            return;
        parser->then([this, status, identity] {
            QMetaObject::invokeMethod(
                this, [this, status, identity] { processDidExit(status, identity); }, Qt::QueuedConnection);
        });
    };
    auto spawned = PTYProcess::spawn(configuration, std::move(output), std::move(exit));
    if (!spawned) {
        const std::string description = spawned.error().description();
        assign(status_, SessionStatus::failed(description), &TerminalSession::statusChanged);
        feedLocalText(SessionTexts::startFailure(description));
        return;
    }
    process_ = std::move(spawned.value());
    assign(status_, SessionStatus::running(process_->pid()), &TerminalSession::statusChanged);
    assign(startedAt_, std::optional<Time>(scheduler_->now()), &TerminalSession::startedAtChanged);
    assign(endedAt_, std::optional<Time>(), &TerminalSession::endedAtChanged);
}

void TerminalSession::processDidExit(PTYExitStatus status, std::uint64_t processIdentity) {
    if (!status_.isRunning() || !process_ || process_->identity() != processIdentity)
        return;
    assign(status_, SessionStatus::exited(status), &TerminalSession::statusChanged);
    assign(endedAt_, std::optional<Time>(scheduler_->now()), &TerminalSession::endedAtChanged);
    assign(hasForegroundJob_, false, &TerminalSession::hasForegroundJobChanged);
    assign(foregroundProcessName_, std::optional<std::string>(),
           &TerminalSession::foregroundProcessNameChanged);
    assign(resources_, std::optional<ProcessSnapshot>(), &TerminalSession::resourcesChanged);
    assign(cpuLoad_, 0.0, &TerminalSession::cpuLoadChanged);
    process_.reset();
    feedLocalText(SessionTexts::exitLine(status));
    emit exited(status);
}

void TerminalSession::restart() {
    if (process_ && process_->isRunning())
        process_->terminate(restartGraceSeconds);
    process_.reset(); // its exit is never reported
    if (status_.isRunning())
        assign(status_, SessionStatus::exited(PTYExitStatus::signaled(hangUpSignal)),
               &TerminalSession::statusChanged);
    if (workingDirectory_)
        initialDirectory_ = workingDirectory_;
    directoryWasReported_ = false;
    feedLocalText(SessionTexts::restartSeparator());
    start();
}

void TerminalSession::terminate() {
    if (process_)
        process_->terminate(terminateGraceSeconds);
}

void TerminalSession::setFocused(bool focused) {
    assign(isFocused_, focused, &TerminalSession::isFocusedChanged);
}

void TerminalSession::send(std::string_view bytes) {
    if (process_)
        process_->write(bytes);
}

void TerminalSession::insertCommand(std::string_view command, bool execute) {
    if (!process_)
        return;
    std::string bytes(command);
    if (execute)
        bytes += '\r';
    process_->write(bytes);
}

std::string TerminalSession::bufferText() const {
    return utf8::sanitized(terminal_->bufferText());
}

std::optional<std::string> TerminalSession::selectedText() const {
    std::optional<std::string> text = terminal_->selectedText();
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

vt::SearchResult TerminalSession::find(std::string_view query, vt::SearchOptions options, bool forward) {
    const vt::SearchResult result = terminal_->lock().find(query, options, forward);
    emit contentChanged();
    return result;
}

void TerminalSession::clearSearch() {
    terminal_->lock().clearSearch();
    emit contentChanged();
}

vt::SearchSummary TerminalSession::searchSummary(int limit) const {
    return terminal_->lock().searchSummary(limit);
}

int TerminalSession::countMatches(std::string_view query, vt::SearchOptions options, int limit) const {
    return terminal_->lock().countMatches(query, options, limit);
}

void TerminalSession::selectAll() {
    terminal_->lock().selectAll();
    // What is selected is offered as the primary selection, as a selection made with the mouse is.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->supportsSelection()) {
        if (const std::optional<std::string> text = selectedText())
            clipboard->setText(QString::fromStdString(*text), QClipboard::Selection);
    }
    emit contentChanged();
}

void TerminalSession::clearScrollback() {
    terminal_->lock().clearScrollback();
    emit contentChanged();
}

bool TerminalSession::sendHeldPaste(const std::string& text) {
    if (lastInterceptedText_ != text)
        return false;
    sendPaste(text);
    return true;
}

void TerminalSession::sendPaste(std::string_view text) {
    std::string bytes;
    {
        auto access = terminal_->lock();
        bytes = access.encodePaste(text);
        access.scrollToBottom();
    }
    emit contentChanged();
    UserInputScope::Open scope;
    send(bytes, vt::SendKind::pasted);
}

void TerminalSession::setPasteInterceptor(std::function<bool(const std::string& text)> interceptor) {
    pasteInterceptor_ = std::move(interceptor);
}

void TerminalSession::setTextDropHandler(
    std::function<void(const std::string& text, double x, double y)> handler) {
    textDropHandler_ = std::move(handler);
}

bool TerminalSession::pasteMayGo(const std::string& text) {
    if (!pasteInterceptor_ || text.empty())
        return true;
    lastInterceptedText_ = text;
    return pasteInterceptor_(text);
}

void TerminalSession::dropText(const std::string& text, double x, double y) {
    if (textDropHandler_)
        textDropHandler_(text, x, y);
}

void TerminalSession::dropFiles(const std::vector<std::string>& paths) {
    typeText(ShellEscaping::escapePaths(paths));
}

bool TerminalSession::bracketedPasteMode() const {
    return terminal_->bracketedPaste();
}

void TerminalSession::typeText(std::string_view text) {
    if (text.empty())
        return;
    UserInputScope::Open scope;
    send(text, vt::SendKind::typed);
}

void TerminalSession::feedLocalText(std::string_view text) {
    // After the output of a process that has ended or been replaced, never inside it.
    if (parser_)
        parser_->waitUntilParsed();
    terminal_->feed(text);
}

void TerminalSession::apply(const AppSettings& settings, const TerminalTheme& theme) {
    assign(appearance_, std::optional<TerminalAppearance>(SessionAppearance::make(settings, theme)),
           &TerminalSession::appearanceChanged);
}

QFont TerminalSession::font(std::string_view name, double size) {
    return SessionAppearance::font(name, size);
}

QStringList TerminalSession::monospacedFontFamilies() {
    return SessionAppearance::monospacedFontFamilies();
}

} // namespace ravlen
